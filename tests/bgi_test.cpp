// The graphics library of the virtual PC: its page, drawing, images, text and what presenters
// read of it.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "harness.h"
#include "platform/dos.h"
#include "platform/graphics.h"

namespace {

// Fixture with a pixel monitor attached, without which initgraph detects no adapter. The helpers
// read the page back through vpc_graphics_pixel, so the tests judge drawn pixels and not the
// library's own state.
class Bgi : public VpcTest {
protected:
    void SetUp() override
    {
        VpcTest::SetUp();
        vpc_pixel_monitor(true);
    }
    // Opens the display; false (with the test failed) when it does not open.
    static bool open(int driver, int mode)
    {
        // initgraph writes through both pointers, so it gets the by-value parameters and the
        // caller's constants stay untouched. The result is kept in r because reading graphresult
        // clears it.
        initgraph(&driver, &mode, "");
        int r = graphresult();
        EXPECT_EQ(r, grOk);
        return r == grOk;
    }
    // Gives the colour number of a pixel, or -1 for a position off the page.
    static int px(int x, int y) { return vpc_graphics_pixel(x, y); }
    // The rows of the page from (x, y), w by h, as digits of the colour numbers ('.' for 0).
    static std::vector<std::string> picture(int x, int y, int w, int h)
    {
        std::vector<std::string> rows;
        for (int j = y; j < y + h; j++) {
            std::string r;
            for (int i = x; i < x + w; i++) {
                // Colours 10 to 15 become "a" to "f", so white is "f". A position off the page
                // gives -1 and comes out as "/", which matches no expected picture.
                int v = px(i, j);
                r += v == 0 ? '.' : v < 10 ? char('0' + v) : char('a' + v - 10);
            }
            rows.push_back(r);
        }
        return rows;
    }
    // The box around every pixel of colour c.
    static void extent(int c, int *x0, int *y0, int *x1, int *y1)
    {
        // The results go through pointers because ASSERT_TRUE needs a function returning void. If
        // no pixel has the colour, the minimums stay at 100000 and the maximums at -1, so the
        // callers' comparisons fail.
        int w, h;
        ASSERT_TRUE(vpc_graphics(&w, &h));
        *x0 = *y0 = 100000;
        *x1 = *y1 = -1;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (px(x, y) == c) {
                    *x0 = std::min(*x0, x);
                    *y0 = std::min(*y0, y);
                    *x1 = std::max(*x1, x);
                    *y1 = std::max(*y1, y);
                }
    }
};

}  // namespace

// A plain test without the fixture, so that no pixel monitor is switched on after vpc_reset.
TEST(BgiWithoutPixels, NoAdapterIsDetected)
{
    vpc_reset();
    const int drivers[][2] = {{EGA, EGAHI}, {VGA, VGAHI}, {IBM8514, IBM8514LO},
                              {HERCMONO, HERCMONOHI}};
    for (const auto &d : drivers) {
        // Fresh copies are needed for each round because a failed initgraph overwrites the driver
        // number with the error code.
        int driver = d[0], mode = d[1];
        initgraph(&driver, &mode, "");
        EXPECT_EQ(driver, grNotDetected);
        EXPECT_EQ(graphresult(), grNotDetected);
        EXPECT_EQ(graphresult(), grOk);   // reading the result clears it
        int w, h;
        EXPECT_FALSE(vpc_graphics(&w, &h));
        // closegraph is called here with no page open, as a caller may do after a failed
        // initgraph.
        closegraph();
    }
}

