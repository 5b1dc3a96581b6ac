// The clocks of the followed game count down between the server's figures: the clock of the
// side to move loses a second each second (on the virtual clock, which delay() advances), not
// below 0:00, byo-yomi shown with its stones; the next figures replace them; the user's own
// clock sounds at 60, 30 and 10 seconds left. The figures are the game's own, whatever the
// server says of other games meanwhile; a game from a file has none.
#include "serial/login.h"
#include "display/graph.h"
#include "games/gameclock.h"
#include "platform/dos.h"
#include "tests/clientfixture.h"

namespace {

class GameClock : public ClientTest {
protected:
    // Game 7, carol (white) against dave (black), on the board: observed, or played by the user.
    void game7(int observed)
    {
        putgame(7, observed);
        snprintf(curgame.wname, sizeof curgame.wname, "carol");
        snprintf(curgame.wrank, sizeof curgame.wrank, "1k*");
        snprintf(curgame.bname, sizeof curgame.bname, "dave");
        snprintf(curgame.brank, sizeof curgame.brank, "2k*");
        showtitles();
    }
    // Time passes: the program sees it at its next look.
    void pass(unsigned ms)
    {
        step([ms] { delay(ms); });
    }
};

}  // namespace

TEST_F(GameClock, TheClockOfTheSideToMoveCountsDown)
{
    game7(1);
    feed({"15 Game 7 I: carol (0 596 -1) vs dave (0 590 -1)", "15   0(B): E5"});
    step([] {
        EXPECT_EQ(title_clock(2), "9:50");
        EXPECT_EQ(title_clock(3), "9:56");
    });
    pass(3000);
    step([] {
        EXPECT_EQ(title_clock(2), "9:50") << "black has moved: his clock stands";
        EXPECT_EQ(title_clock(3), "9:53") << screen();
    });
    pass(999);
    step([] { EXPECT_EQ(title_clock(3), "9:53") << "not a whole second yet"; });
    pass(1);
    step([] { EXPECT_EQ(title_clock(3), "9:52"); });
    // The next figures replace the count; now black's clock runs.
    feed({"15 Game 7 I: carol (0 591 -1) vs dave (0 590 -1)", "15   1(W): C3"});
    step([] {
        EXPECT_EQ(title_clock(3), "9:51");
        EXPECT_EQ(title_clock(2), "9:50");
    });
    pass(61000);
    run();
    EXPECT_EQ(title_clock(2), "8:49");
    EXPECT_EQ(title_clock(3), "9:51");
}

TEST_F(GameClock, ByoYomiCountsDownToNothingAndKeepsItsStones)
{
    game7(1);
    feed({"15 Game 7 I: carol (0 30 24) vs dave (0 45 12)", "15   6(B): G7"});
    step([] { EXPECT_EQ(title_clock(3), "0:30 24"); });
    pass(12000);
    step([] { EXPECT_EQ(title_clock(3), "0:18 24"); });
    pass(60000);
    run();
    EXPECT_EQ(title_clock(3), "0:00 24");
    EXPECT_EQ(title_clock(2), "0:45 12");
}

// Scoring, the end of the game and a status board covering it stop the count.
TEST_F(GameClock, NothingRunsWhileScoringOrAfterTheGame)
{
    game7(1);
    feed({"15 Game 7 I: carol (0 596 -1) vs dave (0 590 -1)", "15   0(B): E5", "1 7"});
    pass(5000);
    step([] { EXPECT_EQ(title_clock(3), "9:56"); });
    feed({"15 Game 7 I: carol (0 596 -1) vs dave (0 590 -1)", "15   1(W): Pass"});
    pass(2000);
    step([] { EXPECT_EQ(title_clock(2), "9:48"); });
    feed({"21 {Game 7: carol vs dave : W+Resign}"});
    pass(5000);
    run();
    EXPECT_EQ(ingame, -1);
    EXPECT_EQ(title_clock(2), "9:48");
}

// The user plays white: once the user's clock runs, it sounds (beepcount beeps) as it passes 60,
// 30 and 10 seconds left; the opponent's clock never does.
TEST_F(GameClock, TheUsersOwnClockSoundsAtSixtyThirtyAndTen)
{
    game7(0);
    beepcount = 2;
    feed({"15 Game 7 I: carol (0 80 -1) vs dave (0 70 -1)", "15   0(B): E5"});
    type("\x1b\r");                      // the user's move, white's
    feed({"15 Game 7 I: carol (0 75 -1) vs dave (0 70 -1)", "15   1(W): C3"});
    pass(15000);                         // black's clock passes 60: not the user's
    feed({"15 Game 7 I: carol (0 63 -1) vs dave (0 54 -1)", "15   2(B): G7"});
    step([] { testing::internal::CaptureStdout(); });
    pass(4000);                          // 59: one signal
    pass(25000);                         // 34
    pass(5000);                          // 29: one
    pass(19000);                         // 10: one
    pass(30000);                         // 0:00, nothing more
    std::string out;
    step([&out] { out = testing::internal::GetCapturedStdout(); });
    run();
    EXPECT_EQ(out, std::string(6, '\a'));
    EXPECT_EQ(title_clock(3), "0:00");
}

