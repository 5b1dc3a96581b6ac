// The board window: the cursor keys with their wrap-around, choosing a point, stepping through
// the game, switching windows, mouse clicks on the board, and the client-mode text display.
#include <cstring>
#include <string>
#include "display/graph.h"
#include "display/mouse.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/stgmsort.h"
#include "serial/serial.h"
#include "tests/boardfixture.h"
#include "games/gameclock.h"

namespace {

// The port whose outgoing bytes the tests check. Reading it with vpc_line_sent also empties the
// record, so each reading returns only what was sent since the last one.
constexpr int PORT = 2;

// Each test starts in the server window with an empty 19x19 board and a game the user plays. The
// tests call doboardmode, switchmode, mousemove or set_amode directly, then compare the globals,
// the text screen and the bytes on the line.
class BoardWin : public BoardTest {
protected:
    void SetUp() override
    {
        // Has to come first: it sets up the virtual PC that the screen, mouse and port calls below
        // work on, and allocates mesg.
        BoardTest::SetUp();
        // Globals as start-up leaves them, also when the tests share one process.
        line_end = nl;
        // With the cursor at -1, this flag makes the first switchmode put the cursor on the centre
        // of the board.
        firstswitch = 1;
        xcur = ycur = -1;
        boardmode = 0;
        local[0] = prefix[0] = '\0';
        loc = local;
        bright_board = monochrome = 0;
        init_com();
        textmode(3);
        board_disp_mode = 1;
        set_amode();                 // client mode on the text display
        ASSERT_EQ(initboard(19), 1);
        boardon = 1;
        addchar(5, 0);               // an empty server window
        // A chosen point is sent only with a game number here and observing at 0. Tests that
        // expect silence change one of the two.
        ingame = 7;                  // the user plays game 7
        observing = 0;
        // Discards whatever the set-up sent, so that a test's first reading holds its own output
        // alone.
        vpc_line_sent(PORT);
    }

    // Into the board window with the cursor on (x, y).
    void board_at(int x, int y)
    {
        // The switch comes before the coordinates are set, because switchmode may centre the
        // cursor and would overwrite them. Only the globals change afterwards; the text cursor
        // follows when the next key is handled or the display is rebuilt.
        if (!boardmode)
            switchmode();
        xcur = x;
        ycur = y;
    }

    static std::string screen() { return vpc_screen_utf8(); }
    static bool onscreen(const std::string &s) { return contains(screen(), s); }

    // The text cursor on intersection (x, y): column 2x + 5, row y + 5.
    static void expect_cursor_on(int x, int y)
    {
        // For D4 on 19x19, x is 3 and y is 15, which gives column 11 and row 20.
        int col, row;
        vpc_cursor(&col, &row);
        EXPECT_EQ(col, 2 * x + 5);
        EXPECT_EQ(row, y + 5);
    }

