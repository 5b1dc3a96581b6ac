// Whole-process figures of the program on a terminal, for bench/: the probe is both the
// user's terminal (a pty) and the server (a loopback port the program dials).
//
//   ptyprobe -n COUNT PROGRAM [ARG...]
//   ptyprobe -s PROGRAM [ARG...]          (start-up only; then Ctrl-Break)
//
// It runs PROGRAM on an 80x25 pty with the terminal display, and measures
//   start-up   from starting it until "Press any key to continue" has been written to the
//              terminal;
//   keys       a letter, Enter and a cursor key (as a terminal in keypad mode sends it) from
//              the terminal until their bytes are on the line, COUNT times each, a tenth of a
//              second apart;
//   screen     a letter from the server until the program has written it to the terminal.
// The terminal is TERM from the environment, xterm-256color without one.
// Standard output: one line per figure, NAME=VALUE, times in microseconds. Exit status 0, or
// 1 when something did not arrive in time.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "netserve.h"

namespace {

constexpr int TIMEOUT_MS = 10000;
constexpr int PACE_US = 100000;   // between keystrokes: a typist's pace
constexpr size_t TAIL_MAX = 1 << 16;

using Clock = std::chrono::steady_clock;

int term_fd = -1, line_fd = -1;
std::string seen;   // what the program wrote to the terminal lately

double us_since(Clock::time_point t)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - t).count();
}

// Answers the program's question of the terminal's device attributes as tmux 3.3 does (no
// sixel), so that start-up is measured as on a terminal that answers, not to its time limit.
void answer(const char *buf, ssize_t n)
{
    if (std::string(buf, static_cast<size_t>(n)).find("\033[c") != std::string::npos)
        (void)!write(term_fd, "\033[?1;2c", 7);
}

// Reads the terminal until text has appeared in it (counting from what was seen before).
bool wait_term(const char *text)
{
    auto start = Clock::now();
    while (seen.find(text) == std::string::npos) {
        if (us_since(start) > TIMEOUT_MS * 1000.0)
            return false;
        pollfd p{term_fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buf[4096];
        ssize_t n = read(term_fd, buf, sizeof buf);
        if (n <= 0)
            return false;
        answer(buf, n);
        seen.append(buf, static_cast<size_t>(n));
        if (seen.size() > TAIL_MAX)
            seen.erase(0, seen.size() - TAIL_MAX / 2);
    }
    return true;
}

// Reads whatever the terminal has now and forgets it.
void drain_term(bool keep = false)
{
    char buf[4096];
    pollfd p{term_fd, POLLIN, 0};
    for (ssize_t n; poll(&p, 1, 20) > 0 && (n = read(term_fd, buf, sizeof buf)) > 0;) {
        answer(buf, n);
        if (keep)
            seen.append(buf, static_cast<size_t>(n));
    }
    if (!keep)
        seen.clear();
}

void type(const char *s) { (void)!write(term_fd, s, strlen(s)); }

bool read_line_bytes(size_t count)
{
    char buf[64];
    while (count > 0) {
        pollfd p{line_fd, POLLIN, 0};
        if (poll(&p, 1, TIMEOUT_MS) <= 0)
            return false;
        ssize_t n = recv(line_fd, buf, std::min(sizeof buf, count), 0);
        if (n <= 0)
            return false;
        count -= static_cast<size_t>(n);
    }
    return true;
}

void report(const char *name, std::vector<double> us)
{
    std::sort(us.begin(), us.end());
    printf("%s count=%zu min_us=%.0f median_us=%.0f p90_us=%.0f max_us=%.0f\n", name, us.size(),
           us.front(), netserve::quantile(us, 0.5), netserve::quantile(us, 0.9),
           us.back());
}

int failed(const char *what, pid_t child)
{
    fprintf(stderr, "ptyprobe: %s; the terminal's last %zu bytes:\n", what,
            std::min<size_t>(seen.size(), 400));
    for (size_t i = seen.size() > 400 ? seen.size() - 400 : 0; i < seen.size(); i++) {
        unsigned char c = static_cast<unsigned char>(seen[i]);
        if (c >= ' ' && c < 0x7F)
            fputc(c, stderr);
        else
            fprintf(stderr, "\\x%02x", c);
    }
    fputc('\n', stderr);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return 1;
}

// Waits for the program to end after its quit key.
int end(pid_t child)
{
    auto start = Clock::now();
    while (us_since(start) < TIMEOUT_MS * 1000.0) {
        drain_term(true);   // the program's last output must not block it
        if (waitpid(child, nullptr, WNOHANG) == child)
            return 0;
        usleep(1000);       // the terminal hangs up a moment before the process has ended
    }
    return failed("the quit key did not end the program", child);
}

}  // namespace

