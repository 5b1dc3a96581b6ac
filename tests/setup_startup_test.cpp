// The configuration at start-up and the setup menu opened from the running program: the first
// start without a file, an incomplete file, the command line, Alt-S in terminal mode and in
// client mode, and a file written by hand as it shows in client mode.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "control/zavik.h"
#include "platform/scancode.h"
#include "session.h"
#include "tests/debuglog.h"
#include "setup/setup.h"
#include "tests/clientfixture.h"
#include "text.h"

namespace {

using session::HINT;
using session::PORT;

// Scripts keystrokes and host data against the whole program running on a virtual PC, and checks
// what reaches the screen, the serial line and the files. In most tests a Session collects the
// steps first and run() then plays them, so a check inside then() sees the program in mid-run,
// while checks after run() see what it left behind. The two AltSClient tests use the client
// fixture's step() and run() instead. Menu choices are made by counting cursor keys from the top
// left entry, so a change to the menu's layout breaks the counts here.
constexpr char MENU[] = "ZAVIK Setup menu        Page 1";

// " Use Without Save " from the highlight at index row r, column 0 or 1, of page 1.
Session &use_without_save(Session &s, int r = 0, int c = 0)
{
    // The highlight wraps, so from row 0 a single Up lands on the last row, where the button is.
    // From any other row it walks down: r = 7 takes MENU1_ROWS - 8 Downs. The caller must pass the
    // row and column where its own keys left the highlight.
    if (r == 0)
        s.key(0, SC_UP);
    else
        for (; r < MENU1_ROWS - 1; r++)
            s.key(0, SC_DOWN);
    // The button is in column 1, so Right is needed only when the highlight is still in column 0.
    if (c == 0)
        s.key(0, SC_RIGHT);
    return s.key(13, SC_ENTER);
}

bool exists(const std::string &path)
{
    // Any failure of stat() counts as absent, not just a missing file.
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class StartupConfig : public ProgramTest {
protected:
    void TearDown() override
    {
        // The environment belongs to the process and outlives the fixture, so the variable is
        // removed here, or it would carry over into the next test run in the same process.
        ProgramTest::TearDown();
        unsetenv("ZAVIK_DEBUG");
    }
    std::string cnf() const { return dir.file("zavik.cnf"); }
};

TEST_F(StartupConfig, TheFirstStartShowsTheMenuAndOpensThePortWhenItIsLeft)
{
    // The fixture starts each test with a complete file, so a first start has to be made by
    // removing it.
    unlink(cnf().c_str());
    std::string sent;
    Session s;
    s.keys("x")
        .wait_text(MENU)
        .then([] {
            // The defaults of a start without a file. Index row 0 of the menu is screen row 6, so
            // the baud rates of index row 1 are on screen row 7.
            EXPECT_NE(vpc_row_text(6).find("Com2:[X]"), std::string::npos);
            EXPECT_NE(vpc_row_text(7).find("2400 [X]"), std::string::npos);
            EXPECT_NE(vpc_row_text(8).find("none [X]"), std::string::npos);
            EXPECT_FALSE(vpc_line_dtr(PORT));   // the port waits for the menu
            return true;
        });
    use_without_save(s)
        .wait_text(HINT)
        .then([] {
            EXPECT_TRUE(vpc_line_dtr(PORT));
            EXPECT_EQ(vpc_screen_utf8().find("Setup menu"), std::string::npos);
            return true;
        })
        .feed("from the host")
        .wait_text("from the host")
        .keys("k")
        .wait_sent("k", &sent)
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
    EXPECT_FALSE(exists(cnf()));                   // nothing was saved
}

// The story of a new user: 9600 baud, all login notices, three beeps, Save & Use.
TEST_F(StartupConfig, AFirstStartSavedIsTheFileOfTheNextStart)
{
    unlink(cnf().c_str());
    std::string sent;
    Session s;
    // The highlight keeps its place between choices, so each line of keys goes on from the one
    // before. Down and two Rights reach 9600 at row 1, column 2; the two Ups then go to row 0 and
    // wrap to the last row, where Page 2 is chosen.
    s.keys(" ")
        .wait_text(MENU)
        .key(0, SC_DOWN).key(0, SC_RIGHT).key(0, SC_RIGHT).key(' ', SC_SPACE)   // 9600
        .key(0, SC_UP).key(0, SC_UP).key(' ', SC_SPACE)                        // Page 2
        .wait_text("Page 2")
        .key(0, SC_LEFT).key(' ', SC_SPACE)                                    // All
        .key(0, SC_DOWN).key(0, SC_DOWN).key(0, SC_DOWN).key(' ', SC_SPACE)    // the count
        .keys("3\r")
        .key(0, SC_DOWN).key(' ', SC_SPACE)                                    // Save & Use
        .wait_text(HINT)
        .then([] {
            EXPECT_TRUE(vpc_line_dtr(PORT));
            // The low byte of the UART's divisor: 115200 / 9600 = 12. The default of 2400 would
            // give 48, so this shows that the choice reached the port and not just the file.
            EXPECT_EQ(com_set[2], 12);
            return true;
        })
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
    // Compared byte for byte, so the order of the lines and the missing newline after the last one
    // count too.
    EXPECT_EQ(slurp(cnf()),
              "port=com2:\nbaud=9600\nparity=none\ncolor=full\nbright_board=yes\noutline=no\n"
              "show_shout=yes\nshow_login=yes\nshow_game=yes\npiecemarks\nedgemarks\nnosaybeep\n"
              "notellbeep\nmulti_text=no\nchars=\xF9\x02\x01?\xB2\xB0+\nboard_display_mode=ascii\n"
              "gray_back=yes\nsort=name\ngamesort=number\nline_end=nl\nbeeps=3");
}

TEST_F(StartupConfig, AnIncompleteFileShowsTheMenuWithWhatItSet)
{
    write_config("port=com1:\nbaud=9600\nshow_login=yes\n");
    // The menu will open Com1 as it is left, so something must be plugged in there before the
    // program runs.
    char err[200] = "";
    ASSERT_EQ(vpc_plug(1, "test", err, sizeof err), 0) << err;
    Session s;
    s.keys("x")
        .wait_text(MENU)
        .then([] {
            EXPECT_NE(vpc_row_text(6).find("Com1:[X]  Com2:[ ]"), std::string::npos);
            EXPECT_NE(vpc_row_text(7).find("9600 [X]"), std::string::npos);
            return true;
        });
    use_without_save(s)
        .wait_text(HINT)
        .then([] {
            // 0x3F8 is the standard I/O base of the first serial port.
            EXPECT_EQ(COM, 0x3F8u);
            EXPECT_TRUE(vpc_line_dtr(1));
            // "yes" in the file is held as 2. No key touches this setting, so the value can only
            // have come from the incomplete file.
            EXPECT_EQ(showlogin, 2);
            return true;
        })
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
}

struct ArgsCase {
    const char *name;
    bool file;                     // a complete zavik.cnf
    std::vector<std::string> args;
    // What the arguments should lead to: the setup menu before terminal mode, and a dump file.
    bool menu, dump;
};

class CommandLine : public StartupConfig, public ::testing::WithParamInterface<ArgsCase> {};

TEST_P(CommandLine, AsksForTheMenuAndTheDumpFile)
{
    const ArgsCase &c = GetParam();
    if (!c.file)
        unlink(cnf().c_str());
    Session s;
    s.keys("x");
    if (c.menu) {
        s.wait_text(MENU).then([] {
            EXPECT_EQ(blah, nullptr);             // the dump file waits for the menu
            return true;
        });
        use_without_save(s);
    }
    // Steps are played in order, so this wait must stand after the menu is left and before the
    // hint.
    if (c.dump)
        s.wait_text("Creating dump file: dump1.qev");
    s.wait_text(HINT).key(0, SC_ALT_X);
    EXPECT_EQ(run(s, c.args), 0);
    // Compared with the flag rather than expected true, so a case without a dump also proves that
    // none was created.
    EXPECT_EQ(exists(dir.file("dump1.qev")), c.dump);
}

// The last case shows that an unknown option is passed over beside a known one; on its own it ends
// the program with the usage text, as tested below. GoogleTest builds test names from the name
// field, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLine,
    ::testing::Values(ArgsCase{"ReconfigureWithACompleteFile", true, {"-c"}, true, false},
                      ArgsCase{"UpperCaseC", true, {"-C"}, true, false},
                      // The dump file is opened once the menu is left.
                      ArgsCase{"DumpWithoutAFile", false, {"-d"}, true, true},
                      ArgsCase{"DumpAndReconfigure", true, {"-d", "-c"}, true, true},
                      ArgsCase{"UpperCaseD", true, {"-D"}, false, true},
                      ArgsCase{"AnUnknownOptionBesideD", true, {"-x", "-d"}, false, true}),
    [](const auto &p) { return std::string(p.param.name); });

// What the program printed, to descriptor 2 as it ends (stdout is the virtual screen).
void screen_at_exit() { dprintf(2, "screen:\n%s", vpc_screen_utf8().c_str()); }

TEST_F(StartupConfig, TheUsageTextAfterTheSplashEndsTheProgramWithStatus3)
{
    for (const char *arg : {"-?", "--bogus"}) {
        SCOPED_TRACE(arg);
        // The block runs in a child process, so the program's exit does not end the test run.
        // GoogleTest matches the pattern against the child's stderr, hence the exit handler that
        // copies the virtual screen there; it must be registered before run(), which does not
        // return. The " *" in the pattern takes up the blanks that pad a screen row.
        EXPECT_EXIT(
            {
                atexit(screen_at_exit);
                Session s;
                s.keys("x");
                run(s, {arg});
            },
            ::testing::ExitedWithCode(3),
            "Command line Options: -\\? help -c reconfigure ZAVIK *\n"
            "                      -D create dump file *\n");
    }
}

// --- Alt-S from terminal mode --------------------------------------------------------------------

TEST_F(StartupConfig, AltSInTerminalModeComesBackToTheSameLine)
{
    std::string sent;
    Session s;
    s.keys("x")
        .wait_text(HINT)
        .feed("before the menu")
        .wait_text("before the menu")
        .key(0, SC_ALT_S)
        .wait_text(MENU)
        .then([] {
            EXPECT_EQ(d_mode, 0);
            EXPECT_TRUE(vpc_line_dtr(PORT));       // the call stays up under the menu
            return true;
        })
        .feed("while the menu was up");
    use_without_save(s)
        .then([] { return vpc_screen_utf8().find("Setup menu") == std::string::npos; })
        .then([] {
            EXPECT_NE(vpc_screen_utf8().find("before the menu"), std::string::npos)
                << "the terminal's screen comes back as it was";
            EXPECT_NE(vpc_screen_utf8().find(HINT), std::string::npos);
            EXPECT_EQ(screen_attr(1, 1), 0x17);
            text_info ti;
            gettextinfo(&ti);
            EXPECT_EQ(ti.winbottom, 24);          // terminal mode's rows 1 to 24
            return true;
        })
        .wait_text("while the menu was up")          // held in the ring, shown now
        .feed(" and after")
        .wait_text(" and after")
        .keys("z")
        .wait_sent("z", &sent)
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
    EXPECT_EQ(sent, "z");
    EXPECT_EQ(slurp(cnf()), CONFIG);               // the file as it was
}

// New colours chosen in the menu: the screen of the old ones is not brought back; terminal mode
// starts on a cleared screen in the new colours, with the hint at its top.
TEST_F(StartupConfig, AltSInTerminalModeWithNewColoursClearsTheScreenWithTheHint)
{
    Session s;
    s.keys("x")
        .wait_text(HINT)
        .feed("before the menu")
        .wait_text("before the menu")
        .key(0, SC_ALT_S)
        .wait_text(MENU)
        .key(0, SC_UP).key(0, SC_RIGHT).key(0, SC_RIGHT).key(13, SC_ENTER)   // page 2
        .wait_text("Page 2")
        .key(0, SC_DOWN).key(0, SC_DOWN).key(0, SC_RIGHT).key(0, SC_RIGHT)
        .key(' ', SC_SPACE)                                                  // monochrome
        .key(0, SC_DOWN).key(0, SC_DOWN).key(0, SC_RIGHT).key(13, SC_ENTER)  // Use Without Save
        .then([] { return vpc_screen_utf8().find("Setup menu") == std::string::npos; })
        .wait_text(HINT)
        .then([] {
            EXPECT_EQ(vpc_screen_utf8().find("before the menu"), std::string::npos);
            EXPECT_NE((vpc_row_utf8(1) + vpc_row_utf8(2)).find(HINT), std::string::npos)
                << "the hint at the top, as at the start";
            EXPECT_EQ(screen_attr(1, 1), 0x07) << "light grey on black";
            return true;
        })
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
}

TEST_F(StartupConfig, AltSInTerminalModeSwitchesTheDumpFileOnAndOff)
{
    const int DEBUGROW = 7;
    Session s;
    s.keys("x").wait_text(HINT).key(0, SC_ALT_S).wait_text(MENU);
    // The menu opens with the highlight at row 0, so seven Downs reach row 7. Yes is in column 0
    // and No in column 1, which is why the second visit below needs a Right and passes column 1
    // on.
    for (int i = 0; i < DEBUGROW; i++)
        s.key(0, SC_DOWN);
    s.key(' ', SC_SPACE);                          // Yes
    use_without_save(s, DEBUGROW, 0)
        .wait_text("Creating dump file: dump1.qev")
        .then([] {
            EXPECT_EQ(DEBUG, 1);
            return true;
        })
        .key(0, SC_ALT_S)
        .wait_text(MENU);
    for (int i = 0; i < DEBUGROW; i++)
        s.key(0, SC_DOWN);
    s.key(0, SC_RIGHT).key(' ', SC_SPACE);         // No
    use_without_save(s, DEBUGROW, 1)
        .wait_text("Dump file closed")
        .then([] {
            EXPECT_EQ(DEBUG, 0);
            EXPECT_EQ(blah, nullptr);
            return true;
        })
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
    // Switching the log off closes the file but leaves it on disk.
    EXPECT_TRUE(exists(dir.file("dump1.qev")));
}

}  // namespace

