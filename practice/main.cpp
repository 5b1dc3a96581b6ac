// zavik-practice [-l LEVEL] [-p PACE_MS] [-g GNUGO] [-t]
//
// An IGS-protocol server for one user on standard input and output, with GNU Go as the
// opponent and as the two players of a game to observe. zavik starts it as the far end of a
// call ("ATDT practice", or ZAVIK_COMn=practice). The options have environment variables as
// defaults, so that a line device can start it without arguments:
//   -l  ZAVIK_PRACTICE_LEVEL   GNU Go's level against the user (default 5)
//   -p  ZAVIK_PRACTICE_PACE    milliseconds between the moves of the engine game (3000)
//   -g  ZAVIK_PRACTICE_GNUGO   the gnugo program (default: gnugo on PATH, or /usr/games/gnugo)
//   -t                         the line speaks telnet
// It ends when its input ends, when the user quits, or on SIGTERM, SIGHUP or SIGINT; GNU Go
// ends with it.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>
#include "practice/server.h"

namespace {

// Output the user has not taken yet beyond this means nobody reads the line any more.
constexpr size_t OUTPUT_LIMIT = 4 * 1024 * 1024;
// How long the last words (the logout text) may take to leave after quit.
constexpr long long DRAIN_MS = 2000;

volatile sig_atomic_t stop = 0;

void on_signal(int) { stop = 1; }

long long now_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int env_number(const char *name, int fallback)
{
    const char *v = getenv(name);
    return v && *v ? atoi(v) : fallback;
}

int usage()
{
    fprintf(stderr, "usage: zavik-practice [-l LEVEL] [-p PACE_MS] [-g GNUGO] [-t]\n");
    return 2;
}

// Writes what the line takes now; false when it has gone.
bool flush(std::string &pending)
{
    while (!pending.empty()) {
        ssize_t n = write(1, pending.data(), pending.size());
        if (n > 0) {
            pending.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && errno == EAGAIN;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    Settings s;
    s.level = env_number("ZAVIK_PRACTICE_LEVEL", s.level);
    s.pace_ms = env_number("ZAVIK_PRACTICE_PACE", s.pace_ms);
    const char *g = getenv("ZAVIK_PRACTICE_GNUGO");
    std::string program = g ? g : "";
    for (int c; (c = getopt(argc, argv, "l:p:g:t")) != -1;) {
        switch (c) {
        case 'l': s.level = atoi(optarg); break;
        case 'p': s.pace_ms = atoi(optarg); break;
        case 'g': program = optarg; break;
        case 't': s.telnet = true; break;
        default: return usage();
        }
    }
    if (optind != argc || s.level < 0 || s.level > 10 || s.pace_ms < 10)
        return usage();
    s.gnugo = find_gnugo(program);
    if (s.gnugo.empty())
        s.gnugo_missing = program.empty()
            ? "GNU Go is not installed: no gnugo on PATH or in /usr/games."
            : "GNU Go is not there: " + program + " is no program.";

    prctl(PR_SET_PDEATHSIG, SIGTERM);   // the caller hung up by going away
    signal(SIGPIPE, SIG_IGN);
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        sigaction(sig, &sa, nullptr);
    int outflags = fcntl(1, F_GETFL);
    fcntl(1, F_SETFL, outflags | O_NONBLOCK);

    EngineFactory factory = [&s](EngineRole role, std::string &err) {
        return start_gnugo(s.gnugo, role == OPPONENT ? s.level : s.watch_level, err);
    };
    Server server(s, factory, now_ms());
    std::string pending;
    bool input_open = true;
    long long drain_until = -1;
    while (!stop) {
        pending += server.take_output();
        if (!flush(pending) || pending.size() > OUTPUT_LIMIT)
            break;
        if (server.finished()) {
            if (drain_until < 0)
                drain_until = now_ms() + DRAIN_MS;
            if (pending.empty() || now_ms() >= drain_until)
                break;
        }
        pollfd fds[2 + ENGINE_ROLES];
        int n = 0;
        fds[n++] = pollfd{input_open && !server.finished() ? 0 : -1, POLLIN, 0};
        fds[n++] = pollfd{pending.empty() ? -1 : 1, POLLOUT, 0};
        for (int r = 0; r < ENGINE_ROLES; r++) {
            Engine *e = server.engine(static_cast<EngineRole>(r));
            fds[n++] = pollfd{e ? e->read_fd() : -1, POLLIN, 0};
        }
        long long due = server.next_due();
        if (drain_until >= 0 && (due < 0 || drain_until < due))
            due = drain_until;
        long long wait = due < 0 ? -1 : due - now_ms();
        if (wait < 0 && due >= 0)
            wait = 0;
        int ready = poll(fds, static_cast<nfds_t>(n), wait > 60000 ? 60000 : static_cast<int>(wait));
        if (ready < 0 && errno != EINTR)
            break;
        long long now = now_ms();
        if (ready > 0 && fds[0].revents) {
            char buf[4096];
            ssize_t got = read(0, buf, sizeof buf);
            if (got > 0) {
                server.input(buf, static_cast<size_t>(got), now);
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                input_open = false;
                server.input_closed(now);
            }
        }
        for (int r = 0; r < ENGINE_ROLES; r++) {
            Engine *e = server.engine(static_cast<EngineRole>(r));
            if (!e || !fds[2 + r].revents)
                continue;
            std::vector<GtpReply> replies;
            bool alive = e->collect(replies);
            server.engine_replies(static_cast<EngineRole>(r), replies, !alive, now);
        }
        server.tick(now);
    }
    pending += server.take_output();
    flush(pending);
    fcntl(1, F_SETFL, outflags);
    return 0;   // the server's engines end with it
}
