// A telnet connection through libtelnet.
#include "platform/line/telnet.h"
#include <cerrno>
#include <cstddef>   // libtelnet.h uses size_t without including it
#include <libtelnet.h>
#include <sys/socket.h>
#include <unistd.h>

// What we agree to: the server may echo and suppress go-ahead; binary both ways; we tell our
// terminal type and window size when asked. Requests are answered, never made: a server that
// does not speak telnet sees no negotiation bytes at all.
static const telnet_telopt_t telopts[] = {
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_NAWS, TELNET_WILL, TELNET_DONT},
    {-1, 0, 0},
};

static const char terminal_type[] = "ANSI";
// 80 columns, 24 rows: the terminal window of terminal mode (the status line is ours).
static const char window_size[4] = {0, 80, 0, 24};

TelnetLink::TelnetLink(int fd) : fd_(fd), t_(telnet_init(telopts, event, 0, this))
{
    if (!t_)
        failed_ = true;
}

// A hang-up still sends what the program typed last (a CR included), as far as the socket
// takes it at once.
TelnetLink::~TelnetLink()
{
    if (t_ && !failed_) {
        settle_cr();
        out_.flush(fd_, true);
    }
    if (t_)
        telnet_free(t_);
    line_close(&fd_);
}

void TelnetLink::event(telnet_t *t, telnet_event_t *ev, void *self)
{
    auto *link = static_cast<TelnetLink *>(self);
    switch (ev->type) {
    case TELNET_EV_DATA:
        link->data(ev->data.buffer, ev->data.size);
        break;
    case TELNET_EV_SEND:
        link->out_.add(ev->data.buffer, ev->data.size);
        break;
    case TELNET_EV_WILL:   // the reply has gone out already
        if (ev->neg.telopt == TELNET_TELOPT_BINARY)
            link->remote_binary_ = true;
        else if (ev->neg.telopt == TELNET_TELOPT_ECHO)
            link->remote_echo_ = true;
        break;
    case TELNET_EV_WONT:
        if (ev->neg.telopt == TELNET_TELOPT_BINARY)
            link->remote_binary_ = false;
        else if (ev->neg.telopt == TELNET_TELOPT_ECHO)
            link->remote_echo_ = false;
        break;
    case TELNET_EV_DO:
        if (ev->neg.telopt == TELNET_TELOPT_BINARY)
            link->local_binary_ = true;
        else if (ev->neg.telopt == TELNET_TELOPT_NAWS)
            telnet_subnegotiation(t, TELNET_TELOPT_NAWS, window_size, sizeof window_size);
        break;
    case TELNET_EV_DONT:
        if (ev->neg.telopt == TELNET_TELOPT_BINARY)
            link->local_binary_ = false;
        break;
    case TELNET_EV_TTYPE:
        if (ev->ttype.cmd == TELNET_TTYPE_SEND)
            telnet_ttype_is(t, terminal_type);
        break;
    default:   // other commands, subnegotiations, warnings: nothing for the program
        break;
    }
}

// Received data: CR NUL is a bare CR in the network's line convention.
void TelnetLink::data(const char *buf, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        auto b = static_cast<unsigned char>(buf[i]);
        bool drop = cr_in_ && b == 0 && !remote_binary_;
        cr_in_ = b == '\r';
        if (!drop && sink_)
            sink_->push(b);
    }
}

int TelnetLink::fill(RxQueue &q, size_t room)
{
    if (failed_)
        return -1;
    if (room == 0)
        return 0;
    // Telnet decoding never makes more data bytes than it is given, so room bytes fit.
    char buf[LINE_RXBUF];
    if (room > sizeof buf)
        room = sizeof buf;
    ssize_t n = ::recv(fd_, buf, room, 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    if (n <= 0) {
        failed_ = true;
        return -1;
    }
    sink_ = &q;
    telnet_recv(t_, buf, static_cast<size_t>(n));
    sink_ = nullptr;
    if (!out_.flush(fd_, true))   // answers to the server's requests
        failed_ = true;
    return 1;
}

void TelnetLink::put(const char *buf, size_t n)
{
    telnet_send(t_, buf, n);   // escapes 0xFF as IAC IAC
}

// A CR with nothing after it yet is a bare carriage return: CR NUL on the network.
void TelnetLink::settle_cr()
{
    if (cr_out_) {
        cr_out_ = false;
        put("\r\0", 2);
    }
}

void TelnetLink::send(unsigned char b)
{
    if (failed_)
        return;
    bool taken = false;   // b went out with a waiting CR
    if (cr_out_) {
        cr_out_ = false;
        taken = b == '\n';
        put(taken ? "\r\n" : "\r\0", 2);
    }
    if (!taken && b == '\r' && !local_binary_) {
        cr_out_ = true;   // goes out with the next byte, or at the next service
        return;
    }
    if (!taken) {
        char c = static_cast<char>(b);
        put(&c, 1);
    }
}

bool TelnetLink::service()
{
    if (failed_)
        return false;
    settle_cr();
    if (!out_.flush(fd_, true))
        failed_ = true;
    return !failed_;
}

int TelnetLink::timeout_ms() const
{
    if (failed_)
        return -1;
    if (cr_out_)
        return 0;                        // the CR goes out at the next service
    return -1;                           // a backlog waits for writability (write_fd)
}