// --- Alt-S from client mode ----------------------------------------------------------------------

namespace {

// Both halves are needed: d_mode is 0 while the menu is up, and the text on row 1 shows that the
// client screen has really been drawn.
bool client_screen() { return d_mode == 1 && has(vpc_row_text(1), "Board Display Mode: ASCII"); }

// Into client mode with F3 and on to the menu with Alt-S.
Session &to_menu_from_client(Session &s)
{
    return s.keys("x")
        .wait_text(HINT)
        .key(0, SC_F3)
        .then(client_screen)
        .key(0, SC_ALT_S)
        .wait_text(MENU)
        .then([] {
            EXPECT_EQ(d_mode, 0);
            return true;
        });
}

}  // namespace

TEST_F(StartupConfig, AltSInClientModeComesBackToTheClientScreen)
{
    std::string sent;
    Session s;
    to_menu_from_client(s);
    use_without_save(s)
        .then(client_screen)
        .then([] {
            EXPECT_FALSE(has(vpc_screen_utf8(), "Setup menu"));
            return true;
        })
        .keys("who\r")
        .wait_sent("who\n", &sent)
        .key(0, SC_F2)
        .wait_text(HINT)
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
}

TEST_F(StartupConfig, AltSInClientModeSwitchesTheDumpFile)
{
    std::string sent;
    Session s;
    to_menu_from_client(s);
    for (int i = 0; i < 7; i++)
        s.key(0, SC_DOWN);
    s.key(' ', SC_SPACE);                          // debug log Yes
    use_without_save(s, 7, 0)
        .wait_text("Creating dump file: dump1.qev")
        .keys("who\r")
        .wait_sent("who\n", &sent)
        .key(0, SC_ALT_S)
        .wait_text(MENU);
    for (int i = 0; i < 7; i++)
        s.key(0, SC_DOWN);
    s.key(0, SC_RIGHT).key(' ', SC_SPACE);         // No
    use_without_save(s, 7, 1)
        .wait_text("Dump file closed")
        .then([] {
            EXPECT_EQ(DEBUG, 0);
            return client_screen();
        })
        .key(0, SC_F2)
        .wait_text(HINT)
        .key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
    const std::string log = debuglog::without_records(slurp(dir.file("dump1.qev")));
    EXPECT_TRUE(has(log, "PutString:(0)'who")) << log;      // the echo of the line typed
}

