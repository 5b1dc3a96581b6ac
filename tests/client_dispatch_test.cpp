// The client loop: entering client mode, each kind of server message and what the screen or
// the program's state shows for it, the prompt checks, and status boards.
#include "display/graph.h"
#include "games/gameclock.h"
#include "tests/clientfixture.h"

namespace {

class Dispatch : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        tog_multi_text(1);   // a colour of its own for each kind of text
    }
};

const std::string MOVEHEAD = "15 Game 12 I: Ruy (0 600 -1) vs Kaori (0 600 -1)";

}  // namespace

TEST_F(Dispatch, EnteringClientModeSwitchesTheServerToClientProtocol)
{
    snprintf(local, sizeof local, "half a line");   // left when client mode was last left
    step([this] {
        EXPECT_EQ(sent(), "toggle client true\n");
        EXPECT_TRUE(has(vpc_row_text(1), "No game")) << vpc_row_text(1);
    });
    type("who\r");
    run();
    EXPECT_EQ(sent(), "who\n");
}

// Without a board, ordinary text goes to the server window in the colour of its kind.
TEST_F(Dispatch, EachKindShowsItsTextInItsColour)
{
    struct Case {
        const char *what;
        std::vector<std::string> in;
        std::vector<std::string> shown;
        int colour;   // index into txt_cols
    };
    const Case cases[] = {
        {"info", {"9 The game is adjourned."}, {"The game is adjourned."}, 0},
        {"error", {"5 That is not a command."}, {"That is not a command."}, 7},
        {"say", {"19 *bob*: hello"}, {"*bob*: hello"}, 3},
        {"tell", {"24 *bob*: a tell"}, {"*bob*: a tell"}, 3},
        {"kibitz", {"11 Kibitz bob [ 2k*]: Game 12", "11    nice move"},
         {"bob [ 2k*]: nice move"}, 4},
        {"score", {"20 alice (W:O): 75.5 to bob (B:#): 60.0", "1 5"},
         {"  bob (B): 60.0", "  alice (W): 75.5"}, 0},
        {"stored", {"23 alice-bob"}, {"alice-bob"}, 0},
        {"no stored games", {"23 "}, {"No stored games"}, 1},
        {"shout", {"21 !bob!: anyone for a game?"}, {"!bob!: anyone for a game?"}, 0},
        {"beep with text", {"2 Game 5: bob is waiting"}, {"Game 5: bob is waiting"}, 0},
        {"unnamed kind", {"8 Help for something"}, {"Help for something"}, 0},
        {"isolated move", {MOVEHEAD, "15   0(B): D4"}, {"%Error: isolated move received"}, 1},
        {"isolated undo", {"28 Undo in game 12"}, {"%Error: isolated undo received"}, 1},
        {"komi", {"9 Set the komi to 0.5."}, {"Set the komi to 0.5."}, 0},
        {"status board over 19",
         {"22 Jun 2k* 2 312 25 F 5.5 0", "22 Mika 2k* 0 455 17 T 5.5 0",
          "22 20: 000000000000000000000"},
         {"%Boardsize too big."}, 1},
    };
    for (const Case &c : cases) {
        std::string bytes;
        for (const std::string &l : c.in)
            bytes += l + "\r\n";
        if (bytes.compare(0, 3, "22 ") == 0)
            step([] { statusasked = 1; });   // the board answers the user's "status"
        feedraw(bytes);
    }
    run();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string &s : c.shown)
            EXPECT_EQ(colour_of(s), txt_cols[c.colour]) << s << "\n" << screen();
    }
    EXPECT_EQ(boardon, 0);
}

TEST_F(Dispatch, LinesWithoutNumberAndPromptsShowNothing)
{
    feed({"This line has no number", "1 5"});
    run();
    for (int row = 2; row <= 23; row++)
        EXPECT_EQ(screen_text(2, row, 79), std::string(79, ' ')) << row;
}

TEST_F(Dispatch, KomiIsKeptForTheGame)
{
    feed({"9 Set the komi to 0.5.", "9 Komi is now set to 6.5"});
    run();
    EXPECT_FLOAT_EQ(curgame.komi, 6.5f);
    EXPECT_TRUE(has(screen(), "Set the komi to 0.5."));
}

