// Whole games against the scripted IGS stand-in, as a new user plays them on today's servers:
// another game ending on the server while the user plays, clicks and the status of the game,
// the clock counting down, the end of the game, a long command line, "open", unobserving, and
// logging in on a line whose server does not echo.
#include <fstream>
#include <string>
#include <vector>
#include "board/board.h"
#include "control/zavik.h"
#include "display/video.h"
#include "games/stgmsort.h"
#include "platform/dos.h"
#include "stubsession.h"
#include "tests/clientfixture.h"

using namespace stubsession;

namespace {

// The screen cell of point (x, y) of a 19x19 text board, clicked: press, release.
Session::Step click(int x, int y)
{
    return [x, y] {
        int col = 2 * x + 5, row = y + 5;
        vpc_mouse_event((col - 1) * 8, (row - 1) * 8, 1);
        vpc_mouse_event((col - 1) * 8, (row - 1) * 8, 0);
        return true;
    };
}

// The clock on the black (row 2) or white (row 3) title line of the board.
std::string clockof(int row)
{
    std::string r = vpc_row_text(row).substr(0, 40);
    size_t c = r.find(':', r.find(')'));
    if (c == std::string::npos)
        return "";
    size_t from = r.rfind(' ', c) + 1;
    return r.substr(from, r.find(' ', c) - from);
}

class GameSession : public StubSession {
protected:
    // A transcript of the test's own, in the test's directory.
    std::string transcript(const std::string &name, const std::string &text)
    {
        std::string path = dir.file(name);
        std::ofstream(path) << text;
        return path;
    }
};

}  // namespace

// alice plays bob on 19x19 while frank and erin's 9x9 game ends: her board stays, the moves go
// on, a click plays the point under it, the clock of the side to move counts down, "status 1"
// shows black and white the right way round; bob's resignation ends the game with its notice
// once and no warning, and the status line says so. A long localsave path typed with the board
// up saves the game; "open" goes to the server.
TEST_F(GameSession, APlayedGameWhileAnotherEndsOnTheServer)
{
    if (!games_built())
        GTEST_SKIP() << "needs the games functions";
    plug(exec_files("igs", paths({"session-client.txt", "match-1-19.txt", "quit.txt"})));
    const std::string saved = dir.file("games/alice-against-bob-on-a-long-evening.sgf");
    ASSERT_EQ(mkdir(dir.file("games").c_str(), 0755), 0);
    Session s;
    terminal(s);
    client(s)
        .keys("match bob B 19 10 10\r")
        .then([] {
            return boardon && ingame == 1 && !observing && boardsize == 19 && answered();
        })
        .then(click(3, 15))                              // D4
        .then([] { return maxmove == 2 && mesg->kind == PROMPT; })   // D4 back, and Q16
        .then([] { return shown("resigns. W 6.5 B 0.0}"); })          // game 2 is over
        .then([] {
            EXPECT_EQ(boardsize, 19) << vpc_screen_utf8();
            EXPECT_EQ(ingame, 1);
            EXPECT_EQ(board[3][15], 1);
            EXPECT_EQ(board[15][3], 2);
            EXPECT_TRUE(shown("Black: alice (3k*)"));
            EXPECT_TRUE(shown(" Playing game  1"));
            // Black to move: alice's clock counts down from 590.
            EXPECT_EQ(clockof(2), "9:50");
            delay(3000);
            return true;
        })
        .then([] { return clockof(2) == "9:47"; })
        .then(click(15, 15))                             // Q4
        .then([] { return maxmove == 3; })
        .then([] {
            EXPECT_EQ(board[15][15], 1);
            EXPECT_EQ(clockof(2), "9:30");
            EXPECT_EQ(clockof(3), "9:40");               // bob's turn, his clock runs
            return true;
        })
        .keys("status 1\r")
        .then([] { return needrestore == 1; })
        .then([] {
            EXPECT_TRUE(shown("Black: alice (3k*)")) << vpc_screen_utf8();
            EXPECT_TRUE(shown("White: bob (2k*)"));
            EXPECT_EQ(boardsize, 19);
            return true;
        })
        .keys("say good game\r")
        .then([] { return ingame == -1 && mesg->kind == PROMPT && mesg->prompt == 5; })
        .then([] {
            const std::string screen = vpc_screen_utf8();
            EXPECT_EQ(count_of(screen, "resigns. W 0.5 B 0.0}"), 1) << screen;
            EXPECT_EQ(screen.find("Warning, IGS thinks"), std::string::npos) << screen;
            EXPECT_TRUE(shown(" No game")) << screen;
            return true;
        })
        .keys(("localsave " + saved + "\r").c_str())
        .keys("open\r")
        .wait_text("Set open to be False.");
    quit(s);
    EXPECT_EQ(run(s), 0);
    EXPECT_EQ(received("igs"),
              (std::vector<std::string>{"toggle client true", "match bob B 19 10 10",
                                        "games 1", "D4", "Q4", "status 1", "say good game",
                                        "open", "toggle client false", "toggle verbose true",
                                        "quit"}));
    const std::string sgf = slurp(saved);
    EXPECT_TRUE(has(sgf, "B [dp]") && has(sgf, "W [pd]") && has(sgf, "B [pp]")) << sgf;
}

