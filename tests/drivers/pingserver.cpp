// A server that times round trips through a terminal client, for the whole-process latency
// figure in bench/:
//
//   pingserver -p PORTFILE -n COUNT [-q] [-t MS]
//
// On one loopback connection it sends COUNT times CR, the letter z and ESC [ 6 n, each after
// the answer to the one before. The client shows the letter and answers with its cursor
// report; the time from the send to the whole report is one round trip: a byte from the
// server onto the screen, and the client's answer back on the line. Then "ping done" and a
// wait for the client to hang up. Standard output: one line of NAME=VALUE in microseconds
// (min, median, p90, p99, max) and the count. Exit status 0, or 1 when an answer is missing.
//
// Like most servers, this one acknowledges what it receives with the kernel's delayed ACKs;
// -q acknowledges every byte at once instead (TCP_QUICKACK), which shows how much of a round
// trip is the client's own small writes waiting for an acknowledgement.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>
#include "netserve.h"

namespace {

constexpr int DEFAULT_TIMEOUT_MS = 10000;
constexpr char PING[] = "\rz\033[6n";

using Clock = std::chrono::steady_clock;

bool quick_ack = false;

// Reads until a cursor report (ESC ... R) is complete; false at the time limit or the end.
bool read_report(int fd, int timeout_ms)
{
    int on = 1;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0)
            return false;
        char c;
        if (recv(fd, &c, 1, 0) != 1)
            return false;
        if (quick_ack)   // the kernel forgets it after a while: set it again each time
            setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
        if (c == 'R')
            return true;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    const char *portfile = nullptr;
    int count = 0, timeout_ms = DEFAULT_TIMEOUT_MS;
    for (int opt; (opt = getopt(argc, argv, "p:n:qt:")) != -1;) {
        switch (opt) {
        case 'p': portfile = optarg; break;
        case 'n': count = atoi(optarg); break;
        case 'q': quick_ack = true; break;
        case 't': timeout_ms = atoi(optarg); break;
        default: return 2;
        }
    }
    if (!portfile || count <= 0 || timeout_ms <= 0) {
        fprintf(stderr, "usage: pingserver -p PORTFILE -n COUNT [-q] [-t MS]\n");
        return 2;
    }
    int ls = netserve::listen_portfile("pingserver", portfile);
    if (ls < 0)
        return 1;
    int fd = netserve::accept_one("pingserver", ls, timeout_ms);
    if (fd < 0)
        return 1;
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

    std::vector<double> us;
    for (int i = 0; i < count; i++) {
        auto t0 = Clock::now();
        if (send(fd, PING, sizeof PING - 1, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof PING - 1) ||
            !read_report(fd, timeout_ms)) {
            fprintf(stderr, "pingserver: no answer to ping %d\n", i);
            return 1;
        }
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    const char done[] = "\r\nping done\r\n";
    send(fd, done, sizeof done - 1, MSG_NOSIGNAL);
    netserve::wait_hangup(fd, timeout_ms);

    std::sort(us.begin(), us.end());
    printf("count=%d min_us=%.0f median_us=%.0f p90_us=%.0f p99_us=%.0f max_us=%.0f\n", count,
           us.front(), netserve::quantile(us, 0.5), netserve::quantile(us, 0.9),
           netserve::quantile(us, 0.99), us.back());
    return 0;
}
