// The graphics board on the page: stones, faces, empty points, star points, the cursor, the
// annotations at their cells, the server text, the colour schemes and what a move redraws.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include "boardfixture.h"
#include "display/graph.h"
#include "display/mouse.h"
#include "display/statline.h"
#include "display/video.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "tests/page.h"

using page::cx;
using page::cy;
using page::px;
using page::shows;
using page::shows_line;

namespace {

constexpr int BLACK = 0, WHITE = 15, YELLOW = 14, BROWN = 6;

class GraphBoard : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        vpc_pixel_monitor(true);
        textmode(3);
        init_stat();
        color_set(0);
        tog_multi_text(-1);
        tog_brd_col(1);
        tog_gry_back(1);
        faces = 0;
        outlining = 0;
        d_mode = 1;
    }
    void TearDown() override
    {
        if (asciiinit)
            down();
        BoardTest::TearDown();
    }
    // A board of `size` on the graphics display of the adapter.
    void up(void (*adapter)(void), int size)
    {
        adapter();
        initboard(size);
        boardon = 1;
        ASSERT_EQ(d_mode, 2);
    }
    // The pixels of colour c in the rectangle, as offsets from (x0, y0).
    static std::set<std::pair<int, int>> mask(int c, int x0, int y0, int x1, int y1)
    {
        std::set<std::pair<int, int>> m;
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                if (px(x, y) == c)
                    m.insert({x - x0, y - y0});
        return m;
    }
    // The board down again, the display closed.
    static void down() { clear_board_state(); }
};

}  // namespace

TEST_F(GraphBoard, StonesAreCentredOnTheirPoints)
{
    struct Case {
        void (*adapter)(void);
        int w, h;
    } cases[] = {{set_vga_mode, 15, 15}, {set_ega_mode, 15, 11}};
    for (const Case &c : cases) {
        up(c.adapter, 19);
        int white = gra_color[3], black = gra_color[4];
        drawStone(3, 3, 2);
        drawStone(15, 15, 1);
        int x = cx(3), y = cy(3);
        // Within the point's cell the white stone is all of the white.
        std::set<std::pair<int, int>> w =
            mask(white, x - res_x, y - res_y / 2, x + res_x, y + res_y / 2);
        int x0 = 100, y0 = 100, x1 = -1, y1 = -1;
        for (auto [dx, dy] : w) {
            x0 = std::min(x0, dx);
            y0 = std::min(y0, dy);
            x1 = std::max(x1, dx);
            y1 = std::max(y1, dy);
        }
        EXPECT_EQ(x1 - x0 + 1, c.w) << res_x << "x" << res_y;
        EXPECT_EQ(y1 - y0 + 1, c.h);
        EXPECT_EQ(x0 + x1, 2 * res_x) << "centred across";
        EXPECT_EQ(y0 + y1, 2 * (res_y / 2)) << "centred up and down";
        // The black stone is the same shape; the image's corners are the board's.
        int bx = cx(15) - (c.w - 1) / 2, by = cy(15) - (c.h - 1) / 2;
        int wx = x - (c.w - 1) / 2, wy = y - (c.h - 1) / 2;
        EXPECT_EQ(mask(black, bx, by, bx + c.w - 1, by + c.h - 1),
                  mask(white, wx, wy, wx + c.w - 1, wy + c.h - 1));
        EXPECT_NE(px(bx, by), black);
        down();
    }
}

TEST_F(GraphBoard, FacesMarkTheStones)
{
    // VGA: the eyes at R / 2 beside and S / 6 above the centre; a smile's lowest point four
    // rows below the centre, a frown's highest one row below it.
    struct Case {
        int faces, code;
        bool eyes, smile, frown;
    } cases[] = {
        {0, 1, false, false, false}, {1, 1, true, false, true}, {2, 1, true, true, false},
        {0, 2, false, false, false}, {1, 2, true, true, false}, {2, 2, true, false, true},
    };
    up(set_vga_mode, 19);
    for (const Case &c : cases) {
        faces = c.faces;
        drawStone(9, 9, c.code);
        int x = cx(9), y = cy(9);
        int mark = c.code == 1 ? WHITE : BLACK;
        std::string what = "faces " + std::to_string(c.faces) + " colour " + std::to_string(c.code);
        EXPECT_EQ(px(x - 4, y - 2) == mark, c.eyes) << what;
        EXPECT_EQ(px(x + 4, y - 2) == mark, c.eyes) << what;
        EXPECT_EQ(px(x, y + 4) == mark, c.smile) << what;
        EXPECT_EQ(px(x, y + 1) == mark, c.frown) << what;
    }
}

