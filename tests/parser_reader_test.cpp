// The message reader line by line: kinds and text, held blocks, file blocks, disconnects.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "display/video.h"
#include "parser/parse.h"
#include "tests/parserfixture.h"
#include "tests/parser_support.h"

namespace {

// Feeds the message reader one line at a time and checks both the return value and the record in
// m. A return of 1 means a message is ready in m; 0 means the line was held, collected or
// consumed. The reader carries state from one line to the next, so the order of calls inside a
// test matters: a held block waits for a prompt, a file block for its closing "File" line, and
// some lines take their game number from an earlier one.
class Reader : public RecordTest {
protected:
    // Returns one code per line, in order. m can be looked at only after the last line, so tests
    // that check the record in between call line themselves.
    std::vector<int> lines(const std::vector<std::string> &ls)
    {
        std::vector<int> r;
        for (const auto &s : ls)
            r.push_back(line(s));
        return r;
    }
};

struct OneLine {
    const char *line;
    int kind;
    const char *text;
};

// Lines that are delivered at once: the kind from the leading number, the text after it.
TEST_F(Reader, KindAndTextOfSingleLines)
{
    // Only the leading number and the one byte after it are taken off. So "2 5 min to go" is kind
    // 2 with the 5 left in the text, and "9Connection closed." loses its C but still counts as
    // numbered, giving INFO and not DISCONNECT.
    const OneLine cases[] = {
        {"", PLAIN, ""},
        {"Hello", PLAIN, "ello"},            // a line without a number loses its first byte
        {"9", INFO, ""},                     // the number alone: empty text
        {"9 Use <match ziggy0 B 19 10 10>", INFO, "Use <match ziggy0 B 19 10 10>"},
        {"5 That game does not exist.", ERROR, "That game does not exist."},
        {"19 *zaggy*: hello there", SAY, "*zaggy*: hello there"},
        {"24 *ziggy*: are you there?", TELL, "*ziggy*: are you there?"},
        {"23 ", STORED, ""},
        {"23 ziggy-zaggy", STORED, "ziggy-zaggy"},
        {"42 some new kind", 42, "some new kind"},
        {"2 Game 12: 1 min left", BEEPTEXT, "Game 12: 1 min left"},
        {"2 5 min to go", BEEPTEXT, "5 min to go"},
        {"99999999 large", 32767, "large"},
        {"9Connection closed.", INFO, "onnection closed."},
    };
    // All rows run against the same record, so each row also checks that nothing from the row
    // before leaks into its kind, text or line count.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(line(c.line), 1);
        EXPECT_EQ(m->kind, c.kind);
        EXPECT_STREQ(m->text, c.text);
        EXPECT_EQ(m->lines, 1);
    }
}

TEST_F(Reader, PromptAndBeep)
{
    EXPECT_EQ(line("1 5"), 1);
    EXPECT_EQ(m->kind, PROMPT);
    EXPECT_EQ(m->prompt, 5);
    // A prompt number that is too large is held at 32767; wrapping to 16 bits would give -31073
    // instead.
    EXPECT_EQ(line("1 99999"), 1);
    EXPECT_EQ(m->prompt, 32767);

    EXPECT_EQ(line("2 \a"), 1);
    EXPECT_EQ(m->kind, BEEP);
    EXPECT_EQ(m->beep, 1);
    EXPECT_EQ(line("2 Game 5: time"), 1);   // BEEPTEXT keeps the flag as it was
    EXPECT_EQ(m->kind, BEEPTEXT);
    EXPECT_EQ(m->beep, 1);
    // The flag is still 1 from the bell line, so the 0 below shows that this line clears it,
    // unlike the BEEPTEXT line above.
    EXPECT_EQ(line("2 x"), 1);
    EXPECT_EQ(m->beep, 0);
}

