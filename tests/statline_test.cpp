// The status line on the top row of the client-mode screen.
#include <string>
#include "control/zavik.h"
#include "display/statline.h"
#include "harness.h"

namespace {

class StatusLine : public VpcTest {
protected:
    void SetUp() override
    {
        VpcTest::SetUp();
        // show_stat draws nothing in terminal mode, so d_mode has to be 1 before any test calls
        // it.
        textmode(3);
        d_mode = 1;
        init_stat();
    }
};

}  // namespace

TEST_F(StatusLine, ThreeFields)
{
    // Argument 0 draws all three fields, which meet at columns 26 and 57. The last one ends at
    // column 80, where writing on could wrap and scroll, hence the check of row 2.
    observing = 1;
    ingame = 5;
    board_disp_mode = 5;
    boardmode = 1;
    show_stat(0);
    EXPECT_EQ(screen_text(1, 1, 19), " Observing game  5 ");
    EXPECT_EQ(screen_text(26, 1, 31), "Board Display Mode: 8414       ");
    EXPECT_EQ(screen_text(57, 1, 24), "Active Window: Board    ");
    for (int col : {1, 26, 80})
        EXPECT_EQ(screen_attr(col, 1), 0x70);
    EXPECT_EQ(vpc_row_text(2), std::string(80, ' ')) << "the line did not scroll";
}

TEST_F(StatusLine, FieldsOverwriteEachOtherWithTheirPaddingQuirks)
{
    observing = 1;
    ingame = 5;
    show_stat(0);
    observing = 0;
    ingame = 12;
    show_stat(1);
    // The new text ends at column 17, so the 5 at column 18 stays from " Observing game  5 ".
    EXPECT_EQ(screen_text(1, 1, 19), " Playing game 12 5 ") << "the longer text shows through";
    ingame = -1;
    show_stat(1);
    EXPECT_EQ(screen_text(1, 1, 20), " No game            ");

    // The names are padded to 11 characters, so "ASCII" fully covers "Hercules". They start at
    // column 46, after the 20 characters of the label at 26.
    struct Case {
        int mode;
        const char *name;
    } names[] = {{6, "Hercules   "}, {1, "ASCII      "}, {3, "VGA        "}, {2, "EGA        "},
                 {4, "CGA        "}};
    for (const Case &c : names) {
        set_stat(2, c.mode);
        EXPECT_EQ(board_disp_mode, c.mode);
        EXPECT_EQ(screen_text(46, 1, 11), c.name);
    }
    boardmode = 1;
    show_stat(3);
    boardmode = 0;
    show_stat(3);
    EXPECT_EQ(screen_text(72, 1, 9), "Input    ");
}

TEST_F(StatusLine, WhichSelectsTheFields)
{
    show_stat(2);
    EXPECT_EQ(screen_text(1, 1, 25), std::string(25, ' '));
    EXPECT_EQ(screen_text(26, 1, 25), "Board Display Mode: ASCII");
    EXPECT_EQ(screen_text(57, 1, 24), std::string(24, ' '));

    std::string before = vpc_row_text(1);
    // Numbers outside 0 to 3 draw nothing.
    show_stat(4);
    show_stat(-1);
    EXPECT_EQ(vpc_row_text(1), before);

    set_stat(1, 3);
    EXPECT_EQ(board_disp_mode, 1) << "only field 2 records the mode";
    EXPECT_EQ(screen_text(1, 1, 8), " No game");

    d_mode = 0;
    // Field 3 has not been drawn in this test, so blanks here can only mean that the call did
    // nothing.
    show_stat(3);
    EXPECT_EQ(screen_text(57, 1, 24), std::string(24, ' ')) << "nothing in terminal mode";
}

TEST_F(StatusLine, ConsoleStateIsRestored)
{
    // This window leaves out row 1, so show_stat has to change it to draw and then put it back.
    // The cursor position counts from the window's corner.
    window(46, 2, 79, 23);
    textattr(0x1E);
    gotoxy(5, 7);
    show_stat(0);
    struct text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.winleft, 46);
    EXPECT_EQ(ti.wintop, 2);
    EXPECT_EQ(ti.winright, 79);
    EXPECT_EQ(ti.winbottom, 23);
    EXPECT_EQ(ti.attribute, 0x1E);
    EXPECT_EQ(ti.curx, 5);
    EXPECT_EQ(ti.cury, 7);
}
