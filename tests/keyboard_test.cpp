// The keyboard: BIOS keystrokes through getch and bioskey, key names, Ctrl-Break and waiting.
#include <cstring>
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/hw/keys.h"
#include "tests/harness.h"

// Most tests here queue keys with vpc_keys or vpc_key and read them back through the DOS calls,
// where bioskey packs a key as scan code times 256 plus character. When a read finds the queue
// empty, the idle hook runs and may queue a key or raise Ctrl-Break. The name tests instead check
// the table behind key_by_name and key_name.
class Keyboard : public VpcTest {};

TEST_F(Keyboard, ExtendedKeysArriveAsZeroThenScanCode)
{
    vpc_key(0, 0x3D);            // F3
    vpc_keys("a");
    EXPECT_EQ(bioskey(1), 0x3D00);   // waiting, and left in the queue
    EXPECT_EQ(bioskey(1), 0x3D00);
    EXPECT_TRUE(kbhit());
    // One queued key takes two getch calls, so the second half has to be remembered between them.
    EXPECT_EQ(getch(), 0);
    EXPECT_TRUE(kbhit());        // the scan code is still to come
    EXPECT_EQ(getch(), 0x3D);
    EXPECT_EQ(bioskey(0), 0x1E61);
    EXPECT_EQ(bioskey(1), 0);
    EXPECT_FALSE(kbhit());
    EXPECT_EQ(bioskey(2), 0);
}

TEST_F(Keyboard, OrdinaryCharactersGetUsScanCodes)
{
    const struct {
        char c;
        int ascii, scan;
    } cases[] = {
        {'\r', 13, 0x1C}, {'\b', 8, 0x0E}, {27, 27, 0x01}, {'\t', 9, 0x0F}, {' ', 32, 0x39},
        {'a', 'a', 0x1E}, {'A', 'A', 0x1E}, {'z', 'z', 0x2C}, {'1', '1', 0x02}, {'0', '0', 0x0B},
        {'!', '!', 0x02}, {'-', '-', 0x0C}, {'/', '/', 0x35}, {'\\', '\\', 0x2B},
        {1, 1, 0x1E} /* Ctrl-A */, {3, 3, 0x2E} /* Ctrl-C */, {26, 26, 0x2C} /* Ctrl-Z */,
    };
    for (const auto &k : cases) {
        char s[2] = {k.c, 0};
        vpc_keys(s);
        // '1' and '!' share scan code 0x02 and differ only in the low byte: 0x0231 against 0x0221.
        EXPECT_EQ(bioskey(0), k.scan << 8 | k.ascii) << static_cast<int>(k.c);
    }
}

TEST_F(Keyboard, NamedKeys)
{
    const struct {
        const char *name;
        int ascii, scan;
    } cases[] = {
        {"F1", 0, 0x3B},        {"F10", 0, 0x44},      {"Alt-A", 0, 0x1E},
        {"Alt-Z", 0, 0x2C},     {"alt-x", 0, 0x2D},    {"Up", 0, 0x48},
        {"Down", 0, 0x50},      {"Left", 0, 0x4B},     {"Right", 0, 0x4D},
        {"PgUp", 0, 0x49},      {"PgDn", 0, 0x51},     {"Ctrl-PgUp", 0, 0x84},
        {"Ctrl-PgDn", 0, 0x76}, {"Home", 0, 0x47},     {"End", 0, 0x4F},
        {"Ins", 0, 0x52},       {"Del", 0, 0x53},      {"Ctrl-F1", 0, 0x5E},
        {"Alt-F1", 0, 0x68},    {"Enter", 13, 0x1C},   {"ESC", 27, 0x01},
        {"Backspace", 8, 0x0E}, {"Tab", 9, 0x0F},      {"PageDown", 0, 0x51},
    };
    for (const auto &c : cases) {
        BiosKey k{};
        ASSERT_TRUE(key_by_name(c.name, &k)) << c.name;
        EXPECT_EQ(k.ascii, c.ascii) << c.name;
        EXPECT_EQ(k.scan, c.scan) << c.name;
        // The name that comes back may be spelled differently ("alt-x", "PageDown"), so the scan
        // code is compared, not the text.
        const char *back = key_name(k);
        ASSERT_NE(back, nullptr) << c.name;
        BiosKey again{};
        ASSERT_TRUE(key_by_name(back, &again));
        EXPECT_EQ(again.scan, k.scan);
    }
    BiosKey k{};
    EXPECT_FALSE(key_by_name("F13", &k));
    EXPECT_FALSE(key_by_name("", &k));
    EXPECT_EQ(key_name(BiosKey{0, 0xFF}), nullptr);
}

