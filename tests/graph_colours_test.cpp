// Colour schemes, colour switches, adapter selection and the mapping of clicks to points.
#include <gtest/gtest.h>
#include <array>
#include "control/zavik.h"
#include "display/graph.h"
#include "display/statline.h"
#include "display/video.h"
#include "board/board.h"
#include "harness.h"

using Eight = std::array<int, 8>;

// Copies the table by value, so EXPECT_EQ compares contents rather than addresses and a snapshot
// taken before a switch survives it. The pointer must have eight readable ints.
static Eight eight(const int *v) { return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]}; }

// No display is opened here: selecting an adapter only records its settings, and each case must
// overwrite all of those the previous one left.
TEST(Adapters, SelectionRecordsDriverGeometryAndDisplay)
{
    struct Case {
        void (*select)(void);
        std::array<int, 4> vd;
        int rx, ry, try_, trows, disp;
    } cases[] = {
        {set_ega_mode, {3, 1, 640, 350}, 8, 13, 12, 22, 2},
        {set_vga_mode, {9, 2, 640, 480}, 8, 17, 12, 33, 3},
        {set_8514_mode, {6, 0, 640, 480}, 8, 17, 12, 33, 5},
        {set_herc_mode, {7, 0, 720, 348}, 9, 14, 12, 23, 6},
    };
    for (const Case &c : cases) {
        c.select();
        EXPECT_EQ((std::array<int, 4>{vd_set[0], vd_set[1], vd_set[2], vd_set[3]}), c.vd);
        EXPECT_EQ(res_x, c.rx);
        EXPECT_EQ(res_y, c.ry);
        EXPECT_EQ(text_res_y, c.try_);
        EXPECT_EQ(text_rows, c.trows);
        EXPECT_EQ(board_disp_mode, c.disp);
    }
}

TEST(Clicks, TextModeCellsMapToIntersections)
{
    // Set by hand because no board is put up; get_x and get_y choose cells or pixels by this mode.
    d_mode = 1;
    // Intersection x is on screen column 2x + 5, the blank right of it counts as x too.
    const int cols[][2] = {{5, 0}, {6, 0}, {7, 1}, {41, 18}, {42, 18}, {4, -1}, {3, -1},
                           {2, -1}, {1, -2}, {43, 19}};
    // Results are not clamped: 43 gives 19, one past the last line, so callers must check the
    // range. The -1 band is three columns wide: (c - 3) / 2 - 1 with C's truncation fits, since
    // column 2 gives 0 - 1 = -1, where rounding (2 - 5) / 2 down would give -2.
    for (auto &c : cols)
        EXPECT_EQ(get_x(c[0]), c[1]) << "column " << c[0];
    const int rows[][2] = {{5, 0}, {23, 18}, {4, -1}, {24, 19}};
    for (auto &r : rows)
        EXPECT_EQ(get_y(r[0]), r[1]) << "row " << r[0];
}

TEST(Clicks, GraphicsPixelsMapToNearestIntersection)
{
    d_mode = 2;
    set_vga_mode();
    // Column 0 is centred on pixel 36 and owns 29 to 44.
    const int xs[][2] = {{36, 0}, {29, 0}, {44, 0}, {45, 1}, {28, -1}, {13, -1}, {12, -2},
                         {0, -2}, {324, 18}};
    // Points are two 8-pixel columns apart, so x is (pixel - 29) / 16 rounded down: 324 gives 295
    // / 16 = 18, and 12 gives -17 / 16 = -2.
    for (auto &c : xs)
        EXPECT_EQ(get_x(c[0]), c[1]) << "pixel x " << c[0];
    // VGA rows are 17 pixels; row y owns (y + 4) 17 to (y + 5) 17 - 1.
    const int ys[][2] = {{76, 0}, {68, 0}, {84, 0}, {85, 1}, {67, -1}, {374, 18}};
    for (auto &r : ys)
        EXPECT_EQ(get_y(r[0]), r[1]) << "pixel y " << r[0];

    // Hercules: 9-pixel columns (centre of column 0 at 40.5); 14-pixel rows, row 0 centred on
    // pixel 63 and owning 57 to 70.
    set_herc_mode();
    EXPECT_EQ(get_x(40), 0);
    EXPECT_EQ(get_x(58), 1);
    // These bands start one pixel after a multiple of 14, unlike VGA's: (y - 1) / 14 - 4 puts 56
    // at -1 and 57 at 0, while y / 14 - 4 would already put 56 on row 0.
    const int hy[][2] = {{63, 0}, {57, 0}, {70, 0}, {56, -1}, {71, 1}};
    for (auto &r : hy)
        EXPECT_EQ(get_y(r[0]), r[1]) << "Hercules pixel y " << r[0];
}

