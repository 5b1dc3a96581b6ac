// Recording the server's moves, undo, stepping through a game and putting the followed game
// back after status boards, checked against an independent replay of the same game.
#include <cstring>
#include <string>
#include <vector>
#include "games/stgmsort.h"
#include "tests/boardfixture.h"

using Rows = std::vector<std::string>;

class NavigateTest : public BoardTest {};

// --- Stepping through a long game -----------------------------------------------------------

// Every move as it arrives, then back to move 1 and forward to the end one move at a time,
// then in steps of ten: each position shown is the plain replay's.
TEST_F(NavigateTest, SteppingThroughAGameShowsEveryPosition)
{
    struct { int size, count; unsigned seed; } games[] = {{19, 300, 1}, {9, 300, 2},
                                                          {13, 300, 3}};
    for (auto gc : games) {
        SCOPED_TRACE("size " + std::to_string(gc.size));
        const goref::Game g = goref::makegame(gc.size, gc.count, gc.seed);
        ASSERT_GT(g.captures, 5);                  // the game exercises the capture rule
        initboard(gc.size);
        for (int k = 1; k <= gc.count; k++) {
            feed(g, k, k);
            ASSERT_EQ(movenum, k);
            ASSERT_EQ(shown(gc.size), after(g, k)) << "arrival of move " << k;
        }
        auto check = [&](int k) {
            ASSERT_EQ(movenum, k);
            ASSERT_EQ(shown(gc.size), after(g, k)) << "move " << k;
            ASSERT_EQ(prisoners[0], g.pris[k][0]) << "move " << k;
            ASSERT_EQ(prisoners[1], g.pris[k][1]) << "move " << k;
        };
        for (int k = gc.count - 1; k >= 1; k--) {
            ASSERT_EQ(backward(1, NOCLOCKS), 0);
            check(k);
        }
        backward(1, NOCLOCKS);                     // stays at move 1, never the empty board
        check(1);
        for (int k = 2; k <= gc.count; k++) {
            ASSERT_EQ(forward(1, NOCLOCKS), 0);
            check(k);
        }
        forward(1, NOCLOCKS);
        check(gc.count);
        for (int k = gc.count - 10; k >= 1; k -= 10) {
            backward(10, NOCLOCKS);
            check(k);
        }
        beginninggame(NOCLOCKS);
        check(1);
        for (int k = 11; k <= gc.count; k += 10) {
            forward(10, NOCLOCKS);
            check(k);
        }
        endgame(NOCLOCKS);
        check(gc.count);
    }
}

TEST_F(NavigateTest, NavigationStopsAtBothEnds)
{
    EXPECT_EQ(forward(1, NOCLOCKS), 1);            // nothing recorded yet
    EXPECT_EQ(backward(1, NOCLOCKS), 1);
    EXPECT_EQ(beginninggame(NOCLOCKS), 1);
    EXPECT_EQ(endgame(NOCLOCKS), 1);
    EXPECT_EQ(movenum, 0);

    initboard(19);
    const goref::Game g = goref::makegame(19, 100, 9);
    feed(g, 1, 100);
    construct(4, NOCLOCKS);
    backward(10, NOCLOCKS);
    EXPECT_EQ(movenum, 1);
    construct(95, NOCLOCKS);
    forward(10, NOCLOCKS);
    EXPECT_EQ(movenum, 100);
    EXPECT_EQ(shown(19), after(g, 100));
}

// --- Moves while the user looks at an earlier position --------------------------------------

TEST_F(NavigateTest, MoveAtTheEndIsShown)
{
    initboard(19);
    const goref::Game g = goref::makegame(19, 11, 4);
    feed(g, 1, 10);
    openlog();
    feed(g, 11, 11);
    EXPECT_EQ(movenum, 11);
    EXPECT_EQ(maxmove, 11);
    EXPECT_EQ(shown(19), after(g, 11));
    EXPECT_EQ(logtext(), "");                      // in order and live: nothing to note
}

TEST_F(NavigateTest, NewMovesWhileLookingBackKeepTheBoard)
{
    initboard(19);
    ingame = 7;
    const goref::Game g = goref::makegame(19, 10, 5);
    feed(g, 1, 10);
    construct(5, NOCLOCKS);
    openlog();
    const goref::Move arrivals[] = {{8, 15, 1}, {99, 99, 2}, {7, 0, 1}, {103, 103, 1}};
    int n = 10;
    for (const goref::Move &a : arrivals) {
        makemove(a.x, a.y, ++n, a.color, 60, -1, 60, -1);
        EXPECT_EQ(maxmove, n);
        EXPECT_EQ(movenum, 5);
        EXPECT_EQ(shown(19), after(g, 5));
        EXPECT_EQ(moves[n].x, a.x);
        EXPECT_EQ(moves[n].color, a.color);
        EXPECT_TRUE(contains(logtext(), "Move " + std::to_string(n) + ", currently at move 5\n"));
    }
    EXPECT_EQ(moves[14].y, 103);                   // a handicap record holds x twice
    endgame(NOCLOCKS);
    EXPECT_EQ(movenum, 14);
    std::vector<goref::Move> list(g.moves.begin(), g.moves.end());
    list.insert(list.end(), arrivals, arrivals + 3);
    goref::Pos want = goref::replay(19, list);
    want[15][3] = want[3][15] = want[3][3] = 1;    // three handicap stones laid over it
    EXPECT_EQ(shown(19), goref::diagram(want, 19));
}

