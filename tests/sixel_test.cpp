// The graphics page as sixel: the program's own board drawn on the page, encoded, decoded
// back into pixels by a small decoder and compared with the headless PNG dump of the same page,
// whole and as the tiles a move changes; each adapter's size and colours, and whole scales.
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>
#include "boardfixture.h"
#include "display/graph.h"
#include "display/statline.h"
#include "platform/conio.h"
#include "platform/graphics.h"
#include "platform/present/raster.h"
#include "platform/present/sixel.h"
#include "tests/picture.h"
#include "tests/tempdir.h"

namespace {

constexpr int SENTINEL = 0x123456;   // a colour no page has: pixels the picture leaves alone

uint32_t as_rgb(unsigned rgb, void *) { return rgb; }

class SixelPage : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        vpc_pixel_monitor(true);
        textmode(3);
        init_stat();
        color_set(0);
        tog_brd_col(1);
        faces = 0;
        d_mode = 1;
    }
    void TearDown() override
    {
        clear_board_state();
        BoardTest::TearDown();
    }
    // A 19x19 board on the adapter's page with the first `moves` of a game on it.
    void board(void (*adapter)(void), int moves)
    {
        adapter();
        initboard(19);
        boardon = 1;
        ASSERT_EQ(d_mode, 2);
        feed(game, 1, moves);
    }
    // The page as the headless dump shows it, each pixel scale x scale.
    Picture png(int scale)
    {
        std::string path = dir.file("page.png");
        EXPECT_TRUE(vpc_dump_png(path.c_str()));
        Picture one = read_png(path);
        Picture big = canvas(one.width * scale, one.height * scale, 0);
        for (unsigned y = 0; y < big.height; y++)
            for (unsigned x = 0; x < big.width; x++)
                big.px[y * big.width + x] = one.at(static_cast<int>(x) / scale,
                                                   static_cast<int>(y) / scale);
        return big;
    }
    // The sixel picture of the page's rects at scale.
    static std::string encode(const std::vector<VpcRect> &rects, int scale,
                              const unsigned char *shown = nullptr)
    {
        int w = 0, h = 0;
        vpc_graphics(&w, &h);
        uint32_t colours[16];
        raster_colours(colours, true, as_rgb, nullptr);
        std::string out;
        sixel_page(vpc_graphics_pixels(), w, h, rects.data(), rects.size(), colours, scale,
                   &out, shown);
        return out;
    }
    static std::vector<VpcRect> whole()
    {
        int w = 0, h = 0;
        vpc_graphics(&w, &h);
        return {VpcRect{0, 0, w, h}};
    }
    TempDir dir;
    const goref::Game game = goref::makegame(19, 40, 3);
};

}  // namespace

// The whole page of each adapter, at whole scales, decodes to the PNG dump's pixels.
TEST_F(SixelPage, TheWholePageDecodesToTheDump)
{
    struct Case {
        const char *name;
        void (*adapter)(void);
        int scale;
        bool two_colours;   // the picture defines black and white only
    };
    const Case cases[] = {
        {"VGA", set_vga_mode, 1, false},
        {"VGA at 2", set_vga_mode, 2, false},
        {"EGA", set_ega_mode, 1, false},
        {"Hercules", set_herc_mode, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        board(c.adapter, 30);
        std::string six = encode(whole(), c.scale);
        Picture want = png(c.scale);
        Picture got = canvas(want.width, want.height, SENTINEL);
        std::string why;
        ASSERT_EQ(sixel_decode(six, &got, &why), 1) << why;
        EXPECT_EQ(picture_diff(got, want), "");
        size_t defined = 0;
        for (size_t at = six.find(";2;"); at != std::string::npos; at = six.find(";2;", at + 1))
            defined++;
        if (c.two_colours) {
            EXPECT_EQ(defined, 2u) << "Hercules has two colours";
        } else {
            EXPECT_GT(defined, 2u) << "the board, the stones, the background";
        }
        clear_board_state();
    }
}

// After a move, only the tiles it drew, or of them only the pixels that differ from the page
// shown before: decoded over the picture before, they give the page after the move; every
// other pixel is left as the terminal showed it.
TEST_F(SixelPage, AMoveSendsItsTilesOnly)
{
    for (int scale : {1, 3})
        for (bool diff : {false, true}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << (diff ? ", differences" : ""));
            board(set_vga_mode, 30);
            std::vector<VpcRect> changes;
            vpc_graphics_changes(&changes);
            std::string full = encode(whole(), scale);
            Picture shown = png(scale);
            std::vector<unsigned char> before(vpc_graphics_pixels(),
                                              vpc_graphics_pixels() + 640 * 480);
            feed(game, 31, 31);
            vpc_graphics_changes(&changes);
            ASSERT_FALSE(changes.empty());
            std::string tiles = encode(changes, scale, diff ? before.data() : nullptr);
            EXPECT_LT(tiles.size() * 4, full.size()) << "a move costs a fraction of the page";

            std::string why;
            ASSERT_EQ(sixel_decode(tiles, &shown, &why), 1) << why;
            EXPECT_EQ(picture_diff(shown, png(scale)), "") << "the move over the page before";

            Picture alone = canvas(shown.width, shown.height, SENTINEL);
            ASSERT_EQ(sixel_decode(tiles, &alone, &why), 1) << why;
            for (unsigned y = 0; y < alone.height; y++)
                for (unsigned x = 0; x < alone.width; x++) {
                    int px = static_cast<int>(x) / scale, py = static_cast<int>(y) / scale;
                    bool drawn = false;
                    for (const VpcRect &r : changes)
                        drawn = drawn || (px >= r.x && px < r.x + r.w && py >= r.y &&
                                          py < r.y + r.h);
                    if (diff)
                        drawn = drawn && before[static_cast<size_t>(py) * 640 + px] !=
                                             vpc_graphics_pixel(px, py);
                    if (drawn != (alone.at(static_cast<int>(x), static_cast<int>(y)) != SENTINEL))
                        FAIL() << "pixel " << x << "," << y << (drawn ? " not drawn" : " drawn");
                }
            clear_board_state();
        }
}

// No rects, rects off the page, or nothing different from what is shown make no picture.
TEST_F(SixelPage, NothingToDrawWritesNothing)
{
    board(set_vga_mode, 1);
    EXPECT_EQ(encode({}, 1), "");
    EXPECT_EQ(encode({VpcRect{0, 0, 0, 10}, VpcRect{700, 500, 16, 16}}, 1), "");
    EXPECT_EQ(encode(whole(), 1, vpc_graphics_pixels()), "");
}