    // A left click on a text cell, as two polls of the client loop see it.
    static void click(int col, int row)
    {
        // The button is down for the first poll and up for the second, so the next click begins
        // with a fresh press.
        vpc_mouse_cell(col, row, 1);
        mousemove();
        vpc_mouse_cell(col, row, 0);
        mousemove();
    }
};

// ---- Cursor keys ----------------------------------------------------------------------------

TEST_F(BoardWin, EveryCursorKeyStepsAndWrapsAroundTheBoard)
{
    // Letters, digits and control codes are alternative keys for the same step: 'h', '4' and the
    // byte 2 all go left. On a diagonal each axis wraps by itself, so 'y' from (0, 7) gives x 18
    // but y 6.
    struct Case {
        char key;
        int x, y;      // from
        int tx, ty;    // to
    } cases[] = {
        // one step from the centre, every key
        {'h', 9, 9, 8, 9},  {'4', 9, 9, 8, 9},  {2, 9, 9, 8, 9},
        {'l', 9, 9, 10, 9}, {'6', 9, 9, 10, 9}, {6, 9, 9, 10, 9},
        {'k', 9, 9, 9, 8},  {'8', 9, 9, 9, 8},  {16, 9, 9, 9, 8},
        {'j', 9, 9, 9, 10}, {'2', 9, 9, 9, 10}, {14, 9, 9, 9, 10},
        {'y', 9, 9, 8, 8},  {'7', 9, 9, 8, 8},
        {'u', 9, 9, 10, 8}, {'9', 9, 9, 10, 8},
        {'b', 9, 9, 8, 10}, {'1', 9, 9, 8, 10},
        {'n', 9, 9, 10, 10}, {'3', 9, 9, 10, 10},
        // off one side, on at the opposite one
        {'h', 0, 5, 18, 5}, {'l', 18, 5, 0, 5}, {'k', 5, 0, 5, 18}, {'j', 5, 18, 5, 0},
        {'y', 0, 0, 18, 18}, {'u', 18, 0, 0, 18}, {'b', 0, 18, 18, 0}, {'n', 18, 18, 0, 0},
        {'y', 0, 7, 18, 6}, {'n', 4, 18, 5, 0},
        // keys of no meaning
        {'x', 4, 4, 4, 4}, {'Z', 4, 4, 4, 4}, {'\t', 4, 4, 4, 4}, {'5', 4, 4, 4, 4},
    };
    for (const Case &c : cases) {
        // The key is traced as a number because the control codes and the tab would not be
        // readable as characters.
        SCOPED_TRACE(std::string("key ") + std::to_string((int)c.key) + " from " +
                     std::to_string(c.x) + "," + std::to_string(c.y));
        board_at(c.x, c.y);
        doboardmode(c.key);
        EXPECT_EQ(xcur, c.tx);
        EXPECT_EQ(ycur, c.ty);
        expect_cursor_on(c.tx, c.ty);
    }
    EXPECT_EQ(vpc_line_sent(PORT), "") << "moving the cursor sends nothing";
}

TEST_F(BoardWin, WrapAroundFollowsTheBoardSize)
{
    // The steps build on each other: 'h' takes x from 0 to 8, 'k' does the same for y, and 'n'
    // from (8, 8) then wraps both back to 0.
    ASSERT_EQ(initboard(9), 1);
    board_at(0, 0);
    doboardmode('h');
    EXPECT_EQ(xcur, 8);
    doboardmode('k');
    EXPECT_EQ(ycur, 8);
    doboardmode('n');
    EXPECT_EQ(xcur, 0);
    EXPECT_EQ(ycur, 0);
}

// ---- Choosing a point -----------------------------------------------------------------------

TEST_F(BoardWin, ChoosingAPointSendsItsNameWhileTheUserPlays)
{
    // The row number is the board size less y, since y counts from the top: (3, 15) is column D
    // and row 19 - 15 = 4.
    struct Case {
        int x, y;
        char key;
        const char *name;
    } cases[] = {
        {8, 0, '\n', "J19"},   // column 8 is J: there is no I
        {7, 0, '\r', "H19"},
        {3, 15, ' ', "D4"},
        {0, 18, '0', "A1"},
        {18, 18, '\n', "T1"},
        {9, 9, '\n', "K10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        board_at(c.x, c.y);
        doboardmode(c.key);
        EXPECT_EQ(vpc_line_sent(PORT), std::string(c.name) + "\n");
        EXPECT_TRUE(onscreen(std::string("Sending move (") + c.name + ")"));
        EXPECT_EQ(xcur, c.x);
        EXPECT_EQ(ycur, c.y);
    }
    // This is the D4 chosen in the third case. Choosing sends text only; a stone appears when
    // makemove handles the server's move.
    EXPECT_EQ(board[3][15], 0) << "the board waits for the server's answer";
}

TEST_F(BoardWin, TheMoveCommandEndsWithTheChosenLineEnd)
{
    line_end = cr_nl;
    board_at(3, 15);
    doboardmode('\n');
    EXPECT_EQ(vpc_line_sent(PORT), "D4\r\n");
}

TEST_F(BoardWin, ChoosingAPointOfAGameNotPlayedSendsAndShowsNothing)
{
    // The first case keeps the game number and changes only observing, which shows that the number
    // alone is not enough to send a move.
    struct Case {
        const char *what;
        int game, obs;
    } cases[] = {{"observing", 7, 1}, {"no game", -1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ingame = c.game;
        observing = c.obs;
        board_at(3, 15);
        for (char key : {'\n', '\r', ' ', '0'})
            doboardmode(key);
        EXPECT_EQ(vpc_line_sent(PORT), "");
        EXPECT_FALSE(onscreen("Sending move"));
    }
}

TEST_F(BoardWin, ASmallerBoardNamesItsRowsFromItsOwnBottom)
{
    // Rows count from 9 here, so y 0 is row 9 and y 8 is row 1. Both commands stay on the line
    // until the single reading at the end.
    ASSERT_EQ(initboard(9), 1);
    board_at(8, 0);
    doboardmode('\n');
    board_at(0, 8);
    doboardmode('\n');
    EXPECT_EQ(vpc_line_sent(PORT), "J9\nA1\n");
}

// ---- Stepping through the game --------------------------------------------------------------

TEST_F(BoardWin, NavigationKeysStepThroughTheRecordedGame)
{
    const goref::Game g = goref::makegame(19, 30, 11);
    feed(g, 1, 30);
    // The table relies on a list of exactly 30 moves, for the upper limit as well as for the
    // starting points.
    ASSERT_EQ(movenum, 30);
    // ',' and '.' go one move, '<' and '>' ten, 's' and 'e' to either end. Results stay within 1
    // to 30: ten back from 5 stops at 1, and ten on from 25 stops at 30.
    struct Case {
        char key;
        int from, to;
    } cases[] = {
        {',', 30, 29}, {'.', 29, 30}, {'.', 30, 30}, {'<', 30, 20}, {'>', 20, 30},
        {'<', 5, 1}, {'>', 25, 30}, {'s', 17, 1}, {'e', 3, 30}, {',', 1, 1},
    };
    board_at(9, 9);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, c.key) + " from " + std::to_string(c.from));
        // Puts the game at the case's own starting move, so no case depends on where the one
        // before it ended.
        construct(c.from, clock_figures());
        doboardmode(c.key);
        EXPECT_EQ(movenum, c.to);
        EXPECT_EQ(shown(19), after(g, c.to));
        expect_cursor_on(9, 9);
    }
    EXPECT_EQ(maxmove, 30) << "stepping keeps the whole list";
    EXPECT_EQ(vpc_line_sent(PORT), "");
}

