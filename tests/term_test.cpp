// The terminal emulator on the virtual PC: bytes from the line through the ring to the
// terminal window, escape sequences, renditions, answers to the host and the traffic log.
#include <cstdio>
#include <string>
#include "control/zavik.h"
#include "display/graph.h"
#include "harness.h"
#include "platform/conio.h"
#include "serial/serial.h"
#include "tests/debuglog.h"

namespace {

constexpr int PORT = 2;
constexpr int PLAIN = 0x17;          // term_attr[0] in full colour

class TermTest : public VpcTest {
protected:
    void SetUp() override
    {
        VpcTest::SetUp();
        vpc_capture_stdio(true);     // the bell goes to standard output
        textmode(3);
        init_com();
        vpc_line_sent(PORT);
        textattr(term_attr[0]);
        clrscr();
        window(1, 1, 80, 24);
    }
    void TearDown() override
    {
        debuglog::close();
        VpcTest::TearDown();
    }

    // The host sends bytes; the terminal shows them, as the terminal loop does.
    static void host(const std::string &bytes)
    {
        vpc_line_feed(PORT, bytes);
        for (int i = 0; i < 100000 && (vpc_line_pending(PORT) > 0 || ringbytes() > 0); i++) {
            vpc_service();
            empty_com_buffer("");
        }
        vpc_service();
        empty_com_buffer("");
    }
    static void at(int col, int row) { gotoxy(col, row); }
    static void cursor(int *col, int *row) { vpc_cursor(col, row); }

