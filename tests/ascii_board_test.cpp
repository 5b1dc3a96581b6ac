// The character board: layout, star points, stones, annotations and the last-move marks.
#include <gtest/gtest.h>
#include <cstdio>
#include <set>
#include <string>
#include "control/zavik.h"
#include "display/graph.h"
#include "display/statline.h"
#include "display/video.h"
#include "harness.h"

// The star points of a board of the given size, as the user names them ("D4").
static std::set<std::string> starpoints(int size)
{
    // The scan keeps each point that boardPiece answers with chars[6], so it works only while the
    // star glyph differs from the plain one. Row 0 is the top line, hence size - y: on a 19 board
    // (3, 15) gives letter D and 19 - 15 = 4, "D4".
    std::set<std::string> pts;
    for (int x = 0; x < size; x++)
        for (int y = 0; y < size; y++)
            if (boardPiece(x, y, size) == chars[6])
                pts.insert(std::string(1, xAxisChars[x]) + std::to_string(size - y));
    return pts;
}

TEST(StarPoints, BySize)
{
    struct Case {
        int size;
        std::set<std::string> pts;
    } cases[] = {
        {19, {"D4", "K4", "Q4", "D10", "K10", "Q10", "D16", "K16", "Q16"}},
        {13, {"D4", "G4", "K4", "D7", "G7", "K7", "D10", "G10", "K10"}},
        {9, {"C3", "C5", "C7", "E3", "E5", "E7", "G3", "G5", "G7"}},
        {10, {"D4", "D7", "G4", "G7"}},
        {8, {"C3", "C6", "F3", "F6"}},
        {7, {"C3", "E3", "C5", "E5"}},
        {6, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(starpoints(c.size), c.pts) << c.size << "x" << c.size;
}

// The calls build on each other, since chars keeps its contents between them: ".XO" replaces
// entries 0 to 2 and entry 3 still holds its earlier 0x3F. Of the eleven letters given last, "a"
// to "h" are taken.
TEST(BoardCharacters, SetcharsCopiesAtMostEight)
{
    setchars("");
    EXPECT_EQ(chars[0], 0xF9) << "an empty value changes nothing";
    setchars(".XO");
    EXPECT_EQ(std::string((const char *)chars, 3), ".XO");
    EXPECT_EQ(chars[3], 0x3F);
    setchars("abcdefghijk");
    EXPECT_EQ(std::string((const char *)chars, 8), "abcdefgh") << "eight set the border too";
}

// --- On the virtual screen -----------------------------------------------------------------

namespace {

// Screen cell of intersection (x, y): column 2x + 5, row y + 5.
int pcol(int x) { return 2 * x + 5; }
// Points count from 0 at the upper left, screen cells from 1. T1 on a 19 board is (18, 18), which
// gives column 2 * 18 + 5 = 41 and row 18 + 5 = 23.
int prow(int y) { return y + 5; }

// For a string of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so everything is
// erased and an empty field compares equal to "".
std::string trimmed(std::string s)
{
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Fixture for an 80 by 25 colour text screen. SetUp leaves the screen blank with no board on it,
// so a test can check what happens before the board exists; up() then draws one of the size asked
// for.
class TextBoard : public VpcTest {
protected:
    // The attribute is set before clrscr because clearing fills the cells with the current one.
    // That is the 0x70 the tests expect around the board, against 0x60 on it.
    void SetUp() override
    {
        VpcTest::SetUp();
        textmode(3);
        d_mode = 1;
        init_stat();
        window(1, 1, 80, 25);
        textattr(0x70);
        clrscr();
    }
    // boardon is set after the drawing, so code that runs inside initBoardAscii still sees the old
    // value. The prefix line test depends on this order.
    void up(int size)
    {
        initAscii(0);
        initBoardAscii(size);
        boardon = 1;
    }
};

}  // namespace

// Row numbers are right-aligned in two cells, at columns 2 and 43. servecols is the first column
// of the text area beside the board, which is why other tests read server text from column 46.
TEST_F(TextBoard, NineteenLineLayout)
{
    up(19);
    EXPECT_EQ(boardsize, 19);
    EXPECT_EQ(servecols, 46);
    EXPECT_EQ(asciiinit, 1);
    EXPECT_EQ(screen_text(2, 5, 2), "19");
    EXPECT_EQ(screen_text(43, 5, 2), "19");
    EXPECT_EQ(screen_text(2, 23, 2), " 1");
    EXPECT_EQ(screen_text(43, 23, 2), " 1");
    EXPECT_EQ(screen_attr(2, 5), 0x70);
    for (int row : {4, 24}) {
        EXPECT_EQ(screen_text(5, row, 37), "A B C D E F G H J K L M N O P Q R S T") << row;
        EXPECT_EQ(screen_attr(5, row), 0x70);
    }
    // Points, the blanks between them and the border columns in the board attribute.
    EXPECT_EQ(vpc_cell(pcol(0), prow(0)).ch, 0xF9);    // A19
    EXPECT_EQ(vpc_cell(pcol(18), prow(18)).ch, 0xF9);  // T1
    EXPECT_EQ(pcol(18), 41);
    EXPECT_EQ(prow(18), 23);
    EXPECT_EQ(vpc_cell(pcol(3), prow(15)).ch, '+');    // D4
    EXPECT_EQ(vpc_cell(pcol(9), prow(9)).ch, '+');     // K10
    for (int col : {4, 5, 6, 41, 42})
        EXPECT_EQ(screen_attr(col, 5), 0x60) << "column " << col;
    // With no border set the border cell holds character 0, not a blank, unlike the gap at column
    // 6.
    EXPECT_EQ(vpc_cell(4, 5).ch, 0);
    EXPECT_EQ(vpc_cell(6, 5).ch, ' ');
}

// The last point of a row is at column 2 * (size - 1) + 5, so the right border is one further, at
// 2 * size + 4: column 42 for size 19, 14 for size 5.
TEST_F(TextBoard, VisibleBorderOnBothSidesOfEveryRow)
{
    setborder('|');
    for (int size : {19, 13, 9, 5}) {
        up(size);
        for (int y = 0; y < size; y++) {
            EXPECT_EQ(vpc_cell(4, prow(y)).ch, '|') << size << " row " << y;
            EXPECT_EQ(vpc_cell(2 * size + 4, prow(y)).ch, '|') << size << " row " << y;
        }
        endAscii();
    }
}

TEST_F(TextBoard, StonesAndTheirAttributes)
{
    up(9);
    struct Case {
        int code;
        unsigned char ch;
        int attr, monoattr;
    } cases[] = {
        {1, 0x02, 0x60, 0x07}, {2, 0x01, 0x6F, 0x07}, {3, '?', 0x60, 0x07},
        {4, 0xB2, 0x60, 0x07}, {5, 0xB0, 0x60, 0x07},
    };
    // Both passes expect the same glyphs; a non-zero monochrome changes just the attribute, to
    // 0x07 for every code, so there the stones differ by glyph alone.
    for (int mono : {0, 2}) {
        monochrome = mono;
        for (const Case &c : cases) {
            drawStone(1, 1, c.code);
            EXPECT_EQ(vpc_cell(pcol(1), prow(1)).ch, c.ch) << "code " << c.code;
            EXPECT_EQ(screen_attr(pcol(1), prow(1)), mono ? c.monoattr : c.attr);
        }
    }
    monochrome = 0;
    // Code 0 empties a point, and what appears depends on where it is: (2, 2) on a 9 board is the
    // star point C7, while (1, 2) is the plain point B7.
    drawStone(2, 2, 0);
    EXPECT_EQ(vpc_cell(pcol(2), prow(2)).ch, '+') << "an empty star point";
    drawStone(1, 2, 0);
    EXPECT_EQ(vpc_cell(pcol(1), prow(2)).ch, 0xF9);
    drawPiece(3, 3, '@');
    EXPECT_EQ(vpc_cell(pcol(3), prow(3)).ch, '@');
    EXPECT_EQ(screen_attr(pcol(3), prow(3)), 0x60);
}

TEST_F(TextBoard, LastMoveWithMarksAndTheirRemoval)
{
    setborder('|');
    up(19);
    highlight(8, 0, 12, 1, -1, -1, -1, -1);
    EXPECT_EQ(trimmed(screen_text(1, 25, 44)), "Black #12 at J19");
    EXPECT_EQ(screen_text(5, 3, 2), "->") << "White is to move";
    EXPECT_EQ(screen_text(20, 5, 3), ">\xF9<");
    EXPECT_EQ(vpc_cell(4, 5).ch, '>');
    EXPECT_EQ(vpc_cell(42, 5).ch, '<');
    EXPECT_EQ(vpc_cell(21, 4).ch, '!');
    EXPECT_EQ(vpc_cell(21, 24).ch, '!');
    EXPECT_EQ(screen_attr(20, 5), 0x60);
    EXPECT_EQ(screen_attr(21, 4), 0x70);

    // Each marked cell must get back what it held before: a blank beside the stone, the border
    // glyph at the row's ends, and the letter J in both label rows.
    unhighlight(8, 0);
    EXPECT_EQ(trimmed(screen_text(1, 25, 44)), "");
    EXPECT_EQ(screen_text(5, 3, 2), "  ");
    EXPECT_EQ(screen_text(20, 5, 3), " \xF9 ");
    EXPECT_EQ(vpc_cell(4, 5).ch, '|');
    EXPECT_EQ(vpc_cell(42, 5).ch, '|');
    EXPECT_EQ(vpc_cell(21, 4).ch, 'J');
    EXPECT_EQ(vpc_cell(21, 24).ch, 'J');
}

TEST_F(TextBoard, PassAndHandicapHaveNoMarks)
{
    setborder('|');
    up(19);
    // The label row is kept while unmarked, so comparing all of it later catches a mark in any
    // column.
    std::string labels = vpc_row_text(4);
    highlight(99, 99, 57, 2, -1, -1, -1, -1);
    EXPECT_EQ(trimmed(screen_text(1, 25, 44)), "White #57 Pass");
    EXPECT_EQ(screen_text(5, 2, 2), "->") << "Black is to move";
    EXPECT_EQ(vpc_row_text(4), labels);
    for (int y = 0; y < 19; y++)
        EXPECT_EQ(vpc_cell(4, prow(y)).ch, '|');

    unhighlight(-1, -1);
    // Coordinates 104 stand for a handicap, as 99 does for a pass. Colour 1 still moves the arrow
    // to White's row.
    highlight(104, 104, 1, 1, 60, -1, 60, -1);
    EXPECT_EQ(trimmed(screen_text(1, 25, 44)), "") << "a handicap has no last-move line";
    EXPECT_EQ(screen_text(5, 3, 2), "->");
}

// A10 is (0, 9), at column 5, so its left piece mark and the row's edge mark share border cell 4.
// The edge setting decides whether removal restores the border glyph or leaves a blank.
TEST_F(TextBoard, MarksBesideEdgeStones)
{
    setborder('|');
    up(19);
    struct Case {
        int piece, edge;
        unsigned char left;   // the border cell after the marks of A10 are removed
    } cases[] = {{1, 1, '|'}, {1, 0, ' '}};
    for (const Case &c : cases) {
        setpiecemark(c.piece);
        setedgemark(c.edge);
        // The board is drawn afresh for each case, so the second does not start from the cell the
        // first one left.
        initBoardAscii(19);
        highlight(0, 9, 3, 1, -1, -1, -1, -1);
        EXPECT_EQ(vpc_cell(4, prow(9)).ch, '>') << "written over the border";
        unmarkascii(0, 9);
        EXPECT_EQ(vpc_cell(4, prow(9)).ch, c.left) << "edge marks " << c.edge;
    }
    setedgemark(1);
    std::string row = vpc_row_text(prow(9));
    // Column 25 is off a 19 board and would map to screen column 55; the row must stay as it was.
    unmarkascii(25, 9);
    EXPECT_EQ(vpc_row_text(prow(9)), row);
}

TEST_F(TextBoard, TitlesAndClocks)
{
    up(19);
    // endb and endw are the first free columns after the titles: "Black: " and ten letters fill
    // columns 7 to 23, giving 24. The clock starts one blank further, at 25.
    boardtitle("abcdefghij", "w");
    EXPECT_EQ(endb, 24);
    EXPECT_EQ(endw, 15);
    EXPECT_EQ(trimmed(screen_text(7, 2, 34)), "Black: abcdefghij");
    EXPECT_EQ(trimmed(screen_text(7, 3, 34)), "White: w");
    // 125 seconds show as 2:05. A negative time shows as 0:00, and a stone count of -1 is left
    // out.
    highlight(3, 3, 10, 2, 125, 3, -5, -1);
    EXPECT_EQ(screen_text(25, 2, 9), "2:05 3   ");
    EXPECT_EQ(screen_text(16, 3, 7), "0:00   ");
    highlight(3, 3, 11, 1, 59, -1, 3600, 25);
    EXPECT_EQ(screen_text(25, 2, 9), "0:59     ") << "a shorter clock covers a longer";
    EXPECT_EQ(screen_text(16, 3, 11), "60:00 25   ");
}

TEST_F(TextBoard, LongTitlesAndKomiAreClipped)
{
    up(19);
    showkomi(6.5f);
    showhcap(3);
    // Of the 40 letters 22 fit: 7 + 7 + 22 = 36 is endb. The clock then has columns 37 to 40,
    // enough for "2:05" but not for its stone count, and leaves the komi at 41 alone.
    std::string longname(40, 'n');
    boardtitle(longname.c_str(), "short");
    EXPECT_EQ(screen_text(7, 2, 30), "Black: " + std::string(22, 'n') + " ");
    EXPECT_EQ(endb, 36);
    highlight(3, 3, 10, 2, 125, 3, 10, 2);
    EXPECT_EQ(screen_text(37, 2, 4), "2:05") << "the clock stops before column 40";
    EXPECT_EQ(screen_text(41, 3, 3), "6.5");
    EXPECT_EQ(screen_text(43, 2, 1), "3");

    // The komi has three cells. Cutting 10.5 to "10." keeps its whole part, but 1234.5 would read
    // as 123, so stars are shown.
    struct Case {
        float komi;
        const char *shown;
    } cases[] = {{0.5f, "0.5"}, {-5.5f, "-5."}, {10.5f, "10."}, {-10.5f, "-10"},
                 {1234.5f, "***"}, {0.0f, "0.0"}};
    for (const Case &c : cases) {
        showkomi(c.komi);
        EXPECT_EQ(screen_text(41, 3, 4), std::string(c.shown) + " ") << c.komi;
    }
    const int hcaps[][2] = {{0, ' '}, {9, '9'}, {12, '*'}};
    for (auto &h : hcaps) {
        showhcap(h[0]);
        EXPECT_EQ(vpc_cell(43, 2).ch, h[1]) << h[0];
        EXPECT_EQ(vpc_cell(44, 2).ch, ' ');
    }
}

// The numbers share three cells and are drawn in turn, so "-- " needs its trailing blank to cover
// the 3 of 123.
TEST_F(TextBoard, GameNumberField)
{
    up(19);
    const struct {
        int n;
        const char *shown;
    } cases[] = {{7, "  7"}, {123, "123"}, {-1, "-- "}, {-2, "sta"}, {0, "  0"}};
    for (auto &c : cases) {
        displaygamenumber(c.n);
        EXPECT_EQ(screen_text(1, 2, 3), c.shown) << c.n;
    }
}

TEST_F(TextBoard, CapturesNeverScrollTheBoard)
{
    up(19);
    int16_t counts[2] = {3, 0};
    drawpris(counts);
    EXPECT_EQ(trimmed(screen_text(21, 25, 24)), "Captured \x02: 3  \x01: 0");
    // Two three-digit counts take 23 of the 24 cells from column 21 to 44. Writing into the last
    // cell of a window's bottom line would scroll it, so the final cell is checked to be blank.
    int16_t many[2] = {123, 456};
    drawpris(many);
    EXPECT_EQ(screen_text(21, 25, 24), "Captured \x02: 123  \x01: 456 ");
    EXPECT_EQ(screen_text(2, 5, 2), "19") << "the board did not move";
    EXPECT_EQ(screen_text(1, 25, 20), std::string(20, ' '));
}

TEST_F(TextBoard, FieldsWaitForTheBoardAndRedrawInPlaceKeepsTheScreen)
{
    showkomi(5.5f);
    showhcap(4);
    EXPECT_EQ(vpc_row_text(3), std::string(80, ' ')) << "nothing before initAscii";
    up(13);
    putstr("server text\n", 0);
    showkomi(5.5f);
    drawStone(3, 3, 1);
    // The redraw brings back an empty board and the komi but not the stones; a caller that wants
    // them must draw them again afterwards.
    reinitboardascii();
    EXPECT_EQ(reinit, 0);
    EXPECT_EQ(vpc_cell(pcol(3), prow(3)).ch, '+') << "the stone is gone, the star point back";
    EXPECT_EQ(trimmed(screen_text(46, 23, 34)), "server text");
    EXPECT_EQ(screen_text(41, 3, 3), "5.5");
}

TEST_F(TextBoard, PrefixLineGoesBesideTheBoardWhenItFirstGoesUp)
{
    snprintf(prefix, sizeof prefix, "tell bob");
    ASSERT_EQ(boardon, 0) << "callers set boardon after the board is drawn";
    up(19);
    EXPECT_EQ(trimmed(screen_text(46, 25, 34)), "Prefix: 'tell bob'");
    EXPECT_EQ(trimmed(screen_text(1, 25, 44)), "") << "nothing in the board's last-move line";
    // boardon is cleared before the board is taken down, and the prefix line then returns to
    // column 2 of the full screen.
    boardon = 0;
    endAscii();
    EXPECT_EQ(trimmed(screen_text(2, 25, 79)), "Prefix: 'tell bob'") << "back below the text";
}

TEST_F(TextBoard, CursorAndTakingTheBoardDown)
{
    up(19);
    setwin(txt_boardwin);
    setcursor(8, 0);
    int col, row;
    vpc_cursor(&col, &row);
    EXPECT_EQ(col, pcol(8));
    EXPECT_EQ(row, prow(0));

    endAscii();
    // A boardsize of -1 means no board is up; the SGF writer then takes the game's own size for
    // the handicap points.
    EXPECT_EQ(boardsize, -1);
    EXPECT_EQ(servecols, 1);
    EXPECT_EQ(asciiinit, 0);
    EXPECT_EQ(trimmed(vpc_row_text(5)), "");
    EXPECT_EQ(vpc_row_text(1).substr(0, 8), " No game");
    EXPECT_EQ(screen_text(2, 24, 2), "_ ");
    struct text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.winleft, full_screenwin.left);
    EXPECT_EQ(ti.wintop, full_screenwin.top);
    EXPECT_EQ(ti.winright, full_screenwin.right);
    EXPECT_EQ(ti.winbottom, full_screenwin.bottom);
}

TEST_F(TextBoard, GraphicsChoiceFallsBackToTheTextBoardWithNotice)
{
    FILE *log = tmpfile();
    ASSERT_NE(log, nullptr);
    // The debug output is caught in a temporary file. DEBUG and blah are put back before the file
    // is read and closed, so nothing later writes to a closed stream.
    blah = log;
    DEBUG = 1;
    bright_board = 1;
    // This fixture switches on no pixel monitor, so initgraph finds no adapter; the -2 in the log
    // is grNotDetected.
    set_vga_mode();
    up(19);
    DEBUG = 0;
    blah = nullptr;
    EXPECT_EQ(d_mode, 1);
    EXPECT_EQ(board_disp_mode, 3) << "the next board tries again";
    EXPECT_EQ(vpc_palette(6), 6) << "the fallback board is yellow like a chosen one";
    EXPECT_EQ(screen_text(2, 5, 2), "19");
    EXPECT_EQ(trimmed(screen_text(46, 23, 34)), "Unable to open graphics mode");
    rewind(log);
    char buf[200] = "";
    size_t n = fread(buf, 1, sizeof buf - 1, log);
    fclose(log);
    EXPECT_EQ(std::string(buf, n), "PutString:(9)'Unable to open graphics mode\n'\n"
                                   "Graphics Error: -2 Driver 9 Mode 2\n");
}

TEST_F(TextBoard, PaletteOfTheYellowBoard)
{
    // Attribute 0x60 has background colour 6, so changing palette register 6 recolours the board
    // without rewriting a cell. reset_pal restores 0x14, and register 7 stays at 7.
    bright_board = 1;
    up(19);
    EXPECT_EQ(vpc_palette(6), 6);
    reset_pal();
    EXPECT_EQ(vpc_palette(6), 0x14);
    EXPECT_EQ(vpc_palette(7), 7);
}
