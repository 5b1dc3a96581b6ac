// A direct TCP connection (telnet) as a line device: a null-modem cable to a server; also the
// cable to the practice server, a child on a socket pair. When a connection to an address
// drops, a carriage return from the program calls the same address again.
#include "platform/line/line.h"
#include "platform/line/line_io.h"
#include "platform/line/practice.h"
#include "platform/line/telnet.h"
#include <cstdio>
#include <string>

// How long the connection may take when the port is opened.
constexpr int TCP_CONNECT_MS = 10000;
// How often a call in progress wants to be looked at.
constexpr int TCP_CALL_POLL_MS = 5;

namespace {

class TcpLine : public LineDevice {
public:
    // host "" (a far end of ours): nothing to call again.
    TcpLine(int fd, std::unique_ptr<FarEnd> far, const char *host, int port)
        : link_(std::make_unique<TelnetLink>(fd)), far_(std::move(far)), host_(host),
          port_(port) {}
    ~TcpLine() override { close_line(); }

    int recv(unsigned char *b) override
    {
        if (xoff_)
            return 0;
        if (rx_.pop(b))
            return 1;
        return link_ || calling_ ? 0 : -1;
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
        else if (b == '\r' && can_call() && !calling_ && dtr_)
            call();
    }

    void control(bool dtr, bool rts) override
    {
        if (dtr_ && !dtr) {
            close_line();    // DTR dropped: the cable is unplugged
            dialer_.cancel();
            calling_ = false;
        }
        dtr_ = dtr;
        rts_ = rts;
    }

    bool carrier() override { return link_ || !rx_.empty(); }

    int poll_fd() const override { return reading() ? link_->fd() : -1; }

    int write_fd() const override { return link_ && link_->backlog() ? link_->fd() : -1; }
    unsigned long dropped() const override { return link_ ? link_->dropped() : 0; }

    int timeout_ms() const override
    {
        if (calling_)
            return TCP_CALL_POLL_MS;
        return link_ ? link_->timeout_ms() : -1;
    }

    void service() override
    {
        if (calling_)
            call_step();
        if (link_ && !link_->service())
            close_line();
        pull();
    }

    int terminal_needs() const override
    {
        if (link_)
            return link_->remote_echo() ? 0 : LINE_ECHO;
        return can_call() && !calling_ && rx_.empty() ? LINE_REDIAL : 0;
    }

private:
    bool reading() const { return link_ && rts_ && !xoff_ && rx_.room() > 0; }
    bool can_call() const { return !host_.empty(); }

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

    // The same address again, without blocking the machine; a call that fails leaves the line
    // as it was, ready for the next carriage return.
    void call()
    {
        dialer_.start(host_.c_str(), port_);
        calling_ = true;
        call_deadline_ = line_clock_ms() + TCP_CONNECT_MS;
    }

    void call_step()
    {
        Connector::State st = dialer_.step();
        if (st == Connector::CONNECTED) {
            link_ = std::make_unique<TelnetLink>(dialer_.take_fd());
            calling_ = false;
        } else if (st == Connector::FAILED || line_clock_ms() >= call_deadline_) {
            dialer_.cancel();
            calling_ = false;
        }
    }

    std::unique_ptr<TelnetLink> link_;
    std::unique_ptr<FarEnd> far_;
    RxQueue rx_;
    bool dtr_ = false;   // DTR has been raised (only a drop after that closes the line)
    bool rts_ = true;
    bool xoff_ = false;
    std::string host_;
    int port_;
    Connector dialer_;
    bool calling_ = false;
    long long call_deadline_ = 0;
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
    return std::make_unique<TcpLine>(fd, nullptr, host, port);
}

std::unique_ptr<LineDevice> make_telnet_line(int fd, std::unique_ptr<FarEnd> far)
{
    return std::make_unique<TcpLine>(fd, std::move(far), "", 0);
}
