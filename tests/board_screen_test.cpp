// The board on the screen of the virtual PC: only changed points are redrawn, every position
// stepped to is what the screen shows, the notices of moves that arrive while the user looks
// back, and the full redraws.
#include <cstring>
#include <string>
#include <vector>
#include "display/statline.h"
#include "display/video.h"
#include "games/stgmsort.h"
#include "tests/boardfixture.h"

using Rows = std::vector<std::string>;

class BoardScreenTest : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        d_mode = 1;              // client mode with the character board
        board_disp_mode = 1;
        boardon = 1;
    }

    // Screen cell of intersection (x, y): column 2x + 5, row y + 5.
    static VpcCell cell(int x, int y) { return vpc_cell(2 * x + 5, y + 5); }

    // The board as the screen shows it, in the diagrams' letters; '?' for anything else.
    static Rows onscreen(int size)
    {
        Rows rows;
        for (int y = 0; y < size; y++) {
            std::string r;
            for (int x = 0; x < size; x++) {
                const unsigned char c = cell(x, y).ch;
                char d = '?';
                if (c == boardPiece(x, y, size))
                    d = '.';
                for (int v = 1; v <= 5; v++)
                    if (c == chars[v])
                        d = v == 1 ? 'X' : v == 2 ? 'O' : char('0' + v);
                r += d;
            }
            rows.push_back(r);
        }
        return rows;
    }

    // Overwrites every intersection with a mark no drawing produces.
    static void markpoints(int size)
    {
        window(1, 1, 80, 25);
        for (int x = 0; x < size; x++)
            for (int y = 0; y < size; y++) {
                gotoxy(2 * x + 5, y + 5);
                putch('Z');
            }
    }

    // The server text window (columns 46 to 79, rows 2 to 23) as one string of its rows.
    static std::string serverwindow()
    {
        std::string s;
        for (int row = 2; row <= 23; row++)
            s += screen_text(46, row, 34) + "|";
        return s;
    }
};

// After each step only the points whose contents changed are drawn again: the marks left on the
// others stay.
TEST_F(BoardScreenTest, StepsRedrawOnlyTheChangedPoints)
{
    initboard(9);
    const goref::Game g = goref::makegame(9, 120, 21);
    feed(g, 1, 120);
    int steps = 0, capturesteps = 0;
    for (int k = 119; k >= 1; k--) {
        markpoints(9);
        backward(1, NOCLOCKS);
        const Rows now = onscreen(9), want = after(g, k), before = after(g, k + 1);
        int changed = 0;
        for (int y = 0; y < 9; y++)
            for (int x = 0; x < 9; x++) {
                if (want[y][x] != before[y][x]) {
                    ASSERT_EQ(now[y][x], want[y][x]) << "move " << k << " point " << x << "," << y;
                    changed++;
                } else {
                    ASSERT_EQ(cell(x, y).ch, 'Z') << "move " << k << " point " << x << "," << y
                                                  << " drawn though unchanged";
                }
            }
        steps++;
        capturesteps += changed > 1;
    }
    EXPECT_GT(capturesteps, 3);                    // steps that put captured stones back
    markpoints(9);
    construct(1, NOCLOCKS);                        // no change at all: nothing drawn
    for (int y = 0; y < 9; y++)
        for (int x = 0; x < 9; x++)
            ASSERT_EQ(cell(x, y).ch, 'Z');
}

// The screen shows the reference position at every step through a 300-move game.
TEST_F(BoardScreenTest, TheScreenFollowsEveryStep)
{
    initboard(19);
    const goref::Game g = goref::makegame(19, 300, 22);
    feed(g, 1, 300);
    ASSERT_EQ(onscreen(19), after(g, 300));
    for (int k = 299; k >= 1; k--) {
        backward(1, NOCLOCKS);
        ASSERT_EQ(onscreen(19), after(g, k)) << "move " << k;
    }
    for (int k = 2; k <= 300; k++) {
        forward(1, NOCLOCKS);
        ASSERT_EQ(onscreen(19), after(g, k)) << "move " << k;
    }
    for (int x = 0; x < 19; x++)               // stones in their attributes on the surface
        for (int y = 0; y < 19; y++)
            ASSERT_EQ(cell(x, y).attr, board[x][y] == 2 ? 0x6F : 0x60);
}

