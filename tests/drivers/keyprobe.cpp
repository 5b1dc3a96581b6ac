// Times keystrokes from the keyboard to the line, for the whole-process latency figure in
// bench/:
//
//   keyprobe -p PORTFILE -f FIFO -n COUNT -b BYTES [-t MS]
//
// The client runs headless with a key script that repeats "wait", "dump time FIFO" and a key:
// the program writes the monotonic clock into FIFO when it waits for input, just before the key
// is pressed, so that each key is timed from before it was given, however late this server
// reads the FIFO. The server counts the bytes arriving on its loopback connection: keystroke k
// is on the line when (k + 1) * BYTES bytes have come. Standard output:
// one line of NAME=VALUE in microseconds (min, median, p90, max) and the count. Exit status 0,
// or 1 when a key did not arrive in time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "netserve.h"

namespace {

constexpr int DEFAULT_TIMEOUT_MS = 10000;

using Clock = std::chrono::steady_clock;

}  // namespace

int main(int argc, char **argv)
{
    const char *portfile = nullptr, *fifo = nullptr;
    int count = 0, bytes = 0, timeout_ms = DEFAULT_TIMEOUT_MS;
    for (int opt; (opt = getopt(argc, argv, "p:f:n:b:t:")) != -1;) {
        switch (opt) {
        case 'p': portfile = optarg; break;
        case 'f': fifo = optarg; break;
        case 'n': count = atoi(optarg); break;
        case 'b': bytes = atoi(optarg); break;
        case 't': timeout_ms = atoi(optarg); break;
        default: return 2;
        }
    }
    if (!portfile || !fifo || count <= 0 || bytes <= 0 || timeout_ms <= 0) {
        fprintf(stderr, "usage: keyprobe -p PORTFILE -f FIFO -n COUNT -b BYTES [-t MS]\n");
        return 2;
    }
    // Read and write ends both held here: a dump never waits for a reader, and the FIFO never
    // reaches its end between dumps.
    int dumps = open(fifo, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int keep = open(fifo, O_WRONLY | O_CLOEXEC);
    if (dumps < 0 || keep < 0) {
        perror(fifo);
        return 1;
    }
    int ls = netserve::listen_portfile("keyprobe", portfile);
    if (ls < 0)
        return 1;
    int fd = netserve::accept_one("keyprobe", ls, timeout_ms);
    if (fd < 0)
        return 1;
    std::vector<Clock::time_point> started;   // the moment before each key, as the client saw it
    std::vector<double> us;
    long received = 0;
    std::string stamp;   // the digits of a moment not ended yet
    while (static_cast<int>(us.size()) < count) {
        pollfd p[2] = {{dumps, POLLIN, 0}, {fd, POLLIN, 0}};
        if (poll(p, 2, timeout_ms) <= 0) {
            fprintf(stderr, "keyprobe: keystroke %zu did not arrive\n", us.size());
            return 1;
        }
        char buf[4096];
        if (p[0].revents & POLLIN) {
            ssize_t n = read(dumps, buf, sizeof buf);
            for (ssize_t i = 0; i < n; i++) {
                if (buf[i] != '\n') {
                    stamp += buf[i];
                    continue;
                }
                // The client's steady clock is CLOCK_MONOTONIC, as this one is.
                started.push_back(Clock::time_point(std::chrono::nanoseconds(atoll(stamp.c_str()))));
                stamp.clear();
            }
        }
        if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
                fprintf(stderr, "keyprobe: the client went away after %ld bytes, %zu keystrokes\n",
                        received, us.size());
                return 1;
            }
            received += n;
            auto now = Clock::now();
            while (static_cast<long>(us.size() + 1) * bytes <= received &&
                   us.size() < started.size())
                us.push_back(std::chrono::duration<double, std::micro>(now - started[us.size()]).count());
        }
    }
    netserve::wait_hangup(fd, timeout_ms);
    std::sort(us.begin(), us.end());
    printf("count=%d min_us=%.0f median_us=%.0f p90_us=%.0f max_us=%.0f\n", count, us.front(),
           netserve::quantile(us, 0.5), netserve::quantile(us, 0.9), us.back());
    return 0;
}