// A status board larger than the game put the cursor on its own centre: when the game comes
// back, the cursor is on the game's board again and a chosen point is one of its points.
TEST_F(BoardWin, TheCursorComesBackOnTheGamesBoardAfterALargerStatusBoard)
{
    curgame.size = 9;
    ASSERT_EQ(initboard(9), 1);
    makemove(2, 2, 1, 1, -1, -1, -1, -1);
    makemove(6, 6, 2, 2, -1, -1, -1, -1);
    board_at(7, 1);
    statusboard(19, 3);
    // The centre of 19x19 is 19 / 2 = 9, one past the last column of a 9x9 board, so the cursor
    // really is off the game's board before the key.
    ASSERT_EQ(xcur, 9);
    // One key does two things: it brings the game back in place of the status board and steps from
    // move 2 to move 1.
    doboardmode(',');
    EXPECT_EQ(boardsize, 9);
    EXPECT_EQ(movenum, 1);
    EXPECT_LT(xcur, 9);
    EXPECT_LT(ycur, 9);
    expect_cursor_on(xcur, ycur);
    // E5 is x 4 and y 4 (row 9 - 4), so the name sent also proves that the cursor went to the
    // centre of the game's board.
    doboardmode('\n');
    EXPECT_EQ(vpc_line_sent(PORT), "E5\n");
}

TEST_F(BoardWin, CTakesTheLastMoveMarkOff)
{
    makemove(3, 15, 1, 1, -1, -1, -1, -1);
    ASSERT_EQ(vpc_cell(2 * 3 + 4, 15 + 5).ch, '>');
    ASSERT_EQ(vpc_cell(2 * 3 + 6, 15 + 5).ch, '<');
    board_at(9, 9);
    doboardmode('c');
    EXPECT_NE(vpc_cell(2 * 3 + 4, 15 + 5).ch, '>');
    EXPECT_NE(vpc_cell(2 * 3 + 6, 15 + 5).ch, '<');
    EXPECT_EQ(vpc_cell(2 * 3 + 5, 15 + 5).ch, chars[1]) << "the stone stays";
}

// ---- Switching windows ----------------------------------------------------------------------