class AltSClient : public ClientTest {};

TEST_F(AltSClient, TheBoardIsDrawnAgainAndAGraphicsChoiceFallsBackToText)
{
    putgame(12, 1, {{3, 5, 1}, {4, 4, 2}});
    step([] {
        vpc_key(0, SC_ALT_S);
        // The first Up wraps to the last row and five more climb to the display mode, so five
        // Downs lead back to the button row. The Right taken for EGA already put the highlight in
        // column 1, so none is needed there.
        for (int i = 0; i < 6; i++)
            vpc_key(0, SC_UP);                     // board display mode
        vpc_key(0, SC_RIGHT);
        vpc_key(' ', SC_SPACE);                    // EGA
        for (int i = 0; i < 5; i++)
            vpc_key(0, SC_DOWN);                   // " Use Without Save "
        vpc_key(13, SC_ENTER);
    });
    step([] {
        // Without a graphics display the text board is back, and the user is told.
        EXPECT_EQ(d_mode, 1);
        EXPECT_EQ(board_disp_mode, 2);
        EXPECT_TRUE(has(screen(), "Unable to open graphics mode")) << screen();
        EXPECT_TRUE(has(screen(), "\x02")) << screen();   // the black stone
        EXPECT_FALSE(has(screen(), "Setup menu"));
    });
    run();
}