// A komi that is no finite number in range leaves the game's komi as it was; the server's line
// is still shown.
TEST_F(Dispatch, AKomiThatIsNoNumberKeepsTheOldOne)
{
    feed({"9 Komi is now set to 6.5", "9 Komi is now set to nan", "9 Set the komi to 1e308.",
          "9 Komi is now set to -inf", "9 Set the komi to 99999."});
    run();
    EXPECT_FLOAT_EQ(curgame.komi, 6.5f);
    EXPECT_TRUE(has(screen(), "Komi is now set to nan")) << screen();
}

TEST_F(Dispatch, BeepsForSaysTellsAndTheServersBeep)
{
    saybeep = 1;
    tellbeep = 1;
    feed({"19 *bob*: hello", "24 *bob*: a tell", "2 \x07", "2 no bell here"});
    testing::internal::CaptureStdout();
    run();
    const std::string out = testing::internal::GetCapturedStdout();
    const auto &tones = vpc_tones();
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].hz, 660u);
    EXPECT_EQ(tones[1].hz, 440u);
    EXPECT_EQ(out, "\x07");   // the server's beep is the bell, once
}

TEST_F(Dispatch, NoBeepsUnlessAskedFor)
{
    feed({"19 *bob*: hello", "24 *bob*: a tell"});
    run();
    EXPECT_TRUE(vpc_tones().empty());
}

TEST_F(Dispatch, RemovingGameEndsTheObservation)
{
    observing = 1;
    feed({"9 Removing game 12 from observation list."});
    run();
    EXPECT_EQ(observing, 0);
    EXPECT_TRUE(has(screen(), "Removing game 12 from observation list."));
}

// "Enter Dead Groups:" once each time scoring begins, again after any other prompt.
TEST_F(Dispatch, DeadGroupsPromptOncePerScoring)
{
    feed({"1 7", "1 7", "1 7"});
    feed({"1 6", "1 7", "1 7"});
    run();
    EXPECT_EQ(count_of(screen(), "Enter Dead Groups:"), 2) << screen();
}

TEST_F(Dispatch, PlayingPromptWithoutAGameWarnsEachTime)
{
    feed({"1 6", "1 9", "1 5"});
    run();
    const std::string s = screen();
    EXPECT_EQ(count_of(s, "Warning, IGS thinks you are playing a game!"), 2) << s;
    EXPECT_EQ(count_of(s, "You should adjourn and restart the game"), 2);
    EXPECT_EQ(count_of(s, "to make sure zavik records the game corectly"), 2);
    EXPECT_EQ(colour_of("Warning, IGS"), txt_cols[1]);
}

// --- With a board ------------------------------------------------------------------------------

TEST_F(Dispatch, MovesOfTheDisplayedGameAreRecordedOthersAreIsolated)
{
    putgame(12, 1);
    feed({MOVEHEAD, "15   0(B): D4", "15 Game 13 I: a (0 600 -1) vs b (0 600 -1)",
          "15   1(W): E5"});
    run();
    EXPECT_EQ(maxmove, 1);
    EXPECT_EQ(board[3][5], 1);   // D4 on 9x9: column 3, row 9 - 4
    EXPECT_EQ(board[4][4], 0);
    EXPECT_EQ(count_of(screen(), "%Error: isolated move"), 1) << screen();
}

// A line that goes dead takes the board down and leaves the whole screen to terminal mode.
TEST_F(Dispatch, LostLineWithABoardClearsTheBoardState)
{
    putgame(12, 1, {{3, 5, 1}});
    boardmode = 1;
    step([] { vpc_line_hangup(2); });
    run();
    EXPECT_EQ(d_mode, 0);
    EXPECT_EQ(boardon, 0);
    EXPECT_EQ(boardmode, 0);
    EXPECT_EQ(observing, 0);
    EXPECT_EQ(ingame, -1);
    const std::string s = screen();
    EXPECT_EQ(count_of(s, "Connection closed"), 1) << s;
    EXPECT_EQ(vpc_row_text(25), std::string(80, ' '));   // the status line is gone too
    struct text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.winbottom, 25);
    EXPECT_EQ(vpc_cell(40, 12).attr, term_attr[0]);
}

