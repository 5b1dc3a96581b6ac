// The text console: cells, attributes and cursor after the console library's operations.
#include <algorithm>
#include <cstring>
#include <set>
#include "platform/conio.h"
#include "platform/dos.h"
#include "tests/harness.h"

// Drives the console calls on an emulated 80x25 screen and reads the cells, attributes and cursor
// back. Two coordinate systems meet here: gotoxy, wherex and wherey count from the current
// window's corner, while screen_text, screen_attr, vpc_cursor, gettext and puttext use absolute
// positions from 1. The tests count on a fixed starting state, namely a full-screen window, the
// cursor at 1,1, attribute 0x07 and scrolling enabled, and several write without setting these
// first.
class Console : public VpcTest {};

// Gives the absolute screen position, unlike wherex and wherey, so a test can check the window
// offset separately.
static void cursor_at(int *col, int *row) { vpc_cursor(col, row); }

// Reads the attribute from the console's own state, so colour calls can be checked without drawing
// a cell.
static int current_attr()
{
    text_info ti;
    gettextinfo(&ti);
    return ti.attribute;
}

TEST_F(Console, PutchControlCodes)
{
    textattr(0x1E);
    cputs("abc\ndef");            // "\n" moves down only: "def" starts under the "c"'s right
    EXPECT_EQ(screen_text(1, 1, 3), "abc");
    EXPECT_EQ(screen_text(4, 2, 3), "def");
    putch('\r');
    putch('X');                   // "\r" goes back to column 1
    EXPECT_EQ(screen_text(1, 2, 1), "X");
    // After the X the cursor is in column 2, so the first backspace reaches column 1 and the
    // second has nowhere to go; it must not climb to row 1.
    putch('\b');
    putch('\b');                  // "\b" stops at column 1
    int col, row;
    cursor_at(&col, &row);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 2);
    putch('\a');                  // the bell sounds and draws nothing
    EXPECT_EQ(screen_text(1, 2, 1), "X");
    ASSERT_EQ(vpc_tones().size(), 1u);
    EXPECT_EQ(vpc_tones()[0].hz, 0u);
    // Every other byte is drawn as its glyph, control codes included.
    gotoxy(1, 3);
    // The list leaves out 7, 8, 10 and 13, which the console acts on. The final 0 ends the string,
    // so seven glyphs are drawn.
    const char glyphs[] = {1, 9, 11, 12, 27, 0x7F, '\xC9', 0};
    cputs(glyphs);
    EXPECT_EQ(screen_text(1, 3, 7), std::string(glyphs));
    // Each of the seven glyphs takes three bytes in UTF-8, hence 21.
    EXPECT_EQ(vpc_row_utf8(3).substr(0, 21), "☺○♂♀←⌂╔");
    EXPECT_EQ(screen_attr(1, 3), 0x1E);
}

TEST_F(Console, WrapsAtTheWindowsRightEdge)
{
    window(10, 5, 14, 7);
    textattr(0x70);
    // The window is five columns wide: a to e fill its first row, f to h start the second, and the
    // cursor ends at window column 4, row 2.
    cputs("abcdefgh");
    EXPECT_EQ(screen_text(10, 5, 5), "abcde");
    EXPECT_EQ(screen_text(10, 6, 5), "fgh  ");
    EXPECT_EQ(screen_text(15, 5, 1), " ");    // nothing beyond the window
    EXPECT_EQ(screen_attr(15, 5), 0x07);
    EXPECT_EQ(wherex(), 4);
    EXPECT_EQ(wherey(), 2);
}