TEST_F(Keyboard, GetcheEchoesCharactersButNotScanCodes)
{
    vpc_keys("q");
    vpc_key(0, 0x48);
    EXPECT_EQ(getche(), 'q');
    EXPECT_EQ(getche(), 0);
    EXPECT_EQ(getche(), 0x48);
    // 0x48 is also the letter H, so the blank after the q shows that the scan code was not echoed.
    EXPECT_EQ(screen_text(1, 1, 3), "q  ");
}

TEST_F(Keyboard, CtrlBreakIsReportedOnceByBioskey)
{
    vpc_keys("x");
    vpc_ctrl_break();
    // The break is reported ahead of the x although the x was queued first.
    EXPECT_EQ(bioskey(1), -1);
    EXPECT_EQ(bioskey(1), 0x2D78);   // the key is still there
    EXPECT_EQ(getch(), 'x');
}

static int breaks_seen = 0;
// Queues a key so that the wait it interrupted has something to return.
static int count_break()
{
    breaks_seen++;
    vpc_keys("k");
    return 1;   // go on
}

struct HookScript {
    int calls = 0;
    std::string action;
};

static void hook_script(void *ctx)
{
    auto *h = static_cast<HookScript *>(ctx);
    h->calls++;
    // Only the first call breaks. A second would type z, so getting 'k' below proves the key came
    // from the break handler.
    if (h->action == "break" && h->calls == 1)
        vpc_ctrl_break();
    else
        vpc_keys("z");
}

TEST_F(Keyboard, WaitingCallsTheIdleHook)
{
    HookScript h;
    vpc_set_idle_hook(hook_script, &h);
    EXPECT_EQ(getch(), 'z');
    EXPECT_EQ(h.calls, 1);
    // The z that the hook queues is returned by this same call: scan 0x2C, character 0x7A.
    EXPECT_EQ(bioskey(1), 0x2C7A);   // bioskey(1) finding nothing asks the hook too
    EXPECT_EQ(h.calls, 2);
    EXPECT_EQ(getch(), 'z');
    EXPECT_EQ(h.calls, 2);           // a queued key needs no hook

    // Ctrl-Break in the wait goes to the ctrlbrk handler, which may let the wait go on.
    ctrlbrk(count_break);
    h.calls = 0;
    h.action = "break";
    EXPECT_EQ(getch(), 'k');
    EXPECT_EQ(breaks_seen, 1);
}

TEST_F(Keyboard, AWaitThatCanNeverEndFailsLoudly)
{
    // A death test runs its statement in a child process, so the failed wait does not end the test
    // itself.
    EXPECT_DEATH(getch(), "getch\\(\\) waits for a key.*no idle hook");
    vpc_set_idle_hook([](void *) {}, nullptr);
    EXPECT_DEATH(bioskey(0), "bioskey\\(0\\) waits for a key.*the idle hook gave none");
}

TEST_F(Keyboard, CtrlBreakWithoutHandlerEndsTheProgram)
{
    vpc_set_idle_hook([](void *) { vpc_ctrl_break(); }, nullptr);
    EXPECT_EXIT(getch(), ::testing::ExitedWithCode(1), "");
}

TEST_F(Keyboard, QueueIsBounded)
{
    std::string many(1100, 'm');
    vpc_keys(many.c_str());
    int n = 0;
    // An empty queue gives 0, which ends the loop. Of the 1100 keys, 76 did not fit and were
    // dropped.
    while (bioskey(1) > 0) {
        getch();
        n++;
    }
    EXPECT_EQ(n, 1024);
}