TEST_F(NavigateTest, ResentMoveJumpsToTheEnd)
{
    initboard(19);
    const goref::Game g = goref::makegame(19, 10, 6);
    feed(g, 1, 10);
    construct(5, NOCLOCKS);
    openlog();
    const goref::Move resent{0, 18, g.moves[7].color};
    makemove(resent.x, resent.y, 8, resent.color, -1, -1, -1, -1);
    EXPECT_EQ(maxmove, 10);
    EXPECT_EQ(movenum, 10);
    EXPECT_EQ(moves[8].x, 0);
    EXPECT_EQ(moves[8].y, 18);
    std::vector<goref::Move> list(g.moves.begin(), g.moves.end());
    list[7] = resent;
    EXPECT_EQ(shown(19), goref::diagram(goref::replay(19, list), 19));
    EXPECT_TRUE(contains(logtext(), "Move (8) recieved, (11) expected\n"));
}

TEST_F(NavigateTest, GapsAreLoggedAndSkipped)
{
    initboard(9);
    const goref::Game g = goref::makegame(9, 12, 8);
    feed(g, 1, 10);
    openlog();
    makemove(g.moves[11].x, g.moves[11].y, 13, g.moves[11].color, -1, -1, -1, -1);
    EXPECT_EQ(maxmove, 13);
    EXPECT_EQ(movenum, 13);
    EXPECT_EQ(moves[11].color, NOMOVE);
    EXPECT_EQ(moves[12].color, NOMOVE);
    EXPECT_TRUE(contains(logtext(), "Move (13) recieved, (11) expected\n"));
    std::vector<goref::Move> list(g.moves.begin(), g.moves.begin() + 10);
    list.push_back(g.moves[11]);
    EXPECT_EQ(shown(9), goref::diagram(goref::replay(9, list), 9));
}

// The list holds moves up to 499: later ones are not recorded and the board stays.
TEST_F(NavigateTest, MovesBeyondTheListAreRefused)
{
    initboard(19);
    const goref::Game g = goref::makegame(19, 499, 10);
    feed(g, 1, 499);
    ASSERT_EQ(maxmove, 499);
    const MoveRecord last = moves[499];
    openlog();
    for (int n : {500, 501, 32767, -1, -32768}) {
        makemove(3, 3, n, 1, -1, -1, -1, -1);
        EXPECT_EQ(maxmove, 499) << n;
        EXPECT_EQ(movenum, 499) << n;
        EXPECT_TRUE(contains(logtext(), "Move " + std::to_string(n) + " not recorded\n"));
    }
    EXPECT_EQ(memcmp(&moves[499], &last, sizeof last), 0);
    EXPECT_EQ(shown(19), after(g, 499));
}

// --- Undo -----------------------------------------------------------------------------------

TEST_F(NavigateTest, UndoBackToTheEmptyBoard)
{
    undo(NOCLOCKS);                                // nothing recorded: nothing happens
    EXPECT_EQ(maxmove, 0);
    initboard(9);
    const goref::Game g = goref::makegame(9, 40, 12);
    feed(g, 1, 40);
    construct(20, NOCLOCKS);                       // undo shows the new end from anywhere
    undo(NOCLOCKS);
    EXPECT_EQ(maxmove, 39);
    EXPECT_EQ(movenum, 39);
    EXPECT_EQ(shown(9), after(g, 39));
    construct(40, NOCLOCKS);                       // the undone record is not replayed
    EXPECT_EQ(movenum, 39);
    for (int k = 38; k >= 1; k--)
        undo(NOCLOCKS);
    EXPECT_EQ(maxmove, 1);
    EXPECT_EQ(shown(9), after(g, 1));
    prisoners[0] = 6;
    undo(NOCLOCKS);
    EXPECT_EQ(maxmove, 0);
    EXPECT_EQ(movenum, 0);
    EXPECT_EQ(shown(9), Rows(9, "........."));
    EXPECT_EQ(prisoners[0], 6);                    // left as they were
    undo(NOCLOCKS);
    EXPECT_EQ(maxmove, 0);
    feed(g, 1, 1);                                 // a new first move after the undo is live
    EXPECT_EQ(movenum, 1);
    EXPECT_EQ(shown(9), after(g, 1));
}

