// Real play against the scripted IGS stand-in, in the forms NNGS sends: the user's colour
// learned from the server, byo-yomi on the clock, clocks over and after status boards, the
// counts of a status board, an undo during scoring, one notice per game end, and the clock
// figures after a redraw and after an undo. Time passes on the virtual clock, which only the
// test's delay() moves; every wait is for what the program shows or sends.
#include <string>
#include <vector>
#include "board/board.h"
#include "control/zavik.h"
#include "display/video.h"
#include "platform/dos.h"
#include "stubsession.h"
#include "tests/clientfixture.h"

using namespace stubsession;

namespace {

constexpr char CTRL_L[] = "\x0c";

// Its seconds, -1 when there is no clock.
int secondsof(int row)
{
    std::string c = title_clock(row);
    size_t colon = c.find(':');
    if (colon == std::string::npos)
        return -1;
    return std::stoi(c.substr(0, colon)) * 60 + std::stoi(c.substr(colon + 1, 2));
}

// The bells the program has rung.
int bells()
{
    int n = 0;
    for (const VpcTone &t : vpc_tones())
        n += t.hz == 0;
    return n;
}

// Time passes; the step after it waits for the program to show it.
Session::Step later(unsigned ms)
{
    return [ms] {
        delay(ms);
        return true;
    };
}

// The keys typed have been taken and acted on: the program looks for more.
bool keys_taken() { return !vpc_key_waiting(); }

Session::Step clock_reads(int row, const std::string &text)
{
    return [row, text] { return title_clock(row) == text; };
}

// The captures line of the board for black's and white's stones taken (in the screen's
// characters, as screen() gives them).
std::string captured(int black, int white)
{
    char want[40];
    snprintf(want, sizeof want, "Captured %c: %d  %c: %d", chars[1], black, chars[2], white);
    return want;
}

class PlaySession : public StubSession {
protected:
    // A game that goes on from where it was adjourned (the stand-in plays transcript; keys are
    // what the user types for it): alice (white) has not moved in this session when her clock
    // passes 60 seconds. Each run of the program is a test of its own: the program's globals
    // start fresh once per process. With login, she logs on by hand over telnet first.
    void resumed(const char *transcript, const char *keys, bool login = false)
    {
        if (login)
            plug("tcp:127.0.0.1:" + listen("igs", {"session-login.txt", transcript, "quit.txt"}));
        else
            plug(exec_files("igs", paths({"session-client.txt", transcript, "quit.txt"})));
        int rung = 0;
        Session s;
        terminal(s);
        if (login)
            s.wait_text("Login:")
                .keys("alice\r")
                .wait_text("Password:")
                .keys("secret\r")
                .wait_text("#>");
        client(s)
            .keys(keys)
            .then([] { return boardon && ingame == 5 && maxmove == 7 && answered(); })
            .then(clock_reads(3, "9:15"))
            .then([&rung] {
                rung = bells();
                return true;
            })
            .then(later(496000))
            .then(clock_reads(3, "0:59"))
            .then([&rung] { return bells() == rung + 1; });
        quit(s);
        EXPECT_EQ(run(s), 0);
    }
};

}  // namespace