TEST_F(GraphBoard, EmptyPointsDrawLinesOnlyTowardsTheBoard)
{
    struct Case {
        int x, y;
        bool left, right, up, down;
    } cases[] = {
        {0, 0, false, true, false, true},    // A19
        {18, 18, true, false, true, false},  // T1
        {0, 9, false, true, true, true},     // A10
        {9, 0, true, true, false, true},     // K19
        {9, 9, true, true, true, true},      // K10
    };
    up(set_vga_mode, 19);
    for (const Case &c : cases) {
        drawStone(c.x, c.y, 1);
        drawStone(c.x, c.y, 0);   // taken: the empty point is drawn again
        int x = cx(c.x), y = cy(c.y);
        std::string at = std::string(1, xAxisChars[c.x]) + std::to_string(19 - c.y);
        EXPECT_EQ(px(x, y), BLACK) << at;
        for (int d = 1; d <= 7; d++) {
            EXPECT_EQ(px(x - d, y) == BLACK, c.left) << at << " left " << d;
            EXPECT_EQ(px(x + d, y) == BLACK, c.right) << at << " right " << d;
            EXPECT_EQ(px(x, y - d) == BLACK, c.up) << at << " up " << d;
            EXPECT_EQ(px(x, y + d) == BLACK, c.down) << at << " down " << d;
        }
        EXPECT_EQ(px(x - 2, y - 2), YELLOW) << at;
    }
}

TEST_F(GraphBoard, StarPointsHaveDots)
{
    auto dot = [](int x, int y) {
        return px(cx(x) + 1, cy(y) + 1) == BLACK && px(cx(x) - 1, cy(y) - 1) == BLACK &&
               px(cx(x) + 2, cy(y) + 2) == YELLOW;
    };
    up(set_vga_mode, 19);
    for (int a : {3, 9, 15})
        for (int b : {3, 9, 15})
            EXPECT_TRUE(dot(a, b)) << a << "," << b;
    EXPECT_FALSE(dot(4, 4));
    EXPECT_FALSE(dot(3, 4));
    // 9x9, first drawn: the four corner dots; the centre gets one when it is drawn again empty.
    down();
    up(set_vga_mode, 9);
    EXPECT_TRUE(dot(2, 2));
    EXPECT_TRUE(dot(6, 6));
    EXPECT_TRUE(dot(2, 6));
    EXPECT_FALSE(dot(4, 4));
    drawStone(4, 4, 1);
    drawStone(4, 4, 0);
    EXPECT_TRUE(dot(4, 4));
}

TEST_F(GraphBoard, TheCursorIsPutByExclusiveOr)
{
    up(set_vga_mode, 19);
    std::vector<unsigned char> before(vpc_graphics_pixels(), vpc_graphics_pixels() + 640 * 480);
    setcursor(3, 3);
    int x = cx(3), y = cy(3);
    EXPECT_EQ(px(x - 3, y - 3), YELLOW ^ 15);
    EXPECT_EQ(px(x + 3, y + 3), YELLOW ^ 15);
    EXPECT_EQ(px(x - 2, y - 2), YELLOW) << "an outline";
    EXPECT_EQ(px(x, y), BLACK) << "the point shows through";
    setcursor(3, 3);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), vpc_graphics_pixels()));
}

