// The whole program on the virtual PC, from the splash screen through terminal mode to the
// ways it ends: keys are pushed and the line fed from the idle hook (session.h).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "control/zavik.h"
#include "harness.h"
#include "platform/conio.h"
#include "session.h"
#include "tests/debuglog.h"
#include "text.h"

namespace {

using session::HINT;
using session::PORT;

// Scan codes of extended keys. They are pushed as key(0, code), because such a key has no
// character and arrives as a zero followed by its scan code.
constexpr int SC_F5 = 0x3F, SC_F10 = 0x44, SC_PGUP = 0x49, SC_ALT_A = 0x1E;
constexpr int SC_ALT_X = 0x2D, SC_ALT_Q = 0x10, SC_ALT_Z = 0x2C;

// stat follows symbolic links, so a link whose target is missing counts as not there.
bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Adds to the program fixture the names of the dump files and the cleanup of the two debug
// variables.
class StartupTest : public ProgramTest {
protected:
    void TearDown() override
    {
        ProgramTest::TearDown();
        // The environment belongs to the whole process, so a variable left set would switch
        // logging on in the tests that run later. Removing one that was not set does no harm.
        unsetenv("ZAVIK_DEBUG");
        unsetenv("ZAVIK_TERM_DEBUG");
    }
    std::string dump(int n) const { return dir.file("dump" + std::to_string(n) + ".qev"); }
};

// Runs as a session step while the splash is still up. It uses EXPECT only, so one wrong cell does
// not hide the others, and the step still lets the session go on to the key that leaves the
// splash.
void check_splash()
{
    struct Cell {
        int col, row;
        unsigned char ch, attr;
    };
    // Code page 437 double-line box characters: the four corners, then one sample of each kind of
    // edge. The box spans columns 6 to 74 and rows 3 to 23, counted from 1. The blanks check the
    // background just outside the box, above it, inside it and in the last cell of the screen.
    const Cell frame[] = {
        {6, 3, 0xC9, 0x74}, {74, 3, 0xBB, 0x74}, {6, 23, 0xC8, 0x74}, {74, 23, 0xBC, 0x74},
        {7, 3, 0xCD, 0x74}, {73, 23, 0xCD, 0x74}, {6, 4, 0xBA, 0x74}, {74, 22, 0xBA, 0x74},
        {5, 3, ' ', 0x70}, {40, 2, ' ', 0x70}, {40, 15, ' ', 0x70}, {80, 25, ' ', 0x70},
    };
    for (const Cell &c : frame) {
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
        EXPECT_EQ(vpc_cell(c.col, c.row).ch, c.ch);
        EXPECT_EQ(vpc_cell(c.col, c.row).attr, c.attr);
    }
    struct Text {
        int col, row;
        const char *text;
        unsigned char attr;
    };
    // The prompt's 0xF0 is the text's 0x70 with the top bit set, the blink bit of a text-mode
    // attribute.
    const Text texts[] = {
        {35, 6, "ZAVIK 4.7 a", 0x70},
        {9, 10, "  ZAVIK 4.7 is a client program for PC users of the Internet Go", 0x70},
        {9, 14, "Use F1 for on-line help. See the README file for complete help.", 0x70},
        {9, 17, "Currently active go servers are located at:", 0x70},
        {9, 18, "igs.joyjoy.net 6969", 0x70},
        {41, 18, "210.155.158.200 6969", 0x70},
        {28, 21, "Press any key to continue", 0xF0},
    };
    for (const Text &t : texts) {
        SCOPED_TRACE(t.text);
        std::string s = t.text;
        EXPECT_EQ(screen_text(t.col, t.row, (int)s.size()), s);
        EXPECT_EQ(screen_attr(t.col, t.row), t.attr);
        // The last character is at col + size - 1: the 11 characters of the title start at column
        // 35 and end at column 45. Checking both ends catches an attribute that covers only part
        // of the text.
        EXPECT_EQ(screen_attr(t.col + (int)s.size() - 1, t.row), t.attr);
    }
    // Checks only that something is written there, so the second address can change without
    // breaking the test.
    EXPECT_NE(screen_text(9, 19, 20), std::string(20, ' '));   // the second server
}

TEST_F(StartupTest, SplashThenTheTerminalWithTheHint)
{
    Session s;
    // A step that returns true lets the session move on. The splash has to be checked before the
    // key is pushed, because that key replaces the screen.
    s.then([] { check_splash(); return true; })
        .keys("x")
        .wait_text(HINT)
        .then([] {
            EXPECT_EQ(screen_text(1, 2, (int)sizeof HINT - 1), HINT);
            EXPECT_EQ(screen_attr(1, 2), 0x17);
            EXPECT_EQ(screen_attr(80, 24), 0x17);
            EXPECT_EQ(vpc_line_sent(PORT), "");   // the splash key is not for the line
            EXPECT_TRUE(vpc_line_dtr(PORT));
            return true;
        })
        .feed("\033[10;20Hfrom the host")
        .wait_text("from the host")
        .then([] {
            // The escape sequence names the row before the column, while screen_text takes the
            // column first: 10;20 is column 20 of row 10.
            EXPECT_EQ(screen_text(20, 10, 13), "from the host");
            return true;
        })
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
}

TEST_F(StartupTest, KeysGoToTheLineAsTypedAndUnknownExtendedKeysSendNothing)
{
    // Carriage return and backspace go out unchanged, the arrows as ESC O and a letter, Del as
    // 0x7F. F5, F10, PgUp and Alt-A add nothing, so the z comes straight after the Del byte.
    const std::string expect = "ab\r\b\033OA\033OB\033OC\033OD\177z";
    std::string sent;
    Session s;
    s.key(0, SC_F5)                           // an extended key leaves the splash too
        .wait_text(HINT)
        .keys("ab\r\b")
        .key(0, 0x48).key(0, 0x50).key(0, 0x4D).key(0, 0x4B)   // Up, Down, Right, Left
        .key(0, 0x53)                                         // Del
        .key(0, SC_F5).key(0, SC_F10).key(0, SC_PGUP).key(0, SC_ALT_A)
        .keys("z")
        .wait_sent("z", &sent)
        .then([&] {
            // The z is pushed last and serves as a marker: once it has been sent, the keys before
            // it have been handled, so anything missing here was really not sent.
            EXPECT_EQ(sent, expect);
            EXPECT_EQ(vpc_screen_utf8().find("ab"), std::string::npos);   // no local echo
            return true;
        })
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
}

TEST_F(StartupTest, F1PagesTheHelpInTheTerminalAndSendsNothing)
{
    std::string sent;
    Session s;
    s.keys("x")
        .wait_text(HINT)
        .key(0, 0x3B)                                         // F1
        .wait_text("Client commands:")                        // a page at a time
        .then([] {
            // This line belongs to a later page; finding it now would mean that the help ran on
            // without waiting for a key.
            EXPECT_EQ(vpc_screen_utf8().find("Alt-Z quits without hanging up."),
                      std::string::npos);
            return true;
        })
        .keys("  ")
        .wait_text("Alt-Z quits without hanging up.")
        .keys(" ")                                            // the last page
        .wait_text(HINT)                                      // the terminal's screen again
        .keys("z")
        .wait_sent("z", &sent)
        .then([&] {
            // Neither F1 nor the three spaces that turned the pages reached the line, and d_mode
            // is still 0, terminal mode.
            EXPECT_EQ(sent, "z");
            EXPECT_EQ(d_mode, 0);
            return true;
        })
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
}

// One way to quit: the scan code pushed after a zero, and the state expected of both DTR and RTS
// once the program has ended.
struct QuitCase {
    const char *name;
    int scan;
    bool dtr_after;
};

class QuitTest : public StartupTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitTest, QuitKeysRestoreTheScreenAndHangUpUnlessAltZ)
{
    // The screen as the user had it before the program started.
    window(3, 2, 78, 24);
    textattr(0x2A);
    // Taken before the run, so that the video mode afterwards can be compared with the one the
    // user had.
    text_info before;
    gettextinfo(&before);

