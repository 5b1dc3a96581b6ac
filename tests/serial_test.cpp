// The serial port driver on the virtual PC: opening and closing the port, the receive ring
// with its flow control, the send operations and the client-mode line reader.
#include <cstdio>
#include <string>
#include <vector>
#include "control/zavik.h"
#include "harness.h"
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/line/testline.h"
#include "serial/serial.h"
#include "tests/debuglog.h"

namespace {

constexpr int PORT = 2;

// Lets the UART take what the far end sent until the line has nothing more it may deliver.
void pump()
{
    for (int i = 0; i < 100000; i++) {
        size_t before = vpc_line_pending(PORT);
        int inring = ringbytes();
        vpc_service();
        if (vpc_line_pending(PORT) == before && ringbytes() == inring)
            return;
    }
}

std::string drain_ring(int downto = 0)
{
    std::string got;
    while (ringbytes() > downto) {
        got += (char)ringpeek();
        ringconsume();
    }
    return got;
}

// Every line pollserver can deliver now.
std::vector<std::string> poll_lines()
{
    std::vector<std::string> lines;
    char line[LINEMAX];
    int r;
    while ((r = pollserver(line, 0)) == 1)
        lines.push_back(line);
    EXPECT_EQ(r, 0);
    return lines;
}

class SerialTest : public VpcTest {
protected:
    void SetUp() override
    {
        VpcTest::SetUp();
        init_com();
        vpc_line_sent(PORT);   // nothing of the opening matters to the tests
    }
    void TearDown() override
    {
        debuglog::close();
        VpcTest::TearDown();
    }
    void open_log() { ASSERT_TRUE(debuglog::open()); }
};

TEST_F(SerialTest, OpeningProgramsTheUartAndTheInterruptController)
{
    EXPECT_EQ(inportb(COM + 1), 0x01);             // received-data interrupt only
    EXPECT_EQ(inportb(COM + 3), 0x03);             // 8 data bits, no parity, latch closed
    EXPECT_EQ(inportb(COM + 4) & 0x0F, 0x0F);      // DTR, RTS, OUT1, OUT2
    EXPECT_EQ(inportb(0x21) & 0x08, 0);            // IRQ 3 unmasked
    EXPECT_TRUE(vpc_line_dtr(PORT));
    EXPECT_TRUE(vpc_line_rts(PORT));

    outportb(COM + 3, 0x83);                       // the divisor as it was written
    EXPECT_EQ(inportb(COM + 0), 48);
    EXPECT_EQ(inportb(COM + 1), 0);
    outportb(COM + 3, 0x03);
}

TEST_F(SerialTest, TheLineControlIsTheThreeParityBytesTogetherAndTheDivisorTheBaudByte)
{
    struct Case {
        const char *setting;
        unsigned char divisor, b3, b4, b5;
        unsigned char lcr;
        long baud;
        int databits;
        char parity;
    };
    const Case cases[] = {
        {"2400 none", 48, 0x00, 0x00, 0x03, 0x03, 2400, 8, 'N'},
        {"1200 even", 96, 0x18, 0x00, 0x02, 0x1A, 1200, 7, 'E'},
        {"9600 odd", 12, 0x08, 0x00, 0x02, 0x0A, 9600, 7, 'O'},
    };
    const unsigned char defaults[6] = {com_set[0], com_set[1], com_set[2],
                                       com_set[3], com_set[4], com_set[5]};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        close_com(0);
        com_set[2] = c.divisor;
        com_set[3] = c.b3;
        com_set[4] = c.b4;
        com_set[5] = c.b5;
        init_com();
        EXPECT_EQ(inportb(COM + 3), c.lcr);        // latch closed again
        TestLine *line = test_line(PORT);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->baud, c.baud);
        EXPECT_EQ(line->databits, c.databits);
        EXPECT_EQ(line->parity, c.parity);
        EXPECT_EQ(line->stopbits, 1);
    }
    for (int i = 0; i < 6; i++)
        com_set[i] = defaults[i];
}

