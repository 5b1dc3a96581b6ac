// Clock, speaker, DOS files and far memory.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/io.h"
#include "tests/harness.h"

// Pins down how the emulated DOS calls behave for programs that use them. Tests under Clock run on
// a virtual clock unless they switch it off: delay() moves vpc_millis() at once, and tone lengths
// follow the same delays, so exact milliseconds can be expected. The DosFiles tests use no fixture
// and work on the environment, errno and far memory.
class Clock : public VpcTest {};

TEST_F(Clock, VirtualDelayAdvancesAtOnce)
{
    unsigned long t0 = vpc_millis();
    delay(250);
    EXPECT_EQ(vpc_millis() - t0, 250u);
    delay(0);
    EXPECT_EQ(vpc_millis() - t0, 250u);
}

TEST_F(Clock, RealDelayWaitsOnTheRealClock)
{
    // A real wait can overrun, so the check below asks for at least 30 ms, not exactly 30.
    vpc_virtual_clock(false);
    unsigned long t0 = vpc_millis();
    delay(30);
    EXPECT_GE(vpc_millis() - t0, 30u);
}

TEST_F(Clock, TonesAreRecordedWithTheirDurations)
{
    sound(440);
    delay(80);
    nosound();
    delay(100);
    sound(660);
    delay(20);
    sound(880);                  // a new tone ends the one before
    delay(5);
    sound(0);                    // 0 Hz is silence
    putch('\a');
    nosound();                   // nothing sounding: nothing recorded
    const auto &t = vpc_tones();
    // The 100 ms of silence after the 440 Hz tone leaves no entry: the list is 440, 660, 880 and
    // the bell.
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].hz, 440u);
    EXPECT_EQ(t[0].ms, 80u);
    EXPECT_EQ(t[1].hz, 660u);
    EXPECT_EQ(t[1].ms, 20u);
    EXPECT_EQ(t[2].hz, 880u);
    EXPECT_EQ(t[2].ms, 5u);
    EXPECT_EQ(t[3].hz, 0u);      // the bell
    vpc_clear_tones();
    EXPECT_TRUE(vpc_tones().empty());
}

TEST_F(Clock, Getdate)
{
    struct date d;
    getdate(&d);
    EXPECT_GE(d.da_year, 2020);
    EXPECT_GE(d.da_mon, 1);
    EXPECT_LE(d.da_mon, 12);
    EXPECT_GE(d.da_day, 1);
    EXPECT_LE(d.da_day, 31);
}

TEST(DosFiles, ProgfileUsesZavikHome)
{
    unsetenv("ZAVIK_HOME");
    EXPECT_STREQ(progfile("zavik.cnf"), "zavik.cnf");
    setenv("ZAVIK_HOME", "", 1);
    EXPECT_STREQ(progfile("zavik.cnf"), "zavik.cnf");
    setenv("ZAVIK_HOME", "/tmp/zh", 1);
    EXPECT_STREQ(progfile("dump1.qev"), "/tmp/zh/dump1.qev");
    std::string huge(10000, 'n');
    EXPECT_LT(strlen(progfile(huge.c_str())), 4096u);   // bounded, not overrun
}

TEST(DosFiles, FarMemory)
{
    unsigned long before = farcoreleft();
    EXPECT_GT(before, 100000u);
    EXPECT_LT(before, 655360u);
    auto *p = static_cast<unsigned char *>(farcalloc(3000, 4));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 12000; i++)
        ASSERT_EQ(p[i], 0);
    // 3000 * 4 is 12000 bytes. The count may fall by more than that, but farfree must give all of
    // it back.
    EXPECT_LE(farcoreleft(), before - 12000);
    farfree(p);
    EXPECT_EQ(farcoreleft(), before);
    void *q = farmalloc(100);
    ASSERT_NE(q, nullptr);
    farfree(q);
    farfree(nullptr);
}

TEST(DosFiles, Strerror)
{
    errno = ENOENT;
    EXPECT_STREQ(_strerror("Error opening Dump file"),
                 "Error opening Dump file: No such file or directory\n");
    // Set afresh before each call, since library calls in between may change errno.
    errno = EACCES;
    EXPECT_STREQ(_strerror(""), "Permission denied\n");
    errno = EACCES;
    EXPECT_STREQ(_strerror(nullptr), "Permission denied\n");
}
