// Whole runs of the program against servers as they run today: move headers with a status
// letter, a connection that ends without "Connection closed.", the undo of a pass and the komi
// told to the player who proposed it. The older forms still work alongside them.
#include <string>
#include <vector>
#include "board/board.h"
#include "games/stgmsort.h"
#include "stubsession.h"
#include "tests/clientfixture.h"
#include "tests/debuglog.h"

using namespace stubsession;

namespace {

// Text of a screen row from column col, trailing blanks dropped.
std::string row_from(int row, int col, int len)
{
    std::string s = vpc_row_text(row).substr(col - 1, len);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The player titles with their clocks: screen rows 2 (Black) and 3 (White) from column 7, up
// to the komi and handicap fields.
std::string black_line() { return row_from(2, 7, 32); }
std::string white_line() { return row_from(3, 7, 32); }

}  // namespace

class TodayServers : public StubSession {};

// Every move header of an observed game, in the older form and with the status letter, puts
// both players' clocks on the board before its move is shown.
TEST_F(TodayServers, ClocksOfAnObservedGameFollowEveryMoveHeader)
{
    if (!games_built())
        GTEST_SKIP() << "needs the games functions";
    plug(line_to("exec", "stub", {"session-client.txt", "observe-7.txt", "quit.txt"}));
    struct Case {
        int maxmove;
        const char *black, *white;
    };
    const Case cases[] = {
        {5, "Black: dave (2k*) 9:31", "White: carol (1k*) 9:56"},      // "Game 7: ..."
        {6, "Black: dave (2k*) 9:31", "White: carol (1k*) 9:19"},      // "Game 7: ..."
        {7, "Black: dave (2k*) 0:45 12", "White: carol (1k*) 9:19"},   // "Game 7 I: ..."
        {8, "Black: dave (2k*) 0:45 12", "White: carol (1k*) 0:30 24"},
        {9, "Black: dave (2k*) 0:20 11", "White: carol (1k*) 0:30 24"},
    };
    Session s;
    terminal(s);
    client(s).keys("ob 7\r").then([] {
        return boardon && ingame == 7 && maxmove == 4 && answered();
    });
    for (const Case &c : cases) {
        s.keys("time\r").then([c] { return maxmove == c.maxmove; }).then([c] {
            SCOPED_TRACE(c.maxmove);
            EXPECT_EQ(black_line(), c.black) << vpc_screen_utf8();
            EXPECT_EQ(white_line(), c.white);
            return true;
        });
    }
    s.keys("time\r").then([] { return ingame == -1; });
    quit(s);
    EXPECT_EQ(run(s), 0);
    EXPECT_EQ(board[2][6], 1);   // C3, the last move
}

// The server ends the connection in client mode, without a word or after "Connection closed.",
// over the modem (dialled in terminal mode), a direct tcp: line and exec:. What it sent before
// is still shown; then terminal mode is back with the closing text and the hint. A silent hang-up
// is found in client mode; the modem's NO CARRIER is shown above the closing text. The program
// itself waits for nothing meanwhile: the virtual clock, which only its own delays move, stays
// well under a second. The real time it takes is measured in bench/.
namespace {
struct Ending {
    const char *line;         // modem, tcp or exec
    const char *transcript;   // after session-client.txt
    bool silent;              // no "Connection closed." line: the client sends "time" first
};
}  // namespace

class LostLine : public StubSession, public testing::WithParamInterface<Ending> {};

TEST_P(LostLine, ServerEndingTheConnectionInClientModeBringsTerminalModeBack)
{
    const Ending e = GetParam();
    const std::string how = e.line;
    setenv("ZAVIK_DEBUG", "1", 1);   // the dump file keeps every message shown
    plug(line_to(how, "stub", {"session-client.txt", e.transcript}));
    const std::string closing = e.silent ? "Connection closed" : "Connection closed.";
    const char *last = e.silent ? "*bob*: see you" : "The server is shutting down now.";
    unsigned long entered = 0;
    Session s;
    terminal(s);
    if (how == "modem")
        dial(s, modemport);
    // The server's closing text follows its first prompt at once: only the silent one waits.
    if (e.silent)
        client(s).keys("time\r");
    else
        s.key(0, SC_F3);
    s.then([&entered] {
        entered = vpc_millis();
        return true;
    });
    s.then([] { return d_mode == 0; })
        .wait_text("Connection closed")
        .wait_text(HINT)
        .then([&entered, e, how, closing] {
            EXPECT_LT(vpc_millis() - entered, 1000ul);
            const std::string sc = vpc_screen_utf8();
            EXPECT_LT(sc.find("Connection closed"), sc.find(HINT)) << sc;
            EXPECT_TRUE(has(sc, "\n" + closing + std::string(80 - closing.size(), ' ') + "\n"))
                << sc;
            EXPECT_EQ(boardon, 0);
            // The modem says NO CARRIER when the far end drops the call, as a Hayes modem
            // does: after a silent hang-up just above the closing text (after the server's
            // "Connection closed." terminal mode shows it whenever the call drops); a direct
            // line has no modem to say it.
            if (how != "modem") {
                EXPECT_FALSE(has(sc, "NO CARRIER")) << sc;
            } else if (e.silent) {
                EXPECT_TRUE(has(sc, "\nNO CARRIER" + std::string(70, ' ') + "\n" + closing))
                    << sc;
            }
            return true;
        });
    s.key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
    unsetenv("ZAVIK_DEBUG");
    std::vector<std::string> sent = {"toggle client true"};
    if (e.silent)
        sent.push_back("time");
    EXPECT_EQ(received("stub"), sent);
    const std::string log = debuglog::without_records(slurp(dir.file("dump1.qev")));
    EXPECT_TRUE(has(log, "'" + std::string(last) + "'")) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LostLine,
    testing::Values(Ending{"modem", "hangup.txt", true}, Ending{"tcp", "hangup.txt", true},
                    Ending{"exec", "hangup.txt", true}, Ending{"modem", "disconnect.txt", false},
                    Ending{"tcp", "disconnect.txt", false},
                    Ending{"exec", "disconnect.txt", false}),
    [](const testing::TestParamInfo<Ending> &p) {
        return std::string(p.param.line) + (p.param.silent ? "Silent" : "ConnectionClosedLine");
    });

// After a call lost in client mode the modem dials again; a call that ends in terminal mode
// shows the modem's NO CARRIER there, client mode is not involved, and the user dials again.
TEST_F(TodayServers, ModemDialsAgainAfterALostCallAndShowsNoCarrierInTerminalMode)
{
    plug(line_to("modem", "first", {"session-client.txt", "hangup.txt"}));
    const std::string second = listen("second", {"greet-hangup.txt"});
    const std::string third = listen("third", {"greet-hangup.txt"});
    // A text of the call to port, on the screen below its dial command.
    auto call_shows = [](const std::string &port, const std::string &text) {
        return [port, text] { return shown_after(atdt(port), text); };
    };
    Session s;
    terminal(s);
    dial(s, modemport);
    client(s).keys("time\r").then([] { return d_mode == 0; }).wait_text("Connection closed");
    dial(s, second)
        .then(call_shows(second, "Welcome to the stand-in."))
        .keys("bye\r")
        .then(call_shows(second, "NO CARRIER"))
        .then([] {
            EXPECT_TRUE(shown_after("Goodbye.", "NO CARRIER")) << vpc_screen_utf8();
            EXPECT_EQ(d_mode, 0);
            return true;
        });
    dial(s, third)
        .then(call_shows(third, "Welcome to the stand-in."))
        .keys("bye\r")
        .then(call_shows(third, "NO CARRIER"))
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
    EXPECT_EQ(received("second"), (std::vector<std::string>{"bye"}));
    EXPECT_EQ(received("third"), (std::vector<std::string>{"bye"}));
}

// alice passes and takes the pass back: the move list loses it (showstat's "MX:" line says one
// move less), and the game saved afterwards holds no pass.
TEST_F(TodayServers, UndonePassLeavesTheMoveListAndTheSavedGame)
{
    if (!games_built())
        GTEST_SKIP() << "needs the games functions";
    plug(line_to("exec", "stub",
                 {"session-client.txt", "match-9.txt", "pass-undo-9.txt", "quit.txt"}));
    Session s;
    terminal(s);
    client(s)
        .keys("match bob W 9 10 0\r")
        .then([] { return boardon && ingame == 9 && maxmove == 1 && answered(); })
        .keys("C3\r")
        .then([] { return maxmove == 3; })   // C3 back, and bob's G7
        .keys("pass\r")
        .then([] { return maxmove == 4; })
        .keys("showstat\r")
        .wait_text("MX: 4 MN:4")
        .keys("undo\r")
        .then([] { return maxmove == 3; })
        .keys("showstat\r")
        .wait_text("MX: 3 MN:3")
        .keys("localsave g.sgf\r")
        .then([this] { return std::filesystem::exists(dir.file("g.sgf")); })
        .then([] {
            EXPECT_EQ(board[6][2], 1);   // G7 still stands
            EXPECT_EQ(board[2][6], 2);   // and C3
            return true;
        });
    quit(s);
    EXPECT_EQ(run(s), 0);
    const std::string sgf = slurp(dir.file("g.sgf"));
    EXPECT_EQ(count_of(sgf, ";\nB ["), 2) << sgf;
    EXPECT_EQ(count_of(sgf, ";\nW ["), 1) << sgf;
    EXPECT_EQ(count_of(sgf, "[tt]"), 0) << sgf;
    EXPECT_TRUE(has(sgf, ";\nB [ee]\n;\nW [cg]\n;\nB [gc]\n")) << sgf;
}

// The komi of the game played changes on both forms the server tells it in: to the player who
// proposed it ("Komi is now set to 0.5") and to the one who agreed ("Set the komi to 6.5.").
// The game's record and the komi field of the board follow each.
TEST_F(TodayServers, KomiFollowsBothFormsOfTheKomiNotice)
{
    if (!games_built())
        GTEST_SKIP() << "needs the games functions";
    plug(line_to("exec", "stub", {"session-client.txt", "match-9.txt", "komi-9.txt", "quit.txt"}));
    struct Case {
        const char *typed;
        float komi;
        const char *field;
    };
    const Case cases[] = {{"komi 0.5\r", 0.5f, "0.5"}, {"komi 6.5\r", 6.5f, "6.5"}};
    Session s;
    terminal(s);
    client(s)
        .keys("match bob W 9 10 0\r")
        .then([] { return boardon && ingame == 9 && maxmove == 1 && answered(); })
        .then([] {
            EXPECT_FLOAT_EQ(curgame.komi, 5.5f);   // from the games list
            EXPECT_EQ(screen_text(41, 3, 3), "5.5") << vpc_screen_utf8();
            return true;
        });
    for (const Case &c : cases)
        s.keys(c.typed).then([c] { return curgame.komi == c.komi; }).then([c] {
            EXPECT_EQ(screen_text(41, 3, 3), c.field) << vpc_screen_utf8();
            return true;
        });
    quit(s);
    EXPECT_EQ(run(s), 0);
    EXPECT_EQ(received("stub"),
              (std::vector<std::string>{"toggle client true", "match bob W 9 10 0", "games 9",
                                        "komi 0.5", "komi 6.5", "toggle client false",
                                        "toggle verbose true", "quit"}));
}
