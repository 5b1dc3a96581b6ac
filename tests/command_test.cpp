// The command line and the client commands, typed as the user types them in client mode: what
// the server receives, what the screen shows, and the settings the commands change.
#include <sys/stat.h>
#include "display/graph.h"
#include "tests/clientfixture.h"

namespace {

class Command : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        tog_multi_text(1);
    }
    // What the server received after "toggle client true".
    std::string commands()
    {
        std::string s = sent();
        const std::string entry = "toggle client true\n";
        return s.compare(0, entry.size(), entry) == 0 ? s.substr(entry.size()) : s;
    }
    // The command line as the screen shows it, from its first column.
    static std::string cmdline(int len) { return screen_text(2, 24, len); }
};

const char *const REFUSE_OB = "Do not use abreviations for observe or unobserve";
const char *const REFUSE_OB2 = "The only acceptable abreviations are \"ob\" and \"unob\"";
const char *const REFUSE_LOAD = "Do not use an abreviation for load";

}  // namespace

// The rows of the command table are tested in order; the first that matches decides, and the
// refusals keep abbreviations from reaching the server.
TEST_F(Command, WordsAreMatchedInTheTablesOrder)
{
    struct Case {
        const char *line;
        const char *sent;     // what the server receives
        const char *shown;    // a line the screen shows, or ""
        int colour;
    };
    const Case cases[] = {
        {"obs 7", "", REFUSE_OB, 1},
        {"o", "", REFUSE_OB2, 1},
        {"observ 3", "", REFUSE_OB, 1},
        {"unobs", "", REFUSE_OB, 1},
        {"uno", "", REFUSE_OB, 1},
        {"unobserv", "", REFUSE_OB, 1},
        // Only those abbreviations: other words of these beginnings are the server's.
        {"open", "open\n", "", 0},
        {"observex 3", "observex 3\n", "", 0},
        {"oops", "oops\n", "", 0},
        {"unobservex", "unobservex\n", "", 0},
        {"unoxx", "unoxx\n", "", 0},
        {"loa x", "", REFUSE_LOAD, 1},
        {"loadx", "", REFUSE_LOAD, 1},
        {"movesx", "", "%Illegal command", 7},
        {"moves", "", "", 0},              // peek without a number does nothing
        {"observe", "", "", 0},
        {"goto 5", "", "%no board", 1},
        {"noboard", "", "%No board to remove.", 1},
        {"user", "", "User not found in last who", 1},
        {"sort Rank", "", "unknown who sort type", 1},   // keywords are exact
        {"sort", "", "unknown who sort type", 1},
        {"gamesort", "", "unknown games sort type", 1},
        {"who", "who\n", "", 0},
        {"  who  all", "  who  all\n", "", 0},         // a server command goes unchanged
        {"localsavex f", "localsavex f\n", "", 0},
        {"Quit", "Quit\n", "", 0},                     // words are compared as typed
        {"", "", "", 0},
    };
    for (const Case &c : cases) {
        type(std::string(c.line) + "\r");
        step([this, &c] {
            SCOPED_TRACE(c.line);
            EXPECT_EQ(commands(), c.sent);
            if (c.shown[0]) {
                EXPECT_EQ(colour_of(c.shown), txt_cols[c.colour]) << screen();
            }
            window(2, 2, 80, 23);   // a clean server window for the next case
            clrscr();
            window(1, 1, 80, 25);
        });
    }
    run();
    EXPECT_EQ(d_mode, 0);
}

TEST_F(Command, SettingsCommandsChangeTheSettingsAndSendNothing)
{
    struct Case {
        const char *line;
        int *setting;
        int want;
    };
    const Case cases[] = {
        {"noedgemarks", &doedgemarkers, 0}, {"edgemarks", &doedgemarkers, 1},
        {"nopiecemarks", &dopiecemarkers, 0}, {"piecemarks", &dopiecemarkers, 1},
        {"noshowshout", &showshout, 0},     {"showshout", &showshout, 1},
        {"showlogin", &showlogin, 2},       {"noshowlogin", &showlogin, 0},
        {"listshowlogin", &showlogin, 1},   {"noshowgame", &showgame, 0},
        {"showgame", &showgame, 1},         {"saybeep", &saybeep, 1},
        {"nosaybeep", &saybeep, 0},         {"tellbeep", &tellbeep, 1},
        {"notellbeep", &tellbeep, 0},       {"beeps 3", &beepcount, 3},
        {"beeps x", &beepcount, 3},         {"beeps 12x", &beepcount, 3},
        {"beeps", &beepcount, 3},           {"beeps 0", &beepcount, 0},
    };
    for (const Case &c : cases) {
        type(std::string(c.line) + "\r");
        step([&c] { EXPECT_EQ(*c.setting, c.want) << c.line; });
    }
    type("chars abc\r");
    run();
    EXPECT_EQ(commands(), "");
    EXPECT_EQ(std::string((const char *)chars, 3), "abc");
}