TEST_F(BoardWin, TheFirstSwitchCentresTheCursorAndLaterOnesKeepIt)
{
    ASSERT_EQ(firstswitch, 1);
    ASSERT_EQ(xcur, -1);
    switchmode();
    EXPECT_EQ(boardmode, 1);
    EXPECT_EQ(xcur, 9);
    EXPECT_EQ(ycur, 9);
    expect_cursor_on(9, 9);
    EXPECT_TRUE(contains(vpc_row_utf8(1), "Active Window: Board"));

    // Moves the cursor off the centre; otherwise keeping it at (9, 9) and centring it again would
    // look the same.
    doboardmode('h');
    doboardmode('k');
    switchmode();
    EXPECT_EQ(boardmode, 0);
    EXPECT_TRUE(contains(vpc_row_utf8(1), "Active Window: Input"));
    switchmode();
    EXPECT_EQ(xcur, 8);
    EXPECT_EQ(ycur, 8);
    expect_cursor_on(8, 8);
}

TEST_F(BoardWin, ACursorOffASmallerBoardGoesBackToItsCentre)
{
    switchmode();
    // The first switch has already used up firstswitch, so the centring below can only come from
    // the cursor being off the board. x 15 lies outside 9x9 while y 2 is inside: one bad
    // coordinate is enough to reset both.
    xcur = 15;
    ycur = 2;
    switchmode();
    ASSERT_EQ(initboard(9), 1);
    switchmode();
    EXPECT_EQ(xcur, 4);
    EXPECT_EQ(ycur, 4);
    expect_cursor_on(4, 4);
}

TEST_F(BoardWin, TheCommandLineMarkGoesWithTheServerWindow)
{
    strcpy(local, "say hi");
    // loc must point just past the six characters typed, which puts the mark at position 7 of the
    // command line.
    loc = local + 6;
    auto mark = [] { return vpc_row_text(24).find('_') != std::string::npos; };
    addcharline(7, '_');
    ASSERT_TRUE(mark());
    switchmode();
    EXPECT_FALSE(mark()) << "the board window has the focus";
    text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.winleft, txt_boardwin.left);
    EXPECT_EQ(ti.wintop, txt_boardwin.top);
    switchmode();
    EXPECT_TRUE(mark());
    gettextinfo(&ti);
    EXPECT_EQ(ti.winleft, txt_serverwin.left);
    EXPECT_EQ(ti.wintop, txt_serverwin.top);
    EXPECT_EQ(ti.winright, txt_serverwin.right);
    EXPECT_EQ(ti.winbottom, txt_serverwin.bottom);
}

// ---- Mouse ------------------------------------------------------------------------------------

TEST_F(BoardWin, AClickOnTheBoardSendsTheMoveWhileTheUserPlays)
{
    // Without an active mouse, the cases that expect nothing to be sent would pass for the wrong
    // reason.
    ASSERT_EQ(mouse_active, 1);
    // A point owns its own cell and the blank to its right: columns 11 and 12 both give (col - 5)
    // / 2 = 3, column D. The border at column 4 needs its own check, since -1 / 2 is 0 in integer
    // division and would pass for column A.
    struct Case {
        const char *what;
        int col, row;
        const char *sent;
    } cases[] = {
        {"on D4", 2 * 3 + 5, 15 + 5, "D4\n"},
        {"the blank right of D4", 2 * 3 + 6, 15 + 5, "D4\n"},
        {"on J19", 2 * 8 + 5, 0 + 5, "J19\n"},
        {"on T1", 2 * 18 + 5, 18 + 5, "T1\n"},
        {"the left border", 4, 15 + 5, ""},
        {"the right labels", 2 * 19 + 5, 15 + 5, ""},
        {"the letters above", 2 * 3 + 5, 4, ""},
        {"the letters below", 2 * 3 + 5, 19 + 5, ""},
        {"the server window", 60, 10, ""},
    };
    // None of the clicked points is (1, 1), so the checks below show that a click leaves the
    // keyboard cursor where it was.
    board_at(1, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        click(c.col, c.row);
        EXPECT_EQ(vpc_line_sent(PORT), c.sent);
        EXPECT_EQ(xcur, 1);
        EXPECT_EQ(ycur, 1);
    }
    EXPECT_TRUE(onscreen("Sending move (T1)"));
}