    Session s;
    s.keys(" ")
        .wait_text(HINT)
        .feed("some text from the host")
        .wait_text("some text from the host")
        .key(0, GetParam().scan);
    EXPECT_EQ(run(s), 0);

    EXPECT_EQ(vpc_line_dtr(PORT), GetParam().dtr_after);
    EXPECT_EQ(vpc_line_rts(PORT), GetParam().dtr_after);
    text_info after;
    gettextinfo(&after);
    EXPECT_EQ(after.currmode, before.currmode);
    EXPECT_EQ(after.winleft, 3);
    EXPECT_EQ(after.wintop, 2);
    EXPECT_EQ(after.winright, 78);
    EXPECT_EQ(after.winbottom, 24);
    EXPECT_EQ(after.attribute, 0x2A);
    // The restored window is 76 columns wide (3 to 78). It comes back blank in the user's
    // attribute, checked at its top left and bottom right corners; the text it held before is not
    // brought back.
    EXPECT_EQ(screen_text(3, 2, 76), std::string(76, ' '));
    EXPECT_EQ(screen_attr(3, 2), 0x2A);
    EXPECT_EQ(screen_attr(78, 24), 0x2A);
    EXPECT_EQ(vpc_screen_utf8().find("some text"), std::string::npos);
}

// The case names become part of the test names, where googletest accepts no spaces or hyphens,
// hence AltX.
INSTANTIATE_TEST_SUITE_P(Keys, QuitTest,
                         ::testing::Values(QuitCase{"AltX", SC_ALT_X, false},
                                           QuitCase{"AltQ", SC_ALT_Q, false},
                                           QuitCase{"AltZ", SC_ALT_Z, true}),
                         [](const auto &p) { return std::string(p.param.name); });