// The DETECT row expects the same page as VGA. Each round ends with closegraph, so the next
// adapter starts from text mode again.
TEST_F(Bgi, EachAdapterOpensItsPage)
{
    struct Case {
        int driver, mode, w, h, maxcolor;
        unsigned char biosmode;
    } cases[] = {
        {EGA, EGAHI, 640, 350, 15, 0x10},
        {VGA, VGAHI, 640, 480, 15, 0x12},
        {IBM8514, IBM8514LO, 640, 480, 15, 0x12},
        {HERCMONO, HERCMONOHI, 720, 348, 1, 3},   // the Hercules card has no BIOS mode
        {DETECT, 0, 640, 480, 15, 0x12},
    };
    for (const Case &c : cases) {
        // Function 10h, subfunction 0 of the video BIOS sets one palette register: BL is its
        // number and BH its value. Register 6 is moved off its default of 0x14, so the check after
        // initgraph shows that the mode set restored it.
        union REGS r = {};
        r.x.ax = 0x1000;
        r.h.bl = 6;
        r.h.bh = 6;
        int86(0x10, &r, &r);   // a palette the mode set puts back
        int driver = c.driver, mode = c.mode;
        initgraph(&driver, &mode, "/nowhere");   // no driver file is looked for
        ASSERT_EQ(graphresult(), grOk) << c.driver;
        int w, h;
        ASSERT_TRUE(vpc_graphics(&w, &h));
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(getmaxx(), c.w - 1);
        EXPECT_EQ(getmaxy(), c.h - 1);
        EXPECT_EQ(getmaxcolor(), c.maxcolor);
        EXPECT_EQ(getcolor(), c.maxcolor);
        // The byte at 40:49 is where the BIOS keeps the current video mode. For Hercules it still
        // reads 3, the text mode.
        EXPECT_EQ(peekb(0x40, 0x49), c.biosmode);
        EXPECT_EQ(vpc_palette(6), 0x14) << "the default palette";
        EXPECT_EQ(px(0, 0), 0);
        // Columns run from 0 to w - 1, so column w is the first one off the page.
        EXPECT_EQ(px(c.w, 0), -1);
        closegraph();
        EXPECT_FALSE(vpc_graphics(&w, &h));
        EXPECT_EQ(peekb(0x40, 0x49), 3) << "the text mode comes back";
    }
}

// CGA and mode 0 are real BGI choices that this library refuses, while 42 is no driver at all. The
// error code arrives both in the driver variable and from graphresult.
TEST_F(Bgi, UnknownDriversAndModesFail)
{
    const int cases[][3] = {{CGA, 0, grInvalidDriver}, {42, 0, grInvalidDriver},
                            {VGA, 0, grInvalidMode}, {EGA, 0, grInvalidMode}};
    for (const auto &c : cases) {
        int driver = c[0], mode = c[1];
        initgraph(&driver, &mode, "");
        EXPECT_EQ(driver, c[2]);
        EXPECT_EQ(graphresult(), c[2]);
        int w, h;
        EXPECT_FALSE(vpc_graphics(&w, &h));
    }
}

// Both end points belong to a shape: the bar from 2 to 5 is four pixels wide, and the line from 0
// to 3 lights four.
TEST_F(Bgi, BarsLinesAndRectanglesIncludeTheirEnds)
{
    ASSERT_TRUE(open(VGA, VGAHI));
    setfillstyle(SOLID_FILL, 4);
    bar(5, 3, 2, 1);   // corners in any order
    setcolor(2);
    line(0, 6, 3, 6);
    line(7, 0, 7, 3);
    setcolor(1);
    rectangle(0, 8, 4, 10);
    EXPECT_EQ(picture(0, 0, 8, 11), (std::vector<std::string>{
                                        ".......2",
                                        "..4444.2",
                                        "..4444.2",
                                        "..4444.2",
                                        "........",
                                        "........",
                                        "2222....",
                                        "........",
                                        "11111...",
                                        "1...1...",
                                        "11111...",
                                    }));
    // Off the page nothing is drawn, and nothing goes wrong.
    bar(-10, -10, 1, 1);
    // The line falls 15 rows over 705 columns and passes the bottom row, 479, near column 440.
    // Pixel (639, 479) therefore stays dark; moving the end point to the page corner instead of
    // clipping would light it.
    line(-5, 470, 700, 485);
    EXPECT_EQ(px(0, 0), 4);
    EXPECT_EQ(px(639, 479), 0);
}

TEST_F(Bgi, PatternsAreFixedToThePage)
{
    ASSERT_TRUE(open(VGA, VGAHI));
    // 0xDD does not fit a signed char, so it needs the cast inside the braces. 0x77 is 01110111
    // and leaves columns 0 and 4 dark; 0xDD is 11011101 and leaves 2 and 6 dark.
    const char pattern[8] = {0x77, (char)0xDD, 0x77, (char)0xDD, 0x77, (char)0xDD, 0x77,
                             (char)0xDD};
    setfillpattern(pattern, getmaxcolor());
    bar(1, 0, 8, 1);
    // Bit 7 of each row is pixel column 0 of the page, whatever the bar's own left edge.
    EXPECT_EQ(picture(0, 0, 9, 2), (std::vector<std::string>{".fff.fff.", ".f.fff.ff"}));
    // An empty fill paints the background colour and ignores the 9 given, so it wipes the pattern
    // drawn before.
    setfillstyle(EMPTY_FILL, 9);
    bar(0, 0, 8, 0);
    EXPECT_EQ(picture(0, 0, 9, 1), (std::vector<std::string>{"........."}));
    setfillstyle(7, 9);   // a hatched pattern: not part of this library
    EXPECT_EQ(graphresult(), grError);
}