    void open_log()
    {
        ASSERT_TRUE(debuglog::open());
        TERM_DEBUG = 1;
    }
    // What the log gained since the last call.
    std::string new_log()
    {
        std::string all = debuglog::text();
        std::string fresh = all.substr(logged_);
        logged_ = all.size();
        return fresh;
    }

private:
    size_t logged_ = 0;
};

// One sequence from a known cursor position: where the cursor ends, what the log says and
// what goes back to the host. The window is rows 1 to 24.
struct SeqCase {
    const char *input;
    int col, row;        // cursor before
    int ecol, erow;      // cursor after
    const char *log;     // the decoded part of the log, after the traffic itself (answers
                         // are logged as every string sent is)
    const char *answer;  // sent to the host
};

const SeqCase seq_cases[] = {
    {"\0337", 10, 5, 10, 5, "<save cursor (5,10)>\n", ""},
    {"\0337\033[H\0338", 10, 5, 10, 5,
     "<save cursor (5,10)>\n<home (H) (0)>\n<resore cursor (5,10)>\n", ""},
    {"\033D", 7, 3, 7, 4, "<scroll forward>\n", ""},
    {"\033D", 7, 24, 7, 24, "<scroll forward>\n", ""},
    {"\033E", 7, 3, 1, 4, "<new line>\n", ""},
    {"\033E", 7, 24, 1, 24, "<new line>\n", ""},
    {"\033M", 7, 3, 7, 2, "<scroll back>\n", ""},
    {"\033M", 7, 1, 7, 1, "<scroll back>\n", ""},
    {"\033=", 7, 3, 7, 3, "<decoded =>\n", ""},
    {"\033>", 7, 3, 7, 3, "<decoded >>\n", ""},
    {"\033(B", 7, 3, 7, 3, "<decoded ),(,or #>", ""},
    {"\033)0", 7, 3, 7, 3, "<decoded ),(,or #>", ""},
    {"\033#8", 7, 3, 7, 3, "<decoded ),(,or #>", ""},
    {"\033c", 7, 3, 1, 1, "", ""},
    {"\033Z", 7, 3, 7, 3, "", ""},
    {"\033[3A", 10, 10, 10, 7, "<cursor up (3)>\n", ""},
    {"\033[A", 10, 10, 10, 9, "<cursor up (0)>\n", ""},
    {"\033[20A", 10, 10, 10, 1, "<cursor up (20)>\n", ""},
    // Parameters are 16-bit and wrap: 65537 is 1, 40000 is negative and moves one row.
    {"\033[65537A", 10, 10, 10, 9, "<cursor up (1)>\n", ""},
    {"\033[40000B", 10, 10, 10, 11, "<cursor down (-25536)>\n", ""},
    {"\033[5B", 10, 10, 10, 15, "<cursor down (5)>\n", ""},
    {"\033[30B", 10, 10, 10, 24, "<cursor down (30)>\n", ""},
    {"\033[5C", 10, 10, 15, 10, "<cursor right (5)>\n", ""},
    {"\033[C", 10, 10, 11, 10, "<cursor right (0)>\n", ""},
    {"\033[99C", 10, 10, 80, 10, "<cursor right (99)>\n", ""},
    {"\033[5D", 10, 10, 5, 10, "<cursor left (5)>\n", ""},
    {"\033[20D", 10, 10, 1, 10, "<cursor left (20)>\n", ""},
    {"\033[5H", 10, 10, 1, 1, "<home (H) (5)>\n", ""},
    {"\033[f", 10, 10, 1, 1, "<home (H) (0)>\n", ""},
    {"\033[J", 10, 10, 10, 10, "<erase display (J) (0)>\n", ""},
    {"\033[1J", 10, 10, 10, 10, "<erase display (J) (1)>\n", ""},
    {"\033[2J", 10, 10, 1, 1, "<erase display (J) (2)>\n", ""},
    {"\033[K", 10, 10, 10, 10, "<erase line (K) (0)>\n", ""},
    {"\033[2K", 10, 10, 1, 10, "<erase line (K) (2)>\n", ""},
    {"\033[1m", 10, 10, 10, 10, "<text enhance (1)>\n", ""},
    {"\033[5n", 10, 10, 10, 10, "<DSR request (5)>\n>\033[0n<\n", "\033[0n"},
    {"\033[6n", 40, 12, 40, 12, "<DSR request (6)>\n>\033[12;40R<\n", "\033[12;40R"},
    {"\033[3n", 40, 12, 40, 12, "<DSR request (3)>\n", ""},
    {"\033[y", 10, 10, 1, 1, "<Confidence test>\n", ""},
    {"\033[?25h", 10, 10, 10, 10, "<mode change (?) (0,25)>\n", ""},
    {"\033[12;40H", 1, 1, 40, 12, "<move (H) (12,40)>\n", ""},
    {"\033[3;7f", 1, 1, 7, 3, "<move (H) (3,7)>\n", ""},
    {"\033[5;0H", 10, 10, 1, 1, "<move (H) (5,0)>\n", ""},
    {"\033[0;9H", 10, 10, 1, 1, "<move (H) (0,9)>\n", ""},
    {"\033[2;5y", 10, 10, 1, 1, "<Confidence test>\n", ""},
    {"\033[1;4m", 10, 10, 10, 10, "<text enhance (1,4)>\n", ""},
    {"\033[1;4;7m", 10, 10, 10, 10, "<text enhance (1,4,7)>\n", ""},
    {"\033[1;4;7x", 10, 10, 10, 10, "", ""},
    {"\033[@", 10, 10, 10, 10, "", ""},
    {"\033[>", 10, 10, 10, 10, "", ""},
    {"\033[5;5X", 10, 10, 10, 10, "", ""},
};

// The log line of the traffic: control characters as ^X, '^' and '\' escaped.
std::string traffic(const char *input)
{
    std::string s;
    for (const char *p = input; *p; p++) {
        unsigned char c = (unsigned char)*p;
        if (c < 0x20) {
            s += '^';
            s += (char)(c + 0x40);
        } else if (c == '^' || c == '\\') {
            s += '\\';
            s += (char)c;
        } else {
            s += (char)c;
        }
    }
    return s;
}

TEST_F(TermTest, EverySequenceMovesTheCursorLogsAndAnswersAsDocumented)
{
    open_log();
    for (const SeqCase &c : seq_cases) {
        SCOPED_TRACE(traffic(c.input));
        window(1, 1, 80, 24);
        at(c.col, c.row);
        host(c.input);
        int col, row;
        cursor(&col, &row);
        EXPECT_EQ(col, c.ecol);
        EXPECT_EQ(row, c.erow);
        // The log interleaves each byte with the line decoded from it: drop the traffic.
        std::string log = new_log(), decoded;
        size_t in = 0;
        std::string raw = traffic(c.input);
        for (size_t i = 0; i < log.size(); i++) {
            if (in < raw.size() && log[i] == raw[in])
                in++;
            else
                decoded += log[i];
        }
        EXPECT_EQ(in, raw.size()) << log;
        EXPECT_EQ(decoded, c.log);
        EXPECT_EQ(vpc_line_sent(PORT), c.answer);
    }
}

TEST_F(TermTest, TrafficIsLoggedReadably)
{
    open_log();
    host("a^\\\033[1m\x01z\n");
    EXPECT_EQ(new_log(), "a\\^\\\\^[[1m<text enhance (1)>\n^Az^J\n");
    empty_com_buffer("Hello\n");
    EXPECT_EQ(new_log(), ":Hello\n:");
}

TEST_F(TermTest, WithoutTerminalLoggingOnlyTheAnswersAreLogged)
{
    open_log();
    TERM_DEBUG = 0;
    host("text\033[6n\033[1m\n");
    EXPECT_EQ(new_log(), ">\033[1;5R<\n");
}

TEST_F(TermTest, TextControlCharactersAndTheBell)
{
    host("ab\tc\rX\n\x01\x7f" "d\bE\x0b\x0c");
    EXPECT_EQ(screen_text(1, 1, 10), "Xb      c ");
    // The line feed keeps the column; the ignored bytes show nothing; backspace overwrites;
    // VT and FF are glyphs.
    EXPECT_EQ(screen_text(1, 2, 5), std::string(" E\x0b\x0c "));
    vpc_clear_tones();
    host("\a");
    ASSERT_EQ(vpc_tones().size(), 1u);
    EXPECT_EQ(vpc_tones()[0].hz, 0u);
    at(3, 5);
    host("\033[\a5C");                      // also inside a sequence, which goes on
    EXPECT_EQ(vpc_tones().size(), 2u);
    EXPECT_EQ(wherex(), 8);
}

TEST_F(TermTest, TabStopsAndTheRightEdge)
{
    const int cases[][2] = {{1, 9}, {5, 9}, {8, 9}, {9, 17}, {65, 73}, {72, 73},
                            {73, 73}, {76, 76}, {80, 80}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c[0]);
        for (const char *tab : {"\t", "\033[\t"}) {
            at(c[0], 3);
            host(tab);
            EXPECT_EQ(wherex(), c[1]);
            EXPECT_EQ(wherey(), 3);
            host("\030");                   // ends the sequence, if one was started
        }
    }
}

