// The practice server alone, with a scripted engine in place of GNU Go: what the user sees on
// the line for each command, and what the engine is asked.
#include "tests/practicefixture.h"

namespace {

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// The engine game's own moves are of no interest here: it never gets one.
Practice &quiet_watch(Practice &p)
{
    // The server exists by now, but the flag goes up before logon and so before a user is there to
    // see a move. The same object comes back so that logon can be chained on; game 1 still stands
    // in the lists, with no moves in it.
    p.script.silent[WATCHER] = true;
    return p;
}

// ============================================================================================
// Logging on
// ============================================================================================

TEST(PracticeLogin, AnyNameLogsOnWithTheMessageOfTheDayAndThePrompt)
{
    Practice p;
    EXPECT_TRUE(has(p.out, "zavik practice server\r\n"));
    // The last seven characters are exactly "Login: ", with no line end after it, so the banner
    // ends in an open prompt on which the name is typed.
    EXPECT_EQ(p.out.substr(p.out.size() - 7), "Login: ");
    // Outside client mode: the file's text without its "File" lines, lines without kinds.
    std::string got = p.type("me");
    EXPECT_TRUE(has(got, "\r\nWelcome to the zavik practice server.\r\n")) << got;
    EXPECT_FALSE(has(got, "File"));
    EXPECT_TRUE(has(got, "zavik practice server (GNU Go level 5)\r\n#> ")) << got;
    // From here on each reply line starts with its kind number, and the prompt "#> " becomes "1
    // 5". Tests that compare whole replies depend on this mode.
    EXPECT_EQ(p.type("toggle client true"), "1 5\r\n");
    EXPECT_EQ(p.type(""), "1 5\r\n");   // an empty line is answered with the prompt
}

TEST(PracticeLogin, BadNamesAreRefusedAndTheEnginesNamesAskForAPassword)
{
    Settings s = Practice::settings();
    s.telnet = true;
    Practice p(s);
    EXPECT_EQ(p.type("1abc"), "Sorry, a name is a letter and up to nine more letters or digits."
                              "\r\nLogin: ");
    // Fourteen letters, over the limit of ten. The name before it is short enough but starts with
    // a digit, so the two cases cover both halves of the rule and get the same answer.
    EXPECT_EQ(p.type("waytoolongname"), "Sorry, a name is a letter and up to nine more letters "
                                        "or digits.\r\nLogin: ");
    // The three bytes after the prompt are telnet's WILL ECHO: the server claims the echo, so the
    // user's terminal stops showing what is typed while the password is entered.
    EXPECT_EQ(p.type("gnugo"), "Password: \xff\xfb\x01");
    // WONT ECHO comes first in the answer and gives the echo back before any text is sent. The
    // names of the engines cannot be taken by a user, and the refusal leads back to the login
    // prompt.
    EXPECT_EQ(p.type("secret"), "\xff\xfc\x01\r\nInvalid password.\r\nLogin: ");
    // Three refusals have gone before on this line and a good name still gets in, so the limit on
    // tries lies above three.
    EXPECT_TRUE(has(p.type("alice"), "#> "));
}

TEST(PracticeLogin, TooManyTriesCloseTheLine)
{
    Practice p;
    for (int i = 0; i < 5; i++)
        p.type("9");
    EXPECT_TRUE(p.server.finished());
}

TEST(PracticeLogin, MissingGnugoIsSaidAtOnceAndOnMatch)
{
    Settings s = Practice::settings();
    // An empty path together with a reason stands for a machine without the engine. The reason is
    // shown word for word in two places: indented in the banner, before any name is typed, and as
    // an error line in answer to match.
    s.gnugo.clear();
    s.gnugo_missing = "GNU Go is not installed: no gnugo on PATH or in /usr/games.";
    Practice p(s);
    EXPECT_TRUE(has(p.out, "   GNU Go is not installed: no gnugo on PATH or in /usr/games.\r\n"));
    p.logon();
    EXPECT_EQ(p.type("match gnugo B 9 10 0"),
              "5 GNU Go is not installed: no gnugo on PATH or in /usr/games.\r\n1 5\r\n");
    // Both counts are summed, so this also covers the engine game: without a program to run, no
    // start is even tried for it.
    EXPECT_EQ(p.script.started[OPPONENT] + p.script.started[WATCHER], 0);
}

// ============================================================================================
// Lines of the line: telnet, line ends, long lines
// ============================================================================================

TEST(PracticeInput, TelnetCommandsAndLineEndsOfEveryKind)
{
    Settings s = Practice::settings();
    s.telnet = true;
    Practice p(s);
    // A negotiation (DO ECHO) comes before the m and a whole subnegotiation, from SB to SE,
    // between the m and the e, yet the name read must be "me". The e has a literal of its own
    // because it is a hex digit: written straight after \xf0 it would become part of that escape.
    const std::string typed = std::string("\xff\xfd\x01m\xff\xfa\x18\x01\xff\xf0") + "e\r\0";
    p.server.input(typed.data(), typed.size(), p.now);
    p.pump();
    EXPECT_TRUE(has(p.take(), "#> "));   // logged on as "me"
    // Two commands arrive in one block, one ended by CR LF and the other by LF alone. The who
    // answer can carry its kind number 27 only if the toggle before it was carried out first, so
    // both the splitting and the order are checked.
    const std::string two = "toggle client true\r\nwho\n";
    p.server.input(two.data(), two.size(), p.now);
    p.pump();
    std::string got = p.take();
    EXPECT_TRUE(has(got, "27     --   -- me ")) << got;
}

TEST(PracticeInput, ALongLineIsCutAndTheNextOneWorks)
{
    Practice p;
    p.logon();
    // Of the 5000 characters the first 1000 are kept and the rest are dropped up to the line end.
    // There is one answer, not five, and the following "xyz" comes out whole, so nothing of the
    // long line is left over in the buffer.
    std::string got = p.type(std::string(5000, 'x'));
    EXPECT_EQ(got, "5 " + std::string(1000, 'x') + ": Unknown command.\r\n1 5\r\n");
    EXPECT_EQ(p.type("xyz"), "5 xyz: Unknown command.\r\n1 5\r\n");
}

// ============================================================================================
// Lists and small commands
// ============================================================================================

TEST(PracticeLists, WhoAndGamesInTheServersColumns)
{
    Practice p;
    p.logon();
    // Four players are listed though one person is on the line: the user, the opponent gnugo, and
    // the two sides of the engine game. That game is the 1 in the closing line and in the last
    // column before the names gnugo1 and gnugo2.
    EXPECT_EQ(p.type("who"),
              joined({"27  Info       Name       Idle   Rank |  Info       Name       Idle   Rank",
                      "27     --   -- me          0s     NR  |   ! --   -- gnugo       0s    12k*",
                      "27   X --    1 gnugo1      0s    16k* |   X --    1 gnugo2      0s    16k*",
                      "27                 ********   4 Players 1 Total Games ********", "1 5"}));
    EXPECT_EQ(p.type("games"),
              joined({"7 [##]  white name [ rk ]      black name [ rk ] (Move size H Komi BY FR) "
                      "(###)",
                      "7 [ 1]      gnugo2 [16k*] vs.      gnugo1 [16k*] (  0    9  0  5.5 10  I) "
                      "(  0)",
                      "1 5"}));
    EXPECT_EQ(p.type("games 7"), "5 There is no such game.\r\n1 5\r\n");
}

TEST(PracticeLists, HelpTellStatsAndQuit)
{
    Practice p;
    p.logon();
    std::string help = p.type("help");
    // "8 File" with its line end is eight characters. In client mode such a line stands before and
    // after the text of a file; outside it, as the login test shows, the text comes without them.
    EXPECT_EQ(help.substr(0, 8), "8 File\r\n");
    EXPECT_TRUE(has(help, "  match gnugo B 9 10 0 "));
    EXPECT_TRUE(has(help, "\r\n8 File\r\n1 5\r\n"));
    EXPECT_EQ(p.type("tell gnugo hello"),
              "\r\n24 *gnugo*: I am GNU Go, the practice opponent: match gnugo B 9 10 0.\r\n"
              "1 5\r\n");
    EXPECT_EQ(p.type("tell bob hi"), "5 Cannot find recipient.\r\n1 5\r\n");
    EXPECT_TRUE(has(p.type("stats gnugo"), "9 Rating:      12k*\r\n"));
    EXPECT_EQ(p.type("gam 9"), "5 There is no such game.\r\n1 5\r\n");   // a short form
    std::string bye = p.type("quit");
    EXPECT_EQ(bye.substr(0, 8), "8 File\r\n");
    // The closing "8 File" is the very end of the output: no prompt follows, because the session
    // is over once the farewell text is sent.
    EXPECT_EQ(bye.substr(bye.size() - 8), "8 File\r\n");
    EXPECT_TRUE(p.server.finished());
}

// ============================================================================================
// A game against the engine
// ============================================================================================

TEST(PracticeGame, MatchMovesAndTheEnginesAnswer)
{
    Practice p;
    quiet_watch(p).logon();
    // The replies are scripted before the match begins. The answer to a move arrives in the same
    // type() call as the user's own move, so a reply set later would come too late.
    p.script.moves[OPPONENT] = {"D4"};
    EXPECT_EQ(p.type("match gnugo B 9 10 0"),
              joined({"9 Match [2] with gnugo in 10 accepted.", "",
                      "21 {Match 2: gnugo [12k*] vs. me [NR  ] }", "1 6"}));
    // The user's clock starts with the match. After 1.5 of the 600 seconds 598.5 are left, shown
    // as 598 since fractions are cut off. White stands first in the header, so the user's time is
    // in the second pair of brackets.
    p.now += 1500;
    EXPECT_EQ(p.type("e5"), joined({"15 Game 2 I: gnugo (0 600 -1) vs me (0 598 -1)",
                                    "15   0(B): E5", "", "1 6",
                                    "15 Game 2 I: gnugo (0 600 -1) vs me (0 598 -1)",
                                    "15   1(W): D4", "", "1 6"}));
    const std::vector<std::string> want = {"boardsize 9", "clear_board", "komi 5.5"};
    const std::vector<std::string> &asked = p.script.asked[OPPONENT];
    // An assertion that stops the test, since the lines below index up to asked[5] and would read
    // past the end of a shorter list.
    ASSERT_GE(asked.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 3), want);
    // Only the beginning is compared, so any seed passes. This is the fourth and last set-up
    // command; the moves start at index 4, and the replay after a load is laid out the same way.
    EXPECT_EQ(asked[3].rfind("set_random_seed ", 0), 0u);
    // The user typed "e5": the point is put in capitals before it goes to the engine, as it is in
    // the move line sent to the client.
    EXPECT_EQ(asked[4], "play b E5");
    EXPECT_EQ(asked[5], "genmove w");
    EXPECT_TRUE(has(p.type("who"), "27     --    2 me "));
}