// The centre pixel counts once, so a radius of 7 spans 100 - 7 to 100 + 7, 15 pixels. With a
// radius of 0 the ellipse shrinks to a straight line, which must still reach both ends.
TEST_F(Bgi, EllipsesAreTwiceTheirRadiiAndOne)
{
    ASSERT_TRUE(open(VGA, VGAHI));
    const int radii[][2] = {{7, 7}, {7, 5}, {1, 1}, {5, 0}, {0, 3}};
    for (const auto &r : radii) {
        // extent searches the whole page, so pixels left from the previous ellipse would widen the
        // box.
        cleardevice();
        setcolor(3);
        setfillstyle(SOLID_FILL, 3);
        fillellipse(100, 100, r[0], r[1]);
        int x0, y0, x1, y1;
        extent(3, &x0, &y0, &x1, &y1);
        EXPECT_EQ(x0, 100 - r[0]) << r[0] << "x" << r[1];
        EXPECT_EQ(x1, 100 + r[0]);
        EXPECT_EQ(y0, 100 - r[1]);
        EXPECT_EQ(y1, 100 + r[1]);
    }
    // A filled ellipse has no holes; its rim is drawn in the drawing colour.
    cleardevice();
    setcolor(1);
    setfillstyle(SOLID_FILL, 2);
    // Radius 1 is the smallest case with an inside: four rim pixels in colour 1 around a single
    // filled one in colour 2.
    fillellipse(50, 50, 1, 1);
    EXPECT_EQ(picture(49, 49, 3, 3), (std::vector<std::string>{".1.", "121", ".1."}));
    fillellipse(60, 60, 7, 7);
    EXPECT_EQ(px(60, 60), 2);
    EXPECT_EQ(px(60, 53), 1);
    EXPECT_EQ(px(67, 60), 1);
}

TEST_F(Bgi, ArcsRunCounterClockwiseFromThreeOClock)
{
    ASSERT_TRUE(open(VGA, VGAHI));
    setcolor(5);
    // Angles are in degrees and grow counter-clockwise on the screen, although y grows downwards.
    // From 0 to 180 the arc therefore passes over the top, from y = 100 up to 94.
    ellipse(100, 100, 0, 180, 10, 6);   // the upper half
    int x0, y0, x1, y1;
    extent(5, &x0, &y0, &x1, &y1);
    EXPECT_EQ(x0, 90);
    EXPECT_EQ(x1, 110);
    EXPECT_EQ(y0, 94);
    EXPECT_EQ(y1, 100);
    cleardevice();
    // 270 degrees is straight down, so this arc has its lowest point at 100 + 4 = 104 and ends on
    // either side of the centre, still below it.
    ellipse(100, 100, 225, 325, 5, 4);   // a smile: below the centre only
    extent(5, &x0, &y0, &x1, &y1);
    EXPECT_GT(y0, 100);
    EXPECT_EQ(y1, 104);
    EXPECT_LT(x0, 100);
    EXPECT_GT(x1, 100);
    cleardevice();
    ellipse(100, 100, 0, 360, 3, 3);
    EXPECT_EQ(px(100, 100), 0) << "an arc is not filled";
    EXPECT_EQ(px(103, 100), 5);
    EXPECT_EQ(px(97, 100), 5);
}

TEST_F(Bgi, ImagesCopyAndCombine)
{
    ASSERT_TRUE(open(VGA, VGAHI));
    // Both corners are included, so 10 to 16 is 7 pixels each way: 49 bytes, one for each pixel,
    // and 4 more.
    EXPECT_EQ(imagesize(10, 10, 16, 16), 4u + 49u);
    setcolor(15);
    rectangle(10, 10, 16, 16);
    std::vector<unsigned char> img(imagesize(10, 10, 16, 16));
    getimage(10, 10, 16, 16, img.data());
    cleardevice();
    setfillstyle(SOLID_FILL, 6);
    bar(0, 0, 30, 30);
    // Exclusive-or twice gives back what was there.
    putimage(5, 5, img.data(), XOR_PUT);
    // The image is a white frame with a black inside. On the frame 6 ^ 15 gives 9; inside,
    // exclusive-or with 0 leaves the 6 as it was.
    EXPECT_EQ(px(5, 5), 6 ^ 15);
    EXPECT_EQ(px(8, 8), 6);
    EXPECT_EQ(px(11, 11), 6 ^ 15);
    putimage(5, 5, img.data(), XOR_PUT);
    EXPECT_EQ(px(5, 5), 6);
    EXPECT_EQ(px(11, 11), 6);
    putimage(5, 5, img.data(), COPY_PUT);
    // COPY_PUT also writes the black pixels, so the inside turns from 6 to 0. NOT_PUT then stores
    // the complement of the image: 15 becomes 0 and 0 becomes 15.
    EXPECT_EQ(px(5, 5), 15);
    EXPECT_EQ(px(8, 8), 0);
    putimage(5, 5, img.data(), NOT_PUT);
    EXPECT_EQ(px(5, 5), 0);
    EXPECT_EQ(px(8, 8), 15);
    // Partly off the page: the part on it.
    putimage(636, 476, img.data(), COPY_PUT);
    // Four columns and four rows of the image fit at the corner. Pixel (639, 479) is image pixel
    // (3, 3), inside the frame and so black.
    EXPECT_EQ(px(636, 476), 15);
    EXPECT_EQ(px(639, 479), 0);
}

