// A server for the whole-process flow-control check: it sends a long stream to one client on
// a loopback port and checks, from the client's own answers, that every byte arrived.
//
//   floodserver -p PORTFILE -n BYTES [-m MARKFILE -M BYTES] [-t MS]
//
// The stream is made of chunks: CR, a 70-character text that starts with the chunk's number,
// and ESC [ 6 n. A terminal that shows every byte answers each chunk with the same cursor
// report (its row, column 71); a lost, doubled or changed byte moves the cursor or breaks a
// sequence, and that chunk's answer is wrong or missing. After the last chunk comes the line
// "flood done: N chunks" for the screen.
//
// -m MARKFILE appears once -M bytes have been sent (the test stops the client then). The
// summary on standard output is one line of NAME=VALUE: bytes sent, chunks, answers good and
// bad, the longest time in ms the socket took no data although there was more to send
// (stall_ms), the most chunks ever sent and not yet answered (in_flight), the whole time (ms). Exit status 0 when every chunk was answered correctly, 1 otherwise, 2 for a bad
// command line.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include "netserve.h"

namespace {

constexpr int CHUNK_TEXT = 70;            // printable characters per chunk
constexpr int ANSWER_COL = CHUNK_TEXT + 1;
constexpr int SNDBUF = 64 * 1024;         // a small, fixed send buffer: the sender feels the
                                          // client's pace instead of the kernel's
constexpr int DEFAULT_TIMEOUT_MS = 60000;
constexpr size_t ANSWER_MAX = 32;         // longest cursor report worth collecting

using Clock = std::chrono::steady_clock;

long long ms_since(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

std::string chunk(long k)
{
    char text[CHUNK_TEXT + 1];
    int n = snprintf(text, sizeof text, "%09ld ", k);
    for (int i = n; i < CHUNK_TEXT; i++)
        text[i] = static_cast<char>('a' + (k + i) % 26);
    text[CHUNK_TEXT] = 0;
    return std::string("\r") + text + "\033[6n";
}

struct Answers {
    long good = 0, bad = 0;
    int row = -1;                 // the row of the first report; all must match it
    std::string cur;              // a report being collected
    bool in = false;

    void take(unsigned char c)
    {
        if (c == 033) {
            if (in)
                bad++;
            in = true;
            cur.clear();
            return;
        }
        if (!in) {
            bad++;               // stray data outside a report
            return;
        }
        cur += static_cast<char>(c);
        if (c != 'R') {
            if (cur.size() > ANSWER_MAX) {
                bad++;
                in = false;
            }
            return;
        }
        in = false;
        int r, col;
        char end;
        if (sscanf(cur.c_str(), "[%d;%d%c", &r, &col, &end) != 3 || end != 'R' ||
            col != ANSWER_COL || (row >= 0 && r != row)) {
            bad++;
            return;
        }
        row = r;
        good++;
    }
};

void touch(const char *path)
{
    FILE *f = fopen(path, "w");
    if (f)
        fclose(f);
}

}  // namespace

int main(int argc, char **argv)
{
    const char *portfile = nullptr, *markfile = nullptr;
    long total = 0, mark_at = 0;
    int timeout_ms = DEFAULT_TIMEOUT_MS;
    for (int opt; (opt = getopt(argc, argv, "p:n:m:M:t:")) != -1;) {
        switch (opt) {
        case 'p': portfile = optarg; break;
        case 'n': total = atol(optarg); break;
        case 'm': markfile = optarg; break;
        case 'M': mark_at = atol(optarg); break;
        case 't': timeout_ms = atoi(optarg); break;
        default: return 2;
        }
    }
    if (!portfile || total <= 0 || timeout_ms <= 0) {
        fprintf(stderr, "usage: floodserver -p PORTFILE -n BYTES [-m MARKFILE -M BYTES] [-t MS]\n");
        return 2;
    }
    int ls = netserve::listen_portfile("floodserver", portfile);
    if (ls < 0)
        return 1;
    int fd = netserve::accept_one("floodserver", ls, timeout_ms, SOCK_NONBLOCK);
    if (fd < 0)
        return 1;
    int sndbuf = SNDBUF;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);

    const long chunk_len = static_cast<long>(chunk(0).size());
    const long chunks = (total + chunk_len - 1) / chunk_len;
    long next = 0, sent_bytes = 0, max_in_flight = 0;
    std::string out;
    size_t out_off = 0;
    bool trailer_queued = false, marked = false;
    Answers ans;
    auto start = Clock::now();
    auto last_write = start;
    long long longest_stall = 0, last_progress_ms = 0;
    long last_seen = -1, last_sent = -1;

    for (;;) {
        if (out_off == out.size()) {
            out.clear();
            out_off = 0;
            while (next < chunks && out.size() < 4096)
                out += chunk(next++);
            if (out.empty() && !trailer_queued) {
                char t[64];
                snprintf(t, sizeof t, "\r\nflood done: %ld chunks\r\n", chunks);
                out = t;
                trailer_queued = true;
            }
        }
        bool sending = out_off < out.size();
        if (!sending && ans.good + ans.bad >= chunks)
            break;
        pollfd p{fd, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0};
        int r = poll(&p, 1, 100);
        long long now_ms = ms_since(start);
        if (ans.good + ans.bad != last_seen || sent_bytes != last_sent) {
            last_seen = ans.good + ans.bad;
            last_sent = sent_bytes;
            last_progress_ms = now_ms;
        }
        if (now_ms - last_progress_ms > timeout_ms) {
            fprintf(stderr, "floodserver: no progress for %d ms\n", timeout_ms);
            break;
        }
        if (r < 0 && errno != EINTR)
            break;
        if (r <= 0)
            continue;
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            unsigned char buf[4096];
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                fprintf(stderr, "floodserver: the client went away\n");
                break;
            }
            for (ssize_t i = 0; i < n; i++)
                ans.take(buf[i]);
        }
        if (sending && (p.revents & POLLOUT)) {
            ssize_t n = send(fd, out.data() + out_off, out.size() - out_off, MSG_NOSIGNAL);
            if (n > 0) {
                auto now = Clock::now();
                long long gap = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    now - last_write).count();
                if (gap > longest_stall)
                    longest_stall = gap;
                last_write = now;
                out_off += static_cast<size_t>(n);
                sent_bytes += n;
                long in_flight = next - (out.size() - out_off) / chunk_len - ans.good - ans.bad;
                if (in_flight > max_in_flight)
                    max_in_flight = in_flight;
                if (markfile && !marked && sent_bytes >= mark_at) {
                    touch(markfile);
                    marked = true;
                }
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                fprintf(stderr, "floodserver: send: %s\n", strerror(errno));
                break;
            }
        }
    }
    // Wait for the client to hang up, so that the last report and the close are seen whole.
    netserve::wait_hangup(fd, timeout_ms);
    printf("sent=%ld chunks=%ld good=%ld bad=%ld stall_ms=%lld in_flight=%ld ms=%lld\n",
           sent_bytes, chunks, ans.good, ans.bad, longest_stall, max_in_flight,
           ms_since(start));
    return ans.good == chunks && ans.bad == 0 ? 0 : 1;
}
