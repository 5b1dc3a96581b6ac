// The tty: line device over a pseudo-terminal pair made by socat.
#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include "tests/line_loopback.h"

namespace {

// Two linked pseudo-terminals, DIR/ttyA and DIR/ttyB: what goes into one comes out of the
// other, as over a null-modem cable.
class PtyPair {
public:
    // If the directory can't be made, the paths stay empty and ready() answers false. The same
    // answer tells the fixture that socat failed to start, since a constructor can't return an
    // error.
    PtyPair()
    {
        char tmpl[] = "/tmp/zavik-tty-XXXXXX";
        if (!mkdtemp(tmpl))
            return;
        dir_ = tmpl;
        a_ = dir_ + "/ttyA";
        b_ = dir_ + "/ttyB";
        std::string ea = "pty,raw,echo=0,link=" + a_, eb = "pty,raw,echo=0,link=" + b_;
        pid_ = fork();
        if (pid_ == 0) {
            int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            execlp("socat", "socat", ea.c_str(), eb.c_str(), static_cast<char *>(nullptr));
            // Reached only when socat can't be run. _exit leaves without the exit handlers and
            // buffered output copied from the test process.
            _exit(127);
        }
        // socat makes the two links some time after the fork, so wait up to 3 seconds for both;
        // opening a path earlier would fail.
        long long end = test_now_ms() + 3000;
        while (test_now_ms() < end && !(exists(a_) && exists(b_)))
            usleep(2000);
    }
    ~PtyPair()
    {
        // socat is ended and reaped first, then the links go, because rmdir removes only an empty
        // directory.
        stop();
        if (bfd_ >= 0)
            close(bfd_);
        unlink(a_.c_str());
        unlink(b_.c_str());
        rmdir(dir_.c_str());
    }
    bool ready() const { return exists(a_) && exists(b_); }
    const std::string &a() const { return a_; }
    // The far end of the cable, raw and non-blocking.
    int b()
    {
        // Opened on first use and then kept. Non-blocking reads let read_b keep to its time limit
        // when nothing arrives.
        if (bfd_ < 0) {
            bfd_ = open(b_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            termios t;
            tcgetattr(bfd_, &t);
            cfmakeraw(&t);
            tcsetattr(bfd_, TCSANOW, &t);
        }
        return bfd_;
    }
    void write_b(const std::string &s)
    {
        ASSERT_EQ(write(b(), s.data(), s.size()), static_cast<ssize_t>(s.size()));
    }
    // Returns early once `want` bytes are in, or with whatever came when `ms` runs out. A read
    // takes up to 256 bytes, so the result can be longer than `want`.
    std::string read_b(size_t want, int ms = 1000)
    {
        std::string got;
        long long end = test_now_ms() + ms;
        while (got.size() < want && test_now_ms() < end) {
            char buf[256];
            ssize_t n = read(b(), buf, sizeof buf);
            if (n > 0)
                got.append(buf, static_cast<size_t>(n));
            else
                usleep(1000);
        }
        return got;
    }
    // Settings of ttyA as another opener sees them.
    termios settings_of_a() const
    {
        termios t{};
        // Terminal settings belong to the terminal and not to a descriptor, so this second opening
        // sees what the device set, even after the device has closed its own.
        int fd = open(a_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        tcgetattr(fd, &t);
        close(fd);
        return t;
    }
    void stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        // Makes a second call do nothing: a test may stop the pair itself and the destructor stops
        // it again.
        pid_ = -1;
    }

private:
    static bool exists(const std::string &p)
    {
        struct stat st;
        // stat follows the link, so a link whose pseudo-terminal is gone counts as missing.
        return !p.empty() && stat(p.c_str(), &st) == 0;
    }
    std::string dir_, a_, b_;
    pid_t pid_ = -1;
    int bfd_ = -1;
};

class TtyLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (system("command -v socat >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "socat is not installed";
        pair_ = std::make_unique<PtyPair>();
        ASSERT_TRUE(pair_->ready());
        char err[200] = "";
        dev_ = make_tty_line(pair_->a().c_str(), err, sizeof err);
        ASSERT_NE(dev_, nullptr) << err;
        dev_->framing(2400, 8, 'N', 1);
        dev_->control(true, true);   // refused by a pseudo-terminal: tolerated
    }
    // Declared before dev_ so that it is destroyed after it: the device closes its end while the
    // pair still exists.
    std::unique_ptr<PtyPair> pair_;
    std::unique_ptr<LineDevice> dev_;
};

}  // namespace

TEST_F(TtyLineTest, BytesPassBothWaysAt2400WithTheModemLinesRefused)
{
    EXPECT_TRUE(dev_->carrier());
    termios t = pair_->settings_of_a();
    EXPECT_EQ(cfgetospeed(&t), B2400);
    // Raw, 8 bits; XON and XOFF are ordinary bytes on a serial port.
    const std::string out("ATDT\r\n\xff\x13\x11\0", 10);
    // The length of 10 is given explicitly so that the closing NUL is sent and compared too.
    send_text(*dev_, out);
    EXPECT_EQ(pair_->read_b(out.size()), out);
    pair_->write_b("CONNECT\xc1\r\n");
    EXPECT_EQ(drive_until(*dev_, "\n").bytes, "CONNECT\xc1\r\n");
}

TEST_F(TtyLineTest, FramingSetsTheNearestSpeedAndSevenBitsAreMasked)
{
    const struct {
        long baud;
        speed_t speed;
    } speeds[] = {{1200, B1200}, {115200 / 47, B2400}, {9600, B9600}, {115200, B115200}};
    // 115200 / 47 is 2451 in whole numbers, a rate with no constant of its own, and must come out
    // as B2400.
    for (const auto &s : speeds) {
        SCOPED_TRACE(s.baud);
        dev_->framing(s.baud, 8, 'N', 1);
        termios t = pair_->settings_of_a();
        EXPECT_EQ(cfgetospeed(&t), s.speed);
    }
    dev_->framing(2400, 7, 'E', 1);
    // With 7 bits the top bit is cleared: 0xC1 becomes 0x41, 0xE9 becomes 0x69, and x (0x78) stays
    // as it is.
    pair_->write_b("\xc1\xe9x");
    EXPECT_EQ(drive_until(*dev_, "x").bytes, "\x41\x69x");
}

TEST_F(TtyLineTest, RtsLowStopsReading)
{
    dev_->control(true, false);
    pair_->write_b("held");
    EXPECT_EQ(drive_for(*dev_, 30).bytes, "");
    EXPECT_EQ(dev_->poll_fd(), -1);
    // The bytes written while RTS was low were held, not lost, and arrive now.
    dev_->control(true, true);
    EXPECT_EQ(drive_until(*dev_, "held").bytes, "held");
}

TEST_F(TtyLineTest, TheOtherSideGoingAwayEndsTheLine)
{
    pair_->write_b("last");
    EXPECT_EQ(drive_until(*dev_, "last").bytes, "last");
    // Ending socat closes the controlling side of both pseudo-terminals, which the device sees as
    // a hang-up.
    pair_->stop();
    EXPECT_TRUE(drive_for(*dev_, 2000).gone);
    EXPECT_FALSE(dev_->carrier());
    dev_->send('x');   // harmless
}

TEST_F(TtyLineTest, ClosingWithDtrUpKeepsTheCall)
{
    // Closed with DTR up (quit without hanging up), the port keeps DTR: no hang-up on close.
    dev_.reset();
    // HUPCL makes the kernel drop the modem lines at the last close, so it must be off here. It
    // can still be read after the reset because socat keeps the terminal alive.
    EXPECT_EQ(pair_->settings_of_a().c_cflag & HUPCL, 0u);
    char err[200] = "";
    dev_ = make_tty_line(pair_->a().c_str(), err, sizeof err);
    ASSERT_NE(dev_, nullptr) << err;
    dev_->control(true, true);
    // DTR goes up and then down, so this close must leave HUPCL on, the reverse of the first half.
    dev_->control(false, false);
    dev_.reset();
    EXPECT_NE(pair_->settings_of_a().c_cflag & HUPCL, 0u);
}

TEST(TtyLine, DevicesThatCannotBeUsedAreReported)
{
    char file[] = "/tmp/zavik-notatty-XXXXXX";
    int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    // Only the name is needed: an ordinary file that opens without error but has no terminal
    // settings, which reaches the second message.
    close(fd);
    const struct {
        const char *device;
        std::string message;
    } cases[] = {
        {"/dev/zavik-no-such-tty", "cannot open /dev/zavik-no-such-tty: No such file or directory"},
        {file, std::string("cannot use ") + file + ": not a serial port"},
    };
    for (const auto &c : cases) {
        char err[200] = "";
        EXPECT_EQ(make_tty_line(c.device, err, sizeof err), nullptr);
        EXPECT_EQ(std::string(err), c.message);
    }
    unlink(file);
}