TEST_F(Console, ScrollsOnlyTheWindowAndOnlyWithWscroll)
{
    // Labelling every row lets the checks below tell a row that moved from one that stayed.
    for (int r = 1; r <= 25; r++) {
        gotoxy(1, r);
        cprintf("row%02d", r);
    }
    window(1, 3, 10, 5);
    textattr(0x4F);
    gotoxy(1, 3);
    // "last" overwrites the first four characters of "row05", leaving "last5", which the scroll
    // then lifts from screen row 5 to row 4.
    cputs("last\n");             // a line feed on the last row scrolls the window up
    EXPECT_EQ(screen_text(1, 3, 5), "row04");
    EXPECT_EQ(screen_text(1, 4, 5), "last5");
    EXPECT_EQ(screen_text(1, 5, 5), "     ");
    EXPECT_EQ(screen_attr(1, 5), 0x4F);        // the new line has the current attribute
    EXPECT_EQ(screen_text(1, 2, 5), "row02");  // rows outside the window stay
    EXPECT_EQ(screen_text(1, 6, 5), "row06");
    EXPECT_EQ(screen_text(11, 4, 1), " ");

    // With _wscroll 0 neither a line feed on the last row nor the bottom-right cell scrolls.
    _wscroll = 0;
    clrscr();
    // Ten characters fill a window row exactly, so the cursor wraps by itself and the next string
    // needs no line feed.
    cputs("aaaaaaaaaa");
    cputs("bbbbbbbbbb");
    gotoxy(1, 3);
    // The wrap after the tenth character still returns to column 1, but the row stays 3 because
    // there is nowhere to scroll.
    cputs("cccccccccc");         // fills the bottom-right cell
    EXPECT_EQ(wherey(), 3);
    EXPECT_EQ(wherex(), 1);
    putch('\n');
    EXPECT_EQ(wherey(), 3);
    EXPECT_EQ(screen_text(1, 3, 10), "aaaaaaaaaa");
    EXPECT_EQ(screen_text(1, 5, 10), "cccccccccc");
}

TEST_F(Console, WindowIgnoresRectanglesThatDoNotFit)
{
    // A window other than the full screen makes a refused call distinguishable from one that
    // resets to the default.
    window(5, 6, 20, 10);
    // The first four each pass one screen edge by one, the next two have left past right or top
    // past bottom, and the last starts at a negative column.
    const int bad[][4] = {{0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25}, {1, 1, 80, 26},
                          {10, 5, 9, 5},  {5, 10, 5, 9}, {-3, 2, 4, 8}};
    for (const auto &r : bad) {
        window(r[0], r[1], r[2], r[3]);
        text_info ti;
        gettextinfo(&ti);
        EXPECT_EQ(ti.winleft, 5) << r[0] << "," << r[1] << "," << r[2] << "," << r[3];
        EXPECT_EQ(ti.wintop, 6);
        EXPECT_EQ(ti.winright, 20);
        EXPECT_EQ(ti.winbottom, 10);
    }
    window(80, 25, 80, 25);      // a single cell fits
    text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.winleft, 80);
}

TEST_F(Console, CursorIsRelativeToTheWindow)
{
    window(11, 6, 30, 10);
    textattr(0x2A);
    gotoxy(3, 2);
    text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.winleft, 11);
    EXPECT_EQ(ti.wintop, 6);
    EXPECT_EQ(ti.winright, 30);
    EXPECT_EQ(ti.winbottom, 10);
    EXPECT_EQ(ti.curx, 3);
    EXPECT_EQ(ti.cury, 2);
    EXPECT_EQ(ti.attribute, 0x2A);
    EXPECT_EQ(ti.screenwidth, 80);
    EXPECT_EQ(ti.screenheight, 25);
    EXPECT_EQ(ti.currmode, C80);
    int col, row;
    cursor_at(&col, &row);
    // Window origin plus position minus one: 11 + 3 - 1 = 13, and 6 + 2 - 1 = 7.
    EXPECT_EQ(col, 13);
    EXPECT_EQ(row, 7);
    // Positions outside the window are ignored.
    const int outside[][2] = {{0, 1}, {1, 0}, {21, 1}, {1, 6}, {-1, -1}};
    for (const auto &p : outside) {
        gotoxy(p[0], p[1]);
        EXPECT_EQ(wherex(), 3);
        EXPECT_EQ(wherey(), 2);
    }
    gotoxy(20, 5);
    EXPECT_EQ(wherex(), 20);
    EXPECT_EQ(wherey(), 5);
}