TEST_F(Command, TypedLineIsEchoedAndTheCommandLineEdited)
{
    type("wx");
    step([] { EXPECT_EQ(cmdline(3), "wx_"); });
    type("\x01");                         // ignored: server text puts the mark back after "wx"
    feed({"9 news"});
    step([] { EXPECT_EQ(cmdline(4), "wx_ "); });
    type("\b");
    step([] { EXPECT_EQ(cmdline(3), "w_ "); });
    type("\x01\x7fho");                    // a control character is ignored; DEL deletes
    step([] { EXPECT_EQ(cmdline(4), "ho_ "); });
    type("\x15");                         // Ctrl-U kills the line
    step([] { EXPECT_EQ(cmdline(4), "_   "); });
    type("\b\b\bwho\r");                  // Backspace on an empty line does nothing
    run();
    EXPECT_EQ(commands(), "who\n");
    EXPECT_EQ(colour_of("who"), txt_cols[2]);
    EXPECT_EQ(cmdline(2), "_ ");
}

TEST_F(Command, PrefixGoesInFrontOfLinesSentAndBangEscapesIt)
{
    type("prefix say \r");
    step([this] {
        EXPECT_STREQ(prefix, "say ");
        EXPECT_EQ(screen_text(2, 25, 14), "Prefix: 'say '");
        EXPECT_EQ(commands(), "");
    });
    type("who\r");
    step([this] { EXPECT_EQ(commands(), "say who\n"); });
    type("!who\r");
    step([this] { EXPECT_EQ(commands(), "who\n"); });
    type("quit\r");                       // no client command while a prefix is set
    step([this] {
        EXPECT_EQ(commands(), "say quit\n");
        EXPECT_EQ(d_mode, 1);
    });
    type("!prefix\r");
    step([] {
        EXPECT_STREQ(prefix, "");
        EXPECT_EQ(screen_text(2, 25, 14), std::string(14, ' '));
    });
    type("who\r");
    step([this] { EXPECT_EQ(commands(), "who\n"); });
    type("prefix 123456789012345678901234\r");
    run();
    EXPECT_STREQ(prefix, "12345678901234567890");
}

// The command line holds a whole line of up to 255 characters. Longer than the field (77
// columns without a board) it scrolls: the field shows the line's end with the cursor mark in
// its last column. Enter sends the whole line once, behind the prefix, and a long line is a
// client command like any other.
TEST_F(Command, LongLinesScrollInTheFieldAndGoWholeOnEnter)
{
    type("prefix say \r");
    type(std::string(150, 'a') + std::string(10, 'b'));
    step([this] {
        EXPECT_EQ(commands(), "");
        EXPECT_EQ(cmdline(77), std::string(66, 'a') + std::string(10, 'b') + "_") << screen();
    });
    type("\b\b");
    step([] { EXPECT_EQ(cmdline(77), std::string(68, 'a') + std::string(8, 'b') + "_"); });
    type("\r");
    step([this] {
        EXPECT_EQ(commands(), "say " + std::string(150, 'a') + std::string(8, 'b') + "\n");
        EXPECT_EQ(cmdline(2), "_ ");
    });
    type("!prefix\r");
    // A line as wide as the field is no special case.
    type(std::string(76, 'c') + "\r");
    step([this] { EXPECT_EQ(commands(), std::string(76, 'c') + "\n"); });
    // 255 characters at most: the rest is not taken, Enter still sends.
    type(std::string(300, 'x') + "\r");
    step([this] { EXPECT_EQ(commands(), std::string(255, 'x') + "\n"); });
    type("quit" + std::string(80, ' ') + "x\r");
    run();
    EXPECT_EQ(d_mode, 0) << "a long line is a client command too";
}