TEST_F(GraphBoard, AnnotationsAtTheirCells)
{
    up(set_vga_mode, 19);
    boardtitle("alice (3d*)", "bob (2k*)");
    showkomi(5.5);
    showhcap(3);
    displaygamenumber(7);
    highlight(8, 0, 12, 1, 125, 3, -5, -1);
    int16_t pris[2] = {4, 12};
    drawpris(pris);
    show_stat(0);
    // Each text in the view is at the character column of its cell.
    std::string view = vpc_graphics_text();
    EXPECT_TRUE(shows_line({{0, " No game"}, {25, "Board Display Mode:"}, {45, "VGA"},
                            {56, "Active Window:"}, {71, "Input"}}))
        << view;
    EXPECT_TRUE(shows_line({{0, "  7"}, {6, "Black: alice (3d*)"}, {25, "2:05 3"}, {42, "3"}}))
        << view;
    EXPECT_TRUE(shows_line({{4, "->"}, {6, "White: bob (2k*)"}, {23, "0:00"}, {40, "5.5"}}))
        << view;
    EXPECT_TRUE(shows_line({{0, "Black #12 at J19"}, {20, "Captured \x02: 4  \x01: 12  "}}))
        << view;
    // The mark on the stone, in the colour opposite to it, centred on J19.
    drawStone(8, 0, 1);
    highlight(8, 0, 12, 1, -1, -1, -1, -1);
    EXPECT_TRUE(shows_line({{1, "19"}, {20, "+"}, {42, "19"}})) << vpc_graphics_text();
    unhighlight(8, 0);
    EXPECT_FALSE(shows("->"));
    EXPECT_FALSE(shows("Black #12"));
}

TEST_F(GraphBoard, TitlesAndClocksStayInTheirFields)
{
    up(set_vga_mode, 19);
    boardtitle("averyveryverylongname (9p)", "b (1k)");
    highlight(3, 3, 2, 2, 100000, -1, 59, -1);
    // The title is cut at 22 characters, the clock at the komi column.
    std::string view = vpc_graphics_text();
    EXPECT_TRUE(shows_line({{4, "->"}, {6, "Black: averyveryverylongname "}, {36, "1666"}}))
        << view;
    EXPECT_TRUE(shows_line({{6, "White: b (1k)"}, {20, "0:59"}})) << view;
}

TEST_F(GraphBoard, TheServerTextWindowShowsThirtyFourLines)
{
    up(set_vga_mode, 19);
    char line[16];
    for (int i = 1; i <= 35; i++) {
        snprintf(line, sizeof line, "line %d\n", i);
        putstr(line, 0);
    }
    EXPECT_FALSE(shows("line 1\n"));
    EXPECT_TRUE(shows("line 2\n"));
    EXPECT_TRUE(shows("line 35\n"));
    // The command line and the prefix line below it.
    addcharline(1, 'x');
    addcharline(2, '_');
    showprefix("tell bob ");
    std::string view = vpc_graphics_text();
    EXPECT_NE(view.find(std::string(46, ' ') + "x_\n"), std::string::npos) << view;
    EXPECT_TRUE(shows("Prefix: tell bob")) << view;
    clrline();
    EXPECT_FALSE(shows("x_"));
    showprefix("");
    EXPECT_FALSE(shows("Prefix:"));
}

TEST_F(GraphBoard, AMoveRedrawsOnlyWhatItChanges)
{
    up(set_vga_mode, 19);
    const goref::Game g = goref::makegame(19, 60, 7);
    feed(g, 1, 59);
    std::vector<VpcRect> changes;
    vpc_graphics_changes(&changes);
    std::vector<unsigned char> before(vpc_graphics_pixels(), vpc_graphics_pixels() + 640 * 480);
    feed(g, 60, 60);
    const goref::Move &m = g.moves[59], &prev = g.moves[58];
    // What may change: the new stone's cell and those it captured, the previous move's mark,
    // the clocks and the arrow on the title rows, and the last-move line.
    auto allowed = [&](int x, int y) {
        auto near = [&](int bx, int by) {
            return std::abs(x - cx(bx)) <= res_x && std::abs(y - cy(by)) <= res_y / 2;
        };
        if (near(m.x, m.y) || near(prev.x, prev.y))
            return true;
        for (int bx = 0; bx < 19; bx++)
            for (int by = 0; by < 19; by++)
                if (g.positions[59][bx][by] != g.positions[60][bx][by] && near(bx, by))
                    return true;
        return y < 3 * res_y + 4 || (y >= 24 * res_y && y <= 25 * res_y);
    };
    int changed = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            if (before[(size_t)y * 640 + x] != vpc_graphics_pixels()[(size_t)y * 640 + x]) {
                changed++;
                EXPECT_TRUE(allowed(x, y)) << "pixel " << x << "," << y;
                if (!allowed(x, y))
                    return;
            }
    EXPECT_GT(changed, 0);
}

