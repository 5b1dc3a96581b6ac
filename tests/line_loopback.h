// Test support for the line devices: a loopback server and a driver that runs a device the
// way the UART does (service, then recv while it gives bytes), waiting on its descriptor.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include "platform/line/line.h"

inline long long test_now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A server on 127.0.0.1 that takes one client; the test plays the server's part by hand.
class LoopServer {
public:
    LoopServer()
    {
        lfd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        setsockopt(lfd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(lfd_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(lfd_, 4);
        socklen_t len = sizeof a;
        getsockname(lfd_, reinterpret_cast<sockaddr *>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~LoopServer()
    {
        drop();
        if (lfd_ >= 0)
            close(lfd_);
    }
    int port() const { return port_; }
    std::string addr() const { return "127.0.0.1:" + std::to_string(port_); }
    int fd() const { return cfd_; }

    bool accept_client(int ms = 2000)
    {
        pollfd p{lfd_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0)
            return false;
        cfd_ = accept4(lfd_, nullptr, nullptr, SOCK_CLOEXEC);
        return cfd_ >= 0;
    }
    // A receive buffer this small for the clients still to come (set before they connect)
    // fills soon when the server reads nothing.
    void small_rcvbuf(int bytes)
    {
        setsockopt(lfd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }
    // A send buffer this small makes the server's sends block soon when nobody reads.
    void small_sndbuf(int bytes)
    {
        setsockopt(cfd_, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
    }
    void send(const std::string &s)
    {
        size_t off = 0;
        while (off < s.size()) {
            ssize_t w = ::send(cfd_, s.data() + off, s.size() - off, MSG_NOSIGNAL);
            if (w <= 0)
                return;
            off += static_cast<size_t>(w);
        }
    }
    // As much as the socket takes now.
    size_t send_some(const char *p, size_t n)
    {
        ssize_t w = ::send(cfd_, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        return w > 0 ? static_cast<size_t>(w) : 0;
    }
    // Whatever arrives until `want` is seen or ms pass; the far end closing ends it too.
    std::string read_until(const std::string &want, int ms = 1000)
    {
        long long end = test_now_ms() + ms;
        while (got_.find(want) == std::string::npos && !eof_) {
            long long left = end - test_now_ms();
            if (left <= 0)
                break;
            read_for(static_cast<int>(std::min(left, 20LL)));
        }
        std::string s = got_;
        got_.clear();
        return s;
    }
    // Everything that arrives within ms.
    std::string read_all(int ms)
    {
        long long end = test_now_ms() + ms;
        while (!eof_) {
            long long left = end - test_now_ms();
            if (left <= 0)
                break;
            read_for(static_cast<int>(left));
        }
        std::string s = got_;
        got_.clear();
        return s;
    }
    bool closed_by_peer(int ms = 1000)
    {
        read_all(0);
        long long end = test_now_ms() + ms;
        while (!eof_ && test_now_ms() < end)
            read_for(20);
        got_.clear();
        return eof_;
    }
    void drop()
    {
        if (cfd_ >= 0)
            close(cfd_);
        cfd_ = -1;
    }
    void stop_listening()
    {
        close(lfd_);
        lfd_ = -1;
    }

private:
    void read_for(int ms)
    {
        pollfd p{cfd_, POLLIN, 0};
        if (cfd_ < 0 || poll(&p, 1, ms) <= 0)
            return;
        char buf[4096];
        ssize_t n = ::recv(cfd_, buf, sizeof buf, 0);
        if (n <= 0)
            eof_ = true;
        else
            got_.append(buf, static_cast<size_t>(n));
    }

    int lfd_ = -1, cfd_ = -1, port_ = 0;
    bool eof_ = false;
    std::string got_;
};

// What a device gave the UART while it was driven, and whether it said the far end is gone.
struct Drained {
    std::string bytes;
    bool gone = false;
};

// Drives dev until done(bytes so far) holds, it gives -1, or ms pass.
inline Drained drive(LineDevice &dev, int ms, const std::function<bool(const std::string &)> &done)
{
    Drained d;
    long long end = test_now_ms() + ms;
    for (;;) {
        dev.service();
        unsigned char b;
        int r;
        while ((r = dev.recv(&b)) == 1)
            d.bytes += static_cast<char>(b);
        if (r < 0) {
            d.gone = true;
            return d;
        }
        if (done(d.bytes))
            return d;
        long long left = end - test_now_ms();
        if (left <= 0)
            return d;
        int wait = static_cast<int>(std::min(left, 5LL));
        int t = dev.timeout_ms();
        if (t >= 0 && t < wait)
            wait = t;
        pollfd p{dev.poll_fd(), POLLIN, 0};
        if (p.fd >= 0)
            poll(&p, 1, wait);
        else
            usleep(static_cast<useconds_t>(wait) * 1000);
    }
}

inline Drained drive_until(LineDevice &dev, const std::string &want, int ms = 2000)
{
    return drive(dev, ms, [&](const std::string &s) { return s.find(want) != std::string::npos; });
}

inline Drained drive_for(LineDevice &dev, int ms)
{
    return drive(dev, ms, [](const std::string &) { return false; });
}

// The program's bytes, then one service call, as the machine makes at its next idle moment.
inline void send_text(LineDevice &dev, const std::string &s)
{
    for (unsigned char c : s)
        dev.send(c);
    dev.service();
}
