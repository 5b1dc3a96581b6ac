// The configuration file and the command line: what readrc takes from zavik.cnf, what
// save_file writes, both together, and doargs.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "control/zavik.h"
#include "display/graph.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/list.h"
#include "games/stgmsort.h"
#include "harness.h"
#include "serial/serial.h"
#include "setup/settings.h"
#include "setup/setup.h"
#include "tempdir.h"
#include "tests/permissions.h"
#include "tests/settings_state.h"
#include "text.h"

namespace {

// Checks the round trip between the program's settings globals and zavik.cnf, and then the
// command-line switches. The fixture works in a temporary directory and takes a snapshot of the
// settings just after initialize(). Tests write a file or change globals, call readrc or
// save_file, and compare a new snapshot with an expected one. The settings are process-wide, so
// the looping tests restore the snapshot before a new case; otherwise a value left by one case
// could pass for a result of the next.
class ConfigTest : public VpcTest {
protected:
    void SetUp() override
    {
        VpcTest::SetUp();
        // A failed ASSERT returns from SetUp at once, so initialize() is not run without a working
        // directory.
        ASSERT_TRUE(dir.ok());
        initialize();
        // Must follow initialize(): this snapshot is what "the defaults" means in the tests below,
        // both for restore() and for differences().
        defaults = SettingsState::capture();
    }
    void TearDown() override
    {
        closelistfile();
        VpcTest::TearDown();
    }
    // readrc and save_file take no path, so the tests depend on both of them using this very file.
    std::string cnf() const { return dir.file("zavik.cnf"); }
    void write(const std::string &text) const
    {
        // Binary mode and the explicit size keep CR, NUL and a missing last line end as the case
        // gives them.
        FILE *f = fopen(cnf().c_str(), "wb");
        // An ASSERT in a helper leaves the helper alone; the calling test goes on after it.
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    // Saves what is in effect now, as the menu does after init_menu.
    std::string save()
    {
        // The settings table has to be filled from the globals before save_file. A test that
        // changes a global directly, such as beepcount, relies on this call to get the new value
        // into the file.
        init_menu();
        save_file();
        return slurp(cnf());
    }
    // Files in the program's directory other than the configuration and the friends list.
    std::vector<std::string> strays() const
    {
        // Anything returned here is a leftover, such as a new file that a failed save did not
        // remove.
        std::vector<std::string> out;
        for (const auto &e : std::filesystem::directory_iterator(dir.file("")))
            if (e.path().filename() != "zavik.cnf" && e.path().filename() != "zaviklog.lst")
                out.push_back(e.path().filename());
        return out;
    }

    TempDir dir;
    SettingsState defaults;
};

// --- readrc --------------------------------------------------------------------------------

struct ReadCase {
    const char *name;
    // A std::string and not a char pointer, because one case has NUL bytes in its text.
    std::string file;
    // What readrc must return. In these cases it is 1 when port, baud and parity were all given a
    // value it knows, and 0 otherwise; the other settings take effect either way.
    int result;
    std::function<void()> check;
};

const unsigned char CHARS0[8] = {0xF9, 0x02, 0x01, 0x3F, 0xB2, 0xB0, 0x2B, 0x00};

void expect_chars(const char *want)
{
    // Compares all eight bytes, NUL included, so a shorter expectation must be padded: callers
    // write the closing \0 themselves.
    EXPECT_EQ(std::string((const char *)chars, 8), std::string(want, 8));
}

TEST_F(ConfigTest, ReadrcTakesEachLineItUnderstands)
{
    const std::string full = "port=com1:\nbaud=1200\nparity=even\n";
    const ReadCase cases[] = {
        {"the three ways of writing a line", "port=com1:\nbaud 1200\n  parity = \teven\n", 1,
         [] {
             EXPECT_EQ(COM, 0x3F8u);
             // The third byte follows the baud rate: 96 for 1200, 48 for 2400 and 12 for 9600, so
             // rate times byte is 115200 in all three. The fourth follows parity: 0x18 for even,
             // 0x08 for odd, 0 for none.
             const unsigned char want[6] = {0x0C, 0xEF, 96, 0x18, 0x00, 0x02};
             EXPECT_EQ(memcmp(com_set, want, 6), 0);
         }},
        {"CR LF line ends", "port=com4:\r\nbaud=9600\r\nparity=odd\r\n", 1,
         [] {
             EXPECT_EQ(COM, 0x2E8u);
             const unsigned char want[6] = {0x0B, 0xF7, 12, 0x08, 0x00, 0x02};
             EXPECT_EQ(memcmp(com_set, want, 6), 0);
         }},
        {"no line end after the last line", "port=com3:\nbaud=2400\nparity=none\nbeeps=7", 1,
         [] {
             EXPECT_EQ(COM, 0x3E8u);
             EXPECT_EQ(beepcount, 7);
         }},
        {"parity missing: what was understood still applies", "port=com1:\nshow_login=yes\n"
         "baud=9600\n", 0,
         [] {
             EXPECT_EQ(COM, 0x3F8u);
             EXPECT_EQ(com_set[2], 12);
             EXPECT_EQ(showlogin, 2);
         }},
        {"values and keys it does not know", "port=com5:\nbaud=300\nparity=mark\nPort=com1:\n"
         "colour=grey\nbeeps 4 5\n", 0,
         [] {
             // Values it does not know leave the setting alone, so port and baud are still the
             // defaults, com2 and 2400. "Port" with a capital is not the key "port", or COM would
             // be 0x3F8 here.
             EXPECT_EQ(COM, 0x2F8u);
             const unsigned char want[6] = {0x0B, 0xF7, 48, 0x00, 0x00, 0x03};
             EXPECT_EQ(memcmp(com_set, want, 6), 0);
             EXPECT_EQ(monochrome, 0);
             EXPECT_EQ(beepcount, 4);     // further words are ignored
         }},
        {"comments, also after blanks", "#port=com1:\n   #baud=1200\n\t# parity=even\n\n \t\n",
         0, [] { EXPECT_EQ(COM, 0x2F8u); EXPECT_EQ(com_set[2], 48); }},
        {"a later line wins", full + "sort=rank\nport=com2:\nsort=idle\n", 1,
         [] {
             // The default port is com2 as well, but the text first sets com1, so 0x2F8 shows that
             // the second port line was applied.
             EXPECT_EQ(COM, 0x2F8u);
             EXPECT_EQ(whosort, idlesort);
         }},
        {"border alone is a space", "border\n", 0, [] { EXPECT_EQ(chars[7], ' '); }},
        {"border takes the first character", "border=xyz\n", 0, [] { EXPECT_EQ(chars[7], 'x'); }},
        {"chars shorter than eight", "chars=ab\n", 0,
         [] { expect_chars("ab\x01?\xB2\xB0+\0"); }},
        {"chars longer than eight", "chars=.XO?#-+|extra\n", 0,
         [] { expect_chars(".XO?#-+|"); }},
        {"debug=no still switches the log on", "debug=no\nterm_debug=off\n", 0,
         [] {
             EXPECT_EQ(DEBUG, 1);
             EXPECT_EQ(TERM_DEBUG, 1);
         }},
        {"keys that need a value, without one", "port\nbaud=\nparity\t\nbeeps\nchars\nsort\n"
         "line_end=\ncolor\n", 0,
         [this] { EXPECT_EQ(SettingsState::capture().differences(defaults), ""); }},
        {"the keyword pairs", "saybeep\ntellbeep\nnoedgemarks\nnopiecemarks\ntellbeep=no\n", 0,
         [] {
             // A bare keyword switches its setting and a value after it is not looked at:
             // "tellbeep=no" leaves tellbeep at 1.
             EXPECT_EQ(saybeep, 1);
             EXPECT_EQ(tellbeep, 1);
             EXPECT_EQ(doedgemarkers, 0);
             EXPECT_EQ(dopiecemarkers, 0);
         }},
        {"a beep count that is not a number is 0", "beeps=many\n", 0,
         [] { EXPECT_EQ(beepcount, 0); }},
        {"a beep count's digits before anything else", "beeps=12x\n", 0,
         [] { EXPECT_EQ(beepcount, 12); }},
        {"a beep count too large for it is passed over", "beeps=99999\nbeeps=-99999\n", 0,
         [] { EXPECT_EQ(beepcount, 1); }},
        {"a long line is read as pieces of 98", std::string(98, 'x') + "port=com1:\n" +
         std::string(97, 'y') + " baud=1200\n" + std::string(300, '=') + "\n", 0,
         [] {
             EXPECT_EQ(COM, 0x3F8u);
             EXPECT_EQ(com_set[2], 96);
         }},
        // A line that begins with a NUL has no words.
        {"binary junk around good lines", std::string("\x00\xff\x1b[2J\x01\nport=com3:\n", 19) +
         std::string("\xfe\xfd\r\r\nbaud=1200\n\x00parity=odd\nparity=even\n", 39), 1,
         [] {
             // The lengths 19 and 39 in the case are needed because a string built from a bare
             // literal would end at its first NUL. They must be counted again whenever the text
             // changes.
             EXPECT_EQ(COM, 0x3E8u);
             EXPECT_EQ(com_set[3], 0x18);
         }},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Restoring comes before reading, so a check sees the defaults plus this case's file and
        // nothing from the case before.
        defaults.restore();
        write(c.file);
        EXPECT_EQ(readrc(), c.result);
        c.check();
    }
}

TEST_F(ConfigTest, ReadrcSetsEveryValueOfEveryKey)
{
    struct Line {
        const char *text;
        // A function and not a stored value, since it has to look at the globals after readrc has
        // run.
        std::function<bool()> holds;
    };
    const Line lines[] = {
        {"sort=rank", [] { return whosort == ranksort; }},
        {"sort=game", [] { return whosort == gamesort; }},
        {"sort=none", [] { return whosort == nullptr; }},
        {"gamesort=none", [] { return gamessort == nullptr; }},
        {"board_display_mode=ega", [] { return board_disp_mode == 2 && vd_set[0] == 3; }},
        {"board_display_mode=vga", [] { return board_disp_mode == 3 && vd_set[0] == 9; }},
        {"board_display_mode=8514", [] { return board_disp_mode == 5 && vd_set[0] == 6; }},
        {"board_display_mode=herc", [] { return board_disp_mode == 6 && vd_set[0] == 7; }},
        {"color=grey", [] { return monochrome == 1 && term_attr[0] == 0x07; }},
        {"color=mono", [] { return monochrome == 2; }},
        {"outline=yes", [] { return outlining == 1; }},
        {"bright_board=no", [] { return bright_board == 0 && gra_color[2] == 6; }},
        {"multi_text=yes", [] { return multi_text == 1; }},
        {"gray_back=no", [] { return gra_color[0] == 15; }},
        {"show_shout=no", [] { return showshout == 0; }},
        {"show_login=no", [] { return showlogin == 0; }},
        {"show_login=yes", [] { return showlogin == 2; }},
        {"show_game=no", [] { return showgame == 0; }},
        {"line_end=cr", [] { return line_end == cr; }},
        {"line_end=crnl", [] { return line_end == cr_nl; }},
        {"saybeep", [] { return saybeep == 1; }},
        {"beeps=3", [] { return beepcount == 3; }},
    };
    for (const Line &l : lines) {
        SCOPED_TRACE(l.text);
        defaults.restore();
        write(std::string(l.text) + "\n");
        // The result is ignored: a file of one line lacks port, baud or parity and cannot give 1.
        readrc();
        EXPECT_TRUE(l.holds());
    }
    // And back again from the other values.
    write("sort=rank\nsort=name\ngamesort=none\ngamesort=number\n"
          "color=mono\ncolor=full\nline_end=cr\nline_end=nl\n"
          "show_login=yes\nshow_login=list\nbright_board=no\nbright_board=yes\n");
    // Every pair in the file sets another value first and the default second. If the second line
    // of a pair were not applied, the first would show up as a difference.
    defaults.restore();
    readrc();
    EXPECT_EQ(SettingsState::capture().differences(defaults), "");
}

TEST_F(ConfigTest, ReadrcFindsNothingWithoutAFileItCanRead)
{
    EXPECT_EQ(readrc(), 0);                         // no file
    ASSERT_EQ(mkdir(cnf().c_str(), 0755), 0);
    EXPECT_EQ(readrc(), 0);                         // a directory
    rmdir(cnf().c_str());
    // Opening a FIFO for reading normally blocks until a writer comes, so a readrc that simply
    // opened the file would hang the test here.
    ASSERT_EQ(mkfifo(cnf().c_str(), 0644), 0);
    EXPECT_EQ(readrc(), 0);                         // a FIFO, refused without waiting
    unlink(cnf().c_str());
    ASSERT_EQ(symlink("/dev/zero", cnf().c_str()), 0);
    EXPECT_EQ(readrc(), 0);                         // a device that never ends
    // One comparison covers all four refusals: none of them may have touched a setting.
    EXPECT_EQ(SettingsState::capture().differences(defaults), "");
}

// --- save_file -----------------------------------------------------------------------------

const std::string DEFAULT_FILE =
    "port=com2:\nbaud=2400\nparity=none\ncolor=full\nbright_board=yes\noutline=no\n"
    "show_shout=yes\nshow_login=list\nshow_game=yes\npiecemarks\nedgemarks\nnosaybeep\n"
    "notellbeep\nmulti_text=no\nchars=\xF9\x02\x01?\xB2\xB0+\nboard_display_mode=ascii\n"
    "gray_back=yes\nsort=name\ngamesort=number\nline_end=nl\nbeeps=1";

TEST_F(ConfigTest, SaveWritesTheDefaultsAsTheLinesInTheirOrder)
{
    // The whole text is compared, so the order of the lines and the missing line end after
    // "beeps=1" count too. The debug, term_debug and term_faces keywords are absent while they are
    // off.
    EXPECT_EQ(save(), DEFAULT_FILE);
    EXPECT_EQ(readrc(), 1);
    EXPECT_EQ(SettingsState::capture().differences(defaults), "");
}

TEST_F(ConfigTest, SaveWritesEveryChangedSettingAndReadrcBringsItBack)
{
    // The lines stand in nearly the reverse of the order save_file uses: beeps is first here and
    // last in the saved text. The order expected below therefore cannot come from the input.
    write("beeps=12\nterm_faces\nterm_debug\ndebug\nline_end=crnl\ngamesort=none\nsort=idle\n"
          "board_display_mode=8514\nchars=.XO!#-+|\nmulti_text=yes\ntellbeep\nsaybeep\n"
          "noedgemarks\nnopiecemarks\nshow_game=no\nshow_login=yes\nshow_shout=no\n"
          "outline=yes\nbright_board=no\ncolor=full\ngray_back=no\nparity=odd\nbaud=9600\n"
          "port=com3:\n");
    ASSERT_EQ(readrc(), 1);
    SettingsState changed = SettingsState::capture();
    EXPECT_EQ(save(),
              "port=com3:\nbaud=9600\nparity=odd\ncolor=full\nbright_board=no\noutline=yes\n"
              "show_shout=no\nshow_login=yes\nshow_game=no\nnopiecemarks\nnoedgemarks\n"
              "saybeep\ntellbeep\nmulti_text=yes\nchars=.XO!#-+|\nboard_display_mode=8514\n"
              "gray_back=no\nsort=idle\ngamesort=none\nline_end=crnl\ndebug\nterm_debug\n"
              "term_faces\nbeeps=12");
    // Without this the settings would still be in effect from the first read, and the last
    // comparison would hold even if the saved file were useless.
    defaults.restore();
    EXPECT_EQ(readrc(), 1);
    EXPECT_EQ(SettingsState::capture().differences(changed), "");
}

// Every choice of every setting, saved and read back into the defaults, is the same again.
TEST_F(ConfigTest, EveryChoiceSurvivesASaveAndARead)
{
    // These two kinds have a numbered list of choices to step through. The beep count and the
    // board characters have none and are tested after the loop.
    for (const Setting &s : settings) {
        if (s.kind != S_VALUE && s.kind != S_KEYWORD)
            continue;
        for (int c = 0; c < s.nchoices; c++) {
            SCOPED_TRACE(std::string(s.key) + " choice " + std::to_string(c));
            defaults.restore();
            init_menu();
            s.set(c);
            // Taken after set(c) and before the save, so it holds the choice itself and not what
            // the file made of it.
            SettingsState want = SettingsState::capture();
            save();
            defaults.restore();
            EXPECT_EQ(readrc(), 1);
            EXPECT_EQ(SettingsState::capture().differences(want), "");
        }
    }
    // The beep count and the board characters.
    defaults.restore();
    beepcount = -7;
    // The saved text ends at the NUL, so reading it back sets seven characters. The eighth keeps
    // its default, which is NUL too, and so the comparison still holds.
    memcpy(chars, "abcdefg\0", 8);
    SettingsState want = SettingsState::capture();
    save();
    defaults.restore();
    readrc();
    EXPECT_EQ(SettingsState::capture().differences(want), "");
}

TEST_F(ConfigTest, ABoardCharacterThatSeparatesWordsIsCutWhenReadBack)
{
    // These are eight characters, among them an equals sign, a tab and a blank. The save writes
    // them as they are, but readrc splits the line there and takes the first word, "a"; the other
    // seven positions keep their defaults.
    memcpy(chars, "a=b\tc d+", 8);
    std::string text = save();
    EXPECT_NE(text.find("\nchars=a=b\tc d+\n"), std::string::npos) << text;
    defaults.restore();
    readrc();
    expect_chars("a\x02\x01?\xB2\xB0+\0");           // only the "a" before the "="
}

TEST_F(ConfigTest, TheSettingsTableNamesTheDefaults)
{
    // Fills the table from the globals; the get() calls below are compared with dflt after that.
    init_menu();
    for (const Setting &s : settings) {
        SCOPED_TRACE(s.key);
        if (s.kind == S_VALUE || s.kind == S_KEYWORD || s.kind == S_NUMBER) {
            EXPECT_EQ(s.get(), s.dflt);
        }
    }
    EXPECT_EQ(memcmp(chars, CHARS0, 8), 0);
}

// A save that fails leaves the old file whole, leaves no new file behind, keeps the settings
// in use and tells the user with a beep at the bottom row for half a second.
struct SaveFault {
    // Also becomes the last part of the test's name, so it must be letters, digits or underscores.
    const char *name;
    // Plain function pointers take lambdas without captures, so what make saves for undo has to
    // live in a global.
    void (*make)(void);      // sets the fault up
    void (*undo)(void);
    bool directory;                              // zavik.cnf is a directory
    const char *reason;                          // the system's words for it
};

// Gives every fault a fixture of its own, and with it a new directory and freshly initialized
// settings.
class SaveFailure : public ConfigTest, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(SaveFailure, TheOldFileStaysAndTheUserIsTold)
{
    const SaveFault &f = GetParam();
    const std::string old = "port=com1:\nbaud=1200\nparity=even\n# the user's own comment\n";
    if (f.directory)
        ASSERT_EQ(mkdir(cnf().c_str(), 0755), 0);
    else
        write(old);
    readrc();
    // Makes a setting in use differ from what the file says, so the later comparison would notice
    // a failed save that fell back to the file or the defaults.
    choosesort("rank");
    SettingsState before = SettingsState::capture();
    vpc_capture_stdio(true);
    unsigned long t0 = vpc_millis();
    init_menu();
    f.make();
    save_file();
    // Comes straight after the save, before any check: a file size limit binds the whole process
    // and would also hit files the test itself writes.
    f.undo();
    vpc_capture_stdio(false);

