// A direct TCP connection (telnet) as a line device: a null-modem cable to a server; also the
// cable to the practice server, a child on a socket pair.
#include "platform/line/line.h"
#include "platform/line/line_io.h"
#include "platform/line/practice.h"
#include "platform/line/telnet.h"
#include <cstdio>

// How long the connection may take when the port is opened.
constexpr int TCP_CONNECT_MS = 10000;

namespace {

class TcpLine : public LineDevice {
public:
    TcpLine(int fd, std::unique_ptr<FarEnd> far)
        : link_(std::make_unique<TelnetLink>(fd)), far_(std::move(far)) {}
    ~TcpLine() override { close_line(); }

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
            close_line();    // DTR dropped: the cable is unplugged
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
            close_line();
        pull();
    }

private:
    bool reading() const { return link_ && rts_ && !xoff_ && rx_.room() > 0; }

    void pull()
    {
        if (reading() && link_->fill(rx_, rx_.room()) < 0)
            close_line();    // the far end closed: what it sent is still in rx_
    }

    // The connection first, so that a far end of ours sees its line end and stops by itself.
    void close_line()
    {
        link_.reset();
        far_.reset();
    }

    std::unique_ptr<TelnetLink> link_;
    std::unique_ptr<FarEnd> far_;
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
    return make_telnet_line(fd, nullptr);
}

std::unique_ptr<LineDevice> make_telnet_line(int fd, std::unique_ptr<FarEnd> far)
{
    return std::make_unique<TcpLine>(fd, std::move(far));
}