// A file written by hand: its board characters, login notices and line end in client mode.
TEST_F(AltSClient, AHandWrittenFileShowsInClientMode)
{
    FILE *f = fopen(dir.file("zavik.cnf").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Three ways of writing a line are tried: a blank instead of "=", blanks around it, and none.
    // The first characters of chars stand for an empty point, a black stone and a white stone, in
    // place of \xF9, \x02 and \x01.
    fputs("# my settings\nchars .XO?#-+\nshow_login = yes\nline_end=crnl\n", f);
    fclose(f);
    // The settings are taken over even though the result is 0, and the rest of the test relies on
    // that.
    EXPECT_EQ(readrc(), 0);                        // no port named: the menu would come first
    putgame(12, 1, {{3, 5, 1}, {4, 4, 2}});
    feed({"21 {dave [10k ] has connected.}"});
    type("who\r");
    run();
    const std::string s = screen();
    EXPECT_TRUE(has(s, "dave")) << s;
    // With line_end=crnl the Enter key goes out as two characters, where the other client tests
    // see "who\n".
    EXPECT_TRUE(has(sent(), "who\r\n"));
    std::string board;
    // Only the board's part of the screen is searched, since an X or O in the text beside it would
    // satisfy the checks.
    for (int r = 2; r <= 24; r++)
        board += vpc_row_text(r).substr(0, 44);
    EXPECT_TRUE(has(board, "X")) << s;
    EXPECT_TRUE(has(board, "O")) << s;
    EXPECT_TRUE(has(board, ". . ."));
    // The default characters must be gone altogether, not just joined by the new ones.
    for (char c : {'\xF9', '\x02', '\x01'})
        EXPECT_FALSE(has(board, std::string(1, c))) << s;
}