TEST_F(Dispatch, UndoTakesBackTheLastMove)
{
    putgame(12, 1, {{3, 5, 1}, {4, 4, 2}});
    feed({"28 Undo in game 12"});
    run();
    EXPECT_EQ(maxmove, 1);
    EXPECT_EQ(board[4][4], 0);
    EXPECT_EQ(board[3][5], 1);
}

TEST_F(Dispatch, RemovedStonesAndTheRestoredBoardDuringScoring)
{
    putgame(5, 0, {{3, 5, 1}, {4, 4, 2}});
    feed({"9 Removing @ E5"});
    step([] { EXPECT_EQ(board[4][4], 0); });
    feed({"9 Board is restored to what it was when you started scoring."});
    run();
    EXPECT_EQ(board[4][4], 2);
    EXPECT_TRUE(has(screen(), "Removing @ E5"));
    EXPECT_TRUE(has(screen(), "Scoring undone."));
}

TEST_F(Dispatch, RestoredBoardWithoutMovesIsAnError)
{
    feed({"9 Board is restored to what it was when you started scoring."});
    run();
    EXPECT_TRUE(has(screen(), "%score undo error"));
}

// --- Status boards -------------------------------------------------------------------------------

TEST_F(Dispatch, StatusBoardWithoutABoardPutsOneUp)
{
    type("status 21\r");
    feedraw(block("status-21.txt"));
    run();
    EXPECT_EQ(boardon, 1);
    EXPECT_EQ(boardsize, 9);
    EXPECT_EQ(xcur, 4);
    EXPECT_EQ(ycur, 4);
    EXPECT_EQ(needrestore, 0);   // there is no game to put back
    EXPECT_TRUE(has(screen(), "Mika (2k*)")) << screen();
}

TEST_F(Dispatch, StatusBoardOfTheSameSizeReusesTheBoardAnotherSizeStartsAfresh)
{
    putgame(12, 1, {{3, 5, 1}, {4, 4, 2}});
    xcur = 1;
    ycur = 2;
    type("status 21\r");
    feedraw(block("status-21.txt"));   // 9x9, as the game on display
    step([] {
        EXPECT_EQ(needrestore, 1);
        EXPECT_EQ(xcur, 1);
        EXPECT_EQ(ycur, 2);
        EXPECT_EQ(boardsize, 9);
    });
    type("status 33\r");
    feedraw(block("status-33.txt") + lines({"1 5"}));   // 13x13, held until the prompt
    run();
    EXPECT_EQ(boardsize, 13);
    EXPECT_EQ(xcur, 6);
    EXPECT_EQ(ycur, 6);
    EXPECT_EQ(needrestore, 1);
}

TEST_F(Dispatch, StatusBoardOver19LeavesTheBoardAlone)
{
    putgame(12, 1, {{3, 5, 1}});
    type("status 20\r");
    feed({"22 Jun 2k* 2 312 25 F 5.5 0", "22 Mika 2k* 0 455 17 T 5.5 0",
          "22 20: 000000000000000000000"});
    run();
    EXPECT_EQ(boardsize, 9);
    EXPECT_EQ(needrestore, 0);
    EXPECT_EQ(maxmove, 1);
    EXPECT_TRUE(has(screen(), "%Boardsize too big."));
}

// A status block as the server sends it: white's line, black's, one row per column.
std::string statusblock(const std::string &white, const std::string &black, int size,
                        char cell)
{
    std::string b = "22 " + white + "\r\n22 " + black + "\r\n";
    for (int k = 0; k < size; k++) {
        char row[24];
        snprintf(row, sizeof row, "22 %2d: ", k);
        b += row + std::string(size, cell) + "\r\n";
    }
    return b;
}

// Game 1 of bob (white) and alice (black) on 19x19, played, with two moves and their clocks.
void play19(void)
{
    snprintf(curgame.wname, sizeof curgame.wname, "bob");
    snprintf(curgame.bname, sizeof curgame.bname, "alice");
    curgame.size = 19;
    initboard(19);
    board_displayed(19);
    ingame = 1;
    observing = 0;
}

const std::string GAME1 = "15 Game 1 I: bob (0 588 -1) vs alice (0 571 -1)";