TEST_F(SerialTest, ClosingReleasesTheInterruptAndHangsUpOnlyWhenAsked)
{
    struct Case {
        int hangup;
        bool dtr, rts;
    };
    for (Case c : {Case{0, true, true}, Case{1, false, false}}) {
        SCOPED_TRACE(c.hangup);
        init_com();
        // The setup menu may put another port's vector and mask into com_set meanwhile.
        com_set[0] = 0x0C;
        com_set[1] = 0xEF;
        close_com(c.hangup);
        EXPECT_EQ(vpc_line_dtr(PORT), c.dtr);
        EXPECT_EQ(vpc_line_rts(PORT), c.rts);
        EXPECT_EQ(inportb(COM + 1), 0);            // no more interrupts from the UART
        EXPECT_EQ(inportb(0x21) & 0x08, 0x08);     // the opened port's IRQ masked again
        com_set[0] = 0x0B;
        com_set[1] = 0xF7;
    }
}

TEST_F(SerialTest, ReceivedBytesLoseTheirEighthBit)
{
    vpc_line_feed(PORT, "\xE9\xC1" "a\x80");
    pump();
    EXPECT_EQ(drain_ring(), std::string("iAa\0", 4));
}

TEST_F(SerialTest, LinesAreDeliveredOnTheirLineFeedWithoutCarriageReturns)
{
    struct Case {
        const char *bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"abc\r\n", {"abc"}},
        {"\r\n", {""}},
        {"a\rb\r\r\nc\n", {"ab", "c"}},
        {"no line feed yet", {}},
        {" ... here it comes\n", {"no line feed yet ... here it comes"}},
        {"\n\n", {"", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        vpc_line_feed(PORT, c.bytes);
        pump();
        EXPECT_EQ(poll_lines(), c.lines);
    }
}

TEST_F(SerialTest, OverlongLinesAreCutAndTheNextLineIsIntact)
{
    for (int len : {LINEMAX - 1, LINEMAX, 3000, 9000}) {
        SCOPED_TRACE(len);
        std::vector<std::string> lines;
        vpc_line_feed(PORT, std::string(len, 'x') + "\nnext\n");
        for (int i = 0; i < 50 && lines.size() < 2; i++) {
            pump();
            for (const std::string &l : poll_lines())
                lines.push_back(l);
        }
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], std::string(len < LINEMAX ? len : LINEMAX - 1, 'x'));
        EXPECT_EQ(lines[1], "next");
    }
}

TEST_F(SerialTest, FlowControlStopsTheSenderAtTheHighMarkAndReleasesItAtTheLowMark)
{
    std::string data;
    for (int i = 0; i < 6000; i++)
        data += (char)('A' + i % 26);
    vpc_line_feed(PORT, data);
    pump();

    EXPECT_EQ(vpc_line_sent(PORT), "\x13");        // XOFF, once
    EXPECT_FALSE(vpc_line_rts(PORT));
    EXPECT_TRUE(vpc_line_dtr(PORT));
    EXPECT_GE(ringbytes(), 3686);
    EXPECT_LE(ringbytes(), 3687);                  // RTS low: the rest waits in the device
    EXPECT_GT(vpc_line_pending(PORT), 0u);

    std::string got = drain_ring(410);
    EXPECT_EQ(vpc_line_sent(PORT), "");            // not yet
    EXPECT_FALSE(vpc_line_rts(PORT));
    got += drain_ring(409);
    EXPECT_EQ(vpc_line_sent(PORT), "\x11");        // XON, once
    EXPECT_TRUE(vpc_line_rts(PORT));

    for (int i = 0; i < 100 && got.size() < data.size(); i++) {
        pump();
        got += drain_ring();
    }
    EXPECT_EQ(got, data);                          // nothing lost, nothing reordered
}

TEST_F(SerialTest, AFullRingDropsFurtherBytes)
{
    // A far end that ignores RTS (forced up again here) and XOFF overruns the ring.
    std::string data(5000, 'a');
    for (int i = 0; i < 5000; i++)
        data[i] = (char)('a' + i % 26);
    vpc_line_feed(PORT, data);
    for (int i = 0; i < 20; i++) {
        outportb(COM + 4, 0x0F);
        pump();
    }
    EXPECT_EQ(ringbytes(), 4086);
    EXPECT_EQ(drain_ring(), data.substr(0, 4086));
}