TEST(PracticeGame, MovesTheServerDoesNotTake)
{
    Practice p;
    quiet_watch(p).logon();
    // With E5 unanswered it stays White's turn through the whole table below. None of the typed
    // lines is accepted, so no case changes the game for the next one.
    p.script.silent[OPPONENT] = true;   // gnugo thinks for ever
    p.type("match gnugo B 9 10 0");
    p.type("E5");
    struct Case {
        const char *typed, *answer;
    } cases[] = {
        {"D4", "5 It is not your move: gnugo is thinking.\r\n1 6\r\n"},
        {"Z9", "5 Z9 is not a point of the board.\r\n1 6\r\n"},
        {"J10", "5 J10 is not a point of the board.\r\n1 6\r\n"},
        {"undo", "5 Wait for gnugo's move, then undo.\r\n1 6\r\n"},
        {"match gnugo B 9 10 0", "5 You are already playing a game.\r\n1 6\r\n"},
        {"done", "5 You are not scoring: pass twice first.\r\n1 6\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(p.type(c.typed), c.answer) << c.typed;
    Practice q;
    quiet_watch(q).logon();
    EXPECT_EQ(q.type("E5"), "5 You are not playing a game.\r\n1 5\r\n");
    EXPECT_EQ(q.type("match gnugo X 9"), "5 The colour is B or W: match gnugo B 9 10 0\r\n1 5\r\n");
    EXPECT_EQ(q.type("match gnugo B 4"), "5 The board size is 5 to 19: match gnugo B 9 10 0\r\n1 5\r\n");
    EXPECT_EQ(q.type("match bob B 9"), "5 No user named \"bob\" is logged in.\r\n1 5\r\n");
    // The engine has to answer this time, so that the turn comes back to the user. D4 is then
    // refused for the engine's stone on it and E5 for the user's own.
    q.script.moves[OPPONENT] = {"D4"};
    q.type("match gnugo B 9 10 0");
    q.type("E5");
    EXPECT_EQ(q.type("D4"), "5 Illegal move.\r\n1 6\r\n");
    EXPECT_EQ(q.type("E5"), "5 Illegal move.\r\n1 6\r\n");
}

TEST(PracticeGame, AnEngineThatOpensWaitsForTheClientsGamesQuery)
{
    Practice p;
    quiet_watch(p).logon();
    p.script.moves[OPPONENT] = {"E5"};
    p.type("match gnugo W 9 10 0");
    EXPECT_EQ(p.wait(500), "");   // nothing before the client has the game
    // Asking for the game releases the engine's first move. The answer to the query, with its
    // prompt, comes out complete before the move. Black's clock has run through the half second of
    // waiting: 599.5 seconds, shown as 599.
    std::string got = p.type("games 2");
    EXPECT_TRUE(has(got, "7 [ 2]          me [NR  ] vs.       gnugo [12k*] (  0    9  0  5.5  0  I) "
                         "(  0)\r\n1 6\r\n15 Game 2 I: me (0 600 -1) vs gnugo (0 599 -1)\r\n"
                         "15   0(B): E5\r\n\r\n1 6\r\n")) << got;
    // Without a client asking, it moves after a while.
    Practice q;
    quiet_watch(q).logon();
    q.type("match gnugo W 9 10 0");
    // The script for this engine is empty, and an engine with no scripted move left passes.
    // Together with the empty wait of 500 ms above, this puts the delay between 0.5 and 3.1
    // seconds.
    EXPECT_TRUE(has(q.wait(3100), "15   0(B): Pass\r\n"));
}

TEST(PracticeGame, HandicapAndKomi)
{
    Practice p;
    quiet_watch(p).logon();
    p.script.moves[OPPONENT] = {"E5"};
    p.type("match gnugo B 9 10 0");
    // The handicap counts as Black's move 0, so White moves next, as move 1. It also lowers the
    // komi from 5.5 to 0.5, and the client hears of that before it sees the move.
    EXPECT_EQ(p.type("handicap 3"), joined({"9 Set the komi to 0.5.",
                                            "15 Game 2 I: gnugo (0 600 -1) vs me (0 600 -1)",
                                            "15   0(B): Handicap 3", "", "1 6",
                                            "15 Game 2 I: gnugo (0 600 -1) vs me (0 600 -1)",
                                            "15   1(W): E5", "", "1 6"}));
    // The command may stand anywhere among those asked, as the genmove comes after it. Its three
    // points are the first three of the nine-stone list in the PointNames test.
    EXPECT_TRUE(std::count(p.script.asked[OPPONENT].begin(), p.script.asked[OPPONENT].end(),
                           "set_free_handicap G7 C3 C7"));
    EXPECT_EQ(p.type("komi 6.5"), "9 Komi is now set to 6.5\r\n1 6\r\n");
    EXPECT_EQ(p.script.asked[OPPONENT].back(), "komi 6.5");
    EXPECT_EQ(p.type("handicap 2"), "5 The handicap is set before the first move.\r\n1 6\r\n");
    Practice q;
    quiet_watch(q).logon();
    q.type("match gnugo B 7 10 0");
    EXPECT_EQ(q.type("handicap 2"),
              "5 Handicap stones go on boards of 9, 13 and 19 lines.\r\n1 6\r\n");
}

TEST(PracticeGame, UndoTakesBackTheEnginesMoveAndTheUsers)
{
    Practice p;
    quiet_watch(p).logon();
    p.script.moves[OPPONENT] = {"C3", "G7"};
    p.type("match gnugo B 9 10 0");
    p.type("E5");
    p.type("pass");
    // One undo takes back two moves, the latest first, so that it is the user's turn again. The
    // game stood at E5, C3, Pass, G7; after each step the client is sent the move that is now the
    // last one, here Pass and then C3.
    EXPECT_EQ(p.type("undo"), joined({"28 me undid the last move (G7).",
                                      "15 Game 2 I: gnugo (0 600 -1) vs me (0 600 -1)",
                                      "15   2(B): Pass", "",
                                      "28 me undid the last move (Pass).",
                                      "15 Game 2 I: gnugo (0 600 -1) vs me (0 600 -1)",
                                      "15   1(W): C3", "", "1 6"}));
    // When E5 goes as well, no move stands: the header is sent alone, with the empty line straight
    // after it and no move line.
    EXPECT_EQ(p.type("undo"), joined({"28 me undid the last move (C3).",
                                      "15 Game 2 I: gnugo (0 600 -1) vs me (0 600 -1)",
                                      "15   0(B): E5", "",
                                      "28 me undid the last move (E5).",
                                      "15 Game 2 I: gnugo (0 600 -1) vs me (0 600 -1)", "",
                                      "1 6"}));
    EXPECT_EQ(p.type("undo"), "5 There is no move of yours to undo.\r\n1 6\r\n");
    int undos = static_cast<int>(std::count(p.script.asked[OPPONENT].begin(),
                                            p.script.asked[OPPONENT].end(), "undo"));
    // The engine gets one undo for each move taken back, two times two. The refused third try asks
    // it for nothing, so its board and the server's stay in step.
    EXPECT_EQ(undos, 4);
    // A pass that opened the game: once it is taken back no move stands.
    Practice q;
    quiet_watch(q).logon();
    q.script.moves[OPPONENT] = {"C3"};
    q.type("match gnugo B 9 10 0");
    q.type("pass");
    EXPECT_EQ(q.type("undo"), joined({"28 me undid the last move (C3).",
                                      "15 Game 2 I: gnugo (0 600 -1) vs me (0 600 -1)",
                                      "15   0(B): Pass", "",
                                      "28 me undid the last move (Pass).",
                                      "15 Game 2 I: gnugo (0 600 -1) vs me (0 600 -1)", "",
                                      "1 6"}));
}

TEST(PracticeGame, TwoPassesScoringRemovalsAndTheEnd)
{
    Practice p;
    quiet_watch(p).logon();
    // Black's three stones on the E line are dead as gnugo sees them (one group, one line);
    // the user takes white's B2 off as well.
    p.script.moves[OPPONENT] = {"B2", "D1", "PASS"};
    // Two points of one group give a single "Removing" line, and E9, which is not on a 5 board,
    // gives none. E3 is not in the list but goes with its group, as the refusal below shows.
    p.script.dead = "E5 E4\nE9";
    p.type("match gnugo B 5 10 0");
    for (const char *m : {"E5", "E4", "E3"})
        p.type(m);
    std::string got = p.type("pass");
    EXPECT_TRUE(has(got, "15   6(B): Pass\r\n\r\n1 7\r\n9 You can check your score with the score "
                         "command, type 'done' when finished.\r\n9 Removing @ E5\r\n"
                         "1 7\r\n")) << got;
    EXPECT_EQ(p.type("E3"), "5 There is no stone at E3.\r\n1 7\r\n");
    EXPECT_EQ(p.type("b2"), "9 Removing @ B2\r\n1 7\r\n");
    // Undo while scoring brings back all removed stones at once, those the engine named as well as
    // B2, and scoring goes on under the same prompt.
    EXPECT_EQ(p.type("undo"),
              "9 Board is restored to what it was when you started scoring.\r\n1 7\r\n");
    // With every stone back, the empty points touch both colours and count for nobody, and no
    // stone has been captured. White's 5.5 is the komi alone.
    EXPECT_EQ(p.type("score"), "20 gnugo (W:O): 5.5 to me (B:#): 0.0\r\n1 7\r\n");
    p.type("E5");
    p.type("B2");
    // Only the white stone at D1 is left. White has the 24 other points, the 3 removed black
    // stones and 5.5 komi, which makes 32.5; Black has the one removed stone, B2.
    EXPECT_EQ(p.type("score"), "20 gnugo (W:O): 32.5 to me (B:#): 1.0\r\n1 7\r\n");
    EXPECT_EQ(p.type("done"),
              joined({"22 gnugo 12k*  3 600 -1 T 5.5 0", "22 me NR  1 600 -1 T 5.5 0",
                      "22  0: 44444", "22  1: 44444", "22  2: 44444", "22  3: 44441",
                      "22  4: 44444", "22 {Game 2: gnugo vs me : Black resigns. W 32.5 B 1.0}",
                      "20 gnugo (W:O): 32.5 to me (B:#): 1.0",
                      "9 {Game 2: gnugo vs me : Black resigns. W 32.5 B 1.0}", "",
                      "21 {Game 2: gnugo vs me : Black resigns. W 32.5 B 1.0}", "1 5"}));
    EXPECT_TRUE(has(p.type("stats"), "9 Losses:      1\r\n"));
}

TEST(PracticeGame, ResignAdjournLoadAndStored)
{
    Practice p;
    quiet_watch(p).logon();
    p.script.moves[OPPONENT] = {"C3", "D4"};
    p.type("match gnugo B 9 10 0");
    p.type("E5");
    std::string got = p.type("adjourn");
    EXPECT_EQ(got, joined({"9 {Game 2: gnugo vs me : has adjourned.}", "",
                           "21 {Game 2: gnugo vs me : has adjourned.}", "1 6", "1 6", "1 5"}));
    EXPECT_EQ(p.type("stored"), joined({"9 Stored games for me:",
                                        "23 " + std::string(17, ' ') + "gnugo-me",
                                        "9 Found 1 stored games.", "1 5"}));
    // The list keeps growing across engine starts. Its length before the load marks where the new
    // engine's commands begin.
    size_t before = p.script.asked[OPPONENT].size();
    EXPECT_EQ(p.type("load gnugo-me"),
              joined({"9 Creating match [2] with gnugo.",
                      "15 Game 2 I: gnugo (0 600 -1) vs me (0 600 -1)", "15   1(W): C3", "",
                      "", "21 {Game 2: gnugo vs me @ Move 2}", "1 6"}));
    std::vector<std::string> replay(p.script.asked[OPPONENT].begin() + before,
                                    p.script.asked[OPPONENT].end());
    // Four set-up commands and the two stored moves, and no genmove: after White's C3 it is the
    // user's turn, so the engine is only told the position.
    ASSERT_EQ(replay.size(), 6u);
    EXPECT_EQ(replay[4], "play b E5");
    EXPECT_EQ(replay[5], "play w C3");
    EXPECT_EQ(p.type("load"), "5 You are already playing a game.\r\n1 6\r\n");
    got = p.type("resign");
    EXPECT_TRUE(has(got, "22 {Game 2: gnugo vs me : Black resigns."));
    EXPECT_TRUE(has(got, "\r\n21 {Game 2: gnugo vs me : Black resigns."));
    EXPECT_FALSE(has(got, "\r\n20 "));   // no score line for a resignation
    // The loaded game has been played to its end, and nothing stays stored to be loaded a second
    // time.
    EXPECT_EQ(p.type("load"), "5 There is no stored game of yours.\r\n1 5\r\n");
}

TEST(PracticeGame, ClocksRunOutInMainTimeAndInByoYomi)
{
    Practice p;
    quiet_watch(p).logon();
    p.type("match gnugo B 9 1 0");
    // One minute of main time and no byo-yomi: a wait of 61 seconds is enough to lose. Black
    // forfeits because it is the user's turn from the start.
    std::string got = p.wait(61000);
    EXPECT_TRUE(has(got, "22 {Game 2: gnugo vs me : Black forfeits on time.")) << got;
    EXPECT_TRUE(has(got, "\r\n1 5\r\n"));
    // With byo-yomi the main time runs into 25 stones in a period.
    Practice q;
    quiet_watch(q).logon();
    q.script.moves[OPPONENT] = {"C3", "D3"};
    q.type("match gnugo B 9 1 1");
    q.now += 70000;
    // Of the 70 seconds 60 use up the main time and 10 go into the one-minute period, which leaves
    // 50. E5 is the first of its 25 stones, so 24 are still to be played.
    EXPECT_TRUE(has(q.type("E5"), "15 Game 2 I: gnugo (0 60 -1) vs me (0 50 24)\r\n"));
    q.now += 49000;
    // The period is not renewed by a move: 50 less 49 leaves 1 second for 23 stones. The 1.5
    // seconds that follow overrun it.
    EXPECT_TRUE(has(q.type("E6"), "vs me (0 1 23)\r\n"));
    got = q.wait(1500);
    EXPECT_TRUE(has(got, "Black forfeits on time.")) << got;
}

// ============================================================================================
// The engine game
// ============================================================================================

TEST(PracticeWatch, ObserveFollowKibitzAndUnobserve)
{
    Practice p;
    p.script.moves[WATCHER] = {"E5", "C3", "G7"};
    p.logon();
    p.wait(1000);
    p.wait(1000);   // two moves played unseen
    // Observing sends the moves so far as one block, with a single header and a single prompt.
    // Moves that come later arrive one at a time, each with its own header and an empty line.
    EXPECT_EQ(p.type("observe 1"),
              joined({"9 Adding game to observation list.",
                      "15 Game 1 I: gnugo2 (0 599 -1) vs gnugo1 (0 599 -1)", "15   0(B): E5",
                      "15   1(W): C3", "1 8"}));
    EXPECT_EQ(p.wait(1000), joined({"15 Game 1 I: gnugo2 (0 599 -1) vs gnugo1 (0 598 -1)",
                                    "15   2(B): G7", "", "1 8"}));
    EXPECT_EQ(p.type("kibitz 1 nice shape"),
              joined({"11 Kibitz me [NR  ]: Game gnugo2 vs gnugo1 [1]", "11 nice shape (3)",
                      "1 8"}));
    EXPECT_EQ(p.type("moves 1"), joined({"15 Game 1 I: gnugo2 (0 599 -1) vs gnugo1 (0 598 -1)",
                                         "15   0(B): E5", "15   1(W): C3", "15   2(B): G7",
                                         "1 8"}));
    EXPECT_EQ(p.type("unobserve"), "9 Removing game 1 from observation list.\r\n1 5\r\n");
    EXPECT_EQ(p.type("kibitz 1 hi"), "5 You are not observing game 1.\r\n1 5\r\n");
    EXPECT_EQ(p.wait(1000), "");   // moves go to observers only
    // The first line is 36 characters with its line end. The moves after it are left out of the
    // comparison, since the game went on while nobody watched.
    EXPECT_EQ(p.type("observe 1").substr(0, 36), "9 Adding game to observation list.\r\n");
    // Observing a game a second time drops it again, so the command works as a switch.
    EXPECT_EQ(p.type("observe 1"), "9 Removing game 1 from observation list.\r\n1 5\r\n");
}

TEST(PracticeWatch, TheEngineGameEndsAndStartsAgain)
{
    Practice p;
    p.script.moves[WATCHER] = {"E5", "PASS", "PASS"};
    p.logon();
    p.type("observe 1");
    p.wait(1000);
    p.wait(1000);
    std::string got = p.wait(1000);
    EXPECT_TRUE(has(got, "15   2(B): Pass\r\n\r\n1 8\r\n22 gnugo2 16k*")) << got;
    // Black's E5 is the only stone on the 81 points, so the other 80 are Black's area, and White
    // has just the komi. The observer's prompt falls back from 1 8 to 1 5, as the game being
    // watched is gone.
    EXPECT_TRUE(has(got, "22 {Game 1: gnugo2 vs gnugo1 : White resigns. W 5.5 B 80.0}\r\n\r\n"
                         "21 {Game 1: gnugo2 vs gnugo1 : White resigns. W 5.5 B 80.0}\r\n1 5\r\n"))
        << got;
    got = p.wait(5000);
    EXPECT_TRUE(has(got, "\r\n21 {Match 1: gnugo2 [16k*] vs. gnugo1 [16k*] }\r\n")) << got;
    // Someone not watching, here playing a game of their own, gets the final board too, and
    // plays on.
    Practice q;
    q.script.moves[WATCHER] = {"PASS", "PASS"};
    q.logon();
    q.type("match gnugo B 9 10 0");
    q.wait(1000);
    got = q.wait(1000);
    // Both engines passed on an empty board, so all 81 points are neutral, shown as 3, and only
    // the komi counts. The prompt at the end is still 1 6: the user's own game is not touched.
    EXPECT_EQ(got, joined({"22 gnugo2 16k*  0 599 -1 T 5.5 0", "22 gnugo1 16k*  0 599 -1 T 5.5 0",
                           "22  0: 333333333", "22  1: 333333333", "22  2: 333333333",
                           "22  3: 333333333", "22  4: 333333333", "22  5: 333333333",
                           "22  6: 333333333", "22  7: 333333333", "22  8: 333333333",
                           "22 {Game 1: gnugo2 vs gnugo1 : Black resigns. W 5.5 B 0.0}", "",
                           "21 {Game 1: gnugo2 vs gnugo1 : Black resigns. W 5.5 B 0.0}", "1 6"}));
}

// A resignation or an adjournment leaves the players two playing prompts before the idle one;
// a game scored or lost on time does not.
TEST(PracticeGame, ThePromptsAfterTheEndOfTheGame)
{
    struct Case {
        const char *engine_move;   // gnugo's answer to E5
        const char *typed;         // then the user's
        long long wait_ms;         // then a wait
        const char *tail;
    } cases[] = {
        {"C3", "resign", 0, "21 {Game 2: gnugo vs me : Black resigns. W 5.5 B 0.0}\r\n"
                            "1 6\r\n1 6\r\n1 5\r\n"},
        {"C3", "adjourn", 0, "21 {Game 2: gnugo vs me : has adjourned.}\r\n1 6\r\n1 6\r\n1 5\r\n"},
        {"resign", "", 0, "21 {Game 2: gnugo vs me : White resigns. W 5.5 B 80.0}\r\n"
                          "1 6\r\n1 6\r\n1 5\r\n"},
        {"C3", "", 61000, "21 {Game 2: gnugo vs me : Black forfeits on time. W 5.5 B 0.0}\r\n"
                          "1 5\r\n"},
    };
    for (const Case &c : cases) {
        Practice p;
        quiet_watch(p).logon();
        p.script.moves[OPPONENT] = {c.engine_move};
        p.type("match gnugo B 9 1 0");
        std::string got = p.type("E5");
        // An empty line would be answered with one more prompt, and that answer would replace the
        // text to be checked. When the engine resigns, the ending is already in the reply to E5.
        if (*c.typed)
            got = p.type(c.typed);
        if (c.wait_ms)
            got = p.wait(c.wait_ms);
        std::string tail = c.tail;
        // If the output is shorter than the expected ending, it is compared whole. The subtraction
        // would otherwise wrap round, and substr would throw instead of the check showing the
        // text.
        EXPECT_EQ(got.substr(got.size() > tail.size() ? got.size() - tail.size() : 0), tail)
            << c.engine_move << " " << c.typed;
    }
}

// ============================================================================================
// Engines that fail
// ============================================================================================

TEST(PracticeEngines, AHungOrLostEngineAdjournsTheGameAndIsStartedAgain)
{
    Practice p;
    quiet_watch(p).logon();
    p.type("match gnugo B 9 10 0");
    // Set only after the match has begun, so the engine goes quiet with the answer to E5
    // outstanding. Each side has ten minutes, so the 61 seconds below run out the wait for the
    // engine and not a clock.
    p.script.silent[OPPONENT] = true;
    p.type("E5");
    EXPECT_GT(p.server.next_due(), 0);   // the wait for gnugo has an end
    std::string got = p.wait(61000);
    EXPECT_TRUE(has(got, "9 GNU Go did not answer in time; the game is adjourned: type load to "
                         "go on.\r\n9 {Game 2: gnugo vs me : has adjourned.}\r\n")) << got;
    EXPECT_EQ(p.server.engine(OPPONENT), nullptr);
    p.script.silent[OPPONENT] = false;
    p.script.moves[OPPONENT] = {"C3"};
    got = p.type("load");
    EXPECT_EQ(p.script.started[OPPONENT], 2);
    // The two outputs are joined because the engine's move may come with the answer to load or
    // only after the delay. The stored game ends with the user's E5, so White is to move.
    got += p.wait(3100);
    EXPECT_TRUE(has(got, "15   1(W): C3")) << got;
    p.engines[OPPONENT]->gone = true;
    // No time needs to pass: an engine that has gone is noticed the next time the server is run,
    // without waiting for the limit on answers.
    got = p.wait(0);
    EXPECT_TRUE(has(got, "9 GNU Go has stopped; the game is adjourned")) << got;
}

TEST(PracticeEngines, AnIllegalMoveFromTheEngineIsNotPlayed)
{
    Practice p;
    quiet_watch(p).logon();
    // The same point the user is about to take. The move is neither played nor asked for again:
    // the game is adjourned, so it can be loaded later.
    p.script.moves[OPPONENT] = {"E5"};
    p.type("match gnugo B 9 10 0");
    std::string got = p.type("E5");
    EXPECT_TRUE(has(got, "9 GNU Go made a move the server does not take (E5); the game is "
                         "adjourned")) << got;
}

// ============================================================================================
// The board's rules
// ============================================================================================

TEST(PracticeBoard, CapturesKoSuicideAndTerritory)
{
    GoBoard b(5);
    auto P = [](const char *n) { return parse_point(n, 5); };
    // A black stone at A1 taken by white A2 and B1.
    EXPECT_TRUE(b.play(BLACK, P("A1")));
    EXPECT_TRUE(b.play(WHITE, P("A2")));
    // White plays twice running: the board checks captures, suicide and ko but not whose turn it
    // is. A1 has just two neighbours, so this stone takes its last liberty.
    EXPECT_TRUE(b.play(WHITE, P("B1")));
    EXPECT_EQ(b.at(P("A1")), EMPTY);
    EXPECT_EQ(b.captured(WHITE), 1);
    EXPECT_FALSE(b.play(BLACK, P("A1")));   // suicide
    // A ko: black takes white's C3 with D3; white may retake only after a move elsewhere.
    GoBoard ko(5);
    for (const char *m : {"B3", "C4", "C2"})
        ko.play(BLACK, P(m));
    for (const char *m : {"D4", "E3", "D2", "C3"})
        ko.play(WHITE, P(m));
    // White's C3 has its last liberty at D3. Black's stone there has white on its three other
    // sides and lives only by the capture, so taking it straight back would repeat the position.
    EXPECT_TRUE(ko.play(BLACK, P("D3")));
    EXPECT_EQ(ko.at(P("C3")), EMPTY);
    EXPECT_FALSE(ko.play(WHITE, P("C3")));
    ko.pass();
    EXPECT_TRUE(ko.play(WHITE, P("C3")));
    EXPECT_EQ(ko.at(P("D3")), EMPTY);
    std::array<std::array<int, MAXSIZE>, MAXSIZE> cells{};
    GoBoard t(5);
    for (const char *m : {"B1", "B2", "B3", "B4", "B5"})
        t.play(BLACK, P(m));
    int black, white;
    t.territory(cells, &black, &white);
    // The wall on column B leaves 5 points in column A and 15 in C to E. The five stones
    // themselves are not counted.
    EXPECT_EQ(black, 20);
    EXPECT_EQ(white, 0);
    EXPECT_EQ(cells[0][0], CELL_BLACK_AREA);
    // The first index is the column and the second the row from the top, so this is the stone on
    // B5; read the other way round it would be A4, an empty point.
    EXPECT_EQ(cells[1][0], CELL_BLACK);
}

TEST(PracticeBoard, PointNames)
{
    EXPECT_EQ(point_name(parse_point("J1", 19), 19), "J1");
    EXPECT_EQ(parse_point("j1", 19).x, 8);
    EXPECT_EQ(parse_point("A19", 19).y, 0);
    EXPECT_FALSE(parse_point("I5", 19).valid());
    EXPECT_FALSE(parse_point("A20", 19).valid());
    EXPECT_FALSE(parse_point("A0", 19).valid());
    // The text begins with a blank so that it can follow the name of an engine command directly.
    EXPECT_EQ(handicap_vertices(19, 4), " Q16 D4 D16 Q4");
    EXPECT_EQ(handicap_vertices(9, 9), " G7 C3 C7 G3 G5 C5 E7 E3 E5");
}

}  // namespace
