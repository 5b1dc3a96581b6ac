// Whole sessions against the scripted IGS stand-in: the user logs on by hand in terminal mode,
// enters client mode, asks for the who and games lists and quits. What the screen shows and
// what the stand-in received are checked.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "control/zavik.h"
#include "games/stgmsort.h"
#include "harness.h"
#include "tests/debuglog.h"
#include "stubsession.h"
#include "tests/clientfixture.h"

using namespace stubsession;

namespace {

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

// The rows of the screen, without trailing blanks.
std::vector<std::string> rows()
{
    std::vector<std::string> out;
    for (int r = 1; r <= VPC_ROWS; r++) {
        std::string row = vpc_row_text(r);
        row.erase(row.find_last_not_of(' ') + 1);
        out.push_back(row);
    }
    return out;
}

bool row_shown(const std::string &text)
{
    for (const std::string &r : rows())
        if (r.find(text) != std::string::npos)
            return true;
    return false;
}

// Answers every "-more-" pause until text is on the screen.
Session::Step page_until(const std::string &text)
{
    return [text] {
        if (vpc_row_text(24).substr(1, 6) == "-more-") {
            vpc_keys(" ");
            return false;
        }
        return row_shown(text);
    };
}

class IgsSession : public StubSession {
protected:
    // The answers to "who" and "games", active from the start: a transcript that defines them
    // only after its prompt has gone out could miss a command the user types at once.
    std::string list_rules()
    {
        std::string path = dir.file("lists.txt");
        std::ofstream(path) << "on who*\n  block " << TRANSCRIPTS << "blocks/who-120.txt\n"
                            << "  send 1 5\nend\non games\n  block " << TRANSCRIPTS
                            << "blocks/games-40.txt\n  send 1 5\nend\n";
        return path;
    }
    // What the stand-in plays: the list answers, then the transcripts.
    std::vector<std::string> files(const std::vector<std::string> &transcripts)
    {
        std::vector<std::string> out = {list_rules()};
        for (const std::string &t : paths(transcripts))
            out.push_back(t);
        return out;
    }

    // The stand-in on a loopback port, plugged into COM2 as a direct line.
    void start_tcp(const std::vector<std::string> &transcripts)
    {
        std::string port = listen_files("igs", files(transcripts));
        ASSERT_FALSE(port.empty());
        plug("tcp:127.0.0.1:" + port);
    }

    // The stand-in behind exec:, already logged in.
    void start_exec(const std::vector<std::string> &transcripts)
    {
        plug(exec_files("igs", files(transcripts)));
    }