TEST_F(Reader, ConnectionClosedOnlyOnUnnumberedLines)
{
    // Puts other text in the record first, so that text left over from an earlier message would
    // show in the check below.
    line("9 previous message");
    EXPECT_EQ(line("Connection closed."), 1);
    EXPECT_EQ(m->kind, DISCONNECT);
    EXPECT_STREQ(m->text, "Connection closed.");   // the line itself, not the message before
    // The phrase counts anywhere in an unnumbered line, not just at its start.
    EXPECT_EQ(line("Remote: Connection closed. Bye"), 1);
    EXPECT_EQ(m->kind, DISCONNECT);
    EXPECT_EQ(line("9 Connection closed."), 1);
    EXPECT_EQ(m->kind, INFO);
}

TEST_F(Reader, PromptDeliversHeldGamesBlock)
{
    // The header line counts in lines but not in ngames, hence 3 and 2 below.
    EXPECT_EQ(lines({"7 [##]  white name [ Rk ] black name [ Rk ] (Move size H Komi BY FR) (###)",
                     gamesline(0), gamesline(1)}),
              (std::vector<int>{0, 0, 0}));
    // A value that differs from the 5 in the next line, so the test can tell whether the
    // delivering prompt writes its number.
    m->prompt = 3;
    EXPECT_EQ(line("1 5"), 1);
    EXPECT_EQ(m->kind, GAMES);
    EXPECT_EQ(m->ngames, 2);
    EXPECT_EQ(m->lines, 3);
    EXPECT_EQ(m->prompt, 3);   // the prompt is consumed by the block
    // The block is gone after delivery, so the very same line is now an ordinary prompt.
    EXPECT_EQ(line("1 5"), 1);
    EXPECT_EQ(m->kind, PROMPT);
    EXPECT_EQ(m->prompt, 5);
}

struct HeldCase {
    std::string first;
    int kind;
    int transstart;   // after the delivering prompt, when it was 0 before
};