// On the graphics board the clock counts down the same, in its place on the page.
TEST_F(GameClock, TheClockCountsDownOnTheGraphicsBoardToo)
{
    vpc_pixel_monitor(true);
    set_vga_mode();
    step([this] {
        game7(1);
        ASSERT_EQ(d_mode, 2);
    });
    feed({"15 Game 7 I: carol (0 596 -1) vs dave (0 590 -1)", "15   0(B): E5"});
    step([] { EXPECT_TRUE(has(vpc_graphics_text(), "9:56")) << vpc_graphics_text(); });
    pass(7000);
    run();
    EXPECT_TRUE(has(vpc_graphics_text(), "9:49")) << vpc_graphics_text();
    EXPECT_FALSE(has(vpc_graphics_text(), "9:56"));
    if (asciiinit)
        clear_board_state();
}

// The user plays white (carol) and has not moved yet: what tells the program so is the
// byo-yomi notice to either player, the name the user logged on with, or a move the user types
// (the opponent named when the match begins is the session tests'). Only then does white's
// clock sound as it runs low; with none of them it does not. The server's own word outweighs
// the login name.
TEST_F(GameClock, TheUsersColourComesFromTheServerOrATypedMove)
{
    const struct {
        const char *login;  // the name typed after the server's "Login: " prompt
        const char *what;   // a server line, or a line typed when it ends in "\r"
        int bells;          // one step passes 60 and 30 (or 30 in a new period): one signal
        const char *white;
    } cases[] = {
        {"", "9 The player carol is now in byo-yomi.9 You have 25 stones and 1 minutes.", 1,
         "0:15 25"},
        {"", "9 The player dave is now in byo-yomi.9 He has 25 stones and 10 minutes.", 1,
         "0:25"},
        {"", "e3\r", 1, "0:25"},
        {"carol", "", 1, "0:25"},
        {"", "9 The player dave is now in byo-yomi.9 You have 25 stones and 10 minutes.", 0,
         "0:25"},
        {"dave", "", 0, "0:25"},
        {"dave", "9 The player dave is now in byo-yomi.9 He has 25 stones and 10 minutes.", 1,
         "0:25"},
        {"", "say e3\r", 0, "0:25"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.login) + " " + c.what);
        for (char ch : std::string("Login: "))
            login_heard(ch);
        for (char ch : std::string(c.login) + "\r")
            login_typed(ch);
        game7(0);
        clock_newgame();
        feed({"15 Game 7 I: carol (0 70 -1) vs dave (0 590 -1)", "15   0(B): E5"});
        const std::string what = c.what;
        if (!what.empty() && what.back() == '\r')
            type(what);
        else if (!what.empty())
            feed({what});
        step([] { testing::internal::CaptureStdout(); });
        pass(45000);
        std::string out;
        step([&out] { out = testing::internal::GetCapturedStdout(); });
        run();
        EXPECT_EQ(out, std::string((size_t)c.bells, '\a'));
        EXPECT_EQ(title_clock(3), c.white);
        clear_board_state();
    }
}

// The byo-yomi notice to the player whose clock runs: from then on the clock shows the period
// and the stones and counts down; the other clock keeps its figure. With 0 minutes the time is
// up: the clock stands at 0:00 without stones.
TEST_F(GameClock, TheByoYomiNoticeStartsThePeriodOnTheClock)
{
    const struct {
        const char *notice;
        const char *white, *black;
    } cases[] = {
        {"9 The player carol is now in byo-yomi.9 He has 25 stones and 1 minutes.", "0:50 25",
         "9:50"},
        {"9 The player carol is now in byo-yomi.9 You have 12 stones and 5 minutes.", "4:50 12",
         "9:50"},
        {"9 The player carol is now in byo-yomi.9 He has 25 stones and 0 minutes.", "0:00",
         "9:50"},
        {"9 The player dave is now in byo-yomi.9 He has 25 stones and 1 minutes.", "0:00",
         "1:00 25"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.notice);
        game7(1);
        feed({"15 Game 7 I: carol (0 3 -1) vs dave (0 590 -1)", "15   0(B): E5"});
        pass(5000);
        feed({c.notice});
        pass(10000);
        run();
        EXPECT_EQ(title_clock(3), c.white) << screen();
        EXPECT_EQ(title_clock(2), c.black);
        clear_board_state();
    }
}