// The forced exit's traces for the death test, written to descriptor 2 when the process ends
// (the standard streams are the virtual screen).
void report_at_exit()
{
    text_info ti;
    gettextinfo(&ti);
    // In terminal mode this cell holds the first t of "from the host", which starts at column 35,
    // so a blank proves the clearing. On the splash the cell is a space already, and there the
    // change of attribute from 0x70 to 2a proves it.
    VpcCell cell = vpc_cell(40, 10);
    dprintf(2, "screen:\n%s\ndtr=%d window=%d,%d,%d,%d attr=%02x cell=%c%02x\n",
            vpc_screen_utf8().c_str(), vpc_line_dtr(PORT), ti.winleft, ti.wintop, ti.winright,
            ti.winbottom, ti.attribute, cell.ch, cell.attr);
}

// myexit hangs up, puts back only the attribute the screen had and clears the active window
// with it: the window it found is not restored.
TEST_F(StartupTest, CtrlBreakEndsTheProgramThroughMyexit)
{
    struct Case {
        const char *when;
        bool at_splash;
        const char *expect;
    };
    // The active window differs by moment: 24 rows in terminal mode, all 25 on the splash. The
    // pattern runs from the exit message in the screen dump across the line breaks to the values
    // on the last line.
    for (Case c : {Case{"terminal mode", false, "MY Exit.*dtr=0 window=1,1,80,24 attr=2a cell= 2a"},
                   Case{"splash", true, "MY Exit.*dtr=0 window=1,1,80,25 attr=2a cell= 2a"}}) {
        SCOPED_TRACE(c.when);
        // The block runs in a child process, so the window, the exit handler and the session do
        // not touch this process or the next case. The child has to end inside run with status 1;
        // returning from the block would fail the test.
        EXPECT_EXIT(
            {
                window(3, 2, 78, 24);
                textattr(0x2A);
                atexit(report_at_exit);
                Session s;
                if (!c.at_splash)
                    s.keys("x").wait_text(HINT).feed("\033[10;35Hfrom the host").wait_text("host");
                s.then([] { vpc_ctrl_break(); return true; });
                run(s);
            },
            ::testing::ExitedWithCode(1), c.expect);
    }
}

TEST_F(StartupTest, DumpFileRecordsSentStringsAndTerminalTraffic)
{
    // ZAVIK_DEBUG alone opens the dump file and logs the strings sent; ZAVIK_TERM_DEBUG adds what
    // the host sends. Both have to be set before the run starts.
    setenv("ZAVIK_DEBUG", "1", 1);
    setenv("ZAVIK_TERM_DEBUG", "1", 1);
    std::string sent;
    Session s;
    s.keys("x")
        .wait_text("Creating dump file: dump1.qev")
        .wait_text(HINT)
        .feed("hi\033[6n\033[1mbold\n")
        .wait_sent("R", &sent)
        .wait_text("bold")
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);

    // The reply to ESC[6n is a cursor position report, ESC [ row ; column R, which is why the
    // session waits for an R. The position is not fixed here; the log is compared with whatever
    // was sent.
    ASSERT_EQ(sent.substr(0, 2), "\033[");
    std::string log = debuglog::without_records(slurp(dump(1)));
    EXPECT_NE(log.find(std::string(":") + HINT + "\n:"), std::string::npos) << log;
    // The log shows ESC as ^[ and line feed as ^J followed by a real line break, and puts a note
    // in angle brackets after each sequence. The reply stands on a line of its own between > and
    // <, in the order the events happened.
    EXPECT_NE(log.find("hi^[[6n<DSR request (6)>\n>" + sent + "<\n^[[1m<text enhance (1)>\n"
                       "bold^J\n"),
              std::string::npos)
        << log;
    EXPECT_FALSE(exists(dump(2)));
}