TEST_F(Console, LineOperationsStayInsideTheWindow)
{
    // Eight digits per row leave two columns visible on either side of the window, where any spill
    // would show.
    for (int r = 1; r <= 6; r++) {
        gotoxy(1, r);
        cprintf("%d%d%d%d%d%d%d%d", r, r, r, r, r, r, r, r);
    }
    window(3, 2, 6, 5);          // columns 3-6 of rows 2-5
    textattr(0x30);
    gotoxy(2, 1);
    // Window column 2 is screen column 4, so only columns 4 to 6 are blanked.
    clreol();
    EXPECT_EQ(screen_text(1, 2, 8), "222   22");
    EXPECT_EQ(screen_attr(4, 2), 0x30);
    EXPECT_EQ(screen_attr(7, 2), 0x07);
    gotoxy(1, 2);                // screen row 3
    // The window parts of rows 4 and 5 move up one, and a blank part enters at row 5.
    delline();
    EXPECT_EQ(screen_text(1, 3, 8), "33444433");
    EXPECT_EQ(screen_text(1, 4, 8), "44555544");
    EXPECT_EQ(screen_text(1, 5, 8), "55    55");
    EXPECT_EQ(screen_text(1, 6, 8), "66666666");
    gotoxy(1, 1);
    // Everything in the window moves down one; the blank part that delline left on row 5 drops
    // out.
    insline();
    EXPECT_EQ(screen_text(1, 2, 8), "22    22");
    EXPECT_EQ(screen_text(1, 3, 8), "332   33");   // row 2's window part moved down
    EXPECT_EQ(screen_text(1, 4, 8), "44444444");
    EXPECT_EQ(screen_text(1, 5, 8), "55555555");
    EXPECT_EQ(screen_text(1, 1, 8), "11111111");
    clrscr();
    EXPECT_EQ(screen_text(1, 3, 8), "33    33");
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 1);
}

TEST_F(Console, GettextPuttextRoundTrip)
{
    textattr(0x1F);
    gotoxy(10, 10);
    cputs("hello");
    gotoxy(10, 11);
    textattr(0xCE);
    cputs("world");
    // Two rows of five cells, each a character byte followed by its attribute, so the second row
    // starts at byte 10.
    unsigned char buf[2 * 5 * 2];
    ASSERT_EQ(gettext(10, 10, 14, 11, buf), 1);
    EXPECT_EQ(buf[0], 'h');
    EXPECT_EQ(buf[1], 0x1F);
    EXPECT_EQ(buf[10], 'w');
    EXPECT_EQ(buf[11], 0xCE);
    window(30, 5, 40, 8);        // absolute coordinates, whatever the window
    ASSERT_EQ(puttext(1, 1, 5, 2, buf), 1);
    EXPECT_EQ(screen_text(1, 1, 5), "hello");
    EXPECT_EQ(screen_text(1, 2, 5), "world");
    EXPECT_EQ(screen_attr(3, 2), 0xCE);
    EXPECT_EQ(gettext(0, 1, 5, 2, buf), 0);
    EXPECT_EQ(puttext(78, 1, 81, 1, buf), 0);
    EXPECT_EQ(puttext(5, 2, 4, 2, buf), 0);

    static unsigned char whole[VPC_ROWS * VPC_COLS * 2];
    ASSERT_EQ(gettext(1, 1, 80, 25, whole), 1);
    clrscr();
    ASSERT_EQ(puttext(1, 1, 80, 25, whole), 1);
    EXPECT_EQ(screen_text(10, 11, 5), "world");
}

TEST_F(Console, AttributeOperations)
{
    textattr(0x5A);
    // 0x8E carries blink (0x80) and foreground 0xE; with background 5 kept from 0x5A this gives
    // 0xDE. The next call has no blink bit and so clears it.
    textcolor(0x8E);             // foreground and blink; the background stays
    EXPECT_EQ(current_attr(), 0xDE);
    textcolor(2);
    EXPECT_EQ(current_attr(), 0x52);
    textbackground(1);
    EXPECT_EQ(current_attr(), 0x12);
    // Only the low three bits count: 0x0C becomes 4, and bit 3 must not leak into the blink bit.
    textbackground(0x0C);        // backgrounds are 0-7
    EXPECT_EQ(current_attr(), 0x42);
}