TEST_F(TermTest, ControlCharactersInsideASequenceActAtOnce)
{
    struct Case {
        const char *input;
        int col, row, ecol, erow;
    };
    const Case cases[] = {
        {"\033[1\r2;40H", 10, 5, 40, 12},   // CR, then the sequence goes on
        {"\033[1\b2C", 10, 5, 21, 5},       // BS one left (to 9), then 12 right
        {"\033[\b\bC", 2, 5, 2, 5},         // BS stops at column 1
        {"\033[\n5C", 10, 5, 15, 6},        // LF down in the same column
        {"\033[\x0b\x0c" "C", 10, 5, 11, 7}, // VT and FF too
        {"\033[12\033[3C", 10, 5, 13, 5},   // ESC starts over
        {"\033[12\x01\x1f;2H", 10, 5, 2, 12}, // other controls are ignored
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        at(c.col, c.row);
        host(c.input);
        EXPECT_EQ(wherex(), c.ecol);
        EXPECT_EQ(wherey(), c.erow);
    }
}

TEST_F(TermTest, CancelledAndUnknownSequencesShowWhatFollows)
{
    const char *cases[] = {"\033[12\030OK", "\033[12\032OK", "\033ZOK", "\033[1;4;7;5mOK"};
    for (const char *c : cases) {
        SCOPED_TRACE(c);
        at(1, 4);
        clreol();
        host(c);
        std::string shown = screen_text(1, 4, 6);
        if (std::string(c).find("7;5m") != std::string::npos)
            EXPECT_EQ(shown, "5mOK  ");        // the sequence ends at its third ';'
        else
            EXPECT_EQ(shown, "OK    ");
        EXPECT_EQ(screen_attr(1, 4), PLAIN);
    }
}

