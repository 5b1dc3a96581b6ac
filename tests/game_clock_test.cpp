// The clocks of the followed game count down between the server's figures: the clock of the
// side to move loses a second each second (on the virtual clock, which delay() advances), not
// below 0:00, byo-yomi shown with its stones; the next figures replace them; the user's own
// clock sounds at 60, 30 and 10 seconds left.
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