// Every client gets the final board of every game that ends. Another game's does not take the
// board: its size, the mouse's points, the clocks stay the game's, and the next moves are
// drawn. The game's own board is drawn unasked, and any board the user asks for.
TEST_F(Dispatch, OnlyTheGamesOwnStatusBoardOrOneAskedForIsDrawn)
{
    play19();
    feed({GAME1, "15   0(B): Q16", GAME1, "15   1(W): D4"});
    feedraw(block("end-2.txt") + lines({"1 6"}));
    step([] {
        EXPECT_EQ(boardsize, 19);
        EXPECT_EQ(cursize, 19);
        EXPECT_EQ(needrestore, 0);
        EXPECT_EQ(ingame, 1);
        EXPECT_EQ(clock_figures().btime, 571) << "the clocks stay the game's";
        EXPECT_EQ(clock_figures().wtime, 588);
        EXPECT_TRUE(has(screen(), "Black: alice")) << screen();
        EXPECT_EQ(count_of(screen(), "resigns. W 6.5 B 0.0}"), 1) << "the shout";
    });
    feed({"15 Game 1 I: bob (0 588 -1) vs alice (0 560 -1)", "15   2(B): R4"});
    step([] {
        EXPECT_EQ(maxmove, 3);
        EXPECT_EQ(board[16][15], 1);   // R4
        EXPECT_EQ(needrestore, 0);
    });
    // The game's own status: drawn over the game.
    feedraw(statusblock("bob 2k*  0 588 -1 T 0.5 0", "alice 3k*  0 560 -1 T 0.5 0", 19, '2') +
            lines({"1 6"}));
    step([] {
        EXPECT_EQ(needrestore, 1);
        EXPECT_EQ(boardsize, 19);
    });
    // Another game's board, asked for.
    type("status 2\r");
    feedraw(block("end-2.txt") + lines({"1 6"}));
    run();
    EXPECT_EQ(boardsize, 9);
    EXPECT_TRUE(has(screen(), "Black: erin (NR)")) << screen();
    EXPECT_TRUE(has(screen(), "White: frank (NR)"));
    EXPECT_TRUE(has(screen(), "9:56")) << "its clocks shown";
    EXPECT_EQ(clock_figures().btime, 560) << "and the game's kept";
}