// Another game's status board over the game the user plays: the user's clock counts on unseen
// and still sounds; the board keeps the other game's figures until the game comes back, with
// the count.
TEST_F(GameClock, UnderAnotherGamesStatusBoardTheClockCountsOnAndWarns)
{
    game7(0);
    feed({"15 Game 7 I: carol (0 70 -1) vs dave (0 590 -1)", "15   0(B): E5"});
    type("c3\r");   // the user's move, white's, still on its way
    type("status 2\r");
    std::string block = lines({"22 frank NR  4 300 -1 T 6.5 0", "22 erin NR  3 280 -1 T 6.5 0"});
    for (int x = 0; x < 9; x++)
        block += lines({"22  " + std::to_string(x) + ": 333333333"});
    feedraw(block + lines({"1 6"}));
    step([] {
        ASSERT_EQ(needrestore, 1);
        testing::internal::CaptureStdout();
    });
    pass(15000);
    std::string out;
    step([&out] {
        out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(title_clock(3), "5:00") << screen();
        vpc_key(0, SC_END);   // back to the game
    });
    run();
    EXPECT_EQ(out, "\a");
    EXPECT_EQ(title_clock(3), "0:55") << screen();
    EXPECT_EQ(title_clock(2), "9:50");
}

// Another game's figures never become the game's: after another game's move header, alone or
// with its move, or another game's final board (not shown), a redraw and a step back and forth
// through the game show the game's clocks, the running one with its count.
TEST_F(GameClock, AnotherGamesFiguresLeaveTheGamesClocksOnRedrawsAndSteps)
{
    const std::string header12 = "15 Game 12 I: erin (0 100 -1) vs frank (0 200 -1)";
    const struct {
        const char *name;
        std::string lines;
    } others[] = {
        {"a move header", lines({header12})},
        {"a move", lines({header12, "15   3(B): D4"})},
        {"a final board", block("end-2.txt")},
    };
    const struct {
        const char *name;
        std::vector<std::pair<int, int>> keys;   // a character, or 0 and a scan code
    } redraws[] = {
        {"Ctrl-L", {{12, 0}}},
        {"Ctrl-F1", {{0, SC_CTRL_F1}}},
        {"PgDn PgUp", {{0, SC_PGDN}, {0, SC_PGUP}}},
        {"Home End", {{0, SC_HOME}, {0, SC_END}}},
    };
    for (const auto &o : others) {
        ASSERT_FALSE(o.lines.empty());
        for (const auto &r : redraws) {
            SCOPED_TRACE(std::string(o.name) + ", " + r.name);
            game7(1);
            feed({"15 Game 7 I: carol (0 596 -1) vs dave (0 590 -1)", "15   0(B): E5",
                  "15 Game 7 I: carol (0 591 -1) vs dave (0 590 -1)", "15   1(W): C3"});
            pass(3000);
            feedraw(o.lines);
            for (const auto &k : r.keys)
                step([k] { vpc_key(k.first, k.second); });
            step([] {
                EXPECT_EQ(movenum, 2);
                EXPECT_EQ(title_clock(2), "9:47") << screen();
                EXPECT_EQ(title_clock(3), "9:51");
            });
            pass(1000);
            run();
            EXPECT_EQ(title_clock(2), "9:46") << screen();
            EXPECT_EQ(title_clock(3), "9:51");
            clear_board_state();
        }
    }
}

// The figures of the list the server sends in a wait are those of its last move, whatever came
// after it: the move list of a refresh, and of an observe, whose wait also sees the game's
// moves and another game's header go by.
TEST_F(GameClock, AWaitsMoveListGivesTheFiguresOfItsLastMove)
{
    const std::string other = "15 Game 12 I: erin (0 100 -1) vs frank (0 200 -1)";
    const std::vector<std::string> list = {
        "15 Game 7 I: carol (0 596 -1) vs dave (0 590 -1)", "15   0(B): E5",
        "15 Game 7 I: carol (0 586 -1) vs dave (0 590 -1)", "15   1(W): C3", other, "1 8"};
    const std::string games = lines(
        {"7 [##]  white name [ rk ] black name [ rk ] (Move size H Komi BY FR) (###)",
         "7 [ 7]       carol [ 1k*] vs.        dave [ 2k*] (  2    9  0  5.5 12  I) (  3)",
         "1 5"});
    const struct {
        const char *typed;
        bool followed;                     // game 7 is on the board before
        std::vector<std::string> before;   // the server's lines before the list
    } cases[] = {
        {"refresh\r", true, {}},
        {"observe 7\r", false,
         {lines({"1 5"}), games,
          lines({"15 Game 7 I: carol (0 596 -1) vs dave (0 590 -1)", "15   0(B): E5", other,
                 "1 8"})}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.followed)
            game7(1);
        type(c.typed);
        for (const std::string &b : c.before)
            feedraw(b);
        std::string answer;
        for (const std::string &l : list)
            answer += l + "\r\n";
        feedraw(answer);
        step([] {
            EXPECT_EQ(ingame, 7);
            EXPECT_EQ(maxmove, 2);
            EXPECT_EQ(title_clock(2), "9:50") << screen();
            EXPECT_EQ(title_clock(3), "9:46");
        });
        pass(2000);
        run();
        EXPECT_EQ(title_clock(2), "9:48") << screen();
        EXPECT_EQ(title_clock(3), "9:46");
        clear_board_state();
    }
}