// The page stores just 0 or 1: colours 6 and 15 both read back as 1, which is shown as white.
TEST_F(Bgi, HerculesLightsAnyColourButBlack)
{
    ASSERT_TRUE(open(HERCMONO, HERCMONOHI));
    putpixel(0, 0, 6);
    putpixel(1, 0, 0);
    putpixel(2, 0, 15);
    EXPECT_EQ(picture(0, 0, 3, 1), (std::vector<std::string>{"1.1"}));
    EXPECT_EQ(vpc_graphics_rgb(1), 0xFFFFFFu);
    EXPECT_EQ(vpc_graphics_rgb(0), 0u);
}

TEST_F(Bgi, ColoursGoThroughThePaletteRegisters)
{
    ASSERT_TRUE(open(EGA, EGAHI));
    // An EGA register holds two bits for each of red, green and blue, worth AA and 55. The default
    // 0x14 sets the strong red bit and the weak green one, giving AA5500; 0x3F sets all six and
    // gives white.
    EXPECT_EQ(vpc_graphics_rgb(6), 0xAA5500u);
    EXPECT_EQ(vpc_graphics_rgb(14), 0xFFFF55u);
    union REGS r = {};
    r.x.ax = 0x1000;
    r.h.bl = 6;
    r.h.bh = 0x3F;
    int86(0x10, &r, &r);
    EXPECT_EQ(vpc_graphics_rgb(6), 0xFFFFFFu);
}

TEST_F(Bgi, TextIsJustifiedAroundThePosition)
{
    ASSERT_TRUE(open(VGA, VGAHI));
    struct Case {
        int h, v;
        int x0, y0;   // where the text box starts for the position (100, 100)
    } cases[] = {
        {LEFT_TEXT, TOP_TEXT, 100, 100},     {CENTER_TEXT, TOP_TEXT, 92, 100},
        {RIGHT_TEXT, TOP_TEXT, 84, 100},     {LEFT_TEXT, BOTTOM_TEXT, 100, 92},
        {LEFT_TEXT, CENTER_TEXT, 100, 96},   {RIGHT_TEXT, BOTTOM_TEXT, 84, 92},
    };
    // The two characters make a box 16 pixels wide and 8 high. Centring starts it at 100 - 8 = 92,
    // right justification at 100 - 16 = 84, and vertical centring at 100 - 4 = 96.
    for (const Case &c : cases) {
        cleardevice();
        settextjustify(c.h, c.v);
        setcolor(9);
        outtextxy(100, 100, "\xDB\xDB");   // two full blocks: the box, every pixel lit
        int x0, y0, x1, y1;
        extent(9, &x0, &y0, &x1, &y1);
        EXPECT_EQ(x0, c.x0) << c.h << "," << c.v;
        EXPECT_EQ(y0, c.y0) << c.h << "," << c.v;
        EXPECT_EQ(x1 - x0, 15);
        EXPECT_EQ(y1 - y0, 7);
    }
    // 7 is no justification value; the call is refused and reported through graphresult.
    settextjustify(7, 0);
    EXPECT_EQ(graphresult(), grError);
}

