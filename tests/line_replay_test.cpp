// The replay: line device: a dump file's received bytes played back, held until the program
// has sent what had been sent before them, at their recorded pace or at once; and the records
// the program writes into its dump file for it.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "control/zavik.h"
#include "harness.h"
#include "platform/line/line.h"
#include "platform/line/testline.h"
#include "serial/serial.h"
#include "tests/debuglog.h"
#include "tests/line_loopback.h"
#include "tests/tempdir.h"
#include "tests/text.h"

namespace {

void write_file(const std::string &path, const std::string &text)
{
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// Everything the device gives now, as the UART takes it.
std::string take(LineDevice &dev)
{
    std::string got;
    unsigned char b;
    while (dev.recv(&b) == 1)
        got += static_cast<char>(b);
    return got;
}

void send(LineDevice &dev, const std::string &bytes)
{
    for (unsigned char b : bytes)
        dev.send(b);
}

// A session as the dump file holds it: what the program wrote for people, the records of the
// received bytes (the far end's echo of a login typed in terminal mode among them), and the
// strings it sent: a terminal's answer, then a prefix and its line.
const char SESSION[] =
    "Creating dump file: dump1.qev\n"
    "@rx 1000 Login: \n"
    "@rx 1040 \\x1B[1mwelcome\\\\back\\r\\n\n"
    ">\x1b[2;7R<\n"
    "@rx 1060 guest\\r\\n\n"
    ">toggle client true\n<\n"
    "PutString:(0)'1 5'\n"
    "1 5\n"
    "@rx 1090 1 5\\r\\n\n"
    ">say <\n"
    ">hello\n<\n"
    "1 5\n"
    "@rx+ 1100 9 hello\\r\\n\n";

class ReplayLine : public ::testing::Test {
protected:
    std::unique_ptr<LineDevice> open(const std::string &name, std::string *err = nullptr)
    {
        char text[300] = "";
        auto dev = make_line_device(("replay:" + name).c_str(), text, sizeof text);
        if (err)
            *err = text;
        return dev;
    }
    TempDir dir;
};

}  // namespace

// A chunk comes once the program has sent the lines sent before it in the recording; other
// lines are passed over. The bytes come back as they were received, escapes undone.
TEST_F(ReplayLine, EachChunkWaitsForTheLinesSentBeforeIt)
{
    write_file(dir.file("dump1.qev"), SESSION);
    auto dev = open(dir.file("dump1.qev") + ",fast");
    ASSERT_NE(dev, nullptr);
    EXPECT_TRUE(dev->carrier());
    EXPECT_EQ(take(*dev), "Login: \x1b[1mwelcome\\back\r\nguest\r\n");
    EXPECT_EQ(dev->timeout_ms(), -1);                 // nothing is due until F3
    // The terminal's cursor report, the login typed in terminal mode (not in the log), and
    // a line that is not the one it waits for.
    send(*dev, "\x1b[2;7Rguest\r\ntoggle client\n");
    EXPECT_EQ(take(*dev), "");
    send(*dev, "toggle client true\n");
    EXPECT_EQ(take(*dev), "1 5\r\n");
    send(*dev, "say\r\n");
    EXPECT_EQ(take(*dev), "");
    send(*dev, "say hello\r");                        // the prefix and its line, as one line
    EXPECT_EQ(take(*dev), "9 hello\r\n");
    EXPECT_EQ(take(*dev), "");                        // the end: the line stays up, silent
    EXPECT_TRUE(dev->carrier());
    EXPECT_EQ(dev->timeout_ms(), -1);
}

// The recorded pace: a chunk comes no sooner after the one before than it came in the
// recording; RTS held low holds it back whatever its time.
TEST_F(ReplayLine, ChunksKeepTheirRecordedDistanceAndRtsHoldsThem)
{
    write_file(dir.file("d.qev"), "@rx 5000 a\n@rx 5300 b\n");
    const long long start = test_now_ms();
    auto dev = open(dir.file("d.qev"));
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(take(*dev), "a");
    EXPECT_GT(dev->timeout_ms(), 0);
    dev->control(true, false);
    EXPECT_EQ(dev->timeout_ms(), -1);
    std::string got;
    while (got.empty() && test_now_ms() - start < 400) {
        usleep(20000);
        got = take(*dev);
    }
    EXPECT_EQ(got, "") << "RTS is low";
    dev->control(true, true);
    while (got.empty()) {
        int wait = dev->timeout_ms();
        ASSERT_GE(wait, 0);
        usleep(static_cast<useconds_t>(wait) * 1000 + 1000);
        got = take(*dev);
    }
    EXPECT_EQ(got, "b");
    EXPECT_GE(test_now_ms() - start, 300);
}

TEST_F(ReplayLine, FilesThatCannotBePlayedAreRefusedWithTheReason)
{
    write_file(dir.file("plain.qev"), "Creating dump file: dump1.qev\n>toggle client true\n<\n");
    write_file(dir.file("bad.qev"), "@rx 10 \\q\n@rx x y\n@rx 12 \\x4\n");
    struct Case {
        std::string name, message;
    } cases[] = {
        {"", "replay: needs a dump file"},
        {",fast", "replay: needs a dump file"},
        {dir.file("none.qev"), "cannot open " + dir.file("none.qev") + ": No such file"},
        {dir.file("plain.qev"), "holds no received bytes (0 unreadable records)"},
        {dir.file("bad.qev") + ",fast", "holds no received bytes (3 unreadable records)"},
    };
    for (const Case &c : cases) {
        std::string err;
        EXPECT_EQ(open(c.name, &err), nullptr) << c.name;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
        char check[300] = "";
        EXPECT_EQ(check_line_device(("replay:" + c.name).c_str(), check, sizeof check), -1);
    }
}

// The program's side: every byte the line delivers is in the dump file's records, before the
// line reader shows it, and a record that comes in the middle of a shown line starts a line of
// its own that says so. What the program wrote before stays as it was, and the records played
// back give the same bytes.
class ReplayRecord : public VpcTest {
protected:
    void SetUp() override
    {
        VpcTest::SetUp();
        init_com();
        ASSERT_TRUE(debuglog::open());
    }
    void TearDown() override
    {
        debuglog::close();
        VpcTest::TearDown();
    }
    void pump()
    {
        for (int i = 0; i < 1000 && vpc_line_pending(2) > 0; i++)
            vpc_service();
        vpc_service();
    }
    TempDir dir;
};

TEST_F(ReplayRecord, TheDumpRecordsTheReceivedBytesAndPlaysThemBack)
{
    const std::string first = "7 half\x1b\\", second = "way\r\n1 5\r\n";
    char line[LINEMAX];
    vpc_line_feed(2, first);
    pump();
    EXPECT_EQ(pollserver(line, 0), 0);               // "7 half" is not a line yet
    vpc_line_feed(2, second);
    pump();
    EXPECT_EQ(pollserver(line, 0), 1);
    EXPECT_STREQ(line, "7 half\x1b\\way");
    EXPECT_EQ(pollserver(line, 0), 1);

    const std::string log = debuglog::raw();
    EXPECT_EQ(debuglog::text(), "7 half\x1b\\way\n1 5\n");
    EXPECT_NE(log.find("@rx "), std::string::npos) << log;
    EXPECT_NE(log.find(" 7 half\\x1B\\\\\n7 half\x1b\\\n@rx+ "), std::string::npos) << log;
    EXPECT_NE(log.find(" way\\r\\n1 5\\r\\n\nway\n1 5\n"), std::string::npos) << log;

    write_file(dir.file("dump1.qev"), log);
    char err[200] = "";
    auto dev = make_replay_line((dir.file("dump1.qev") + ",fast").c_str(), err, sizeof err);
    ASSERT_NE(dev, nullptr) << err;
    EXPECT_EQ(take(*dev), first + second);
}