TEST(Colours, SchemesSetAllThreeTables)
{
    struct Case {
        int mode, multi;
        Eight txt, gra;
        int term0, term2;
    } cases[] = {
        {0, 1, {0, 9, 4, 1, 8, 9, 9, 12}, {7, 15, 14, 15, 0, 0, 0, 1}, 0x17, 0x1F},
        {1, 1, {0, 12, 0, 0, 8, 9, 13, 15}, {14, 15, 7, 15, 0, 0, 0, 1}, 0x07, 0x01},
        {2, 1, {0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, -1, 1, 0, 0, 1, 0}, 0x07, 0x01},
        {0, 0, {0, 0, 0, 0, 0, 0, 0, 0}, {7, 15, 14, 15, 0, 0, 0, 1}, 0x17, 0x1F},
    };
    // Entry 2 of the graphics colours depends on this flag, so the expected 14 and -1 hold only
    // for a bright board.
    bright_board = 1;
    for (const Case &c : cases) {
        // An argument of 0 would flip the switch, so a case that wants it off has to pass -1.
        tog_multi_text(c.multi ? 1 : -1);
        color_set(c.mode);
        EXPECT_EQ(monochrome, c.mode);
        EXPECT_EQ(multi_text, c.multi) << "the switch is flipped back";
        EXPECT_EQ(eight(txt_cols), c.txt) << "mode " << c.mode;
        EXPECT_EQ(eight(gra_color), c.gra) << "mode " << c.mode;
        EXPECT_EQ(term_attr[0], c.term0);
        EXPECT_EQ(term_attr[2], c.term2);
        EXPECT_EQ(term_attr[8], 0x70);
        EXPECT_EQ(term_attr[15], 0xFF);
        struct text_info ti;
        gettextinfo(&ti);
        EXPECT_EQ(ti.attribute, c.term0) << "terminal mode takes the plain attribute";
    }
    // An unknown scheme keeps the graphics colours and takes the grey terminal row.
    color_set(0);
    // Scheme 0 goes first so that the colours to be kept are known; only the terminal row then
    // moves, from 0x17 to 0x07.
    color_set(5);
    EXPECT_EQ(eight(gra_color), (Eight{7, 15, 14, 15, 0, 0, 0, 1}));
    EXPECT_EQ(term_attr[0], 0x07);
}

TEST(Colours, GreyBackgroundOnlyInFullColour)
{
    color_set(0);
    // Forces grey on first, because the 0 calls below flip relative to the current state. Each
    // flip swaps 7 and 15 between entries 0 and 1.
    tog_gry_back(1);
    EXPECT_EQ(gra_color[0], 7);
    tog_gry_back(0);
    EXPECT_EQ(gra_color[0], 15);
    EXPECT_EQ(gra_color[1], 7);
    tog_gry_back(0);
    EXPECT_EQ(gra_color[0], 7);
    EXPECT_EQ(gra_color[1], 15);

    for (int mode : {1, 2}) {
        color_set(mode);
        Eight before = eight(gra_color);
        tog_gry_back(-1);
        tog_gry_back(0);
        EXPECT_EQ(eight(gra_color), before) << "mode " << mode;
    }
}

TEST(Colours, BoardColourWithoutBoardChangesOnlySettings)
{
    struct Case {
        int mode, how, bright, board;
    } cases[] = {
        {0, 1, 1, 14}, {0, -1, 0, 6}, {2, 1, 1, -1}, {2, -1, 0, 1}, {1, 1, 1, 7}, {1, -1, 0, 7},
    };
    // With no board up, the switches have nothing to redraw and only the settings can be checked.
    // In scheme 1 the flag still changes, though the board colour stays 7.
    boardon = 0;
    d_mode = 1;
    for (const Case &c : cases) {
        color_set(c.mode);
        EXPECT_EQ(tog_brd_col(c.how), c.bright);
        EXPECT_EQ(bright_board, c.bright);
        EXPECT_EQ(gra_color[2], c.board) << "mode " << c.mode << " how " << c.how;
    }
    color_set(0);
    tog_brd_col(1);
    EXPECT_EQ(tog_brd_col(0), 0);
    EXPECT_EQ(tog_brd_col(0), 1);
    // This flip expects outlining to be off on entry; the -1 after it leaves it off again.
    EXPECT_EQ(tog_wht_out(0), 1);
    EXPECT_EQ(tog_wht_out(-1), 0);
}

TEST(Colours, MultiTextSwitch)
{
    // Full colour is needed here, since scheme 2 keeps the text colours at zero even with the
    // switch on.
    color_set(0);
    EXPECT_EQ(tog_multi_text(-1), 0);
    EXPECT_EQ(eight(txt_cols), (Eight{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(tog_multi_text(0), 1);
    EXPECT_EQ(eight(txt_cols), (Eight{0, 9, 4, 1, 8, 9, 9, 12}));
    EXPECT_EQ(tog_multi_text(1), 1);
    EXPECT_EQ(tog_multi_text(0), 0);
}

// Drawing to the screen needs the freshly reset machine that VpcTest provides.
class BoardColour : public VpcTest {};

TEST_F(BoardColour, WithTextBoardSetsPaletteAndRedraws)
{
    textmode(3);
    d_mode = 1;
    init_stat();
    initboard(19);
    boardon = 1;
    // gotoxy counts from the current window, so the full-screen window makes row 5 the board's top
    // line. The text then covers columns 1 to 7, including the "19" label and the A19 cell checked
    // below.
    window(1, 1, 80, 25);
    gotoxy(1, 5);
    cputs("garbage");
    struct Case {
        int how, bright, palette;
    } cases[] = {{-1, 0, 0x14}, {1, 1, 6}, {0, 0, 0x14}};
    for (const Case &c : cases) {
        EXPECT_EQ(tog_brd_col(c.how), c.bright);
        // A palette change recolours the screen without touching any cell, so the redraw has to be
        // proved separately by the text checks that follow.
        EXPECT_EQ(vpc_palette(6), c.palette);
        EXPECT_EQ(screen_text(2, 5, 2), "19") << "the board is drawn again";
        EXPECT_EQ(vpc_cell(5, 5).ch, 0xF9);
        EXPECT_EQ(screen_text(1, 1, 8), " No game");
        EXPECT_EQ(screen_text(47, 24, 1), "_");
    }
}