// The move shown is the one marked, with its captures, wherever the user steps.
TEST_F(BoardScreenTest, TheMoveShownIsMarked)
{
    initboard(19);
    const goref::Game g = goref::makegame(19, 40, 23);
    feed(g, 1, 40);
    for (int k : {40, 17, 1}) {
        construct(k, NOCLOCKS);
        const goref::Move &m = g.moves[k - 1];
        char want[40];
        if (m.x == 99)
            snprintf(want, sizeof want, "%s #%d Pass", m.color == 1 ? "Black" : "White", k);
        else
            snprintf(want, sizeof want, "%s #%d at %c%d", m.color == 1 ? "Black" : "White", k,
                     xAxisChars[m.x], 19 - m.y);
        EXPECT_EQ(screen_text(1, 25, (int)strlen(want)), want) << k;
        char pris[40];
        snprintf(pris, sizeof pris, "Captured %c: %d  %c: %d", chars[1], g.pris[k][0], chars[2],
                 g.pris[k][1]);
        EXPECT_EQ(screen_text(21, 25, (int)strlen(pris)), pris) << k;
        if (m.x != 99) {
            EXPECT_EQ(vpc_cell(2 * m.x + 4, m.y + 5).ch, '>') << k;
            EXPECT_EQ(vpc_cell(2 * m.x + 6, m.y + 5).ch, '<') << k;
        }
    }
    // Taking the mark off the stone keeps the last-move line; unmark clears both.
    const goref::Move &m = g.moves[0];
    unpiecemark();
    EXPECT_EQ(vpc_cell(2 * m.x + 6, m.y + 5).ch, ' ');
    EXPECT_EQ(screen_text(1, 25, 5), m.color == 1 ? "Black" : "White");
    unmark();
    EXPECT_EQ(screen_text(1, 25, 5), "     ");
    EXPECT_EQ(lasti, -1);
}

// New moves while the user looks at move 5 are announced in the server window, one line each,
// with the server's names of the points; a move at the end of the game is not.
TEST_F(BoardScreenTest, MovesWhileLookingBackAreAnnounced)
{
    initboard(19);
    ingame = 7;
    const goref::Game g = goref::makegame(19, 10, 24);
    feed(g, 1, 10);
    EXPECT_FALSE(contains(serverwindow(), "Move"));
    construct(5, NOCLOCKS);
    const Rows atfive = onscreen(19);
    struct { int x, y; uint8_t color; const char *line; } cases[] = {
        {8, 15, 1, "Move 11 in Game 7 Black: J4"},
        {7, 0, 2, "Move 12 in Game 7 White: H19"},
        {99, 99, 2, "Move 13 in Game 7 White: Pass"},
        {99, 99, 1, "Move 14 in Game 7 Black: Pass"},
        {0, 18, 1, "Move 15 in Game 7 Black: A1"},
        {18, 0, 2, "Move 16 in Game 7 White: T19"},
        {104, 104, 1, "Handicap in Game 7 set to 4"},
    };
    int n = 10;
    for (auto c : cases) {
        makemove(c.x, c.y, ++n, c.color, -1, -1, -1, -1);
        EXPECT_TRUE(contains(serverwindow(), c.line)) << c.line << "\n" << serverwindow();
        EXPECT_EQ(onscreen(19), atfive);
    }
    endgame(NOCLOCKS);
    makemove(9, 9, 18, 1, -1, -1, -1, -1);             // at the end again: live, no notice
    EXPECT_FALSE(contains(serverwindow(), "Move 18"));
    EXPECT_EQ(cell(9, 9).ch, chars[1]);
}

TEST_F(BoardScreenTest, RefusalsAreShownOnce)
{
    initboard(9);
    const goref::Game g = goref::makegame(9, LASTMOVE, 25);
    feed(g, 1, LASTMOVE);
    makemove(4, 4, 500, 1, -1, -1, -1, -1);
    makemove(4, 4, 501, 2, -1, -1, -1, -1);
    const std::string text = serverwindow();
    EXPECT_TRUE(contains(text, "%Move 500 not kept (499 at most)"));
    EXPECT_FALSE(contains(text, "%Move 501"));
    EXPECT_EQ(onscreen(9), after(g, LASTMOVE));
    EXPECT_EQ(initboard(20), 0);
    EXPECT_TRUE(contains(serverwindow(), "%Boardsize too big."));
    EXPECT_EQ(onscreen(9), after(g, LASTMOVE));
    EXPECT_EQ(initboard(0), 0);
    EXPECT_TRUE(contains(serverwindow(), "%Boardsize too small."));
}

