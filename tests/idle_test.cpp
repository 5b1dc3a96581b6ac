// The idle wait: polling loops block in poll() until a line or a signal has something, and the
// lines keep being served while the program waits.
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/line.h"
#include "platform/vpc_internal.h"
#include "tests/harness.h"

namespace {

// A line whose far end writes into a pipe, as a socket or a child process would.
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
    bool carrier() override { return true; }
    int poll_fd() const override { return rts ? fds[0] : -1; }
    void service() override
    {
        char tmp[256];
        ssize_t n;
        while (rts && (n = read(fds[0], tmp, sizeof tmp)) > 0)
            buf.append(tmp, static_cast<size_t>(n));
    }
    int fds[2];
    std::string buf;
    bool rts = false;
};

std::string received;
void rx_handler()
{
    if (inportb(0x2F8 + 5) & 0x01)
        received += static_cast<char>(inportb(0x2F8));
    outportb(0x20, 0x20);
}

PipeLine *plug_pipe_line()
{
    auto dev = std::make_unique<PipeLine>();
    PipeLine *p = dev.get();
    uart_plug_device(2, std::move(dev));
    setvect(0x0B, rx_handler);
    outportb(0x21, inportb(0x21) & 0xF7);
    outportb(0x2F8 + 3, 0x03);
    outportb(0x2F8 + 1, 0x01);
    outportb(0x2F8 + 4, 0x0F);
    return p;
}

}  // namespace

class Idle : public VpcTest {
protected:
    void SetUp() override
    {
        VpcTest::SetUp();
        vpc_virtual_clock(false);
        received.clear();
    }
};

TEST_F(Idle, BioskeyBlocksUntilTheLineHasSomething)
{
    PipeLine *line = plug_pipe_line();
    int far_end = line->fds[1];
    std::thread writer([far_end] {
        usleep(30000);
        ssize_t n = write(far_end, "ping", 4);
        (void)n;
    });
    int calls = 0;
    while (received.size() < 4 && calls < 1000) {
        EXPECT_EQ(bioskey(1), 0);
        calls++;
    }
    writer.join();
    EXPECT_EQ(received, "ping");
    EXPECT_LT(calls, 1000);   // a loop that never blocked would run out of calls long before
}

TEST_F(Idle, FlowControlHidesTheDescriptor)
{
    PipeLine *line = plug_pipe_line();
    outportb(0x2F8 + 4, 0x0D);   // RTS down: the device keeps its bytes and its descriptor
    ssize_t n = write(line->fds[1], "held", 4);
    ASSERT_EQ(n, 4);
    for (int i = 0; i < 3; i++)
        bioskey(1);
    EXPECT_EQ(received, "");
    EXPECT_EQ(line->poll_fd(), -1);
    outportb(0x2F8 + 4, 0x0F);
    bioskey(1);
    EXPECT_EQ(received, "held");
}

TEST_F(Idle, ASignalsCtrlBreakWakesTheWait)
{
    machine_wake_fd();
    std::thread signaller([] {
        usleep(20000);
        keyboard_note_signal_break();   // what the SIGINT/SIGTERM/SIGHUP handler does
    });
    int r = 0, calls = 0;
    while ((r = bioskey(1)) == 0 && calls < 1000)
        calls++;
    signaller.join();
    EXPECT_EQ(r, -1);
    EXPECT_LT(calls, 1000);
}

TEST_F(Idle, DelayServesTheLine)
{
    PipeLine *line = plug_pipe_line();
    ssize_t n = write(line->fds[1], "during", 6);
    ASSERT_EQ(n, 6);
    delay(30);
    EXPECT_EQ(received, "during");
}
