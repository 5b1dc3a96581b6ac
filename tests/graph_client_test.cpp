// Client mode on the graphics board: clicks at pixels, the keys that change the display, the
// board window's cursor, the pager, and the fallback to the text board.
#include <gtest/gtest.h>
#include "clientfixture.h"
#include "display/graph.h"
#include "display/mouse.h"
#include "platform/graphics.h"
#include "platform/scancode.h"
#include "tests/page.h"

using page::cx;
using page::cy;
using page::px;
using page::shows;

namespace {

constexpr int YELLOW = 14;    // the board as start-up sets it

class GraphClient : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        vpc_pixel_monitor(true);
        set_vga_mode();
    }
    // The user plays game 5 on a VGA board of 9x9 with Black's stone on C7 (move 1), put up
    // once client mode has started (on the text display).
    void playing(int size = 9)
    {
        step([this, size] {
            if (size == 9) {
                putgame(5, 0, {{2, 2, 1}});
            } else {
                curgame.size = size;
                initboard(size);
                boardon = 1;
                ingame = 5;
                observing = 0;
            }
            ASSERT_EQ(d_mode, 2);
        });
    }
    // After a run: the board and the page gone, for the next run to put up its own.
    static void taken_down()
    {
        if (asciiinit)
            clear_board_state();
        closegraph();
    }
    // What the program sent after "toggle client true".
    std::string sent_after_toggle()
    {
        std::string s = sent();
        const std::string toggle = "toggle client true\n";
        return s.rfind(toggle, 0) == 0 ? s.substr(toggle.size()) : s;
    }
    static bool graphics_on()
    {
        int w, h;
        return vpc_graphics(&w, &h);
    }
    // A left click at pixel (x, y), press and release as the presenter reports them.
    void click(int x, int y)
    {
        step([x, y] {
            vpc_mouse_event(x, y, 1);
            vpc_mouse_event(x, y, 0);
        });
    }
};

}  // namespace

TEST_F(GraphClient, ClicksAtPixelsChooseThePoint)
{
    // VGA, 19 lines: column 0 centred on pixel 36 owns 29 to 44, row 0 centred on 76 owns 68
    // to 84; the next ones begin at 45 and 85.
    struct Case {
        int x, y;
        const char *sent;
    } cases[] = {
        {36, 76, "A19\n"}, {44, 84, "A19\n"}, {45, 85, "B18\n"}, {29, 68, "A19\n"},
        {324, 382, "T1\n"}, {28, 76, ""}, {36, 67, ""},
    };
    for (const Case &c : cases) {
        playing(19);
        click(c.x, c.y);
        run();
        EXPECT_EQ(sent_after_toggle(), c.sent) << c.x << "," << c.y;
        taken_down();
    }
}

TEST_F(GraphClient, AClickWhileObservingSendsNothing)
{
    step([this] { putgame(12, 1); });
    click(cx(4), cy(4));
    run();
    EXPECT_EQ(sent_after_toggle(), "");
}

TEST_F(GraphClient, TheBoardWindowMovesItsCursorAndChoosesWithEnter)
{
    playing();
    step([] { vpc_key(27, SC_ESC); });
    step([] {
        EXPECT_EQ(boardmode, 1);
        EXPECT_EQ(px(cx(4) - 3, cy(4) - 3), YELLOW ^ 15) << "the cursor on the centre";
        EXPECT_TRUE(shows("Active Window:") && shows("Board"));
    });
    key(SC_UP);
    key(SC_LEFT);
    step([] {
        EXPECT_EQ(px(cx(4) - 3, cy(4) - 3), YELLOW) << "taken off the old point";
        EXPECT_EQ(px(cx(3) - 3, cy(3) - 3), YELLOW ^ 15);
    });
    type("\r");
    run();
    EXPECT_EQ(sent_after_toggle(), "D6\n");
}

TEST_F(GraphClient, F3AndAltAGoBackToTheTextBoard)
{
    for (int scan : {SC_F3, SC_ALT_A}) {
        set_vga_mode();
        playing();
        key(scan);
        step([] {
            EXPECT_FALSE(graphics_on());
            EXPECT_EQ(d_mode, 1);
        });
        run();
        EXPECT_EQ(board_disp_mode, 1);
        taken_down();
    }
}