TEST_F(BoardScreenTest, UndoToTheEmptyBoardClearsTheScreen)
{
    initboard(13);
    const goref::Game g = goref::makegame(13, 3, 26);
    feed(g, 1, 3);
    undo(NOCLOCKS);
    undo(NOCLOCKS);
    EXPECT_EQ(onscreen(13), after(g, 1));
    undo(NOCLOCKS);
    EXPECT_EQ(onscreen(13), Rows(13, "............."));
    EXPECT_EQ(screen_text(1, 25, 12), std::string(12, ' '));   // the last-move line is gone
}

// The full redraw puts the titles, komi, handicap, game number and the position back.
TEST_F(BoardScreenTest, RedrawPutsEverythingBack)
{
    strcpy(curgame.bname, "alice");
    strcpy(curgame.brank, "5k");
    strcpy(curgame.wname, "bob");
    strcpy(curgame.wrank, "3d*");
    curgame.komi = 0.5f;
    curgame.handicap = 3;
    curgame.size = 19;
    ingame = 42;
    initboard(19);
    makemove(103, 103, 1, 1, -1, -1, -1, -1);
    const goref::Game g = goref::makegame(19, 30, 27);
    for (int k = 2; k <= 30; k++)
        makemove(g.moves[k - 1].x, g.moves[k - 1].y, k, 2 - k % 2, -1, -1, -1, -1);
    construct(20, NOCLOCKS);
    const Rows before = onscreen(19);
    window(1, 1, 80, 25);
    textattr(0x07);
    clrscr();
    redrawboard(0);
    EXPECT_EQ(onscreen(19), before);
    EXPECT_EQ(screen_text(7, 2, 18), "Black: alice (5k) ");
    EXPECT_EQ(screen_text(7, 3, 17), "White: bob (3d*) ");
    EXPECT_EQ(screen_text(1, 2, 3), " 42");
    EXPECT_EQ(screen_text(41, 3, 3), "0.5");
    EXPECT_EQ(screen_text(43, 2, 1), "3");
    EXPECT_EQ(screen_text(2, 5, 2), "19");
    EXPECT_EQ(movenum, 20);
}

// A status board of another size over the game: the next move brings the game back at its
// own size, with its moves.
TEST_F(BoardScreenTest, StatusBoardOfAnotherSizeGivesWayToTheGame)
{
    curgame.size = 19;
    ingame = 3;
    initboard(19);
    const goref::Game g = goref::makegame(19, 26, 28);
    feed(g, 1, 25);
    needrestore = 1;                               // what the client loop does for it
    savemaxmoves();
    initboard(9);
    Board st = {};
    memset(st, 4, sizeof st);
    showboard(st);
    EXPECT_EQ(onscreen(9), Rows(9, "444444444"));
    EXPECT_EQ(screen_text(2, 5, 2), " 9");
    restgame();
    feed(g, 26, 26);
    EXPECT_EQ(boardsize, 19);
    EXPECT_EQ(screen_text(2, 5, 2), "19");
    EXPECT_EQ(onscreen(19), after(g, 26));
    EXPECT_EQ(screen_text(1, 2, 3), "  3");
}

// Status boards while no game was ever followed: the next key gives way to an empty board of
// the same size, with no complaint about the size of a game that does not exist.
TEST_F(BoardScreenTest, StatusBoardsWithoutAGameGiveWayToAnEmptyBoard)
{
    curgame = GameRecord{};
    boardon = 0;
    addchar(5, 0);
    statusboard(13, 4);
    statusboard(13, 5);
    restgame();
    EXPECT_FALSE(contains(serverwindow(), "Boardsize")) << serverwindow();
    EXPECT_EQ(cursize, 13);
    EXPECT_EQ(boardsize, 13);
    EXPECT_EQ(onscreen(13), Rows(13, "............."));
    EXPECT_EQ(needrestore, 0);
}