TEST_F(StartupTest, DumpFileTakesTheFirstFreeNumber)
{
    // The gap at 3 has to be taken, not the number after the highest one in use, which would be 5.
    for (int n : {1, 2, 4})
        fclose(fopen(dump(n).c_str(), "w"));
    setenv("ZAVIK_DEBUG", "1", 1);
    Session s;
    s.keys("x").wait_text("Creating dump file: dump3.qev").wait_text(HINT).key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
    EXPECT_TRUE(exists(dump(3)));
    EXPECT_FALSE(exists(dump(5)));
}

TEST_F(StartupTest, ADumpFileThatCannotBeOpenedIsReportedAndTheProgramGoesOnWithoutALog)
{
    // dump1.qev is free, but creating it fails: it leads into a directory that is not there.
    const std::string missing = dir.file("no such directory");
    ASSERT_EQ(symlink((missing + "/dump1.qev").c_str(), dump(1).c_str()), 0);
    setenv("ZAVIK_DEBUG", "1", 1);
    std::string sent;
    Session s;
    // The answer to ESC[5n shows that strings are still sent to the host after logging has been
    // switched off.
    s.keys("x")
        .wait_text("Error opening Dump file: No such file or directory")
        .wait_text(HINT)
        .then([] { EXPECT_EQ(DEBUG, 0); return true; })
        .feed("\033[5n")
        .wait_sent("\033[0n", &sent)
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
    EXPECT_FALSE(exists(dump(2)));                  // the first free name was the one tried
}

// One answer to the question, typed with its closing carriage return, and whether it should delete
// the files.
struct DumpAnswer {
    const char *name;
    const char *keys;
    bool deletes;
};

class DumpQuestionTest : public StartupTest, public ::testing::WithParamInterface<DumpAnswer> {};

TEST_P(DumpQuestionTest, AllNineTakenAsksBeforeDeleting)
{
    // Ten files, 0 to 9, since each of them matches dump?.qev. The old contents let the checks
    // below tell an untouched file from a new one.
    for (int n = 0; n <= 9; n++) {
        FILE *f = fopen(dump(n).c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs("old log\n", f);
        fclose(f);
    }
    setenv("ZAVIK_DEBUG", "1", 1);
    const bool yes = GetParam().deletes;
    std::string sent;
    Session s;
    s.keys("x")
        .wait_text("Too many dump files.  Delete dump files (dump?.qev)?")
        .keys(GetParam().keys)
        .wait_text(HINT)          // the hint goes over the answer and the notice after it
        .feed("\033[5n")                      // answered with sendstr: logged only with a log
        .wait_sent("\033[0n", &sent)
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);

    // A refusal leaves all ten files as they were and writes no log. Consent removes them all, and
    // the new log takes number 1, not 0, holding only the reply sent during this run.
    for (int n = 0; n <= 9; n++) {
        SCOPED_TRACE(n);
        if (!yes)
            EXPECT_EQ(slurp(dump(n)), "old log\n");
        else if (n == 1)
            EXPECT_EQ(debuglog::without_records(slurp(dump(n))), ">\033[0n<\n");
        else
            EXPECT_FALSE(exists(dump(n)));
    }
}

// The first character decides, in either case: "Yes please" deletes, while an empty answer or a
// space before the y keeps the files.
INSTANTIATE_TEST_SUITE_P(Answers, DumpQuestionTest,
                         ::testing::Values(DumpAnswer{"y", "y\r", true},
                                           DumpAnswer{"YesPlease", "Yes please\r", true},
                                           DumpAnswer{"n", "n\r", false},
                                           DumpAnswer{"Empty", "\r", false},
                                           DumpAnswer{"SpaceFirst", " y\r", false}),
                         [](const auto &p) { return std::string(p.param.name); });

}  // namespace