TEST_F(TermTest, ASplitSequenceIsCompletedByTheNextDrain)
{
    const std::string seq = "\033[12;40HX";
    for (size_t cut = 1; cut < seq.size(); cut++) {
        SCOPED_TRACE(cut);
        host("\033[2J");
        host(seq.substr(0, cut));
        host(seq.substr(cut));
        EXPECT_EQ(vpc_cell(40, 12).ch, 'X');
        EXPECT_EQ(wherex(), 41);
    }
}

TEST_F(TermTest, LongSequencesAreAbandonedAndParsingGoesOn)
{
    // '[' and 14 digits fill the buffer; the 16th character abandons the sequence.
    host("\033[" + std::string(19, '1') + "mOK");
    EXPECT_EQ(screen_text(1, 1, 7), "1111mOK");
    EXPECT_EQ(screen_attr(1, 1), PLAIN);
    host("\033[3;5HZ");
    EXPECT_EQ(vpc_cell(5, 3).ch, 'Z');
    // Fifteen characters are still a sequence.
    host("\033[" + std::string(10, '0') + "4;7H!");
    EXPECT_EQ(vpc_cell(7, 4).ch, '!');
}

TEST_F(TermTest, GarbageThenAResetAndAMarker)
{
    unsigned seed = 12345;
    std::string junk;
    for (int i = 0; i < 20000; i++) {
        seed = seed * 1103515245u + 12345u;
        unsigned v = (seed >> 16) & 0xFF;
        // Plenty of ESC, '[', ';' and digits so that sequences of every kind start.
        const char favourites[] = "\033\033[[;;0123456789?mHJKr";
        junk += (v & 1) ? favourites[(v >> 1) % (sizeof favourites - 1)] : (char)v;
    }
    host(junk);
    host("\033c\033[10;20HMARKER");
    EXPECT_EQ(screen_text(20, 10, 6), "MARKER");
    EXPECT_EQ(screen_attr(20, 10), PLAIN);
}

TEST_F(TermTest, RenditionsSelectTheTerminalAttribute)
{
    struct Case {
        const char *input;
        int attr;
    };
    const Case cases[] = {
        {"\033[1mX", term_attr[1]},
        {"\033[4mX", term_attr[2]},
        {"\033[5mX", term_attr[4]},
        {"\033[7mX", term_attr[8]},
        {"\033[1m\033[5mX", term_attr[5]},          // flags accumulate
        {"\033[1;4;7mX", term_attr[11]},
        {"\033[5;7mX", term_attr[12]},
        {"\033[7m\033[0mX", PLAIN},
        {"\033[1;3mX", PLAIN},                      // an unknown value clears them all
        {"\033[1m\n\033[5mX", term_attr[4]},        // a line feed restores the plain attribute
        {"\033[7m\n", PLAIN},                       // ... for the text after it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        host("\033c");
        at(1, 5);
        host(c.input);
        text_info ti;
        gettextinfo(&ti);
        EXPECT_EQ(ti.attribute, c.attr);
        if (std::string(c.input).back() == 'X') {
            int col = wherex() - 1, row = wherey();
            EXPECT_EQ(vpc_cell(col, row).ch, 'X');
            EXPECT_EQ(vpc_cell(col, row).attr, c.attr);
        }
    }
}

TEST_F(TermTest, ScrollingAtTheBottomAndTheTop)
{
    host("\033c");
    for (int row = 1; row <= 24; row++) {
        char line[16];
        snprintf(line, sizeof line, "\033[%d;1Hrow%d", row, row);
        host(line);
    }
    host("\033[1m\033[24;5H\n");            // line feed on the last row: scroll, plain again
    EXPECT_EQ(screen_text(1, 1, 4), "row2");
    EXPECT_EQ(screen_text(1, 23, 5), "row24");
    EXPECT_EQ(screen_text(1, 24, 5), "     ");
    EXPECT_EQ(screen_attr(10, 24), PLAIN);
    EXPECT_EQ(screen_text(1, 25, 3), "   ");   // row 25 is outside the terminal
    host("\033D");                          // index on the last row
    EXPECT_EQ(screen_text(1, 1, 4), "row3");
    EXPECT_EQ(screen_text(1, 22, 5), "row24");
    host("\033[1;3H\033M");                 // reverse index on the first row
    EXPECT_EQ(screen_text(1, 1, 4), "    ");
    EXPECT_EQ(screen_text(1, 2, 4), "row3");
    EXPECT_EQ(wherex(), 3);
    EXPECT_EQ(wherey(), 1);
}