// alice (white) has not moved when her one minute runs low: the colour comes from the match's
// start, and her clock sounds at 60, 30 and 10 seconds. Byo-yomi shows the period and the
// stones and counts down with its warnings; her typed move brings the period's figures. bob's
// byo-yomi of 0 minutes is the end on time: his clock stands at 0:00, the notice shows once,
// and a redraw keeps the figures.
TEST_F(PlaySession, ByoYomiCountsDownAndWarnsAPlayerWhoTypesMoves)
{
    if (!games_built())
        GTEST_SKIP() << "needs the games functions";
    plug(exec_files("igs", paths({"session-client.txt", "byoyomi-3.txt", "quit.txt"})));
    int rung = 0;
    Session s;
    terminal(s);
    client(s)
        .keys("match bob W 9 1 0\r")
        .then([] { return boardon && ingame == 3 && maxmove == 1 && !observing && answered(); })
        .then(clock_reads(3, "1:10"))
        .then([&rung] {
            rung = bells();
            return true;
        })
        .then(later(11000))
        .then(clock_reads(3, "0:59"))
        .then([&rung] { return bells() == rung + 1; })
        .then(later(29000))
        .then(clock_reads(3, "0:30"))
        .then([&rung] { return bells() == rung + 2; })
        .then(later(25000))
        .then(clock_reads(3, "0:05"))
        .then([&rung] { return bells() == rung + 3; })
        .then(later(10000))
        .then(clock_reads(3, "0:00"))
        .keys("time\r")
        .then(clock_reads(3, "1:00 25"))
        .then([] {
            EXPECT_TRUE(shown("The player alice is now in")) << vpc_screen_utf8();
            EXPECT_TRUE(shown("You have 25 stones and 1"));
            EXPECT_FALSE(shown("byo-yomi.9"));
            return true;
        })
        .then(later(12000))
        .then(clock_reads(3, "0:48 25"))
        .then(later(20000))
        .then(clock_reads(3, "0:28 25"))
        .then([&rung] { return bells() == rung + 4; })
        .keys("c3\r")
        .then([] { return maxmove == 2; })
        .then(clock_reads(3, "0:41 24"))
        .then(clock_reads(2, "0:55"))
        .then(later(5000))
        .then(clock_reads(2, "0:50"))
        .keys("time\r")
        .then([] { return ingame == -1 && mesg->kind == PROMPT && mesg->prompt == 5; })
        .then([&rung] {
            const std::string screen = vpc_screen_utf8();
            EXPECT_EQ(count_of(screen, "forfeits on time.}"), 1) << screen;
            EXPECT_EQ(bells(), rung + 4) << "the opponent's clock never sounds";
            return true;
        })
        .keys(CTRL_L)
        .then(keys_taken)
        .then(later(3000))
        .then([] {
            EXPECT_EQ(title_clock(2), "0:00") << screen();
            EXPECT_EQ(title_clock(3), "0:41 24");
            return true;
        });
    quit(s);
    EXPECT_EQ(run(s), 0);
    const std::vector<std::string> sent = received("igs");
    EXPECT_EQ(sent, (std::vector<std::string>{"toggle client true", "match bob W 9 1 0",
                                              "games 3", "time", "c3", "time",
                                              "toggle client false", "toggle verbose true",
                                              "quit"}));
}

// An observer's clocks run on over the game's own status board and after another game's, and
// after unobserving and observing again; each status board counts the stones of each colour
// taken as its block gives them. An undo the observers are told of brings back the clocks of
// the move that stands last.
TEST_F(PlaySession, ClocksRunThroughStatusBoardsAndAnObserversUndo)
{
    if (!games_built())
        GTEST_SKIP() << "needs the games functions";
    plug(exec_files("igs", paths({"session-client.txt", "observe-7-start.txt",
                                  "status-observe-7.txt", "quit.txt"})));
    int before = 0;
    Session s;
    terminal(s);
    client(s)
        .keys("observe 7\r")
        .then([] { return boardon && observing && maxmove == 2 && answered(); })
        .then(clock_reads(2, "9:50"))
        .keys("status 7\r")
        .then([] { return needrestore == 1 && has(screen(), captured(1, 2)); })
        .then([&before] {
            before = secondsof(2);
            return true;
        })
        .then(later(3000))
        .then([&before] { return secondsof(2) == before - 3; })
        .keys("status 2\r")
        .then([] { return shown("Black: erin (NR)") && has(screen(), captured(3, 4)); })
        .then(later(5000))
        .keys("unobserve\r")
        .then([] { return !observing && ingame == -1; })
        .keys("observe 7\r")
        .then([] {
            return observing && ingame == 7 && maxmove == 2 && needrestore == 0 && answered();
        })
        .then(clock_reads(2, "9:50"))
        .then(later(4000))
        .then(clock_reads(2, "9:46"))
        .keys("time\r")
        .then([] { return maxmove == 3; })
        .then(clock_reads(2, "9:31"))
        .then(later(2000))
        .then(clock_reads(3, "9:54"))
        .keys("time\r")
        .then([] { return maxmove == 2 && shown("Undo in game 7: carol vs"); })
        .then(clock_reads(3, "9:56"))
        .then(clock_reads(2, "9:50"))
        .then(later(1000))
        .then(clock_reads(2, "9:49"));
    quit(s);
    EXPECT_EQ(run(s), 0);
}