TEST_F(BoardWin, ClicksCountInEitherWindowButOnlyWhileTheUserPlays)
{
    struct Case {
        const char *what;
        int game, obs, mode, on;
        const char *sent;
    } cases[] = {
        {"server window", 7, 0, 0, 1, "D4\n"},
        {"board window", 7, 0, 1, 1, "D4\n"},
        {"observing", 7, 1, 1, 1, ""},
        {"no game", -1, 0, 0, 1, ""},
        {"no board", 7, 0, 0, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ingame = c.game;
        observing = c.obs;
        // switchmode toggles, so it is called only when the window differs from the one wanted.
        // The board is turned off after that and on again at the end, so each switch runs with a
        // board.
        if (boardmode != c.mode)
            switchmode();
        boardon = c.on;
        click(2 * 3 + 5, 15 + 5);
        EXPECT_EQ(vpc_line_sent(PORT), c.sent);
        boardon = 1;
    }
}

TEST_F(BoardWin, WithoutAMouseDriverClicksDoNothing)
{
    vpc_mouse_present(false);
    // The set-up ran with a driver present, so the mouse has to be initialised again to notice
    // that it is gone.
    init_mouse();
    click(2 * 3 + 5, 15 + 5);
    EXPECT_EQ(vpc_line_sent(PORT), "");
}

// ---- The text display of client mode ---------------------------------------------------------

TEST_F(BoardWin, TextDisplayWithoutABoardUsesTheFullScreenWindow)
{
    endAscii();
    boardon = 0;
    ingame = -1;
    // Fills the screen with another colour and clears d_mode, so the checks below can only be met
    // by what set_amode does itself.
    window(1, 1, 80, 25);
    textattr(0x17);
    clrscr();
    d_mode = 0;
    set_amode();
    EXPECT_EQ(d_mode, 1);
    text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.winleft, full_screenwin.left);
    EXPECT_EQ(ti.wintop, full_screenwin.top);
    EXPECT_EQ(ti.winright, full_screenwin.right);
    EXPECT_EQ(ti.winbottom, full_screenwin.bottom);
    EXPECT_TRUE(contains(vpc_row_utf8(1), "No game"));
    EXPECT_EQ(screen_attr(40, 12), 0x70) << "the screen is cleared in black on grey";
    EXPECT_EQ(screen_text(1, 12, 80), std::string(80, ' '));
    int col, row;
    EXPECT_TRUE(vpc_mouse_pointer(&col, &row)) << "the pointer is shown";
}

TEST_F(BoardWin, TextDisplaySetsTheBoardPaletteForBrightBoards)
{
    // Register 6 changes only for a bright board with monochrome 0 or 1; in the other cases it
    // keeps the value put in before the call.
    struct Case {
        int bright, mono, reg6;
    } cases[] = {
        {1, 0, 6}, {1, 1, 7}, {1, 2, 0x14}, {0, 0, 0x14}, {0, 1, 0x14},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.bright) + "/" + std::to_string(c.mono));
        // Resets the register for each case, or a value set by an earlier case could be taken for
        // this one's result.
        setpal(6, 0x14);
        bright_board = c.bright;
        monochrome = c.mono;
        set_amode();
        EXPECT_EQ(vpc_palette(6), c.reg6);
    }
}

TEST_F(BoardWin, TextDisplayRebuildsTheBoardInTheActiveWindow)
{
    makemove(3, 15, 1, 1, -1, -1, -1, -1);
    strcpy(prefix, "say ");
    board_at(5, 6);
    // Wipes the whole screen, so the stone, prefix and status line found afterwards must have been
    // drawn by set_amode.
    window(1, 1, 80, 25);
    clrscr();
    set_amode();
    EXPECT_EQ(vpc_cell(2 * 3 + 5, 15 + 5).ch, chars[1]) << "the board is drawn again";
    EXPECT_TRUE(onscreen("Prefix: 'say '"));
    EXPECT_TRUE(contains(vpc_row_utf8(1), "Playing game  7"));
    expect_cursor_on(5, 6);
    text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.winleft, txt_boardwin.left);

    // Back to the server window for the same check: the rebuild has to restore that window's edges
    // and the command line's mark instead of the board cursor.
    switchmode();
    window(1, 1, 80, 25);
    clrscr();
    set_amode();
    gettextinfo(&ti);
    EXPECT_EQ(ti.winleft, txt_serverwin.left);
    EXPECT_NE(vpc_row_text(24).find('_'), std::string::npos) << "the command line's mark";
}

}  // namespace