TEST_F(SerialTest, ABurstLargerThanTheBuffersArrivesWholeThroughTheLineReader)
{
    std::string data;
    std::vector<std::string> expect;
    for (int i = 0; i < 5000; i++) {
        char line[32];
        snprintf(line, sizeof line, "line %05d of the burst", i);
        expect.push_back(line);
        data += line;
        data += "\r\n";
    }
    vpc_line_feed(PORT, data);
    std::vector<std::string> lines;
    for (int i = 0; i < 1000 && lines.size() < expect.size(); i++) {
        pump();
        for (const std::string &l : poll_lines())
            lines.push_back(l);
    }
    EXPECT_EQ(lines, expect);
}

TEST_F(SerialTest, AWaitingKeyInterruptsTheReaderWithoutLosingBytes)
{
    vpc_line_feed(PORT, "first\nsecond\nthi");
    pump();
    vpc_keys("k");
    char line[LINEMAX];
    EXPECT_EQ(pollserver(line, 1), -33);           // reported before the bytes are split
    EXPECT_EQ(pollserver(line, 1), 1);             // then the buffered lines, one by one
    EXPECT_STREQ(line, "first");
    EXPECT_EQ(pollserver(line, 1), 1);
    EXPECT_STREQ(line, "second");
    EXPECT_EQ(pollserver(line, 1), -33);           // only a piece of a line is left
    EXPECT_EQ(pollserver(line, 0), 0);             // keyabort 0: the key does not matter
    EXPECT_EQ(getch(), 'k');
    vpc_line_feed(PORT, "rd\n");
    pump();
    EXPECT_EQ(pollserver(line, 1), 1);
    EXPECT_STREQ(line, "third");
}

TEST_F(SerialTest, SendingWritesTheBytesAndLogsNonEmptyStrings)
{
    open_log();
    sendstr("");
    EXPECT_EQ(vpc_line_sent(PORT), "");
    sendstr("who 5-9");
    sendstr(line_end);
    sendchar('x');
    EXPECT_EQ(vpc_line_sent(PORT), "who 5-9\nx");
    EXPECT_EQ(debuglog::text(), ">who 5-9<\n>\n<\n");
}

TEST_F(SerialTest, TheLineReaderLogsEveryByteButCarriageReturns)
{
    open_log();
    vpc_line_feed(PORT, "ab\r\ncd\n");
    pump();
    EXPECT_EQ(poll_lines(), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(debuglog::text(), "ab\ncd\n");
}

TEST_F(SerialTest, AHungUpLineIsReportedLostOnceEveryByteIsRead)
{
    char line[LINEMAX];
    EXPECT_EQ(pollserver(line, 0), 0);             // carrier up, nothing yet
    vpc_line_feed(PORT, "last words\r\nhalf a li");
    vpc_line_hangup(PORT);
    pump();
    EXPECT_EQ(pollserver(line, 0), 1);
    EXPECT_STREQ(line, "last words");
    vpc_keys("k");
    EXPECT_EQ(pollserver(line, 1), KEYWAITING);    // a key still comes first
    EXPECT_EQ(pollserver(line, 0), LINELOST);      // the piece of a line cannot complete
    EXPECT_EQ(pollserver(line, 0), LINELOST);      // and stays lost
}

TEST_F(SerialTest, ACarrierLostInTerminalModeIsALostLineForTheReader)
{
    empty_com_buffer("");                          // terminal mode sees the call
    vpc_line_feed(PORT, "\r\nNO CARRIER\r\n");
    vpc_line_hangup(PORT);
    for (int i = 0; i < 10; i++) {
        pump();
        empty_com_buffer("");
    }
    EXPECT_NE(vpc_screen_utf8().find("NO CARRIER"), std::string::npos);
    char line[LINEMAX];
    EXPECT_EQ(pollserver(line, 0), LINELOST);
}

TEST_F(SerialTest, ALineThatNeverHadACarrierIsNotLost)
{
    // A modem before its first call, or a cable without the carrier signal.
    close_com(1);
    vpc_unplug(PORT);
    init_com();
    char line[LINEMAX];
    EXPECT_EQ(pollserver(line, 0), 0);
    EXPECT_EQ(pollserver(line, 0), 0);
}

TEST_F(SerialTest, CtrlBreakWhileReadingEndsTheProgram)
{
    EXPECT_EXIT(
        {
            vpc_capture_stdio(false);
            vpc_ctrl_break();
            char line[LINEMAX];
            pollserver(line, 0);
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
