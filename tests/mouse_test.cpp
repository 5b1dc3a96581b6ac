// The mouse through the driver: reset, pointer, press bookkeeping and clicks on the board.
#include <vector>
#include "control/zavik.h"
#include "display/graph.h"
#include "display/mouse.h"
#include "display/statline.h"
#include "display/video.h"
#include "harness.h"
#include "platform/dos.h"

namespace {

class Mouse : public VpcTest {
protected:
    void SetUp() override
    {
        VpcTest::SetUp();
        textmode(3);
        d_mode = 1;
    }
};

// Driver coordinates of the middle of text cell (col, row), 1-based.
int cellx(int col) { return (col - 1) * 8 + 4; }
int celly(int row) { return (row - 1) * 8 + 4; }

}  // namespace

TEST_F(Mouse, WithoutDriverNothingHappens)
{
    vpc_mouse_present(false);
    init_mouse();
    EXPECT_EQ(mouse_active, 0);
    vpc_mouse(100, 100, 1);
    EXPECT_EQ(mouse_action(), 0);
    vpc_mouse(100, 100, 0);
    EXPECT_EQ(mouse_action(), 0);
    mouse_on();
    mouse_off();
    EXPECT_EQ(mouse_action(), 0);
}

TEST_F(Mouse, ResetFindsTheDriver)
{
    init_mouse();
    EXPECT_EQ(mouse_active, 1);
    mouse_off();
    mouse_on();
    vpc_mouse_present(false);
    init_mouse();
    EXPECT_EQ(mouse_active, 0) << "the last reset decides";
}

TEST_F(Mouse, ClickIsCountedWhenTheLeftButtonAloneIsReleased)
{
    struct Case {
        const char *what;
        std::vector<int> polls;   // buttons held at each poll
        std::vector<int> clicks;  // what each poll reports
    } cases[] = {
        {"press, poll, release, poll", {1, 0}, {0, 1}},
        {"held over several polls", {1, 1, 1, 0, 0}, {0, 0, 0, 1, 0}},
        {"left with right", {1, 3, 0}, {0, 0, 0}},
        {"both at once", {3, 0}, {0, 0}},
        {"right alone", {2, 0}, {0, 0}},
        {"middle alone", {4, 0}, {0, 0}},
    };
    init_mouse();
    for (const Case &c : cases) {
        vpc_mouse(50, 50, 0);
        mouse_action();
        mouse_action();
        for (size_t i = 0; i < c.polls.size(); i++) {
            vpc_mouse(50, 50, c.polls[i]);
            EXPECT_EQ(mouse_action(), c.clicks[i]) << c.what << ", poll " << i;
        }
    }
}

TEST_F(Mouse, QuickClickBetweenTwoPollsIsNotSeen)
{
    init_mouse();
    mouse_action();
    vpc_mouse(50, 50, 1);
    vpc_mouse(50, 50, 0);
    EXPECT_EQ(mouse_action(), 0);
    EXPECT_EQ(mouse_action(), 0);
}

TEST_F(Mouse, ButtonHeldWhenPollingStoppedIsAClickLater)
{
    init_mouse();
    vpc_mouse(50, 50, 1);
    mouse_action();
    vpc_mouse(50, 50, 0);   // released while nobody polled
    init_mouse();           // a new board: the state words are kept
    EXPECT_EQ(mouse_action(), 1);
}

TEST_F(Mouse, ClickOnABoardCellGivesItsPoint)
{
    // J19 of a 19-line board is intersection (8, 0) on screen column 21, row 5; T1 (18, 18)
    // on column 41, row 23. The blank cell right of a point belongs to it.
    const int cells[][4] = {{21, 5, 8, 0}, {41, 23, 18, 18}, {22, 5, 8, 0}, {5, 5, 0, 0}};
    init_mouse();
    for (auto &c : cells) {
        vpc_mouse(cellx(c[0]), celly(c[1]), 1);
        mouse_action();
        vpc_mouse(cellx(70), celly(2), 0);   // released elsewhere: the press counts
        ASSERT_EQ(mouse_action(), 1);
        EXPECT_EQ(globcx, c[0]);
        EXPECT_EQ(globdx, c[1]);
        EXPECT_EQ(get_x(globcx), c[2]);
        EXPECT_EQ(get_y(globdx), c[3]);
    }
}

TEST_F(Mouse, GraphicsPositionsArePixels)
{
    d_mode = 2;
    set_vga_mode();
    pokeb(0x40, 0x49, 0x12);   // the video mode of an open VGA display
    init_mouse();
    vpc_mouse(45, 85, 1);
    mouse_action();
    vpc_mouse(45, 85, 0);
    ASSERT_EQ(mouse_action(), 1);
    EXPECT_EQ(globcx, 45);
    EXPECT_EQ(globdx, 85);
    EXPECT_EQ(get_x(globcx), 1);
    EXPECT_EQ(get_y(globdx), 1);
}

TEST_F(Mouse, DrawingLeavesThePointerShownAndTakingTheBoardDownHidesIt)
{
    int col, row;
    init_stat();
    initAscii(0);
    ASSERT_EQ(mouse_active, 1);
    EXPECT_TRUE(vpc_mouse_pointer(&col, &row));
    initBoardAscii(19);
    boardon = 1;
    boardtitle("a", "b");
    highlight(3, 3, 1, 1, 10, -1, 10, -1);
    int16_t counts[2] = {0, 0};
    drawpris(counts);
    unhighlight(3, 3);
    putstr("text\n", 0);
    show_stat(0);
    showprefix("p");
    clrline();
    EXPECT_TRUE(vpc_mouse_pointer(&col, &row)) << "every hide was paired with a show";
    endAscii();
    EXPECT_FALSE(vpc_mouse_pointer(&col, &row));
}