    // The exit status of the stand-in on the loopback port once it has ended (a few seconds at
    // most).
    int stub_status()
    {
        if (pids.empty())
            return -2;
        for (int i = 0; i < 500; i++) {
            int status;
            if (waitpid(pids.back(), &status, WNOHANG) == pids.back()) {
                pids.pop_back();   // ended and reaped: nothing for TearDown to stop
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        }
        return -2;
    }

    // The lines the stand-in received, cut at CR, LF, CR LF or CR NUL as it cuts them.
    std::vector<std::string> received()
    {
        std::string bytes = slurp(dir.file("igs.rec"));
        std::vector<std::string> out;
        std::string line;
        for (size_t i = 0; i < bytes.size(); i++) {
            char c = bytes[i];
            if (c != '\r' && c != '\n') {
                line += c;
                continue;
            }
            if (c == '\r' && i + 1 < bytes.size() && (bytes[i + 1] == '\n' || bytes[i + 1] == 0))
                i++;
            out.push_back(line);
            line.clear();
        }
        if (!line.empty())
            out.push_back(line);
        return out;
    }
};

// The rows of the who list as shown: two entries to a row with " | " between, in the server's
// order, or, once the list is sorted by name, down the left column and on down the right.
std::vector<std::string> who_rows(bool byname)
{
    std::vector<std::string> entries;
    std::vector<std::string> who = lines_of(slurp(TRANSCRIPTS + "blocks/who-120.txt"));
    for (size_t k = 1; k + 1 < who.size(); k++) {
        std::string text = who[k].substr(3);
        entries.push_back(text.substr(0, 34));
        if (text.size() > 40)
            entries.push_back(text.substr(37, 34));
    }
    if (byname) {
        auto name = [](const std::string &e) {
            std::string n = e.substr(12, 11);
            for (char &c : n)
                c = (char)tolower((unsigned char)c);
            return n;
        };
        std::stable_sort(entries.begin(), entries.end(),
                         [&](const std::string &a, const std::string &b) {
                             return name(a) < name(b);
                         });
        std::vector<std::string> woven;
        size_t half = (entries.size() + 1) / 2;
        for (size_t i = 0; i < half; i++) {
            woven.push_back(entries[i]);
            if (half + i < entries.size())
                woven.push_back(entries[half + i]);
        }
        entries = woven;
    }
    std::vector<std::string> rows;
    for (size_t i = 0; i < entries.size(); i += 2) {
        std::string row = entries[i] + (i + 1 < entries.size() ? " | " + entries[i + 1] : "");
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    return rows;
}

std::string games_row(int k)
{
    std::vector<std::string> games = lines_of(slurp(TRANSCRIPTS + "blocks/games-40.txt"));
    return games.at(k).substr(2, 60);   // rows are wrapped at 77 columns
}

}  // namespace

TEST_F(IgsSession, LogOnByHandThenWhoGamesAndQuit)
{
    start_tcp({"session-login.txt", "quit.txt"});
    Session s;
    s.keys(" ")
        .wait_text(HINT)
        .wait_text("Login:")
        .keys("alice\r")
        .wait_text("Password:")
        .keys("secret\r")
        .wait_text("Welcome to the Internet Go Server, alice.")
        .wait_text("#>")
        .key(0, SC_F3)
        .then(server_prompt)
        .keys("who\r")
        .then(page_until("******** 120 Players 40 Total Games ********"))
        .then([] {
            // Sorted by name from the start once sorting is in place.
            std::vector<std::string> rows = who_rows(games_built());
            EXPECT_TRUE(row_shown(rows[59])) << rows[59] << "\n" << vpc_screen_utf8();
            EXPECT_TRUE(row_shown(rows[50])) << rows[50];
            return true;
        })
        .keys("games\r")
        .then(page_until(games_row(40)))
        .then([] {
            EXPECT_TRUE(row_shown(games_row(36))) << vpc_screen_utf8();
            return true;
        })
        .keys("quit\r")
        .then([] { return d_mode == 0; })
        .wait_text("Goodbye, alice.")
        .then([] {
            EXPECT_TRUE(row_shown(HINT));
            return true;
        })
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
    EXPECT_EQ(stub_status(), 0);
    EXPECT_EQ(received(),
              (std::vector<std::string>{"alice", "secret", "toggle client true", "who", "games",
                                        "toggle client false", "toggle verbose true", "quit"}));
}

// "sort rank" is the program's own: the server never sees it, and the next who list is shown
// strongest first, down the left column and on down the right one.
TEST_F(IgsSession, SortRankOrdersTheNextWhoList)
{
    if (!games_built())
        GTEST_SKIP() << "needs the list sorting of the games functions";
    start_exec({"session-client.txt", "quit.txt"});
    std::string first;   // the first page of the list
    Session s;
    s.keys(" ")
        .wait_text(HINT)
        .key(0, SC_F3)
        .then(server_prompt)
        .keys("sort rank\r")
        .keys("who\r")
        .then([&first] {
            if (vpc_row_text(24).substr(1, 6) != "-more-")
                return false;
            first = vpc_screen_utf8();
            return true;
        })
        .then(page_until("******** 120 Players 40 Total Games ********"))
        .then([&first] {
            // Professional ranks come first, then dan and kyu grades, unranked players and "?"
            // last: the list begins with the only 3p and ends with Roze, the last "?" by name.
            size_t header = first.find("Info       Name");
            EXPECT_NE(header, std::string::npos) << first;
            size_t top = first.find('\n', header) + 1;
            EXPECT_EQ(first.substr(top + 1, 36), "  X  --  82 nokizuder  53s     3p  |") << first;
            EXPECT_TRUE(row_shown("     97   - leetamoan   7m    5k*  |      --  83 Roze        8s"
                                  "      ?"))
                << vpc_screen_utf8();
            EXPECT_FALSE(row_shown("unknown who sort type"));
            return true;
        })
        .keys("games\r")
        .then(page_until(games_row(40)))
        .keys("quit\r")
        .then([] { return d_mode == 0; })
        .wait_text("Goodbye, alice.")
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
    EXPECT_EQ(received(), (std::vector<std::string>{"toggle client true", "who", "games",
                                                    "toggle client false",
                                                    "toggle verbose true", "quit"}));
}

// Observing game 12: its 150 moves are fetched and drawn, the live moves, a kibitz and an undo
// follow, and the resignation ends following it with the board left up.
TEST_F(IgsSession, ObserveAGameToItsEnd)
{
    if (!games_built())
        GTEST_SKIP() << "needs the games functions";
    start_exec({"session-client.txt", "observe-12.txt", "quit.txt"});
    Session s;
    s.keys(" ")
        .wait_text(HINT)
        .key(0, SC_F3)
        .then(server_prompt)
        .keys("ob 12\r")
        // The live moves follow the move list at once, up to "{Game 12: Ruy vs Kaori :
        // W+Resign}", which ends following the game.
        .then([] { return boardon && maxmove >= 150 && ingame == -1 && answered(); })
        .then([] {
            EXPECT_EQ(board[3][17], 2);   // move 150, white's D2
            EXPECT_EQ(maxmove, 154);      // Q17 taken back, then L13, R5, T11 and N8
            EXPECT_EQ(movenum, 154);
            EXPECT_EQ(boardon, 1);
            EXPECT_EQ(observing, 0);
            EXPECT_TRUE(has(vpc_screen_utf8(), "carol [ 1k*]: nice move")) << vpc_screen_utf8();
            return true;
        })
        .key(0, 0x51)                          // PgDn
        .then([] { return movenum == 153; })
        .keys("quit\r")
        .then([] { return d_mode == 0; })
        .wait_text("Goodbye, alice.")
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
    EXPECT_EQ(received(), (std::vector<std::string>{"toggle client true", "", "games 12",
                                                    "observe 12", "moves 12",
                                                    "toggle client false",
                                                    "toggle verbose true", "quit"}));
}

// A match and its scoring: the board comes up for game 5, the user's moves are chosen with the
// board cursor and sent, the board changes only when the server sends them back, F2 is refused
// while playing; in scoring the same cursor removes a dead stone, "undo" puts it back, and
// "Enter Dead Groups:" is shown once. "quit" logs off all the same.
TEST_F(IgsSession, PlayAMatchAndScoreIt)
{
    if (!games_built())
        GTEST_SKIP() << "needs the games functions";
    setenv("ZAVIK_DEBUG", "1", 1);   // the dump file keeps every message shown
    start_exec({"session-client.txt", "match-5.txt", "scoring.txt", "quit.txt"});
    Session s;
    s.keys(" ")
        .wait_text(HINT)
        .key(0, SC_F3)
        .then(server_prompt)
        .keys("match bob W 19 10 0\r")
        .then([] { return boardon && ingame == 5 && !observing && answered(); })
        .keys("refresh\r")                     // the moves so far: the handicap
        .then([] { return maxmove == 1; })
        .keys("\x1b")                          // the board window, the cursor on K10
        .keys("hhhhhhhkkkk\r")                 // C14
        .then([] { return maxmove == 3; })     // C14 back, and bob's K10
        .then([] {
            EXPECT_TRUE(has(vpc_screen_utf8(), "Sending move (C14)")) << vpc_screen_utf8();
            EXPECT_EQ(board[2][5], 2);
            EXPECT_EQ(board[9][9], 1);
            return true;
        })
        .keys("llllllllllllll" "jjjjjjjj\r")   // R6
        .then([] { return board[13][16] == 1; })   // bob's R9 taken back, O3 played
        .then([] {
            EXPECT_EQ(maxmove, 5);
            EXPECT_EQ(board[16][10], 0);
            return true;
        })
        .keys("hhhhhhhhhhhhhh\r")             // C6
        .then([] { return maxmove == 7; })
        .key(0, 0x3C)                          // F2
        .wait_text("You can not enter Terminal mode")
        .then([] {
            EXPECT_EQ(d_mode, 1);
            return true;
        })
        .keys("\x1bpass\r")                    // both pass: scoring begins
        .then([] { return maxmove == 9 && mesg->kind == PROMPT && mesg->prompt == 7; })
        .keys("\x1blllllllkkkk\r")             // K10, bob's dead stone
        .then([] { return board[9][9] == 0; })
        .keys("\x1bundo\r")
        .then([] { return board[9][9] == 1; })
        .wait_text("Scoring undone.")
        .keys("\x1b\r")                         // K10 again
        .then([] { return board[9][9] == 0; })
        .keys("\x1b" "done\r")
        .then([] { return ingame == -1; })
        .wait_text("bob (B): 60.0")
        .keys("quit\r")
        .then([] { return d_mode == 0; })
        .wait_text("Goodbye, alice.")
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
    unsetenv("ZAVIK_DEBUG");
    EXPECT_EQ(received(),
              (std::vector<std::string>{"toggle client true", "match bob W 19 10 0", "",
                                        "games 5", "moves 5", "C14", "R6", "C6", "pass", "K10",
                                        "undo", "K10", "done", "toggle client false",
                                        "toggle verbose true", "quit"}));
    const std::string log = debuglog::without_records(slurp(dir.file("dump1.qev")));
    EXPECT_EQ(count_of(log, "'Enter Dead Groups:\n'"), 1) << log;
    EXPECT_EQ(count_of(log, "'  bob (B): 60.0\n  alice (W): 75.5\n'"), 1);
}

// The server restores an adjourned game: the program follows it as the user's own and fetches
// its moves without being asked.
TEST_F(IgsSession, RestoredGameIsFollowedWithItsMoves)
{
    if (!games_built())
        GTEST_SKIP() << "needs the games functions";
    start_exec({"session-client.txt", "restore-5.txt", "quit.txt"});
    Session s;
    s.keys(" ")
        .wait_text(HINT)
        .key(0, SC_F3)
        .then([] { return boardon && ingame == 5 && maxmove == 7 && answered(); })
        .wait_text("Playing game  5")          // the status line, once the moves are in
        .then([] {
            EXPECT_EQ(observing, 0);
            EXPECT_EQ(board[2][13], 2);   // C6, white's last move
            return true;
        })
        .keys("quit\r")
        .then([] { return d_mode == 0; })
        .wait_text("Goodbye, alice.")
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
    EXPECT_EQ(received(), (std::vector<std::string>{"toggle client true", "", "games 5",
                                                    "moves 5", "toggle client false",
                                                    "toggle verbose true", "quit"}));
}