TEST_F(TermTest, ErasingDisplayAndLine)
{
    auto fill = [] {
        host("\033c");
        for (int row = 1; row <= 24; row++) {
            char line[16];
            snprintf(line, sizeof line, "\033[%d;1H", row);
            // The bottom right cell stays empty: writing it would scroll the window.
            host(std::string(line) + std::string(row < 24 ? 80 : 79, '#'));
        }
    };
    fill();
    host("\033[10;10H\033[J");
    EXPECT_EQ(screen_text(1, 9, 80), std::string(80, '#'));
    EXPECT_EQ(screen_text(1, 10, 80), std::string(9, '#') + std::string(71, ' '));
    EXPECT_EQ(screen_text(1, 24, 80), std::string(80, ' '));
    fill();
    host("\033[10;10H\033[K");
    EXPECT_EQ(screen_text(1, 10, 80), std::string(9, '#') + std::string(71, ' '));
    EXPECT_EQ(screen_text(1, 11, 80), std::string(80, '#'));
    host("\033[11;10H\033[2K");
    EXPECT_EQ(screen_text(1, 11, 80), std::string(80, ' '));
    host("\033[12;10H\033[1K\033[1J");      // other values do nothing
    EXPECT_EQ(screen_text(1, 12, 80), std::string(80, '#'));
}

TEST_F(TermTest, ScrollRegionConfinesOutputUntilAReset)
{
    host("\033c");
    host("\033[4;1Habove\033[11;1Hbelow");
    host("\033[5;10r");
    host("\033[7;3HX");                     // rows are absolute screen rows
    EXPECT_EQ(vpc_cell(3, 7).ch, 'X');
    host("\033[10;1Hlast\n");               // scrolls rows 5 to 10 only
    EXPECT_EQ(screen_text(1, 9, 4), "last");
    EXPECT_EQ(screen_text(1, 4, 5), "above");
    EXPECT_EQ(screen_text(1, 11, 5), "below");
    host("\033[30B");
    int col, row;
    cursor(&col, &row);
    EXPECT_EQ(row, 10);

    // A saved row outside the region comes back on the region's nearest edge.
    host("\033[r");                         // no second parameter: ignored
    host("\033c\033[2;9H\0337\033[20;4H\0337\033[5;10r");
    host("\0338");
    cursor(&col, &row);
    EXPECT_EQ(col, 4);
    EXPECT_EQ(row, 10);
    host("\033c\033[2;9H\0337\033[5;10r\0338");
    cursor(&col, &row);
    EXPECT_EQ(col, 9);
    EXPECT_EQ(row, 5);

    host("\033[1m\033[2J");                 // erase display resets the whole terminal
    text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.wintop, 1);
    EXPECT_EQ(ti.winbottom, 24);
    EXPECT_EQ(ti.attribute, PLAIN);
    host("\033[24;1HY");
    EXPECT_EQ(vpc_cell(1, 24).ch, 'Y');
}

TEST_F(TermTest, MessagesAreShownOnTheirOwnLinesWithoutControlCharacters)
{
    at(5, 1);
    host("\033[1mbold");
    empty_com_buffer("Connection \x01" "closed\033[2J\nsecond");
    EXPECT_EQ(screen_text(1, 2, 20), "Connection closed[2J");
    EXPECT_EQ(screen_text(1, 3, 7), "second ");
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 4);
    EXPECT_EQ(screen_text(5, 1, 4), "bold");
}

TEST_F(TermTest, TheRingIsDrainedAfterTheMessage)
{
    vpc_line_feed(PORT, "from host");
    for (int i = 0; i < 20; i++)
        vpc_service();
    empty_com_buffer("hint\n");
    EXPECT_EQ(screen_text(1, 2, 4), "hint");
    EXPECT_EQ(screen_text(1, 4, 9), "from host");
    EXPECT_EQ(ringbytes(), 0);
}

}  // namespace
