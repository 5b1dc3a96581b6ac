// The server side of the measuring drivers (floodserver, keyprobe, pingserver, ptyprobe): one
// listening socket on 127.0.0.1 at a port the kernel picks, the one client it waits for, the
// wait for that client to hang up, and the spread of the times measured. Failures are told on
// standard error under the driver's name (WHO).
#pragma once
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace netserve {

// A listening socket on 127.0.0.1 at a free port, which goes to *port; -1 when it failed.
inline int listen_loopback(int *port)
{
    int ls = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (ls < 0 || bind(ls, reinterpret_cast<sockaddr *>(&a), sizeof a) < 0 ||
        listen(ls, 1) < 0 || getsockname(ls, reinterpret_cast<sockaddr *>(&a), &len) < 0)
        return -1;
    *port = ntohs(a.sin_port);
    return ls;
}

// listen_loopback with the port written to PORTFILE for the script that starts the client.
// The file appears by a rename, so whoever waits for it never reads half a number.
inline int listen_portfile(const char *who, const char *portfile)
{
    int port;
    int ls = listen_loopback(&port);
    if (ls < 0) {
        fprintf(stderr, "%s: listen: %s\n", who, strerror(errno));
        return -1;
    }
    std::string tmp = std::string(portfile) + ".tmp";
    FILE *f = fopen(tmp.c_str(), "w");
    if (!f || fprintf(f, "%d\n", port) < 0 || fclose(f) != 0 ||
        rename(tmp.c_str(), portfile) != 0) {
        perror(portfile);
        return -1;
    }
    return ls;
}

// The first client to connect to LS within TIMEOUT_MS, accepted with FLAGS (SOCK_NONBLOCK, say)
// besides SOCK_CLOEXEC; LS is closed, as one client is all a driver serves. -1 when nobody came
// or the accept failed.
inline int accept_one(const char *who, int ls, int timeout_ms, int flags = 0)
{
    pollfd lp{ls, POLLIN, 0};
    if (poll(&lp, 1, timeout_ms) <= 0) {
        fprintf(stderr, "%s: nobody connected\n", who);
        close(ls);
        return -1;
    }
    int fd = accept4(ls, nullptr, nullptr, flags | SOCK_CLOEXEC);
    int e = errno;
    close(ls);
    if (fd < 0)
        fprintf(stderr, "%s: accept: %s\n", who, strerror(e));
    return fd;
}

// Reads and drops what the client still sends until it hangs up (or is silent for TIMEOUT_MS),
// then closes FD: the client's last bytes and its own close are seen whole.
inline void wait_hangup(int fd, int timeout_ms)
{
    pollfd p{fd, POLLIN, 0};
    char sink[256];
    while (poll(&p, 1, timeout_ms) > 0 && recv(fd, sink, sizeof sink, 0) > 0) {
    }
    close(fd);
}

// The value a fraction Q of the way up SORTED (0 the least, 1 the greatest); SORTED not empty.
inline double quantile(const std::vector<double> &sorted, double q)
{
    return sorted[static_cast<size_t>(q * (sorted.size() - 1))];
}

}  // namespace netserve