// Observing game 7 and unobserving it: the status line follows, " No game" at the end.
TEST_F(GameSession, TheStatusLineFollowsObservingAndUnobserving)
{
    if (!games_built())
        GTEST_SKIP() << "needs the games functions";
    const std::string unob = transcript("unob.txt", "expect unobserve\n");

    std::vector<std::string> files = paths({"session-client.txt", "observe-7-start.txt"});
    files.push_back(unob);
    files.push_back(paths({"quit.txt"})[0]);
    plug(exec_files("igs", files));
    Session s;
    terminal(s);
    client(s)
        .keys("ob 7\r")
        .then([] { return boardon && observing && maxmove == 2 && answered(); })
        .wait_text(" Observing game  7")
        .keys("unob\r")
        .then([] { return !observing && ingame == -1; })
        .then([] {
            EXPECT_EQ(vpc_row_text(1).substr(0, 19), " No game           ");
            return true;
        });
    quit(s);
    EXPECT_EQ(run(s), 0);
}

// Logging in by hand on a direct line whose server does not echo: the name shows as it is
// typed, the password does not. When the server hangs up, terminal mode says how to call
// again, and Enter calls the same address.
TEST_F(GameSession, ADirectLineShowsTheLoginAndCallsAgainAfterADrop)
{
    const std::string first = transcript("first.txt", R"(send
send                        Internet Go Server
raw Login:\s
expect alice
telnet will echo
raw Password:\s
expect *
telnet wont echo
send
send                     Welcome to the Internet Go Server, alice.
raw #>\s
expect bye
send Goodbye.
close
)");
    const std::string again = transcript("again.txt", "send Welcome back.\nexpect-close\n");
    const std::string port = listen_files("first", {first});
    ASSERT_FALSE(port.empty());
    plug("tcp:127.0.0.1:" + port);
    Session s;
    terminal(s)
        .wait_text("Login:")
        .keys("alice\r")
        .wait_text("Password:")
        .keys("secret\r")
        .wait_text("#>")
        .keys("bye\r")
        .wait_text("The line has dropped. Press Enter to call again.")
        .then([&] {
            const std::string screen = vpc_screen_utf8();
            EXPECT_TRUE(has(screen, "Login: alice ")) << screen;
            EXPECT_FALSE(has(screen, "secret"));
            EXPECT_TRUE(has(screen, "#> bye"));
            EXPECT_FALSE(listen_files("again", {again}, port).empty());
            return true;
        })
        .keys("\r")
        .then([] {
            if (shown("Welcome back."))
                return true;
            usleep(DIALPOLL_US);   // the call is made in real time
            return false;
        })
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
    EXPECT_EQ(received("first"), (std::vector<std::string>{"alice", "secret", "bye"}));
}

// A call the modem makes at once (the practice server answers on a line of its own): the
// modem echoes the dial command, and the Enter that made the call is not echoed again by the
// terminal, whose own echo begins only once the call is up.
TEST_F(GameSession, ACallThatAnswersAtOnceKeepsTheDialCommandOnItsRow)
{
    setenv("ZAVIK_PRACTICE", ZAVIK_BINARY_DIR "/zavik-practice", 1);
    setenv("ZAVIK_PRACTICE_GNUGO", "/nonexistent/gnugo", 1);
    plug("modem");
    Session s;
    terminal(s)
        .keys("ATDT practice\r")
        .wait_text("Login:")
        .then([] {
            int row = 1;
            while (row <= 25 && vpc_row_text(row).rfind("ATDT practice", 0) != 0)
                row++;
            EXPECT_LE(row, 24) << vpc_screen_utf8();
            EXPECT_EQ(vpc_row_text(row).substr(0, 14), "ATDT practice ") << vpc_screen_utf8();
            EXPECT_TRUE(has(vpc_row_text(row + 1), "CONNECT 2400")) << vpc_screen_utf8();
            return true;
        })
        .keys("me\r")
        .wait_text("#>")
        .then([] {
            EXPECT_TRUE(has(vpc_screen_utf8(), "Login: me")) << vpc_screen_utf8();
            return true;
        })
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
    unsetenv("ZAVIK_PRACTICE");
    unsetenv("ZAVIK_PRACTICE_GNUGO");
}
