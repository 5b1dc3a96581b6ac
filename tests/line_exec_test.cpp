// The exec: line device: a child process on the line.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <cerrno>
#include <cstring>
#include "tests/line_loopback.h"

namespace {

std::unique_ptr<LineDevice> run(const char *command)
{
    char err[200] = "";
    auto dev = make_exec_line(command, err, sizeof err);
    EXPECT_NE(dev, nullptr) << err;
    if (dev)
        dev->control(true, true);
    return dev;
}

// True when no process of ours is left: children, and (with the test as their reaper) the
// children's children too. Zombies are reaped on the way.
bool no_processes_left(int ms = 5000)   // a limit for a loaded machine, not a speed
{
    long long end = test_now_ms() + ms;
    for (;;) {
        pid_t r = waitpid(-1, nullptr, WNOHANG);
        if (r < 0 && errno == ECHILD)
            return true;
        if (r == 0) {
            if (test_now_ms() > end)
                return false;
            usleep(5000);
        }
    }
}

class ExecLineTest : public ::testing::Test {
protected:
    // Orphaned grandchildren come to the test, so that no_processes_left() sees them too.
    void SetUp() override { prctl(PR_SET_CHILD_SUBREAPER, 1); }
    void TearDown() override { EXPECT_TRUE(no_processes_left()); }
};

}  // namespace

TEST_F(ExecLineTest, BytesPassRawBothWays)
{
    auto dev = run("cat");
    // No telnet here: IAC and CR NUL are ordinary bytes.
    const std::string bytes("hello\xff\r\0z\n", 10);
    send_text(*dev, bytes);
    EXPECT_EQ(drive_until(*dev, "z\n").bytes, bytes);
    EXPECT_TRUE(dev->carrier());
}

// XOFF and XON from the program (its receive throttle) pace this end of the line, as on a
// network line: the child never gets them, and its output waits meanwhile.
TEST_F(ExecLineTest, XoffAndXonHoldTheChildsOutputBackAndNeverReachIt)
{
    auto dev = run("cat");
    send_text(*dev, std::string("a\x13", 2));
    send_text(*dev, "b\n");
    EXPECT_EQ(drive(*dev, 300, [](const std::string &) { return false; }).bytes, "");
    EXPECT_EQ(dev->poll_fd(), -1);
    send_text(*dev, "\x11");
    EXPECT_EQ(drive_until(*dev, "b\n").bytes, "ab\n");
}

TEST_F(ExecLineTest, TheEndOfItsOutputGivesEveryByteThenTheLineIsGone)
{
    auto dev = run("seq 1 3000");
    std::string want;
    for (int i = 1; i <= 3000; i++)
        want += std::to_string(i) + "\n";
    Drained d = drive_for(*dev, 3000);
    EXPECT_TRUE(d.gone);
    EXPECT_EQ(d.bytes, want);
    EXPECT_FALSE(dev->carrier());
    EXPECT_EQ(dev->poll_fd(), -1);
    // The device reaps the child on its own (the test only looks, WNOWAIT, without reaping).
    bool reaped = false;
    for (long long end = test_now_ms() + 2000; !reaped && test_now_ms() < end; usleep(2000)) {
        dev->service();
        siginfo_t info{};
        reaped = waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
    }
    EXPECT_TRUE(reaped);
}

TEST_F(ExecLineTest, RtsLowStopsReadingAndNothingIsLost)
{
    auto dev = run("seq 1 200000");
    dev->control(true, false);
    EXPECT_EQ(drive_for(*dev, 50).bytes, "");
    EXPECT_EQ(dev->poll_fd(), -1);
    dev->control(true, true);
    std::string want;
    for (int i = 1; i <= 200000; i++)
        want += std::to_string(i) + "\n";
    Drained d = drive_for(*dev, 10000);
    EXPECT_TRUE(d.gone);
    EXPECT_TRUE(d.bytes == want) << d.bytes.size() << " bytes of " << want.size();
}

TEST_F(ExecLineTest, DtrDropEndsTheChildAndEverythingItStarted)
{
    const char *commands[] = {
        "echo ready; sleep 30",                                          // ends on SIGTERM
        "trap '' TERM; echo ready; while :; do sleep 0.05; done",        // needs SIGKILL
    };
    for (const char *c : commands) {
        SCOPED_TRACE(c);
        auto dev = run(c);
        EXPECT_EQ(drive_until(*dev, "ready\n").bytes, "ready\n");
        dev->control(false, true);
        Drained d = drive_for(*dev, 3000);
        EXPECT_TRUE(d.gone);
        EXPECT_FALSE(dev->carrier());
        dev->send('x');   // nobody to send to: harmless
        EXPECT_TRUE(no_processes_left());
    }
}

TEST_F(ExecLineTest, ClosingTheLineEndsAChildThatIsStillRunning)
{
    for (const char *c : {"sleep 30", "trap '' TERM; echo ready; sleep 30"}) {
        SCOPED_TRACE(c);
        auto dev = run(c);
        drive_for(*dev, 20);
        dev.reset();
        EXPECT_TRUE(no_processes_left());
    }
}

TEST_F(ExecLineTest, ACommandThatCannotRunEndsTheLine)
{
    auto dev = run("/no/such/program 2>/dev/null");
    EXPECT_TRUE(drive_for(*dev, 3000).gone);
    char err[100] = "";
    EXPECT_EQ(make_exec_line("", err, sizeof err), nullptr);
    EXPECT_NE(strstr(err, "exec:COMMAND"), nullptr) << err;
}