// The observers' undo names no figures: the board shows those of the move that now stands
// last, or, for a move that came without figures of its own, the game's last; never another
// game's header that came in between. The clock of the side to move again runs from them.
TEST_F(GameClock, AnObserversUndoShowsTheFiguresOfTheMoveThatStandsLast)
{
    const struct {
        const char *name;
        bool listed;   // moves 1 and 2 are on the board without figures
        const char *black, *white, *later;   // the clocks after the undo; black's 2 s later
    } cases[] = {
        {"moves with figures", false, "9:50", "9:56", "9:48"},
        {"moves without", true, "9:45", "9:51", "9:43"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        game7(1);
        clock_newgame();   // no figures kept from the case before
        if (c.listed) {
            makemove(4, 4, 1, 1, -1, -1, -1, -1);   // E5
            makemove(2, 6, 2, 2, -1, -1, -1, -1);   // C3
        } else {
            feed({"15 Game 7 I: carol (0 596 -1) vs dave (0 590 -1)", "15   0(B): E5",
                  "15 Game 7 I: carol (0 596 -1) vs dave (0 590 -1)", "15   1(W): C3"});
        }
        feed({"15 Game 7 I: carol (0 591 -1) vs dave (0 585 -1)", "15   2(B): G7",
              "15 Game 12 I: erin (0 100 -1) vs frank (0 200 -1)",
              "28 Undo in game 7: carol vs dave:  G7"});
        step([&c] {
            EXPECT_EQ(maxmove, 2);
            EXPECT_EQ(title_clock(2), c.black) << screen();
            EXPECT_EQ(title_clock(3), c.white);
        });
        pass(2000);
        run();
        EXPECT_EQ(title_clock(2), c.later) << "black's move taken back: black's turn again";
        EXPECT_EQ(title_clock(3), c.white);
        clear_board_state();
    }
}

// A game loaded from a file has no clocks: none show when it goes up in place of a game whose
// clock runs, nor on a step or a redraw after another game's move header, and nothing counts.
TEST_F(GameClock, ALoadedGameShowsNoClocks)
{
    {
        std::ofstream f("g.sgf");
        f << "(;SZ[9];B[cc];W[dd];B[ee])";
    }
    game7(1);
    feed({"15 Game 7 I: carol (0 596 -1) vs dave (0 590 -1)", "15   0(B): E5"});
    type("localload g.sgf\r");
    step([] {
        ASSERT_EQ(maxmove, 3);
        EXPECT_EQ(title_clock(2), "") << screen();
        EXPECT_EQ(title_clock(3), "");
    });
    feed({"15 Game 12 I: erin (0 100 -1) vs frank (0 200 -1)"});
    key(SC_PGUP);
    key(SC_END);
    step([] {
        EXPECT_EQ(movenum, 3);
        EXPECT_EQ(title_clock(2), "") << screen();
        EXPECT_EQ(title_clock(3), "");
    });
    type("\x0c");
    pass(3000);
    run();
    EXPECT_EQ(title_clock(2), "") << screen();
    EXPECT_EQ(title_clock(3), "");
    EXPECT_FALSE(has(screen(), "9:5")) << screen();
    EXPECT_FALSE(has(screen(), "1:40"));
}

// The game's own status board: the clock of the side to move runs on over it, and on the game
// once it comes back, from the count it had reached.
TEST_F(GameClock, TheGamesOwnStatusBoardKeepsItsClockRunning)
{
    game7(1);
    feed({"15 Game 7 I: carol (0 596 -1) vs dave (0 590 -1)", "15   0(B): E5"});
    std::string board = lines({"22 carol 1k*  0 500 -1 T 5.5 0", "22 dave 2k*  0 590 -1 T 5.5 0"});
    for (int x = 0; x < 9; x++)
        board += lines({"22  " + std::to_string(x) + ": 000000000"});
    feedraw(board + lines({"1 8"}));
    pass(3000);
    step([] {
        ASSERT_EQ(needrestore, 1);
        EXPECT_EQ(title_clock(3), "9:53") << screen();
        vpc_key(0, SC_END);   // back to the game
    });
    pass(2000);
    run();
    EXPECT_EQ(needrestore, 0);
    EXPECT_EQ(title_clock(3), "9:51") << screen();
    EXPECT_EQ(title_clock(2), "9:50");
}