TEST_F(GraphClient, F3ShowsTheCharacterBoard)
{
    playing();
    key(SC_F3);
    step([] {
        EXPECT_EQ(d_mode, 1);
        EXPECT_TRUE(has(vpc_row_text(1), "Board Display Mode: ASCII"));
        EXPECT_EQ(vpc_cell(9, 7).ch, chars[1]) << "C7 on the text board";
    });
    run();
}

TEST_F(GraphClient, AltSClosesAndReopensTheDisplay)
{
    playing();
    step([] { putpixel(600, 470, 4); });   // something only the old page had
    step([] {
        vpc_key(0, SC_ALT_S);    // the menu, on the text screen
        vpc_key(0, SC_UP);       // the buttons' row
        vpc_key(0, SC_RIGHT);    // " Use Without Save "
        vpc_key(13, SC_ENTER);
    });
    step([] {
        EXPECT_EQ(d_mode, 2);
        EXPECT_TRUE(graphics_on());
        EXPECT_NE(px(600, 470), 4) << "a new page";
        EXPECT_EQ(px(cx(2) + 5, cy(2) + 3), 0) << "the board drawn again";
    });
    run();
}

TEST_F(GraphClient, ColourAndFaceKeysRedrawThePage)
{
    playing();
    const int bgx = 356, bgy = 200;
    key(SC_F7);
    step([] { EXPECT_EQ(px(bgx, bgy), 15); });
    key(SC_F7);
    step([] { EXPECT_EQ(px(bgx, bgy), 7); });
    key(SC_F8);
    step([] {
        EXPECT_EQ(multi_text, 1);
        EXPECT_TRUE(shows("multi-colored text")) << vpc_graphics_text();
        EXPECT_EQ(px(cx(2) + 5, cy(2) + 3), 0) << "the board drawn again";
    });
    key(SC_CTRL_F1);
    step([] {
        EXPECT_EQ(faces, 1);
        EXPECT_EQ(px(cx(2) - 4, cy(2) - 2), 15) << "a white eye on the black stone";
    });
    key(SC_ALT_F1);
    step([] { EXPECT_EQ(px(cx(2), cy(2) + 4), 15) << "a smile"; });
    run();
}

TEST_F(GraphClient, ThePagerCoversTheBoardAndGivesItBack)
{
    playing();
    pages(2);
    feedraw(block("games-40.txt") + lines({"1 5"}));
    run();
    // Pages of 37 rows on VGA: the header and 36 games, then the rest.
    ASSERT_EQ(pagescreens.size(), 2u);
    EXPECT_TRUE(has(pagescreens[0], "white name")) << pagescreens[0];
    EXPECT_TRUE(has(pagescreens[1], mesg->games[39].wname)) << pagescreens[1];
    EXPECT_FALSE(has(pagescreens[1], "white name")) << pagescreens[1];
    EXPECT_TRUE(graphics_on());
    EXPECT_EQ(px(cx(2) + 5, cy(2) + 3), 0) << "the board drawn again after the pages";
    EXPECT_FALSE(shows("white name")) << "the pages are gone";
}

TEST_F(GraphClient, WithoutPixelsTheTextBoardAndTheNotice)
{
    vpc_pixel_monitor(false);
    step([this] {
        putgame(5, 0, {{2, 2, 1}});
        EXPECT_EQ(d_mode, 1);
        EXPECT_FALSE(graphics_on());
        EXPECT_EQ(vpc_cell(9, 7).ch, chars[1]) << "C7 on the text board";
        EXPECT_TRUE(has(screen(), "Unable to open graphics mode"));
        // Setting up the game empties the server window: the notice stays, once.
        addchar(5, 0);
        EXPECT_TRUE(has(screen(), "Unable to open graphics mode"));
        addchar(5, 0);
        EXPECT_FALSE(has(screen(), "Unable to open graphics mode"));
    });
    run();
    EXPECT_EQ(board_disp_mode, 3) << "the next board tries again";
}