TEST_F(Bgi, OuttextMovesOnOnlyLeftJustifiedAndHorizontal)
{
    ASSERT_TRUE(open(VGA, VGAHI));
    // Three characters of 8 pixels move the position from 10 to 34. At size 2 they are 48 wide and
    // move it to 82; centred or vertical text leaves it where it is.
    moveto(10, 20);
    outtext("abc");
    EXPECT_EQ(getx(), 34);
    EXPECT_EQ(gety(), 20);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtext("abc");
    EXPECT_EQ(getx(), 34);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    EXPECT_EQ(textwidth("abc"), 48);
    EXPECT_EQ(textheight("abc"), 16);
    outtext("abc");
    EXPECT_EQ(getx(), 82);
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    outtext("abc");
    EXPECT_EQ(getx(), 82);
    settextstyle(3, HORIZ_DIR, 1);   // a stroked font
    EXPECT_EQ(graphresult(), grFontNotFound);
    struct textsettingstype ts;
    // A refused style changes nothing, not even the direction that was passed with it: the
    // vertical setting from before is still in force.
    gettextsettings(&ts);
    EXPECT_EQ(ts.font, DEFAULT_FONT);
    EXPECT_EQ(ts.direction, VERT_DIR);
}

TEST_F(Bgi, VerticalTextReadsUpwards)
{
    ASSERT_TRUE(open(VGA, VGAHI));
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    setcolor(9);
    outtextxy(50, 50, "\xDB\xDC");   // a full block, then a lower half block
    // The first character at the bottom; the lower half of a glyph turns to its right half.
    int x0, y0, x1, y1;
    // Two characters stacked give a box 8 wide and 16 high. The full block fills rows 58 to 65;
    // above it the half block lights just columns 54 to 57, so (50, 52) is dark and (57, 52) is
    // lit.
    extent(9, &x0, &y0, &x1, &y1);
    EXPECT_EQ(x0, 50);
    EXPECT_EQ(x1, 57);
    EXPECT_EQ(y0, 50);
    EXPECT_EQ(y1, 65);
    EXPECT_EQ(px(50, 60), 9);
    EXPECT_EQ(px(50, 52), 0);
    EXPECT_EQ(px(57, 52), 9);
}

TEST_F(Bgi, TheTextViewHoldsWhatCanBeRead)
{
    ASSERT_TRUE(open(VGA, VGAHI));
    setcolor(15);
    outtextxy(8, 0, "Board");
    outtextxy(8 * 40, 0, "VGA");
    outtextxy(0, 20, "row two");
    // Text columns are 8 pixels wide: x = 8 is column 1 and x = 320 column 40, which leaves 34
    // blanks after "Board". Rows without text give no line, so the text at y = 20 follows at once.
    EXPECT_EQ(vpc_graphics_text(), " Board" + std::string(34, ' ') + "VGA\nrow two\n");
    // Painted over, or drawn again in the colour under it, it cannot be read any more.
    setfillstyle(SOLID_FILL, 0);
    bar(0, 20, 100, 30);
    setfillstyle(SOLID_FILL, 4);
    bar(320, 0, 350, 8);
    setcolor(4);
    outtextxy(8 * 40, 0, "VGA");
    EXPECT_EQ(vpc_graphics_text(), " Board\n");
    // A text drawn at the same place replaces the one before.
    setcolor(15);
    // "Go" is shorter than "Board", so this shows that the whole earlier text is dropped and no
    // "ard" is left behind.
    outtextxy(8, 0, "Go");
    EXPECT_EQ(vpc_graphics_text(), " Go\n");
    closegraph();
    EXPECT_EQ(vpc_graphics_text(), "");
}

TEST_F(Bgi, ChangesAreToldOnceByTiles)
{
    ASSERT_TRUE(open(VGA, VGAHI));
    std::vector<VpcRect> changes;
    vpc_graphics_changes(&changes);
    // The page is watched in tiles of 16 by 16 pixels, and changed neighbours in a row are joined
    // into one run: 480 / 16 = 30 runs, each 640 wide. Reading the list empties it.
    ASSERT_EQ(changes.size(), 30u) << "the whole page after the mode set, a run for each row";
    EXPECT_EQ(changes[0].w, 640);
    vpc_graphics_changes(&changes);
    EXPECT_TRUE(changes.empty());
    putpixel(20, 40, 3);
    putpixel(50, 40, 3);
    vpc_graphics_changes(&changes);
    // Pixel (20, 40) lies in the tile at (16, 32) and (50, 40) in the one at (48, 32). The tile
    // between them did not change, so the two are not joined.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].x, 16);
    EXPECT_EQ(changes[0].y, 32);
    EXPECT_EQ(changes[0].w, 16);
    EXPECT_EQ(changes[1].x, 48);
    // The number is compared for a difference alone, so presenters may rely on it changing after a
    // drawing call but not on the size of the step.
    unsigned g = vpc_screen_generation();
    putpixel(0, 0, 1);
    EXPECT_NE(vpc_screen_generation(), g) << "presenters look again";
}