// alice's pass begins the scoring; the server never sends it to the players. Her clock stops
// where it had counted to, and a redraw keeps that figure. After a removal, her undo takes
// back that pass: the server names bob's pass as the move that stands last, so the board is
// whole again and White is to move, and the undo line shows.
TEST_F(PlaySession, AnUndoDuringScoringLeavesTheSideTheServerWaitsFor)
{
    if (!games_built())
        GTEST_SKIP() << "needs the games functions";
    plug(exec_files("igs", paths({"session-client.txt", "match-9.txt", "score-undo-9.txt",
                                  "quit.txt"})));
    Session s;
    terminal(s);
    client(s)
        .keys("match bob W 9 10 0\r")
        .then([] { return boardon && ingame == 9 && maxmove == 1 && answered(); })
        .keys("c3\r")
        .then([] { return maxmove == 3 && moves[3].x == PASSMOVE; })
        .then(clock_reads(3, "9:50"))
        .then(later(10000))
        .then(clock_reads(3, "9:40"))
        .keys("pass\r")
        .then([] { return mesg->kind == PROMPT && mesg->prompt == 7; })
        .then(later(5000))
        .keys(CTRL_L)
        .then(keys_taken)
        .then([] {
            EXPECT_EQ(title_clock(3), "9:40") << vpc_screen_utf8();
            EXPECT_EQ(title_clock(2), "9:45");
            return true;
        })
        .keys("e5\r")
        .then([] { return board[4][4] == 0; })
        .keys("undo\r")
        .then([] { return shown("alice undid the last move"); })
        .then([] { return mesg->kind == PROMPT && mesg->prompt == 6; })
        .then([] {
            EXPECT_EQ(maxmove, 3);
            EXPECT_EQ(moves[3].x, PASSMOVE);
            EXPECT_EQ(moves[3].color, 1);
            EXPECT_EQ(board[4][4], 1) << "E5 is back";
            EXPECT_EQ(board[2][6], 2);
            EXPECT_TRUE(has(vpc_row_text(3), "->White")) << vpc_screen_utf8();
            EXPECT_FALSE(has(vpc_row_text(2), "->"));
            return true;
        })
        .then(clock_reads(3, "9:40"))
        .then(later(2000))
        .then(clock_reads(3, "9:38"));
    quit(s);
    EXPECT_EQ(run(s), 0);
}

// A game alice loads or bob restores: her clock sounds before her first move, for the server
// named her opponent ("Creating match [5] with bob.", "bob has restored your old game.").
TEST_F(PlaySession, ALoadedGameWarnsBeforeTheUsersFirstMove)
{
    if (!games_built())
        GTEST_SKIP() << "needs the games functions";
    resumed("load-5.txt", "load alice-bob\r");
}

// A game the server puts on with no word of the opponent (its header and last move, no
// "Creating match"): the name alice logged on with is white's in the header.
TEST_F(PlaySession, TheLoginNameTellsTheUsersColourWhenNoOpponentIsNamed)
{
    if (!games_built())
        GTEST_SKIP() << "needs the games functions";
    resumed("load-5-unnamed.txt", "load alice-bob\r", true);
}

TEST_F(PlaySession, ARestoredGameWarnsBeforeTheUsersFirstMove)
{
    if (!games_built())
        GTEST_SKIP() << "needs the games functions";
    resumed("restore-5.txt", "");
}
