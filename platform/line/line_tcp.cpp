// A direct TCP connection (telnet) as a line device: a null-modem cable to a server.
#include "platform/line/line.h"
#include "platform/line/line_io.h"
#include "platform/line/telnet.h"
#include <cstdio>

// How long the connection may take when the port is opened.
constexpr int TCP_CONNECT_MS = 10000;

namespace {

class TcpLine : public LineDevice {
public:
    explicit TcpLine(int fd) : link_(std::make_unique<TelnetLink>(fd)) {}

    int recv(unsigned char *b) override
    {
        if (xoff_)
            return 0;
        if (rx_.pop(b))
            return 1;
        return link_ ? 0 : -1;
    }

    void send(unsigned char b) override
    {
        // XON/XOFF from the program pace this end of the line; the server never sees them.
        if (b == LINE_XOFF || b == LINE_XON) {
            xoff_ = b == LINE_XOFF;
            return;
        }
        if (link_)
            link_->send(b);
    }

    void control(bool dtr, bool rts) override
    {
        if (dtr_ && !dtr)
            link_.reset();   // DTR dropped: the cable is unplugged
        dtr_ = dtr;
        rts_ = rts;
    }

    bool carrier() override { return link_ || !rx_.empty(); }

    int poll_fd() const override { return reading() ? link_->fd() : -1; }

    int write_fd() const override { return link_ && link_->backlog() ? link_->fd() : -1; }

    int timeout_ms() const override { return link_ ? link_->timeout_ms() : -1; }

    void service() override
    {
        if (link_ && !link_->service())
            link_.reset();
        pull();
    }

private:
    bool reading() const { return link_ && rts_ && !xoff_ && rx_.room() > 0; }

    void pull()
    {
        if (reading() && link_->fill(rx_, rx_.room()) < 0)
            link_.reset();   // the far end closed: what it sent is still in rx_
    }

    std::unique_ptr<TelnetLink> link_;
    RxQueue rx_;
    bool dtr_ = false;   // DTR has been raised (only a drop after that closes the line)
    bool rts_ = true;
    bool xoff_ = false;
};

}  // namespace

std::unique_ptr<LineDevice> make_tcp_line(const char *hostport, char *err, size_t errlen)
{
    char host[LINE_HOSTLEN];
    int port;
    if (line_parse_hostport(hostport, 23, host, sizeof host, &port) != 0) {
        snprintf(err, errlen, "bad address '%s' (use tcp:HOST:PORT)", hostport);
        return nullptr;
    }
    int fd = line_connect_wait(host, port, TCP_CONNECT_MS, err, errlen);
    if (fd < 0)
        return nullptr;
    return std::make_unique<TcpLine>(fd);
}