// Each held kind is delivered by the next prompt; only STATUSHELD leaves transstart alone.
TEST_F(Reader, HeldBlocksAndTransstart)
{
    const HeldCase cases[] = {
        {"13 ziggy0  5k* 3 587 -1 T 5.5 0", STATUSHELD, 0},
        {"20 ziggy0 (W:O): 185.5 to zaggy (B:#): 175.0", SCORE, 1},
        {"30 ziggy0 has added 3 games to the record", TRANS, 1},
        {gamesline(3), GAMES, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(line(c.first), 0);
        // Cleared after the held line, so the value checked below can come only from the
        // delivering prompt.
        transstart = 0;
        EXPECT_EQ(line("1 7"), 1);
        EXPECT_EQ(m->kind, c.kind);
        EXPECT_EQ(transstart, c.transstart);
    }
    // A newer held kind replaces the older one.
    line(gamesline(0));
    line("30 a trans line");
    EXPECT_EQ(line("1 5"), 1);
    EXPECT_EQ(m->kind, TRANS);
    EXPECT_STREQ(m->text, "a trans line\n");
}

TEST_F(Reader, TransBlockStartsAgainAfterDelivery)
{
    // Each collected line is stored with its own newline, the last one included; file blocks
    // differ and have none at the end.
    EXPECT_EQ(lines({"30 first", "30 second", "1 5"}), (std::vector<int>{0, 0, 1}));
    EXPECT_STREQ(m->text, "first\nsecond\n");
    EXPECT_EQ(m->lines, 2);
    EXPECT_EQ(lines({"30 third", "1 5"}), (std::vector<int>{0, 1}));
    EXPECT_STREQ(m->text, "third\n");
    EXPECT_EQ(m->lines, 1);
}

TEST_F(Reader, FileBlockCollectsRawLines)
{
    // The two "File" lines are neither stored nor counted, and the raw line keeps its leading
    // blanks.
    EXPECT_EQ(lines({"8 File", "  help text, 19 moves", "8 File"}), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(m->kind, 8);
    EXPECT_STREQ(m->text, "  help text, 19 moves");
    EXPECT_EQ(m->lines, 1);

    // Numbered lines and unnumbered "File" lines inside belong to the block.
    EXPECT_EQ(lines({"9 File", "9 not a kind here", "File", "", "last", "9 File"}),
              (std::vector<int>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(m->kind, INFO);
    // Newlines stand only between lines: four lines give three newlines, and the empty line shows
    // as two in a row.
    EXPECT_STREQ(m->text, "9 not a kind here\nFile\n\nlast");
    EXPECT_EQ(m->lines, 4);
}

TEST_F(Reader, FileBlockLinesInPiecesOf79)
{
    std::string raw(200, 'x');
    // The letters repeat every 26 bytes, which does not divide 79, so a byte lost or doubled where
    // the text is split would show.
    for (int i = 0; i < 200; i++)
        raw[i] = (char)('a' + i % 26);
    EXPECT_EQ(lines({"8 File", raw, "8 File"}), (std::vector<int>{0, 0, 1}));
    // 200 bytes split as 79 + 79 + 42, and each piece counts as a line.
    std::string want = raw.substr(0, 79) + "\n" + raw.substr(79, 79) + "\n" + raw.substr(158);
    EXPECT_EQ(std::string(m->text), want);
    EXPECT_EQ(m->lines, 3);
}

struct MarkerCase {
    const char *first;
    const char *closing;
    int kind;
};

TEST_F(Reader, FileBlockMarkersEndClientMode)
{
    // Every row opens with "9 File", so the second row shows that the kind comes from the closing
    // line. DISCONNECT needs both a full marker line and a closing 9; markers that are too short
    // leave INFO.
    const MarkerCase cases[] = {
        {"~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", "9 File", DISCONNECT},
        {"~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", "8 File", 8},
        {"                |======= Thank you =======|", "9 File", DISCONNECT},
        {"~~~~~~~~~~~~~~~~~~~~ (20 tildes)", "9 File", INFO},
        {"               |======= (15 blanks)", "9 File", INFO},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(lines({"9 File", c.first, "  Thanks for playing on IGS", c.closing}),
                  (std::vector<int>{0, 0, 0, 1}));
        EXPECT_EQ(m->kind, c.kind);
    }
}

TEST_F(Reader, ConnectionClosedInsideFileBlockKeepsTheBlock)
{
    // The disconnect is delivered at once from inside the block, yet the block stays open: later
    // lines are added to it, and the closing line's text and count leave the disconnect line out.
    EXPECT_EQ(lines({"8 File", "before", "Connection closed."}), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(m->kind, DISCONNECT);
    EXPECT_EQ(lines({"after", "8 File"}), (std::vector<int>{0, 1}));
    EXPECT_STREQ(m->text, "before\nafter");
    EXPECT_EQ(m->lines, 2);
}

TEST_F(Reader, FileOpensFromAHeldBlockAndCarriesOver)
{
    // A "File" line replaces a held block; the prompt inside it is raw text.
    EXPECT_EQ(lines({gamesline(0), "9 File", "1 5", "9 File"}), (std::vector<int>{0, 0, 0, 1}));
    EXPECT_STREQ(m->text, "1 5");
    // The file block is closed and the games line it replaced is not brought back, so this prompt
    // has nothing to deliver but itself.
    EXPECT_EQ(line("1 5"), 1);
    EXPECT_EQ(m->kind, PROMPT);

    // A block being collected is kept when client mode is entered again.
    line("30 kept");
    EXPECT_EQ(line("1 5"), 1);
    EXPECT_EQ(m->kind, TRANS);
}

TEST_F(Reader, KibitzHeaderThenText)
{
    // The header only supplies the kibitzer and returns 0; the next line completes the message.
    // Its leading blanks are dropped in kibitztext but kept in text.
    EXPECT_EQ(line("11 Kibitz ziggy0 [ 5k*]: Game zaggy vs ziggy0 [12]"), 0);
    EXPECT_EQ(line("11    nice move"), 1);
    EXPECT_EQ(m->kind, KIBITZ);
    EXPECT_STREQ(m->kibitzer, "ziggy0 [ 5k*]");
    EXPECT_STREQ(m->kibitztext, "nice move");
    EXPECT_STREQ(m->text, "   nice move");
}

TEST_F(Reader, UnknownUndoLineIsConsumed)
{
    EXPECT_EQ(line("28 something else happened"), 0);
    EXPECT_EQ(line("28 Undo in game 12: zaggy vs ziggy0:  Q16"), 1);
    EXPECT_EQ(m->kind, UNDO);
    EXPECT_EQ(m->gamenum, 12);
    // This form names no game, so gamenum keeps the 12 read from the undo line before it.
    EXPECT_EQ(line("28 zaggy undid the last move (Handicap 3)."), 1);
    EXPECT_EQ(m->kind, UNDO);
    EXPECT_EQ(m->gamenum, 12);
}

TEST_F(Reader, MoveHeaderIsPlainAndNamesTheGame)
{
    EXPECT_EQ(line("15 Game 12 I: ziggy0 (1 587 -1) vs zaggy (2 592 -1)"), 1);
    EXPECT_EQ(m->kind, PLAIN);
    EXPECT_STREQ(m->text, "Game 12 I: ziggy0 (1 587 -1) vs zaggy (2 592 -1)");
    // The move line carries no game number; 12 comes from the header above. moveno is one more
    // than the number in the line: 42 gives 43.
    EXPECT_EQ(line("15  42(W): Q16"), 1);
    EXPECT_EQ(m->kind, MOVE);
    EXPECT_EQ(m->gamenum, 12);
    EXPECT_EQ(m->moveno, 43);
}

TEST_F(Reader, StatusBoardCompletesOnItsLastLine)
{
    std::vector<std::string> board = {"22 ziggy0  5k* 3 587 25 T 5.5 0",
                                      "22 zaggy  4k* 2 592 12 F 5.5 0"};
    for (int k = 0; k < 9; k++) {
        char l[40];
        snprintf(l, sizeof l, "22 %2d: %s", k, k == 4 ? "220141552" : "222222222");
        board.push_back(l);
    }
    // Two player lines, white first, and nine rows make eleven lines; only the last may return 1.
    std::vector<int> want(11, 0);
    want[10] = 1;
    EXPECT_EQ(lines(board), want);
    EXPECT_EQ(m->kind, STATUS);
    EXPECT_EQ(m->stsize, 9);
    EXPECT_STREQ(m->wname, "ziggy0");
    EXPECT_STREQ(m->bname, "zaggy");
    EXPECT_EQ(m->bbyo, -1);
    EXPECT_EQ(m->wbyo, 25);
    // Row 4 has '0' at index 2, stored as 1. Row 2 has '2' at index 4, so swapped indexes would
    // not go unnoticed.
    EXPECT_EQ(m->stboard[4][2], 1);
}

TEST_F(Reader, HostileLinesStayWithinTheRecord)
{
    // Lines far beyond the line buffer, of every kind the reader treats specially.
    std::string junk(100000, 'Q');
    // Steps of 7 taken modulo 10 reach all ten characters, so the punctuation the line formats
    // look for is spread through the junk.
    for (size_t i = 0; i < junk.size(); i += 7)
        junk[i] = (char)(" (:[]*!{~|"[i % 10]);
    const char *kinds[] = {"", "1 ", "2 ", "7 ", "9 ", "11 ", "11 Kibitz ", "13 ", "15 ",
                           "15 Game 1: ", "19 ", "20 ", "21 ", "21 {", "22 ", "22 3: ",
                           "27 ", "28 ", "30 ", "9 Match [", "21 {Game 1:"};
    for (const char *k : kinds) {
        SCOPED_TRACE(k);
        // The return value is left unchecked, since it varies with the kind. The same record is
        // used throughout, so each line also meets whatever state the one before left.
        line(std::string(k) + junk);
        ASSERT_EQ(recordfault(m), nullptr);
    }
    EXPECT_EQ(lines({"8 File", junk}), (std::vector<int>{0, 0}));
    // One byte of TEXTSIZE is kept for the terminating null.
    EXPECT_EQ(strlen(m->text), (size_t)TEXTSIZE - 1);
    int full = m->lines;
    line(junk);
    EXPECT_EQ(m->lines, full);   // a full text takes nothing more, and counts nothing more
    // A full text does not keep the block from being closed and delivered.
    EXPECT_EQ(line("8 File"), 1);
}

}  // namespace