// With a board up the field has 32 columns: a long path typed to localsave saves the file.
TEST_F(Command, ALongLocalsavePathWithABoardUpSavesTheFile)
{
    putgame(5, 0, {{2, 2, 1}, {6, 6, 2}});
    const std::string path = dir.file("games-of-today-in-the-evening.sgf");
    ASSERT_GT(path.size(), 40u);
    type("localsave " + path);
    step([] {
        // The line's end, the mark in the field's last column (screen column 78).
        EXPECT_EQ(screen_text(74, 24, 6), ".sgf_ ") << screen();
    });
    type("\r");
    run();
    EXPECT_EQ(commands(), "");
    EXPECT_TRUE(has(slurp(path), "B [cc]")) << slurp(path);
}

TEST_F(Command, CommandsThatNeedAFreeHandAreRefusedWhilePlaying)
{
    putgame(5, 0);
    for (const char *line : {"peek 7", "moves 7", "ob 7", "observe 7", "teach 9", "noboard"})
        type(std::string(line) + "\r");
    run();
    EXPECT_EQ(commands(), "");
    const std::string s = screen();
    EXPECT_EQ(count_of(s, "Can't peek while playing."), 2) << s;
    EXPECT_EQ(count_of(s, "Can't observe while playing"), 2);
    EXPECT_TRUE(has(s, "Can't start a teaching game"));
    EXPECT_TRUE(has(s, "Board in use.  Cannot remove."));
    EXPECT_EQ(boardon, 1);
}

TEST_F(Command, NoboardTakesAnObservedBoardDown)
{
    blah = tmpfile();
    ASSERT_NE(blah, nullptr);
    DEBUG = 1;
    putgame(12, 1);
    type("noboard\r");
    run();
    EXPECT_EQ(boardon, 0);
    EXPECT_EQ(observing, 0);
    EXPECT_EQ(ingame, -1);
    // The notice goes to the server window of the board, which then comes down with it.
    fflush(blah);
    rewind(blah);
    char buf[4096];
    std::string log(buf, fread(buf, 1, sizeof buf, blah));
    EXPECT_TRUE(has(log, "'Removing observe\n'")) << log;
}

TEST_F(Command, GotoShowsTheMoveAsked)
{
    putgame(12, 1, {{0, 0, 1}, {1, 0, 2}, {2, 0, 1}, {3, 0, 2}});
    type("goto 2\r");
    step([] {
        EXPECT_EQ(movenum, 2);
        EXPECT_EQ(board[2][0], 0);
    });
    type("goto x\r");
    run();
    EXPECT_EQ(movenum, 2);
}

// "user" finds the name at its column, followed by a blank: "abc" is not "abcd".
TEST_F(Command, UserShowsTheEntriesOfTheLastWho)
{
    feedraw(lines({"27  Info       Name      Idle   Rank  |  Info       Name      Idle   Rank ",
                   "27      --   - abcd       1m     3d*  |      --   - bob        2m     2k* ",
                   "27                 ******** 2 Players 0 Total Games ********"}));
    step([] {
        window(2, 2, 80, 23);
        clrscr();
        window(1, 1, 80, 25);
    });
    type("user abc\r");
    step([] {
        EXPECT_TRUE(has(screen(), "User not found in last who"));
        EXPECT_FALSE(has(screen(), "3d*"));
    });
    type("user abcd\r");
    run();
    EXPECT_EQ(count_of(screen(), "abcd       1m     3d*"), 1) << screen();
    EXPECT_FALSE(has(screen(), "2k*"));
}

TEST_F(Command, ClearEmptiesTheServerText)
{
    feed({"9 something to clear"});
    type("clear\r");
    run();
    EXPECT_FALSE(has(screen(), "something to clear"));
}

TEST_F(Command, ShowstatWritesTheStateInEightLines)
{
    type("showstat\r");
    run();
    const char *const want[] = {"DM: 1 BDM: 1 BO: 0", "BM: 0 OB: 0 IG -1", "BS: -1 XC: -1 YC -1",
                                "XR: 8 YR: 12 TR: 12", "TxR: 27",           "SS 1 SL 1 SG 1",
                                "FC: 0",               "MX: 0 MN:0"};
    const std::string s = screen();
    size_t at = 0;
    for (const char *line : want) {
        size_t found = s.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << s;
        at = found;
        EXPECT_EQ(colour_of(line), txt_cols[1]);
    }
}

