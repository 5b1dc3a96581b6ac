// The idle wait: polling loops block in poll() until a line or a signal has something, and the
// lines keep being served while the program waits.
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/hw/vpc_internal.h"
#include "platform/line/line.h"
#include "serial/serial.h"
#include "tests/harness.h"
#include "tests/pipe_line.h"

class Idle : public VpcTest {
protected:
    void SetUp() override
    {
        VpcTest::SetUp();
        vpc_virtual_clock(false);
        pipe_received().clear();
    }
};

// The far end of a pipe line sends "ping" after 30 ms; meanwhile bioskey(1) is asked again and
// again and must give `want` each time. The calls it took: a loop that never blocked would run
// out of its 1000 calls long before.
int calls_until_ping(int want)
{
    PipeLine *line = plug_pipe_line();
    int far_end = line->fds[1];
    std::thread writer([far_end] {
        usleep(30000);
        ssize_t n = write(far_end, "ping", 4);
        (void)n;
    });
    int calls = 0;
    while (pipe_received().size() < 4 && calls < 1000) {
        EXPECT_EQ(bioskey(1), want);
        calls++;
    }
    writer.join();
    EXPECT_EQ(pipe_received(), "ping");
    return calls;
}

TEST_F(Idle, BioskeyBlocksUntilTheLineHasSomething)
{
    EXPECT_LT(calls_until_ping(0), 1000);
}

// A key that waits unread does not turn a loop that keeps asking for it into a busy one: once
// reported, it counts as nothing new, and the look idles until the line has something.
TEST_F(Idle, AnUnreadKeyDoesNotKeepBioskeyFromIdling)
{
    vpc_keys("k");
    const int k = bioskey(1);
    EXPECT_EQ(k & 0xFF, 'k');
    EXPECT_LT(calls_until_ping(k), 1000);
    EXPECT_EQ(getch(), 'k');
}

// The scan code getch still holds after the 0 of an extended key is not in the BIOS queue:
// bioskey(1) reports no key for it and idles as it does with none.
TEST_F(Idle, AScanCodeLeftByGetchDoesNotKeepBioskeyFromIdling)
{
    vpc_key(0, 0x4B);
    EXPECT_EQ(getch(), 0);
    EXPECT_LT(calls_until_ping(0), 1000);
    EXPECT_EQ(getch(), 0x4B);
}

TEST_F(Idle, FlowControlHidesTheDescriptor)
{
    PipeLine *line = plug_pipe_line();
    outportb(0x2F8 + 4, 0x0D);   // RTS down: the device keeps its bytes and its descriptor
    ssize_t n = write(line->fds[1], "held", 4);
    ASSERT_EQ(n, 4);
    for (int i = 0; i < 3; i++)
        bioskey(1);
    EXPECT_EQ(pipe_received(), "");
    EXPECT_EQ(line->poll_fd(), -1);
    outportb(0x2F8 + 4, 0x0F);
    bioskey(1);
    EXPECT_EQ(pipe_received(), "held");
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

// The far end closes and the device drops the carrier during a look at the keyboard: the look
// ends there, as it does for a byte, instead of sleeping until the program's next appointment,
// so that a silent hang-up is seen at once. (The carrier change is no interrupt.)
TEST_F(Idle, ACarrierThatDropsEndsTheLook)
{
    PipeLine *line = plug_pipe_line();
    line->hang_up_at_eof = true;
    for (int i = 0; i < 4; i++) {   // quiet looks, as a program waiting for its server makes
        wakeat(clockms() + 1);
        EXPECT_EQ(bioskey(1), 0);
    }
    close(line->fds[1]);
    line->fds[1] = -1;
    const unsigned long appointment = clockms() + 20000;
    wakeat(appointment);
    EXPECT_EQ(bioskey(1), 0);
    EXPECT_LT(clockms(), appointment) << "the look slept until the appointment";
    EXPECT_EQ(inportb(0x2F8 + 6) & 0x80, 0);
    wakeat(0);
}

TEST_F(Idle, DelayServesTheLine)
{
    PipeLine *line = plug_pipe_line();
    ssize_t n = write(line->fds[1], "during", 6);
    ASSERT_EQ(n, 6);
    delay(30);
    EXPECT_EQ(pipe_received(), "during");
}

// The program's appointment ends an idle look at the keyboard when nothing else comes, once:
// after its moment the looks sleep again until the line has something.
TEST_F(Idle, AnAppointmentEndsTheWaitOnce)
{
    PipeLine *line = plug_pipe_line();
    const unsigned long when = clockms() + 40;
    wakeat(when);
    int calls = 0;
    while (clockms() < when && calls < 1000) {
        EXPECT_EQ(bioskey(1), 0);
        calls++;
    }
    EXPECT_LT(calls, 10) << "the looks slept until the appointment";
    int far_end = line->fds[1];
    std::thread writer([far_end] {
        usleep(30000);
        ssize_t n = write(far_end, "late", 4);
        (void)n;
    });
    calls = 0;
    while (pipe_received().size() < 4 && calls < 1000) {
        bioskey(1);
        calls++;
    }
    writer.join();
    EXPECT_EQ(pipe_received(), "late");
    EXPECT_LT(calls, 10) << "a past appointment made the looks spin";
}

// The line reader looks at the keyboard after it has moved the receive ring into its own
// buffer and before it cuts that into lines: that look must not sleep on the bytes in hand.
// (Before, it slept until the next thing came: here the appointment seconds away.)
TEST_F(Idle, TheLineReaderNeverSleepsOnBytesInHand)
{
    auto dev = std::make_unique<PipeLine>();
    PipeLine *line = dev.get();
    uart_plug_device(2, std::move(dev));
    init_com();
    const unsigned long start = clockms();
    wakeat(start + 5000);
    const char lines[] = "1 5\r\n9 Match [5] with bob in 5 accepted.\r\n1 6\r\n";
    ssize_t n = write(line->fds[1], lines, sizeof lines - 1);
    ASSERT_EQ(n, (ssize_t)sizeof lines - 1);
    char got[LINEMAX];
    int count = 0;
    for (int calls = 0; count < 3 && calls < 10000; calls++)
        if (pollserver(got, 0) == 1)
            count++;
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(got, "1 6");
    EXPECT_LT(clockms() - start, 2500ul) << "a look slept with lines in hand";
    close_com(0);
}

// The far end's last words and its hang-up come together: the reader is told the line is gone
// once it has read them, without waiting for anything more to happen.
TEST_F(Idle, ALineLostWithItsLastWordsIsReportedAtOnce)
{
    auto dev = std::make_unique<PipeLine>();
    PipeLine *line = dev.get();
    uart_plug_device(2, std::move(dev));
    init_com();
    char got[LINEMAX];
    EXPECT_EQ(pollserver(got, 1), 0);   // the carrier is seen up
    const unsigned long start = clockms();
    wakeat(start + 5000);
    const char words[] = "24 *bob*: see you\r\n\r\nNO CARRIER\r\n";
    ssize_t n = write(line->fds[1], words, sizeof words - 1);
    ASSERT_EQ(n, (ssize_t)sizeof words - 1);
    line->up = false;
    int r = 0, lines = 0;
    for (int calls = 0; calls < 10000; calls++) {
        r = pollserver(got, 1);
        if (r == 1)
            lines++;
        if (r < 0)
            break;
    }
    EXPECT_EQ(r, LINELOST);
    EXPECT_EQ(lines, 3);
    EXPECT_LT(clockms() - start, 2500ul) << "a look slept before the loss was seen";
    close_com(0);
}