// --- Status boards over the followed game ---------------------------------------------------

// Two status boards over a 19 x 19 game, then a move: the game comes back with its list.
TEST_F(NavigateTest, TwoStatusBoardsThenAMoveRestoreTheGame)
{
    struct Series {
        const char *name;
        int firstsize, secondsize;
    } series[] = {
        {"same size", 19, 19},
        {"second of another size", 19, 9},
        {"first of another size, second of the game's", 9, 19},
        {"both of another size", 9, 13},
    };
    for (const Series &s : series) {
        SCOPED_TRACE(s.name);
        curgame.size = 19;
        initboard(19);
        boardon = 1;
        const goref::Game g = goref::makegame(19, 41, 14);
        feed(g, 1, 40);
        statusboard(s.firstsize, 3);
        statusboard(s.secondsize, 4);
        EXPECT_EQ(savemaxmove, 40);
        const bool kept = s.firstsize == 19 && s.secondsize == 19;
        openlog();
        restgame();
        EXPECT_EQ(movenum, 40);
        EXPECT_EQ(shown(19), after(g, 40));
        feed(g, 41, 41);
        EXPECT_EQ(needrestore, 0);
        EXPECT_EQ(savemaxflag, 1);
        EXPECT_EQ(cursize, 19);
        EXPECT_EQ(maxmove, 41);
        EXPECT_EQ(movenum, 41);
        EXPECT_EQ(shown(19), after(g, 41));
        EXPECT_TRUE(contains(logtext(), "RestGame MX: " + std::to_string(kept ? 40 : 0) +
                                            " SX 40 MV "));
        fclose(blah);
        blah = nullptr;
    }
}

// A status board put up while no board was shown covers no game: nothing of an earlier game is
// kept for it, and a game followed later comes back whole after its own status board.
TEST_F(NavigateTest, StatusBoardWithoutABoardSavesNothing)
{
    curgame.size = 19;
    initboard(19);
    const goref::Game old = goref::makegame(19, 25, 19);
    feed(old, 1, 25);
    boardon = 0;                                   // the board state was cleared since
    statusboard(19, 3);
    EXPECT_EQ(needrestore, 0);
    EXPECT_EQ(savemaxflag, 1);
    initboard(19);                                 // a game put up on it
    const goref::Game g = goref::makegame(19, 40, 20);
    feed(g, 1, 40);
    statusboard(19, 4);
    EXPECT_EQ(savemaxmove, 40);
    restgame();
    backward(1, NOCLOCKS);
    EXPECT_EQ(maxmove, 40);
    EXPECT_EQ(movenum, 39);
    EXPECT_EQ(shown(19), after(g, 39));
}

// A game set up after a status board (observing another game restores the saved value before
// it starts) keeps its own list when the next move puts it back on the board.
TEST_F(NavigateTest, GameSetUpAfterAStatusBoardKeepsItsOwnList)
{
    curgame.size = 19;
    initboard(19);
    boardon = 1;
    const goref::Game first = goref::makegame(19, 30, 15);
    feed(first, 1, 30);
    statusboard(19, 5);
    restoremaxmoves();
    initboard(19);
    const goref::Game second = goref::makegame(19, 12, 16);
    feed(second, 1, 11);
    restgame();
    feed(second, 12, 12);
    EXPECT_EQ(maxmove, 12);
    EXPECT_EQ(movenum, 12);
    EXPECT_EQ(shown(19), after(second, 12));
}

TEST_F(NavigateTest, RestgameWithoutAStatusBoardDoesNothing)
{
    initboard(9);
    const goref::Game g = goref::makegame(9, 20, 17);
    feed(g, 1, 20);
    construct(8, NOCLOCKS);
    openlog();
    restgame();
    EXPECT_EQ(movenum, 8);
    EXPECT_EQ(logtext(), "");
}

// --- Full redraw ----------------------------------------------------------------------------

TEST_F(NavigateTest, RedrawKeepsOrEmptiesTheList)
{
    curgame.size = 13;
    initboard(13);
    const goref::Game g = goref::makegame(13, 60, 18);
    feed(g, 1, 60);
    construct(33, NOCLOCKS);
    redrawboard(0);
    EXPECT_EQ(maxmove, 60);
    EXPECT_EQ(movenum, 33);
    EXPECT_EQ(shown(13), after(g, 33));
    redrawboard(1);
    EXPECT_EQ(maxmove, 0);
    EXPECT_EQ(movenum, 0);
    EXPECT_EQ(cursize, 13);
    EXPECT_EQ(shown(13), Rows(13, "............."));
    feed(g, 1, 60);                                // fetched again
    EXPECT_EQ(shown(13), after(g, 60));
}
