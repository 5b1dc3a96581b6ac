// A line device for tests whose far end is a pipe, as a socket or a child process would be:
// bytes written to fds[1] arrive when the device is served, and flow control hides the
// descriptor from the idle wait.
#pragma once
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include "platform/dos.h"
#include "platform/hw/vpc_internal.h"
#include "platform/line/line.h"

class PipeLine : public LineDevice {
public:
    PipeLine()
    {
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
            fds[0] = fds[1] = -1;
    }
    ~PipeLine() override
    {
        close(fds[0]);
        close(fds[1]);
    }
    int recv(unsigned char *b) override
    {
        if (buf.empty())
            return 0;
        *b = static_cast<unsigned char>(buf[0]);
        buf.erase(0, 1);
        return 1;
    }
    void send(unsigned char) override {}
    void control(bool, bool rts_) override { rts = rts_; }
    bool carrier() override { return up; }
    int poll_fd() const override { return rts && !gone ? fds[0] : -1; }
    void service() override
    {
        char tmp[256];
        ssize_t n = -1;
        while (rts && !gone && (n = read(fds[0], tmp, sizeof tmp)) > 0)
            buf.append(tmp, static_cast<size_t>(n));
        if (n == 0 && hang_up_at_eof)
            gone = true, up = false;   // as a network line does when its far end closes
    }
    int fds[2];
    std::string buf;
    bool rts = false;
    bool up = true;      // the carrier
    bool hang_up_at_eof = false;
    bool gone = false;   // the far end closed: no descriptor to wait on any more
};


// What the receive handler below took from COM2.
inline std::string &pipe_received()
{
    static std::string got;
    return got;
}

inline void pipe_rx_handler()
{
    if (inportb(0x2F8 + 5) & 0x01)
        pipe_received() += static_cast<char>(inportb(0x2F8));
    outportb(0x20, 0x20);
}

// A pipe line in COM2, opened for receive interrupts as the program opens its port.
inline PipeLine *plug_pipe_line()
{
    auto dev = std::make_unique<PipeLine>();
    PipeLine *p = dev.get();
    uart_plug_device(2, std::move(dev));
    setvect(0x0B, pipe_rx_handler);
    outportb(0x21, inportb(0x21) & 0xF7);
    outportb(0x2F8 + 3, 0x03);
    outportb(0x2F8 + 1, 0x01);
    outportb(0x2F8 + 4, 0x0F);
    return p;
}