TEST_F(GraphBoard, ColourSchemesOnThePage)
{
    up(set_vga_mode, 19);
    makemove(3, 3, 1, 2, -1, -1, -1, -1);   // White at D16, marked with a black "+"
    const int sx = cx(3) + 5, sy = cy(3) + 3;   // on the stone, off its mark
    show_stat(0);
    const int bgx = 356, bgy = 200;      // between the row labels and the server text frame
    const int bdx = 30, bdy = 70;        // the board's surface, outside every point's lines
    EXPECT_EQ(px(bgx, bgy), 7);
    EXPECT_EQ(px(bdx, bdy), YELLOW);
    EXPECT_EQ(px(1, 1), 15) << "the status line";

    tog_gry_back(0);
    EXPECT_EQ(px(bgx, bgy), 15);
    EXPECT_EQ(px(1, 1), 7);
    tog_gry_back(0);
    EXPECT_EQ(px(bgx, bgy), 7);

    tog_brd_col(-1);
    EXPECT_EQ(px(bdx, bdy), BROWN);
    EXPECT_EQ(px(cx(3) - 7, cy(3) - 7), BROWN) << "the stones' corners are rebuilt";
    tog_brd_col(1);

    tog_wht_out(1);
    EXPECT_EQ(px(cx(3) + 7, cy(3)), BLACK) << "white stones outlined";
    EXPECT_EQ(px(sx, sy), WHITE);
    tog_wht_out(-1);
    EXPECT_EQ(px(cx(3) + 7, cy(3)), WHITE);

    color_set(1);
    EXPECT_EQ(px(bgx, bgy), 14);
    EXPECT_EQ(px(bdx, bdy), 7);

    color_set(2);
    EXPECT_EQ(px(bgx, bgy), 1);
    std::set<int> seen;
    for (int x = bdx; x < bdx + 4; x++)
        for (int y = bdy; y < bdy + 2; y++)
            seen.insert(px(x, y));
    EXPECT_EQ(seen, (std::set<int>{0, 15})) << "the pattern in the highest colour";
    EXPECT_EQ(px(sx, sy), 1) << "white stones in colour 1";
}

TEST_F(GraphBoard, HerculesPatchesTheVideoModeByte)
{
    color_set(2);
    up(set_herc_mode, 19);
    int w, h;
    ASSERT_TRUE(vpc_graphics(&w, &h));
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 348);
    EXPECT_EQ(peekb(0x40, 0x49), 6);
    // The mouse driver, reset on the display, counts the card's own pixels.
    mouse_call(4, 0, 715, 345);
    mouse_call(3, 0, 0, 0);
    EXPECT_EQ(globcx, 715);
    EXPECT_EQ(globdx, 345);
    showprefix("x");   // below the page: clipped away
    my_closegraph();
    EXPECT_NE(peekb(0x40, 0x49), 6);
    EXPECT_FALSE(vpc_graphics(&w, &h));
}

TEST_F(GraphBoard, SwitchingTheAdapterReopensTheDisplay)
{
    up(set_vga_mode, 19);
    makemove(3, 3, 1, 1, -1, -1, -1, -1);
    switch_ega_mode();
    int w, h;
    ASSERT_TRUE(vpc_graphics(&w, &h));
    EXPECT_EQ(h, 350);
    EXPECT_EQ(board_disp_mode, 2);
    EXPECT_EQ(px(cx(3) + 5, cy(3) + 3), BLACK) << "the board drawn again";
    EXPECT_TRUE(shows("Board Display Mode: EGA"));
    switch_vga_mode();
    ASSERT_TRUE(vpc_graphics(&w, &h));
    EXPECT_EQ(h, 480);
}

TEST_F(GraphBoard, StoneImagesThatCannotBeAllocatedAreDrawnInPlace)
{
    set_vga_mode();
    vpc_far_refuse(7);   // the cursor and the six stones
    initboard(19);
    boardon = 1;
    ASSERT_EQ(d_mode, 2);
    EXPECT_EQ(gra_curs, nullptr);
    EXPECT_EQ(black, nullptr);
    drawStone(3, 3, 2);
    EXPECT_EQ(px(cx(3), cy(3)), WHITE);
    EXPECT_EQ(px(cx(3) + 7, cy(3)), WHITE);
    setcursor(3, 3);   // no cursor image: nothing drawn
    EXPECT_EQ(px(cx(3) - 3, cy(3) - 3), WHITE);
}