    EXPECT_GE(vpc_millis() - t0, 500u);
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(vpc_tones().empty());
    EXPECT_EQ(vpc_tones().back().hz, 0u);                  // the BEL of the message
    // Written at row 25; its line end scrolls the screen up by one.
    EXPECT_EQ(screen_text(1, 24, 53), "Error opening configuration file!! settings not saved");
    // The fixed message takes 53 columns, so the reason starts at column 54. The 3 counts the
    // blank and the two brackets: "Is a directory" has 14 characters and gives 17 cells.
    EXPECT_EQ(screen_text(54, 24, 3 + strlen(f.reason)), std::string(" (") + f.reason + ")");
    EXPECT_EQ(SettingsState::capture().differences(before), "");
    struct stat st;
    ASSERT_EQ(stat(cnf().c_str(), &st), 0);
    if (f.directory)
        EXPECT_TRUE(S_ISDIR(st.st_mode));
    else
        EXPECT_EQ(slurp(cnf()), old);
    EXPECT_TRUE(strays().empty()) << strays()[0];
}

// Carries the old limit from make to undo.
rlimit saved_fsize;

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFailure,
    ::testing::Values(
        SaveFault{"Directory", [] {}, [] {}, true, "Is a directory"},
        // The disk takes no more than 64 bytes of a file: the write of the new one fails.
        SaveFault{"FileSizeLimit",
                  [] {
                      // By default this signal ends the process when a write passes the limit.
                      // Ignored, it lets the write fail with the error "File too large", which
                      // save_file can report.
                      signal(SIGXFSZ, SIG_IGN);
                      getrlimit(RLIMIT_FSIZE, &saved_fsize);
                      rlimit small = saved_fsize;
                      // Lowers just the soft limit; with the hard one unchanged, undo may raise it
                      // again without privileges. The first six lines of the saved text already
                      // come to 72 bytes, so 64 is always too few.
                      small.rlim_cur = 64;
                      setrlimit(RLIMIT_FSIZE, &small);
                  },
                  [] { setrlimit(RLIMIT_FSIZE, &saved_fsize); }, false, "File too large"}),
    [](const auto &p) { return std::string(p.param.name); });

// Save & Use in a folder that takes no new file, zavik.cnf itself writable: the settings are
// written over the file in place.
TEST_F(ConfigTest, SaveInAFolderThatTakesNoNewFileWritesInPlace)
{
    // Root may create files in a folder whatever its mode, so without this the save could take its
    // usual way and the test would prove nothing.
    ASSERT_TRUE(obey_permissions());
    // The long comment makes the old file much longer than the new text. If the write in place did
    // not cut the file, the end of the # line would remain and the check for "###" would find it.
    write("port=com1:\nbaud=1200\nparity=even\n" + std::string(2000, '#') + "\n");
    readrc();
    init_menu();
    {
        // Mode 0555 forbids new entries in the folder, while writing to an existing file depends
        // on that file's own mode. The block ends the life of ro before the last save(), which is
        // the ordinary one to compare with.
        FolderMode ro(dir.file("."), 0555);
        save_file();
    }
    const std::string text = slurp(cnf());
    EXPECT_NE(text.find("\nbaud=1200\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("###"), std::string::npos) << text;
    EXPECT_TRUE(strays().empty()) << strays()[0];
    EXPECT_EQ(save(), text) << "the same text as a save beside it gives";
}

// --- doargs --------------------------------------------------------------------------------

int doargs_of(std::vector<std::string> args)
{
    // Has to come before the pointers are taken, since inserting moves the strings. For {"-d"}
    // doargs gets a count of 2, with the program's name first.
    args.insert(args.begin(), "zavik");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    // Closes the list as main's argv is closed; the count passed on leaves it out.
    argv.push_back(nullptr);
    return doargs((int)args.size(), argv.data());
}

TEST_F(ConfigTest, DoargsTakesTheOptions)
{
    struct Case {
        std::vector<std::string> args;
        // The result is 0 as soon as -c is among the arguments and 1 without it; debug is the
        // value DEBUG must have afterwards.
        int result, debug;
    };
    const Case cases[] = {
        {{}, 1, 0},
        {{"-c"}, 0, 0},
        {{"-C"}, 0, 0},
        {{"-d"}, 1, 1},
        {{"-D", "-c"}, 0, 1},
        {{"-x", "-d"}, 1, 1},            // an unknown one beside a known one is passed over
        {{"-c", "rest", "-c"}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // doargs switches DEBUG on, so it has to be cleared or a row with -d would decide the next
        // one.
        DEBUG = 0;
        EXPECT_EQ(doargs_of(c.args), c.result);
        EXPECT_EQ(DEBUG, c.debug);
    }
    DEBUG = 0;
}

// What the program printed, written to descriptor 2 as it ends (stdout is the virtual screen).
void screen_at_exit() { dprintf(2, "screen:\n%s", vpc_screen_utf8().c_str()); }

TEST_F(ConfigTest, DoargsShowsTheUsageAndEndsWithStatus3)
{
    // One known option is enough for others to be passed over, as the table above shows, but
    // arguments with no known one among them bring up the usage. "-?" does so even beside -c.
    const std::vector<std::vector<std::string>> ends = {
        {"-?"}, {"--bogus"}, {"-c", "-?"}, {"foo", "bar"}, {"-h"}};
    for (const auto &args : ends) {
        SCOPED_TRACE(testing::PrintToString(args));
        // The statement runs in a child process, so neither the exit nor the atexit handler
        // touches the test program. The pattern is matched against the child's standard error,
        // which is why the handler writes the screen there; " *" allows for blanks that fill up a
        // row.
        EXPECT_EXIT(
            {
                atexit(screen_at_exit);
                vpc_capture_stdio(true);
                doargs_of(args);
            },
            ::testing::ExitedWithCode(3),
            "\nCommand line Options: -\\? help -c reconfigure ZAVIK *\n"
            "                      -D create dump file *\n");
    }
}

}  // namespace
