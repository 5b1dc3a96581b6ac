// The keys of client mode: stepping through the game shown, leaving client mode (refused while
// playing), the display and colour keys, the face markers, and where typed characters go.
#include "display/graph.h"
#include "tests/clientfixture.h"
#include "games/gameclock.h"

namespace {

// Moves on the even rows of a 9x9 board, black and white in turn: nothing is ever captured.
void record_moves(int n)
{
    for (int k = 1; k <= n; k++) {
        int i = k - 1;
        makemove(i % 9, 2 * (i / 9), k, (uint8_t)(k % 2 ? 1 : 2), -1, -1, -1, -1);
    }
}

}  // namespace

class Keys : public ClientTest {};

TEST_F(Keys, NavigationKeysStepThroughTheGameShown)
{
    struct Case {
        const char *what;
        int scan, from, to;
    };
    const Case cases[] = {
        {"PgUp", SC_PGUP, 10, 11},          {"Ctrl-PgUp", SC_CTRL_PGUP, 10, 20},
        {"PgDn", SC_PGDN, 10, 9},           {"Ctrl-PgDn", SC_CTRL_PGDN, 15, 5},
        {"Home", SC_HOME, 10, 1},           {"End", SC_END, 10, 30},
    };
    putgame(12, 1);
    record_moves(30);
    for (const Case &c : cases) {
        step([c] { construct(c.from, clock_figures()); });
        key(c.scan);
        step([c] { EXPECT_EQ(movenum, c.to) << c.what; });
    }
    run();
}

TEST_F(Keys, NavigationKeysWithoutABoardDoNothing)
{
    putgame(12, 1);
    record_moves(30);
    construct(10, clock_figures());
    boardon = 0;
    for (int scan : {SC_PGUP, SC_CTRL_PGUP, SC_PGDN, SC_CTRL_PGDN, SC_HOME, SC_END})
        key(scan);
    run();
    EXPECT_EQ(movenum, 10);
}

TEST_F(Keys, F2AndAltTLeaveClientMode)
{
    for (int scan : {SC_F2, SC_ALT_T}) {
        SCOPED_TRACE(scan);
        sent();
        putgame(-1, 0);   // a board left from a peek: nobody plays it
        key(scan);
        run();
        EXPECT_EQ(sent(), "toggle client true\ntoggle client false\ntoggle verbose true\n");
        EXPECT_EQ(d_mode, 0);
        EXPECT_EQ(boardon, 0);
        struct text_info ti;
        gettextinfo(&ti);
        EXPECT_EQ(ti.winbottom, 24);   // the terminal window
        for (int row = 1; row <= 25; row++)
            for (int col = 1; col <= 80; col++) {
                VpcCell c = vpc_cell(col, row);
                ASSERT_TRUE(c.ch == ' ' && c.attr == term_attr[0]) << col << "," << row;
            }
    }
}

// The server is told to stop the observation before client mode is switched off.
TEST_F(Keys, LeavingClientModeStopsTheObservationFirst)
{
    putgame(12, 1);
    key(SC_F2);
    run();
    EXPECT_EQ(sent(), "toggle client true\nunobserve\ntoggle client false\ntoggle verbose true\n");
    EXPECT_EQ(d_mode, 0);
    EXPECT_EQ(boardon, 0);
    EXPECT_EQ(observing, 0);
    EXPECT_EQ(ingame, -1);
}

TEST_F(Keys, F2IsRefusedWhilePlaying)
{
    putgame(5, 0);
    key(SC_F2);
    step([] { EXPECT_EQ(d_mode, 1); });
    run();
    EXPECT_EQ(sent(), "toggle client true\n");
    EXPECT_EQ(boardon, 1);
    EXPECT_TRUE(has(screen(), "You can not enter Terminal mode")) << screen();
}

TEST_F(Keys, F3AndAltAChooseTheTextBoard)
{
    for (int scan : {SC_F3, SC_ALT_A}) {
        board_disp_mode = 3;
        key(scan);
        run();
        EXPECT_EQ(board_disp_mode, 1);
        EXPECT_TRUE(has(vpc_row_text(1), "Board Display Mode: ASCII")) << vpc_row_text(1);
    }
}

TEST_F(Keys, ColourKeysOnlyInColour)
{
    key(SC_F7);
    key(SC_F8);
    step([] {
        EXPECT_EQ(gra_color[0], 15);
        EXPECT_EQ(multi_text, 1);
        EXPECT_TRUE(has(screen(), "multi-colored text"));
    });
    key(SC_F7);
    key(SC_F8);
    step([] {
        EXPECT_EQ(gra_color[0], 7);
        EXPECT_EQ(multi_text, 0);
        EXPECT_TRUE(has(screen(), "Black text"));
        monochrome = 1;
    });
    key(SC_F7);
    key(SC_F8);
    run();
    EXPECT_EQ(gra_color[0], 7);
    EXPECT_EQ(multi_text, 0);
    EXPECT_EQ(count_of(screen(), "Black text"), 1);
}

TEST_F(Keys, CtrlF1AndAltF1CycleTheFaces)
{
    std::vector<int> seen;
    for (int scan : {SC_CTRL_F1, SC_ALT_F1, SC_CTRL_F1, SC_ALT_F1}) {
        key(scan);
        step([&seen] { seen.push_back(faces); });
    }
    run();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
}

// Ctrl-L draws the points of the board again over whatever covered them.
TEST_F(Keys, CtrlLRedrawsTheBoard)
{
    putgame(12, 1);
    record_moves(3);
    const std::string before = screen();
    step([] {
        window(1, 2, 44, 25);
        for (int row = 1; row <= 24; row++) {
            gotoxy(1, row);
            for (int col = 1; col < 44; col++)
                putch('Z');
        }
        window(1, 1, 80, 25);
    });
    type("\x0c");
    run();
    // The intersections of a 9x9 board: columns 5 to 21, rows 5 to 13.
    const std::string after = screen();
    for (int row = 5; row <= 13; row++)
        EXPECT_EQ(after.substr((row - 1) * 81 + 4, 17), before.substr((row - 1) * 81 + 4, 17))
            << row;
}

// While the board window is active typed characters are board keys, not the command line.
TEST_F(Keys, TypedCharactersGoToTheActiveWindow)
{
    putgame(12, 1);
    boardmode = 1;
    type("who\r");
    step([] { boardmode = 0; });
    type("who\r");
    run();
    EXPECT_EQ(sent(), "toggle client true\nwho\n");
}

TEST_F(Keys, EscAndTheArrowKeysWorkTheBoardWindow)
{
    if (!games_built())
        GTEST_SKIP() << "needs the board window of the games functions";
    putgame(12, 1);
    key(SC_UP);            // the server window is active: the cursor stays
    type("\x1b");
    step([] {
        EXPECT_EQ(boardmode, 1);
        EXPECT_EQ(xcur, 4);
        EXPECT_EQ(ycur, 4);
    });
    for (int scan : {SC_UP, SC_LEFT, SC_LEFT, SC_DOWN})
        key(scan);
    step([] {
        EXPECT_EQ(xcur, 2);
        EXPECT_EQ(ycur, 4);
    });
    type("\x1b");
    run();
    EXPECT_EQ(boardmode, 0);
}

TEST_F(Keys, F1ShowsTheHelp)
{
    if (!games_built())
        GTEST_SKIP() << "needs help() of the games functions";
    key(SC_F1);
    run();
    EXPECT_TRUE(has(screen(), "Alt-Z quits without hanging up.")) << screen();
    EXPECT_GE(mores, 2);
}