int main(int argc, char **argv)
{
    int count = 0;
    bool startup_only = false;
    for (int opt; (opt = getopt(argc, argv, "+n:s")) != -1;) {
        if (opt == 'n')
            count = atoi(optarg);
        else if (opt == 's')
            startup_only = true;
        else
            return 2;
    }
    if ((count <= 0 && !startup_only) || optind >= argc) {
        fprintf(stderr, "usage: ptyprobe -n COUNT | -s PROGRAM [ARG...]\n");
        return 2;
    }
    int port;
    int ls = netserve::listen_loopback(&port);
    if (ls < 0) {
        perror("ptyprobe: listen");
        return 1;
    }
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    auto start = Clock::now();
    pid_t child = forkpty(&term_fd, nullptr, nullptr, &ws);
    if (child < 0) {
        perror("ptyprobe: forkpty");
        return 1;
    }
    if (child == 0) {
        setenv("ZAVIK_DISPLAY", "term", 1);
        if (!getenv("TERM"))
            setenv("TERM", "xterm-256color", 1);
        execv(argv[optind], argv + optind);
        _exit(127);
    }
    if (!wait_term("Press any key to continue"))
        return failed("no splash", child);
    printf("startup us=%.0f\n", us_since(start));
    if (startup_only) {
        type("\034");   // Ctrl-\, the terminal's Ctrl-Break
        return end(child);
    }
    type(" ");
    if (!wait_term("Use F3"))
        return failed("no terminal screen", child);
    char dial[64];
    snprintf(dial, sizeof dial, "ATDT 127.0.0.1:%d\r", port);
    type(dial);
    if ((line_fd = netserve::accept_one("ptyprobe", ls, TIMEOUT_MS)) < 0)
        return failed("no call", child);
    if (!wait_term("CONNECT"))
        return failed("no CONNECT", child);

    // key as the terminal sends it, bytes on the (telnet) line
    struct Key {
        const char *name, *keys;
        size_t bytes;
    } const keys[] = {{"key-letter", "x", 1}, {"key-enter", "\r", 2}, {"key-up", "\033OA", 3}};
    for (const Key &k : keys) {
        std::vector<double> us;
        for (int i = 0; i < count; i++) {
            usleep(PACE_US);
            drain_term();
            auto t0 = Clock::now();
            type(k.keys);
            if (!read_line_bytes(k.bytes))
                return failed(k.name, child);
            us.push_back(us_since(t0));
        }
        report(k.name, us);
    }
    std::vector<double> us;
    for (int i = 0; i < count; i++) {
        usleep(PACE_US);
        drain_term();
        // z and Z by turns: the same letter on the same cell would change nothing
        const char *letter = i % 2 ? "Z" : "z";
        char msg[3] = {'\r', letter[0], 0};
        auto t0 = Clock::now();
        if (send(line_fd, msg, 2, MSG_NOSIGNAL) != 2 || !wait_term(letter))
            return failed("the server's letter never showed", child);
        us.push_back(us_since(t0));
    }
    report("screen", us);

    type("\033x");   // Alt-X
    close(line_fd);
    return end(child);
}
