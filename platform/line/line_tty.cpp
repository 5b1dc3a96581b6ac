// A real serial port (termios) as a line device: raw bytes, the UART's framing, DTR and RTS
// on the port's own modem-control lines, carrier from DCD.
//
// A pseudo-terminal passes for a serial port but has no modem-control lines (the ioctls fail
// with ENOTTY) and keeps 8 data bits whatever it is told; then carrier is taken as present and
// a 7-bit framing is applied by masking each received byte.
#include "platform/line/line.h"
#include "platform/line/line_io.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

constexpr long TTY_DEFAULT_BAUD = 2400;

struct TtySpeed {
    long baud;
    speed_t code;
};

constexpr TtySpeed tty_speeds[] = {
    {50, B50},       {75, B75},       {110, B110},     {134, B134},     {150, B150},
    {200, B200},     {300, B300},     {600, B600},     {1200, B1200},   {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200}, {38400, B38400},
    {57600, B57600}, {115200, B115200},
};

// The standard rate nearest to baud (a divisor need not give one exactly).
static speed_t nearest_speed(long baud)
{
    const TtySpeed *best = &tty_speeds[0];
    for (const TtySpeed &s : tty_speeds)
        if (labs(s.baud - baud) < labs(best->baud - baud))
            best = &s;
    return best->code;
}

namespace {

class TtyLine : public LineDevice {
public:
    explicit TtyLine(int fd) : fd_(fd) { apply(); }
    ~TtyLine() override;

    int recv(unsigned char *b) override
    {
        if (rx_.pop(b))
            return 1;
        return gone_ ? -1 : 0;
    }

    void send(unsigned char b) override
    {
        if (gone_)
            return;
        out_.add(&b, 1);   // a far end that takes nothing never makes the program wait
        if (!out_.flush(fd_, false))
            gone_ = true;
    }

    void control(bool dtr, bool rts) override
    {
        dtr_ = dtr;
        rts_ = rts;
        modem_line(TIOCM_DTR, dtr);
        modem_line(TIOCM_RTS, rts);
    }

    void framing(long baud, int databits, char parity, int stopbits) override
    {
        baud_ = baud;
        databits_ = databits;
        parity_ = parity;
        stopbits_ = stopbits;
        apply();
    }

    bool carrier() override;

    int poll_fd() const override { return reading() ? fd_ : -1; }

    int write_fd() const override { return !gone_ && !out_.empty() ? fd_ : -1; }
    unsigned long dropped() const override { return out_.dropped(); }

    void service() override
    {
        if (!gone_ && !out_.flush(fd_, false))
            gone_ = true;
        pull();
    }

private:
    bool reading() const { return !gone_ && rts_ && rx_.room() > 0; }
    void pull();
    void apply();
    void modem_line(int bit, bool on);

    int fd_;
    RxQueue rx_;
    Outbox out_;
    bool gone_ = false;
    bool dtr_ = false, rts_ = true;
    bool no_lines_ = false;   // the device has no modem-control lines (a pseudo-terminal)
    long baud_ = TTY_DEFAULT_BAUD;
    int databits_ = 8;
    char parity_ = 'N';
    int stopbits_ = 1;
};

TtyLine::~TtyLine()
{
    // Closing drops DTR (HUPCL) unless the program left it up: then the modem keeps the call.
    if (dtr_) {
        termios t;
        if (tcgetattr(fd_, &t) == 0) {
            t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
            tcsetattr(fd_, TCSANOW, &t);
        }
    }
    line_close(&fd_);
}

// Raw 8-bit I/O with the UART's framing. The modem-control lines are the program's: no
// hardware flow control by the driver, and carrier does not gate reading (CLOCAL).
void TtyLine::apply()
{
    termios t;
    if (tcgetattr(fd_, &t) != 0)
        return;
    cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= CREAD | CLOCAL | HUPCL;
    static constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    int bits = databits_ < 5 ? 5 : databits_ > 8 ? 8 : databits_;
    t.c_cflag |= sizes[bits - 5];
    if (parity_ == 'E' || parity_ == 'O')
        t.c_cflag |= PARENB;
    if (parity_ == 'O')
        t.c_cflag |= PARODD;
    if (stopbits_ == 2)
        t.c_cflag |= CSTOPB;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    speed_t sp = nearest_speed(baud_);
    cfsetispeed(&t, sp);
    cfsetospeed(&t, sp);
    tcsetattr(fd_, TCSANOW, &t);
}

void TtyLine::modem_line(int bit, bool on)
{
    if (no_lines_ || gone_)
        return;
    if (ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) != 0 && (errno == ENOTTY || errno == EINVAL))
        no_lines_ = true;
}

bool TtyLine::carrier()
{
    if (gone_)
        return !rx_.empty();
    if (no_lines_)
        return true;
    int bits = 0;
    if (ioctl(fd_, TIOCMGET, &bits) != 0) {
        if (errno == ENOTTY || errno == EINVAL)
            no_lines_ = true;
        return true;
    }
    return (bits & TIOCM_CAR) != 0;
}

void TtyLine::pull()
{
    if (!reading())
        return;
    unsigned char buf[LINE_RXBUF];
    ssize_t n = read(fd_, buf, rx_.room());
    if (n > 0) {
        // The driver may keep 8 bits where the framing has fewer (a pseudo-terminal does).
        unsigned mask = databits_ < 8 ? (1u << databits_) - 1 : 0xFFu;
        for (ssize_t i = 0; i < n; i++)
            rx_.push(static_cast<unsigned char>(buf[i] & mask));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        gone_ = true;   // the device went away (a pseudo-terminal whose other side closed)
    }
}

}  // namespace

std::unique_ptr<LineDevice> make_tty_line(const char *device, char *err, size_t errlen)
{
    int fd = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        snprintf(err, errlen, "cannot open %s: %s", device, strerror(errno));
        return nullptr;
    }
    if (!isatty(fd)) {
        snprintf(err, errlen, "cannot use %s: not a serial port", device);
        close(fd);
        return nullptr;
    }
    return std::make_unique<TtyLine>(fd);
}