// The figure after each player's rank in the block counts that player's stones taken off the
// board; the board shows the stones of each colour captured, as during play: alice's (black's)
// 5, bob's (white's) 3. The followed game's own counts (the move header's, 7 and 9 taken) are
// not the block's, for its own board or another game's.
TEST_F(Dispatch, StatusBoardCapturesAreTheStonesOfEachColourTaken)
{
    char want[40];
    snprintf(want, sizeof want, "Captured %c: 5  %c: 3", chars[1], chars[2]);
    struct Case {
        const char *white, *black;
    } cases[] = {{"bob 2k*  3 500 -1 T 0.5 0", "alice 3k*  5 400 -1 T 0.5 0"},
                 {"frank NR  3 500 -1 T 0.5 0", "erin NR  5 400 -1 T 0.5 0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.white);
        play19();
        feed({"15 Game 1 I: bob (7 588 -1) vs alice (9 571 -1)", "15   0(B): Q16"});
        type("status 1\r");
        feedraw(statusblock(c.white, c.black, 19, '2') + lines({"1 6"}));
        run();
        EXPECT_TRUE(has(screen(), want)) << screen();
        clear_board_state();
    }
}

// A status board of another size over the game played: a point chosen on it is no point of the
// game. The game comes back and nothing is sent; the next choice plays.
TEST_F(Dispatch, APointChosenOnAStatusBoardOfAnotherSizeIsNotSent)
{
    play19();
    feed({GAME1, "15   0(B): Q16"});
    type("status 2\r");
    feedraw(block("end-2.txt") + lines({"1 6"}));
    step([this] {
        EXPECT_EQ(boardsize, 9);
        sent();
    });
    type("\x1b\r");    // the board window, the cursor on the status board's centre
    step([this] {
        EXPECT_EQ(sent(), "");
        EXPECT_EQ(boardsize, 19);
        EXPECT_EQ(needrestore, 0);
        EXPECT_EQ(board[15][3], 1);   // Q16 again
    });
    type("\r");
    run();
    EXPECT_EQ(sent(), "E15\n");   // the cursor's point on the game's board
}

// --- Prompts against the game followed (the game-following functions do the work) -------------

TEST_F(Dispatch, IdlePromptEndsFollowingTheGameAndLeavesTheBoard)
{
    if (!games_built())
        GTEST_SKIP() << "needs setgame of the games functions";
    putgame(12, 1);
    feed({"1 5"});
    run();
    EXPECT_EQ(ingame, -1);
    EXPECT_EQ(observing, 0);
    EXPECT_EQ(boardon, 1);
    EXPECT_TRUE(has(vpc_row_text(1), "No game")) << vpc_row_text(1);
}

TEST_F(Dispatch, ObservingPromptWithoutAnObservedGameStopsIt)
{
    if (!games_built())
        GTEST_SKIP() << "needs unobserve of the games functions";
    feed({"1 8"});
    step([this] { EXPECT_EQ(sent(), "toggle client true\nunobserve\n"); });
    observing = 0;
    run();
}

TEST_F(Dispatch, RemovingGameStopsFollowingIt)
{
    if (!games_built())
        GTEST_SKIP() << "needs setgame of the games functions";
    putgame(12, 1);
    show_stat(0);
    feed({"9 Removing game 12 from observation list."});
    run();
    EXPECT_EQ(ingame, -1);
    EXPECT_EQ(boardon, 1);
    EXPECT_EQ(screen_text(1, 1, 19), " No game           ") << "the status line says so";
}

// After the user's game ends by resignation or adjournment the server sends two playing
// prompts before the idle one: no warning. A playing prompt after that still warns.
TEST_F(Dispatch, PlayingPromptsAfterTheEndOfTheUsersGameDoNotWarn)
{
    struct Case {
        int observed;
        const char *notice;
    } cases[] = {{0, "21 {Game 5: bob vs alice : Black resigns.}"},
                 {0, "21 {Game 5: bob vs alice : has adjourned.}"}};
    for (const Case &c : cases) {
        step([this, c] { putgame(5, c.observed); });
        feed({c.notice, "1 6", "1 6", "1 5"});
        step([] {
            EXPECT_EQ(ingame, -1);
            EXPECT_FALSE(has(screen(), "Warning, IGS thinks")) << screen();
        });
    }
    feed({"1 6"});
    run();
    EXPECT_EQ(count_of(screen(), "Warning, IGS thinks"), 1) << screen();
}

// The players get the notice of their game's end after its final board (kind 22), as a shout
// (21) and as information (9), in whichever order: it shows once. Each case is a new game
// between the same players: after its first move, the same notice shows again.
TEST_F(Dispatch, TheEndOfTheUsersGameIsToldOnce)
{
    const std::string note = "{Game 1: bob vs alice : White resigns. W 0.5 B 0.0}";
    const std::string board =
        statusblock("bob 2k*  0 580 -1 T 0.5 0", "alice 3k*  0 570 -1 T 0.5 0", 19, '2');
    const std::vector<std::string> orders[] = {
        {board + "22 " + note + "\r\n", "21 " + note + "\r\n", "9 " + note + "\r\n"},
        {"9 " + note + "\r\n", board + "22 " + note + "\r\n", "21 " + note + "\r\n"},
        {"21 " + note + "\r\n", "9 " + note + "\r\n"},
    };
    for (const auto &order : orders) {
        SCOPED_TRACE(order[0]);
        play19();
        feed({GAME1, "15   0(B): Q16"});
        for (const std::string &part : order)
            feedraw(part);
        feed({"1 6", "1 6", "1 5"});
        run();
        EXPECT_EQ(count_of(screen(), "resigns. W 0.5 B 0.0}"), 1) << screen();
        EXPECT_EQ(ingame, -1);
        clear_board_state();
        addchar(5, 0);   // the next case's server window starts empty
    }
}

// An undo notice for another game than the one followed changes nothing: the game stays
// followed and its next move is applied.
TEST_F(Dispatch, AnUndoForAnotherGameChangesNothing)
{
    putgame(9, 1, {{2, 2, 1}, {6, 6, 2}});
    feed({"28 Undo in game 9999999", "28 Undo in game 3",
          "15 Game 9 I: Ruy (0 600 -1) vs Kaori (0 600 -1)", "15   2(B): C3"});
    run();
    EXPECT_EQ(ingame, 9);
    EXPECT_EQ(maxmove, 3);
    EXPECT_FALSE(has(screen(), "isolated move")) << screen();
    feed({"28 Undo in game 9"});
    run();
    EXPECT_EQ(maxmove, 2) << "an undo of the game followed still takes its move back";
}

// A NUL inside a line is dropped and the line is kept whole.
TEST_F(Dispatch, ANulByteDoesNotCutTheLine)
{
    feedraw(std::string("24 *bob*: before\0after\r\n", 25));
    run();
    EXPECT_TRUE(has(screen(), "*bob*: beforeafter")) << screen();
}

// The server's last words without a line end, when it hangs up, are shown before the notice.
TEST_F(Dispatch, APartialLastLineIsShownWhenTheServerHangsUp)
{
    feedraw("24 *bob*: bye for now");
    step([] { vpc_line_hangup(2); });
    run();
    EXPECT_EQ(d_mode, 0);
    const std::string s = screen();
    size_t last = s.find("24 *bob*: bye for now"), closed = s.find("Connection closed");
    ASSERT_NE(last, std::string::npos) << s;
    ASSERT_NE(closed, std::string::npos) << s;
    EXPECT_LT(last, closed) << s;
}

// Server text cannot move the cursor back over what it has written: a tell that backspaces
// over its sender shows the backspaces, beside a board and without one.
TEST_F(Dispatch, BackspacesFromTheServerAreShownNotActedOn)
{
    const std::string spoof = "24 *bob*: " + std::string(9, '\b') + "*admin*: retype your password";
    for (int board = 0; board < 2; board++) {
        SCOPED_TRACE(board ? "beside a board" : "without a board");
        if (board)
            putgame(12, 1);
        feed({spoof});
        run();
        const std::string s = screen();
        EXPECT_TRUE(has(s, "^H^H^H^H^H^H^H^H^H*admin*:")) << s;
        EXPECT_TRUE(has(s, "*bob*:")) << s;
    }
}

// A bell in a line rings once when the line arrives, not again each time the window scrolls.
TEST_F(Dispatch, ABellFromTheServerRingsOnce)
{
    putgame(12, 1);
    std::string after;
    for (int i = 0; i < 30; i++)
        after += "9 line " + std::to_string(i) + "\r\n";
    feed({"24 *bob*: wake up\a"});
    feedraw(after);
    vpc_clear_tones();
    testing::internal::CaptureStdout();
    run();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\x07");
    EXPECT_TRUE(vpc_tones().empty()) << "the console rang as the window was drawn";
    EXPECT_TRUE(has(screen(), "line 29")) << screen();
}

// An observed game that runs past the move list is no longer followed: the user is told, the
// server is asked to stop sending it, and the board stays as it was. A game the user plays
// keeps being followed, with the notice alone.
TEST_F(Dispatch, AnObservedGamePastTheMoveListIsUnobserved)
{
    for (int observed : {0, 1}) {
        SCOPED_TRACE(observed ? "observed" : "played");
        putgame(12, observed);
        for (int i = 1; i <= LASTMOVE; i++)
            moves[i] = MoveRecord{PASSMOVE, PASSMOVE, (uint8_t)(i % 2 ? 1 : 2)};
        maxmove = movenum = LASTMOVE;
        // The server counts from 0: its move 499 is the 500th.
        feed({"15 Game 12 I: Ruy (0 600 -1) vs Kaori (0 600 -1)", "15 499(B): D4",
              "15 Game 12 I: Ruy (0 600 -1) vs Kaori (0 600 -1)", "15 500(W): E5"});
        run();
        const std::string s = screen();
        const std::string got = sent();
        EXPECT_EQ(maxmove, LASTMOVE);
        EXPECT_EQ(boardon, 1);
        if (observed) {
            EXPECT_TRUE(has(s, "game 12 is no longer")) << s;
            EXPECT_EQ(got.find("unobserve"), got.rfind("unobserve")) << "asked once: " << got;
            EXPECT_TRUE(has(got, "unobserve 12\n")) << got;
            EXPECT_EQ(ingame, -1);
            EXPECT_EQ(observing, 0);
        } else {
            EXPECT_TRUE(has(s, "%Move 500 not kept (499 at most)")) << s;
            EXPECT_FALSE(has(got, "unobserve")) << got;
            EXPECT_EQ(ingame, 12);
        }
    }
}