TEST_F(Command, QuitLogsOffLikeQuitxEvenWhilePlaying)
{
    struct Case {
        const char *word;
        int observed;      // an observed game is stopped first
        const char *sent;
    };
    const Case cases[] = {
        {"quit", 0, "toggle client true\ntoggle client false\ntoggle verbose true\nquit\n"},
        {"quitx", 0, "toggle client true\ntoggle client false\ntoggle verbose true\nquit\n"},
        {"quit", 1,
         "toggle client true\nunobserve\ntoggle client false\ntoggle verbose true\nquit\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        putgame(5, c.observed);
        sent();
        unsigned long start = vpc_millis();
        type(std::string(c.word) + "\r");
        run();
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(observing, 0);
        EXPECT_GE(vpc_millis() - start, 2100u);   // 700 ms before each command
        EXPECT_EQ(d_mode, 0);
        EXPECT_EQ(boardon, 0);
        EXPECT_EQ(ingame, -1);
        struct text_info ti;
        gettextinfo(&ti);
        EXPECT_EQ(ti.winbottom, 24);
        EXPECT_EQ(vpc_cell(40, 12).attr, term_attr[0]);
    }
}

TEST_F(Command, DebugOpensAndClosesTheDumpFile)
{
    type("debug\r");
    step([this] {
        EXPECT_NE(DEBUG, 0);
        EXPECT_TRUE(has(screen(), "Creating dump file: dump1.qev"));
        struct stat st;
        EXPECT_EQ(stat(dir.file("dump1.qev").c_str(), &st), 0);
    });
    type("debug\r");
    run();
    EXPECT_EQ(DEBUG, 0);
    EXPECT_TRUE(has(screen(), "Dump file closed"));
}

TEST_F(Command, FriendsListCommands)
{
    type("addlist bob\r");
    type("printlist\r");
    step([] {
        EXPECT_TRUE(has(screen(), "bob"));
        window(2, 2, 80, 23);
        clrscr();
        window(1, 1, 80, 25);
    });
    type("removelist bob\r");
    type("printlist\r");
    run();
    EXPECT_TRUE(has(screen(), "List of login names to print."));
    EXPECT_EQ(count_of(screen(), "bob"), 1) << screen();   // the echo of the command only
}

TEST(HelpText, SixtyLinesFromTheClientCommandsToAltZ)
{
    const std::string h = helpmsg;
    EXPECT_EQ(count_of(h, "\n"), 60);
    EXPECT_EQ(h.back(), '\n');
    EXPECT_EQ(h.substr(0, h.find('\n')), "    Client commands:");
    EXPECT_TRUE(has(h, "\n    Alt-Z quits without hanging up.\n"));
    EXPECT_TRUE(has(h, "\n !prefix          removes the prefix if there is one set.\n"));
    EXPECT_TRUE(has(h, "\n    F1 = Help                           (\"?\", \"helpqev\" only in "
                       "client mode)\n"));
    for (size_t at = 0, end; (end = h.find('\n', at)) != std::string::npos; at = end + 1)
        EXPECT_LE(end - at, 80u) << h.substr(at, end - at);
}

// --- Commands that go through the game-following functions -------------------------------------

TEST_F(Command, ObserveAndPeekWhileObserving)
{
    if (!games_built())
        GTEST_SKIP() << "needs the games functions";
    putgame(12, 1);
    type("ob 12\r");                      // the game observed: observing it stops
    step([this] { EXPECT_EQ(commands(), "unobserve 12\n"); });
    type("moves 12\r");
    step([this] { EXPECT_EQ(commands(), "unobserve 12\n"); });
    type("unob\r");
    type("unob 7\r");
    type("unob x\r");                    // a word that is no number: as without one
    step([this] { EXPECT_EQ(commands(), "unobserve\nunobserve 7\nunobserve\n"); });
    type("ob 13\r");                      // another game is asked for: its line first
    feed({"1 8"});
    step([this] { EXPECT_TRUE(has(commands(), "games 13\n")); });
    feed({"5 There is no such game.", "1 8"});
    run();
    EXPECT_TRUE(has(screen(), "No such game")) << screen();
}

TEST_F(Command, TeachAndLoadGoToTheServer)
{
    if (!games_built())
        GTEST_SKIP() << "needs the games functions";
    type("teach 9\r");
    step([this] { EXPECT_EQ(commands(), "teach 9\n"); });
    feed({"1 5"});
    type("load alice-bob\r");
    step([this] { EXPECT_EQ(commands(), "load alice-bob\n"); });
    feed({"1 5"});
    run();
    EXPECT_TRUE(has(screen(), "Unable to start teaching game.")) << screen();
    EXPECT_TRUE(has(screen(), "%Loaded game appears to be empty.")) << screen();
}