TEST_F(Console, TextmodeResetsTheScreen)
{
    window(5, 5, 10, 10);
    textattr(0x4E);
    cputs("xyz");
    union REGS r;
    r.x.ax = 0x1000;
    r.h.bl = 6;
    r.h.bh = 6;
    // BIOS video function 10h, subfunction 0, sets palette register BL to BH. Changing register 6
    // first makes the reload by textmode visible.
    int86(0x10, &r, &r);
    textmode(C80);
    text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.winleft, 1);
    EXPECT_EQ(ti.wintop, 1);
    EXPECT_EQ(ti.winright, 80);
    EXPECT_EQ(ti.winbottom, 25);
    EXPECT_EQ(ti.attribute, 0x07);
    EXPECT_EQ(ti.curx, 1);
    EXPECT_EQ(ti.cury, 1);
    EXPECT_EQ(screen_text(5, 5, 3), "   ");
    EXPECT_EQ(screen_attr(5, 5), 0x07);
    EXPECT_EQ(vpc_palette(6), 0x14);   // a mode set loads the default palette
    // The BIOS data area keeps the current video mode at 40:49; 3 is 80x25 colour text.
    EXPECT_EQ(peekb(0x40, 0x49), 3);
}

TEST_F(Console, CprintfIsBounded)
{
    std::string big(3000, 'q');
    window(1, 1, 80, 25);
    _wscroll = 0;
    int n = cprintf("%s", big.c_str());
    EXPECT_EQ(n, 1023);
    int col, row;
    cursor_at(&col, &row);
    // 1023 characters fill 12 rows of 80 and 63 cells more, so the cursor stands at row 13, column
    // 64.
    EXPECT_EQ((row - 1) * 80 + col - 1, 1023);
    EXPECT_EQ(cprintf("%d-%s", 42, "x"), 4);
}

TEST_F(Console, ScreenReadSide)
{
    // Generations are compared only for being different, so the test does not depend on how far
    // one step advances.
    unsigned g0 = vpc_screen_generation();
    gotoxy(2, 2);
    EXPECT_NE(vpc_screen_generation(), g0);   // the cursor moved
    unsigned g1 = vpc_screen_generation();
    putch('A');
    EXPECT_NE(vpc_screen_generation(), g1);
    // The raw array is zero-based and row by row: column 2 of row 2 is index 81.
    EXPECT_EQ(vpc_cells()[1 * VPC_COLS + 1].ch, 'A');
    EXPECT_EQ(vpc_cell(2, 2).ch, 'A');
    EXPECT_EQ(vpc_cell(0, 2).ch, ' ');        // off the screen: a blank
    std::string all = vpc_screen_utf8();
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 25);
    // Row 1 is 80 blanks and a newline, so row 2 starts at offset 81.
    EXPECT_EQ(all.substr(81, 3), " A ");

    // Every byte has a glyph of its own: 256 distinct characters, one code point each.
    std::set<std::string> seen;
    for (int c = 0; c < 256; c++) {
        std::string u = vpc_cp437_utf8(static_cast<unsigned char>(c));
        ASSERT_FALSE(u.empty()) << c;
        int lead = static_cast<unsigned char>(u[0]);
        // The lead byte tells a UTF-8 character's length; equality with the string's size shows
        // there is just one code point.
        size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        EXPECT_EQ(u.size(), len) << c;
        seen.insert(u);
    }
    EXPECT_EQ(seen.size(), 255u);              // 0x00 and 0x20 are both a blank
    EXPECT_STREQ(vpc_cp437_utf8(0xCD), "═");
    // 0xFA and 0xF9 look alike but must map to different characters, or the count of distinct
    // glyphs would drop.
    EXPECT_STREQ(vpc_cp437_utf8(0xFA), "·");
    EXPECT_STREQ(vpc_cp437_utf8(0xF9), "∙");
    EXPECT_STREQ(vpc_cp437_utf8(0xE6), "µ");
    EXPECT_STREQ(vpc_cp437_utf8(0x9E), "₧");
}
