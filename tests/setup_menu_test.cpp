// The setup menu on the virtual screen, driven by keys: both pages as they are drawn, the
// highlight's moves, every group of boxes, the two editors, the buttons and the ways out.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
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
#include "platform/scancode.h"
#include "serial/serial.h"
#include "session.h"
#include "setup/setup.h"
#include "tests/debuglog.h"
#include "tests/settings_state.h"
#include "text.h"

namespace {

// Drives the setup menu with queued keystrokes and judges it by the screen cells, the globals and
// the configuration file. A test first builds a Session out of steps with press(), type(), check()
// and leave(); nothing happens until run() installs it and calls setup_menu(), and the steps then
// take their turns while the menu is up. Checks of what the menu shows therefore belong in a step,
// and checks of what it leaves behind come after run(). The queued steps have to end by leaving
// the menu, since setup_menu() returns no sooner. Settings are globals that outlive a session, so
// tables of cases that change them put the defaults back in between.
struct Key {
    int ascii, scan;
};
// An extended key has character code 0 and is told apart by its scan code alone.
constexpr Key UP{0, SC_UP}, DOWN{0, SC_DOWN}, LEFT{0, SC_LEFT}, RIGHT{0, SC_RIGHT};
// ENTER and LF share the scan code and differ in the character, 13 or 10; the tests use both to
// choose an entry.
constexpr Key SPACE{' ', SC_SPACE}, ENTER{13, SC_ENTER}, LF{10, SC_ENTER}, ESC{27, SC_ESC};
constexpr Key F5{0, SC_F5}, PGDN{0, SC_PGDN};
// Works from the first entry of a page: Up wraps to the button row at column 0, and two Rights
// reach the third button.
const std::vector<Key> TO_PAGE2 = {UP, RIGHT, RIGHT, ENTER};   // " Go to Page 2 "

// The values are the buttons' columns in the bottom row, which leave() compares with menu_col: 0
// and 1, with the page button at column 2.
enum { SAVE_USE, USE_ONLY };

// The rows of page 1 with the program's defaults, as they must stand on the screen.
const char *const PAGE1[25] = {
    "                          ZAVIK Setup menu        Page 1",
    "   Use Arrow keys to move highlight.",
    "   Hit space or return to select hilighted selection.",
    "",
    "Communication Parameters: ",
    "Port    Com1:[ ]  Com2:[X]  Com3:[ ]  Com4:[ ]",
    "Baud    1200 [ ]  2400 [X]  9600 [ ]",
    "Parity  even [ ]   odd [ ]  none [X]",
    "",
    "Display Parameters:    Yes   No                             Yes   No",
    "outline white stones   [ ]   [X]    multi colored text      [ ]   [X]",
    "edgemarks              [X]   [ ]    piecemarks              [X]   [ ]",
    "saybeep                [ ]   [X]    show shouts             [X]   [ ]",
    "tellbeep               [ ]   [X]    show game announcements [X]   [ ]",
    "use debug log file     [ ]   [X]    terminal mode dump file [ ]   [X]",
    "",
    ("characters  Empty[\xF9]  Black[\x02]  White[\x01]  Dame[?]  BTerr[\xB2]  WTerr[\xB0]  "
     "Hoshi[+]"),
    "",
    "board display mode    Ascii Text [X]     EGA [ ]   VGA [ ] 8514 [ ] Herc [ ]",
    "board color               Yellow [X]   Brown [ ]",
    "graphic background color   White [ ]    Gray [X]",
    "who sort                    Name [X]    Rank [ ]  Game [ ] Idle [ ] None [ ]",
    "end of line character(s) CR '^M' [ ] NL '^J' [X] CR+NL [ ]",
    "",
    "     [ Save & Use ]      [ Use Without Save ]    [ Go to Page 2 ]",
};

// Ten rows are given; the other fifteen are null pointers, which expect_page() takes as blank
// rows.
const char *const PAGE2[25] = {
    "                          ZAVIK Setup menu        Page 2",
    "   Use Arrow keys to move highlight.",
    "   Hit space or return to select hilighted selection.",
    "",
    "Show Login Type:      None [ ]    List only [X]        All [ ]",
    "Games sort:         Number [X] Oldest(none) [ ]",
    "Color options:  Full Color [X]   Grey Scale [ ] Monochrome [ ]",
    "Number of times to beep  [1  ]",
    "",
    "     [ Save & Use ]      [ Use Without Save ]    [ Go to Page 1 ]",
};

std::string row(int r)
{
    std::string s = vpc_row_text(r);
    // On a blank row find_last_not_of() gives npos, and npos + 1 wraps to 0, so the whole string
    // is erased and "" comes back.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The page on the screen, row by row, and in the menu's plain attribute except the highlight.
void expect_page(const char *const (&page)[25])
{
    for (int r = 1; r <= 25; r++) {
        std::string want = page[r - 1] ? page[r - 1] : "";
        // The expected text is filled up to 80 columns, so that stray characters to the right of
        // it fail too. A row of the table must not be longer than 80, because the fill count is
        // unsigned.
        EXPECT_EQ(vpc_row_text(r), want + std::string(80 - want.size(), ' ')) << "row " << r;
        for (int c = 1; c <= 80; c++) {
            int a = screen_attr(c, r);
            // 0x07 is light grey on black and 0x70 the reverse. How many highlights there are is
            // not checked here but by lit().
            if (a != 0x07 && a != 0x70)
                ADD_FAILURE() << "attribute " << a << " at " << c << "," << r;
        }
    }
}

// The highlight: its place and the text under it ("15,6: "); more than one such run of cells
// in black on light grey is a fault.
std::string lit()
{
    std::string out;
    int runs = 0;
    for (int r = 1; r <= 25; r++) {
        for (int c = 1; c <= 80; c++) {
            if (screen_attr(c, r) != 0x70)
                continue;
            // A run starts at column 1 or where the cell to the left is not highlighted, so the
            // three cells of the beep count give one place and three characters: "27,8:1  ".
            if (c == 1 || screen_attr(c - 1, r) != 0x70) {
                runs++;
                out += std::to_string(c) + "," + std::to_string(r) + ":";
            }
            out += (char)vpc_cell(c, r).ch;
        }
    }
    // With no run or with several, the text begins with words that match no expected place, so the
    // comparison fails and shows what was found.
    return runs == 1 ? out : "highlighted runs: " + std::to_string(runs) + " " + out;
}

class MenuTest : public VpcTest {
protected:
    // The order matters: initialize() sets the program up, and just then are the globals the
    // defaults that the tests compare with and return to. If the directory can't be made, the
    // assertion stops the test before its body.
    void SetUp() override
    {
        VpcTest::SetUp();
        ASSERT_TRUE(dir.ok());
        initialize();
        defaults = SettingsState::capture();
    }
    void TearDown() override
    {
        // The hook goes first, so that no step runs while the log and the list file are being
        // closed.
        vpc_set_idle_hook(nullptr, nullptr);
        debuglog::close();
        closelistfile();
        VpcTest::TearDown();
    }

    // Keys for the menu; the next step runs once it has taken them all.
    Session &press(Session &s, const std::vector<Key> &keys)
    {
        // The keys are copied into the step, as it runs long after the caller's braced list is
        // gone. The second step holds the session back until the queue is empty; with no keys both
        // pass at once.
        return s
            .then([keys] {
                for (const Key &k : keys)
                    vpc_key(k.ascii, k.scan);
                return true;
            })
            .then([] { return !vpc_key_waiting(); });
    }
    // For text typed into an editor; like press(), it lets the session go on when the queue is
    // empty.
    Session &type(Session &s, const char *text)
    {
        return s.keys(text).then([] { return !vpc_key_waiting(); });
    }
    // Wraps a function without a result as a step that reports success, so it runs once and the
    // session moves on even if an expectation in it fails.
    Session &check(Session &s, std::function<void()> fn)
    {
        return s.then([fn] {
            fn();
            return true;
        });
    }
    // From wherever the highlight is: down to the buttons, along to the one asked for, Enter.
    Session &leave(Session &s, int page, int button)
    {
        s.then([page] {
             int rows = page == 1 ? MENU1_ROWS : MENU2_ROWS;
             // menu_row is read when the step runs, not when the session is built, and the buttons
             // are in the last row, rows - 1. The page given must be the one on the screen, as the
             // two have different numbers of rows.
             for (int r = menu_row; r < rows - 1; r++)
                 vpc_key(0, SC_DOWN);
             // The Downs must be taken before menu_col is read below, since moving onto a shorter
             // row changes the column.
             return true;
         }).then([] { return !vpc_key_waiting(); });
        return s.then([button] {
            // Right wraps after the third button, hence the modulo: from column 2 to button 1 the
            // loop passes 2 and 0 and sends two Rights.
            for (int c = menu_col; c != button; c = (c + 1) % 3)
                vpc_key(0, SC_RIGHT);
            // No wait follows this Enter, as the menu ends on it and a further step might get no
            // turn, which run() would report as an unfinished session.
            vpc_key(13, SC_ENTER);
            return true;
        });
    }
    // The tests pass flags 6 for the menu opened with Alt-S and 9 for the one at start-up, where
    // leaving also opens the port.
    int run(Session &s, int flags)
    {
        s.install();
        int result = setup_menu(flags);
        // Taken out at once, so that the finished session does not act on anything the test does
        // after the menu.
        vpc_set_idle_hook(nullptr, nullptr);
        // If the menu closed early, the remaining steps and their checks were skipped; without
        // this line the test could pass without having looked.
        EXPECT_TRUE(s.finished());
        return result;
    }

    TempDir dir;
    // Taken in SetUp() after initialize(); the tests compare with it or restore it between cases.
    SettingsState defaults;
};

// --- The pages as drawn -------------------------------------------------------------------------

TEST_F(MenuTest, BothPagesAreDrawnAsTheyStandAndLeavingPutsTheScreenBack)
{
    // Window, attribute and cursor are given values unlike the menu's own, so that the checks at
    // the end can tell whether they were put back.
    window(3, 2, 70, 20);
    textattr(0x1E);
    gotoxy(5, 6);
    Session s;
    check(s, [] {
        expect_page(PAGE1);
        EXPECT_EQ(lit(), "15,6: ");
        EXPECT_EQ(d_mode, 0);
    });
    press(s, TO_PAGE2);
    check(s, [] {
        expect_page(PAGE2);
        EXPECT_EQ(lit(), "29,5: ");
    });
    press(s, {UP, RIGHT, RIGHT, ENTER});              // " Go to Page 1 "
    check(s, [] {
        expect_page(PAGE1);
        EXPECT_EQ(lit(), "15,6: ");
    });
    leave(s, 1, USE_ONLY);
    // The steps above are only queued so far, so d_mode is 1 when the menu opens. The first check,
    // which finds 0, shows that the menu changes it, and the one after run() that it is put back.
    d_mode = 1;
    EXPECT_EQ(run(s, 6), 0);

    // Nothing changed, nothing saved, the screen as the menu found it, cleared.
    EXPECT_EQ(SettingsState::capture().differences(defaults), "");
    // Mode 0 asks whether the file exists at all; -1 means that leaving without saving wrote none.
    EXPECT_EQ(access(dir.file("zavik.cnf").c_str(), 0), -1);
    EXPECT_EQ(d_mode, 1);
    text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.winleft, 3);
    EXPECT_EQ(ti.wintop, 2);
    EXPECT_EQ(ti.winright, 70);
    EXPECT_EQ(ti.winbottom, 20);
    EXPECT_EQ(ti.attribute, 0x1E);
    // wherex() and wherey() count from the window's corner, as gotoxy() does, so these are the
    // numbers set at the start.
    EXPECT_EQ(wherex(), 5);
    EXPECT_EQ(wherey(), 6);
    EXPECT_EQ(row(1), "");
    // Both corners lie outside the window 3,2 to 70,20, so they show that the clearing covered the
    // whole screen and not just the window.
    EXPECT_EQ(screen_attr(1, 1), 0x1E);
    EXPECT_EQ(screen_attr(80, 25), 0x1E);
}

TEST_F(MenuTest, TheChoicesShownAreTheSettingsInUse)
{
    // The first seven characters go to the boxes in their order on the row, "." for Empty up to
    // "+" for Hoshi; the eighth has no box on the page.
    memcpy(chars, ".XO!#-+|", 8);
    // The standard address of COM3, which the menu must turn back into a mark in the third box.
    COM = 0x3E8;
    // The divisor of the serial chip's 115200 baud: 115200 / 96 = 1200. In the same way 48 stands
    // for 2400 and 12 for 9600.
    com_set[2] = 96;
    // The parity bits of the line control register: 0x08 is odd, 0x18 even and 0 none.
    com_set[3] = 0x08;
    set_herc_mode();
    color_set(2);
    choosesort("none");
    choosegamesort("none");
    setshowlogin(0);
    beepcount = 250;
    DEBUG = 3;                                    // a dump file is open
    Session s;
    check(s, [] {
        EXPECT_EQ(row(6), "Port    Com1:[ ]  Com2:[ ]  Com3:[X]  Com4:[ ]");
        EXPECT_EQ(row(7), "Baud    1200 [X]  2400 [ ]  9600 [ ]");
        EXPECT_EQ(row(8), "Parity  even [ ]   odd [X]  none [ ]");
        EXPECT_EQ(row(15), "use debug log file     [X]   [ ]    terminal mode dump file [ ]   [X]");
        EXPECT_EQ(row(17), "characters  Empty[.]  Black[X]  White[O]  Dame[!]  BTerr[#]  WTerr[-]"
                           "  Hoshi[+]");
        EXPECT_EQ(row(19), "board display mode    Ascii Text [ ]     EGA [ ]   VGA [ ] 8514 [ ] "
                           "Herc [X]");
        EXPECT_EQ(row(21), "graphic background color   White [ ]    Gray [X]");
        EXPECT_EQ(row(22), "who sort                    Name [ ]    Rank [ ]  Game [ ] Idle [ ] "
                           "None [X]");
    });
    press(s, TO_PAGE2);
    check(s, [] {
        EXPECT_EQ(row(5), "Show Login Type:      None [X]    List only [ ]        All [ ]");
        EXPECT_EQ(row(6), "Games sort:         Number [ ] Oldest(none) [X]");
        EXPECT_EQ(row(7), "Color options:  Full Color [ ]   Grey Scale [ ] Monochrome [X]");
        EXPECT_EQ(row(8), "Number of times to beep  [250]");
    });
    leave(s, 2, USE_ONLY);
    EXPECT_EQ(run(s, 6), 0);
    // The debug choice was not touched, so leaving keeps the number as it was instead of making it
    // 1.
    EXPECT_EQ(DEBUG, 3);
    // No dump file was opened for the 3, so the number is taken back before the teardown closes
    // the log.
    DEBUG = 0;
}

// --- The highlight ----------------------------------------------------------------------------

TEST_F(MenuTest, TheArrowKeysWrapAndStepOverEmptySlots)
{
    // The keys start at the page's first entry, and lit is the expected result of lit(): a screen
    // column and row, not the menu's own counts.
    struct Move {
        const char *name;
        int page;
        std::vector<Key> keys;
        const char *lit;
    };
    // Up and Down keep the entry's number in the row if the new row has that many. Left from Com1
    // reaches Com4, entry 3 counted from 0; the baud row ends at entry 2, so Down lands on 9600 at
    // 35,7.
    const Move moves[] = {
        {"Down", 1, {DOWN}, "15,7: "},
        {"Up above the first row wraps to the buttons", 1, {UP}, "7,25: Save & Use "},
        {"Down below the last row wraps to the first", 1, {UP, DOWN}, "15,6: "},
        {"Left of column 0 wraps to the row's last entry", 1, {LEFT}, "45,6: "},
        {"Right past the last entry goes to column 0", 1, {LEFT, RIGHT}, "15,6: "},
        {"Right along a row", 1, {RIGHT, RIGHT}, "35,6: "},
        {"Down onto a shorter row lands on its last entry", 1, {LEFT, DOWN}, "35,7: "},
        {"Down keeps the column", 1, {DOWN, DOWN, DOWN, RIGHT, RIGHT, RIGHT, DOWN}, "68,12: "},
        {"Down to the board characters", 1, {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, RIGHT,
                                             RIGHT, RIGHT, DOWN}, "48,17:?"},
        {"Down from Hoshi", 1, {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, LEFT, DOWN},
         "75,19: "},
        {"Up from the page button", 1, {UP, LEFT, UP}, "57,23: "},
        {"Right on the characters wraps after Hoshi", 1, {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN,
                                                          DOWN, DOWN, LEFT, RIGHT}, "19,17:\xF9"},
        {"Other keys do nothing", 1, {F5, PGDN, {'x', 0x2D}, {'Q', 0x10}, {9, 0x0F}, RIGHT},
         "25,6:X"},
        {"Page 2 starts at its first entry", 2, {}, "29,5: "},
        {"Left wraps on page 2", 2, {LEFT}, "61,5: "},
        {"Down onto the games sort", 2, {LEFT, DOWN}, "46,6: "},
        {"Up wraps to page 2's buttons", 2, {UP}, "7,10: Save & Use "},
        {"Right on the beep count wraps to itself", 2, {DOWN, DOWN, DOWN, RIGHT}, "27,8:1  "},
        {"Right along page 2's buttons", 2, {UP, RIGHT, RIGHT, RIGHT}, "7,10: Save & Use "},
    };
    for (const Move &m : moves) {
        SCOPED_TRACE(m.name);
        Session s;
        if (m.page == 2)
            press(s, TO_PAGE2);
        press(s, m.keys);
        std::string want = m.lit;
        check(s, [want] { EXPECT_EQ(lit(), want); });
        // Leaving starts wherever the move ended, so each case also tries leave() from a different
        // entry.
        leave(s, m.page, USE_ONLY);
        EXPECT_EQ(run(s, 6), 0);
        // Moving the highlight alone must not change a setting, which is why the defaults need no
        // restoring between these cases.
        EXPECT_EQ(SettingsState::capture().differences(defaults), "");
    }
}

// --- The groups of boxes ----------------------------------------------------------------------

TEST_F(MenuTest, ABoxTakesEffectAtOnceAndClearsOnlyItsOwnGroup)
{
    // The keys start at the page's first entry and end with the one that marks the box. rowtext is
    // the whole screen row, so a neighbouring group that lost its mark shows up as well.
    struct Choice {
        const char *name;
        int page;
        std::vector<Key> keys;
        int screenrow;
        const char *rowtext;
        std::function<void()> check;
        bool menuonly = false;     // it holds in the menu; leaving applies more
    };
    const Choice choices[] = {
        {"Com1: chosen, the port in use stays", 1, {SPACE}, 6,
         "Port    Com1:[X]  Com2:[ ]  Com3:[ ]  Com4:[ ]",
         [] {
             // COM is the port in use and com_port the one chosen. Opened with flags 6, the menu
             // changes the choice alone.
             EXPECT_EQ(COM, 0x2F8u);
             EXPECT_EQ(com_port, 0x3F8u);
             EXPECT_EQ(com_set[0], 0x0C);
             EXPECT_EQ(com_set[1], 0xEF);
         }},
        {"Com4", 1, {LEFT, ENTER}, 6, "Port    Com1:[ ]  Com2:[ ]  Com3:[ ]  Com4:[X]",
         [] {
             EXPECT_EQ(com_port, 0x2E8u);
             EXPECT_EQ(com_set[0], 0x0B);
             EXPECT_EQ(com_set[1], 0xF7);
         }},
        {"9600 baud", 1, {DOWN, RIGHT, RIGHT, LF}, 7, "Baud    1200 [ ]  2400 [ ]  9600 [X]",
         [] { EXPECT_EQ(com_set[2], 12); }},
        {"even parity", 1, {DOWN, DOWN, SPACE}, 8, "Parity  even [X]   odd [ ]  none [ ]",
         [] {
             // The length is given because the middle byte is 0, which would end a plain C string.
             // 0x18 is even parity, and 2 as word length means 7 data bits.
             EXPECT_EQ(std::string((const char *)com_set + 3, 3), std::string("\x18\0\x02", 3));
         }},
        {"the marked box again", 1, {DOWN, RIGHT, SPACE}, 7,
         "Baud    1200 [ ]  2400 [X]  9600 [ ]", [] { EXPECT_EQ(com_set[2], 48); }},
        {"outline Yes", 1, {DOWN, DOWN, DOWN, SPACE}, 11,
         "outline white stones   [X]   [ ]    multi colored text      [ ]   [X]",
         [] { EXPECT_EQ(outlining, 1); }},
        {"multi colored text Yes", 1, {DOWN, DOWN, DOWN, RIGHT, RIGHT, SPACE}, 11,
         "outline white stones   [ ]   [X]    multi colored text      [X]   [ ]",
         [] { EXPECT_EQ(multi_text, 1); }},
        {"edgemarks No", 1, {DOWN, DOWN, DOWN, DOWN, RIGHT, SPACE}, 12,
         "edgemarks              [ ]   [X]    piecemarks              [X]   [ ]",
         [] { EXPECT_EQ(doedgemarkers, 0); }},
        {"piecemarks No", 1, {DOWN, DOWN, DOWN, DOWN, LEFT, SPACE}, 12,
         "edgemarks              [X]   [ ]    piecemarks              [ ]   [X]",
         [] { EXPECT_EQ(dopiecemarkers, 0); }},
        {"saybeep Yes", 1, {DOWN, DOWN, DOWN, DOWN, DOWN, SPACE}, 13,
         "saybeep                [X]   [ ]    show shouts             [X]   [ ]",
         [] { EXPECT_EQ(saybeep, 1); }},
        {"show shouts No", 1, {DOWN, DOWN, DOWN, DOWN, DOWN, LEFT, SPACE}, 13,
         "saybeep                [ ]   [X]    show shouts             [ ]   [X]",
         [] { EXPECT_EQ(showshout, 0); }},
        {"tellbeep Yes", 1, {UP, UP, UP, UP, UP, UP, UP, UP, UP, SPACE}, 14,
         "tellbeep               [X]   [ ]    show game announcements [X]   [ ]",
         [] { EXPECT_EQ(tellbeep, 1); }},
        {"show game announcements No", 1, {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, LEFT, SPACE}, 14,
         "tellbeep               [ ]   [X]    show game announcements [ ]   [X]",
         [] { EXPECT_EQ(showgame, 0); }},
        // Leaving then asks for a dump file: see TheDebugLogIsSwitchedOnLeaving.
        {"debug log Yes waits for the menu to be left", 1,
         {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, SPACE}, 15,
         "use debug log file     [X]   [ ]    terminal mode dump file [ ]   [X]",
         [] {
             // The choice waits in new_debug, and DEBUG still has the old value while the menu is
             // up.
             EXPECT_EQ(new_debug, 1);
             EXPECT_EQ(DEBUG, 0);
         },
         true},
        {"terminal mode dump file Yes", 1,
         {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, RIGHT, RIGHT, SPACE}, 15,
         "use debug log file     [ ]   [X]    terminal mode dump file [X]   [ ]",
         [] { EXPECT_EQ(TERM_DEBUG, 1); }},
        {"8514 after Herc", 1, {UP, UP, UP, UP, UP, UP, LEFT, SPACE, LEFT, SPACE}, 19,
         "board display mode    Ascii Text [ ]     EGA [ ]   VGA [ ] 8514 [X] Herc [ ]",
         [] {
             // Herc is marked first and 8514 after it, so the values tested are those of the
             // second choice, with nothing left over from the first.
             EXPECT_EQ(board_disp_mode, 5);
             EXPECT_EQ(vd_set[0], 6);
         }},
        {"brown board", 1, {UP, UP, UP, UP, UP, RIGHT, SPACE}, 20,
         "board color               Yellow [ ]   Brown [X]", [] { EXPECT_EQ(bright_board, 0); }},
        {"white background", 1, {UP, UP, UP, UP, SPACE}, 21,
         "graphic background color   White [X]    Gray [ ]",
         [] {
             // White is the first box, number 0, while the palette entry it sets is colour 15,
             // bright white.
             EXPECT_EQ(graph_color, 0);
             EXPECT_EQ(gra_color[0], 15);
         }},
        {"idle sort", 1, {UP, UP, UP, LEFT, LEFT, SPACE}, 22,
         "who sort                    Name [ ]    Rank [ ]  Game [ ] Idle [X] None [ ]",
         [] {
             // The comparison function and the name of the method must change together.
             EXPECT_EQ(whosort, idlesort);
             EXPECT_STREQ(sort_meth, "idle");
         }},
        {"CR+NL", 1, {UP, UP, RIGHT, RIGHT, SPACE}, 23,
         "end of line character(s) CR '^M' [ ] NL '^J' [ ] CR+NL [X]",
         [] { EXPECT_EQ(line_end, cr_nl); }},
        {"all login notices", 2, {LEFT, SPACE}, 5,
         "Show Login Type:      None [ ]    List only [ ]        All [X]",
         [] { EXPECT_EQ(showlogin, 2); }},
        {"none of them", 2, {SPACE}, 5,
         "Show Login Type:      None [X]    List only [ ]        All [ ]",
         [] { EXPECT_EQ(showlogin, 0); }},
        {"games in the server's order", 2, {DOWN, RIGHT, SPACE}, 6,
         "Games sort:         Number [ ] Oldest(none) [X]",
         [] {
             // A null pointer stands for no sorting; the method's name is then "none".
             EXPECT_EQ(gamessort, nullptr);
             EXPECT_STREQ(g_sort_meth, "none");
         }},
        {"grey scale", 2, {DOWN, DOWN, RIGHT, SPACE}, 7,
         "Color options:  Full Color [ ]   Grey Scale [X] Monochrome [ ]",
         [] {
             EXPECT_EQ(monochrome, 1);
             EXPECT_EQ(term_attr[0], 0x07);
         }},
    };
    for (const Choice &c : choices) {
        SCOPED_TRACE(c.name);
        // Each choice starts from the defaults, as the expected rows assume. This also takes back
        // DEBUG, which the debug log case leaves changed.
        defaults.restore();
        Session s;
        if (c.page == 2)
            press(s, TO_PAGE2);
        press(s, c.keys);
        int r = c.screenrow;
        std::string text = c.rowtext;
        // The case is held by reference, which is sound because run() finishes within the same
        // turn of the loop.
        check(s, [&c, r, text] {
            EXPECT_EQ(row(r), text);
            c.check();
        });
        leave(s, c.page, USE_ONLY);
        int result = run(s, 6);
        // For the debug log case leaving gives another result and another DEBUG, so neither the 0
        // nor the second check would hold.
        if (c.menuonly)
            continue;
        EXPECT_EQ(result, 0);
        c.check();                                 // and so it stays
    }
    defaults.restore();
}

TEST_F(MenuTest, ParityNoneFromTheMenuIsTheFramingOfTheFile)
{
    FILE *f = fopen(dir.file("zavik.cnf").c_str(), "w");
    fputs("parity=none\n", f);
    fclose(f);
    com_set[3] = 0x08;                            // odd before either
    // Sets the framing by way of the file; the three bytes are kept, with their zeros, to compare
    // with those the menu makes.
    readrc();
    const std::string fromfile((const char *)com_set + 3, 3);
    // Odd again, so that the menu has to replace the byte itself and can't pass on what readrc()
    // left there.
    com_set[3] = 0x08;
    Session s;
    // Two Downs reach the parity row, and Left wraps from its first box to the last, "none".
    press(s, {DOWN, DOWN, LEFT, SPACE});
    leave(s, 1, USE_ONLY);
    run(s, 6);
    EXPECT_EQ(std::string((const char *)com_set + 3, 3), fromfile);
    EXPECT_EQ(fromfile, std::string("\0\0\x03", 3));   // 8 data bits, no parity, 1 stop bit
}

// --- The two editors -------------------------------------------------------------------------

TEST_F(MenuTest, ABoardCharacterIsTheKeyTypedButASpaceOnlyForHoshi)
{
    // after is the byte expected in chars[index], and beeps tells whether the key is refused with
    // a tone.
    struct Edit {
        const char *name;
        std::vector<Key> to;        // from the first entry to the character
        const char *typed;
        std::vector<Key> typedkeys;
        int index;
        unsigned char after;
        bool beeps;
        const char *lit;
    };
    const std::vector<Key> DOWN8 = {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN};
    // The first list is taken by value, so appending leaves DOWN8 as it was for the next case.
    auto plus = [](std::vector<Key> a, std::initializer_list<Key> b) {
        a.insert(a.end(), b);
        return a;
    };
    // The Space or Enter that ends each list opens the editor, and the next key is taken as the
    // character. A refused key leaves the old one: a space for Black keeps 0x02.
    const Edit edits[] = {
        {"a letter for Empty", plus(DOWN8, {SPACE}), "x", {}, 0, 'x', false, "19,17:x"},
        {"a space for Black", plus(DOWN8, {RIGHT, ENTER}), " ", {}, 1, 0x02, true, "29,17:\x02"},
        {"a space for Hoshi", plus(DOWN8, {LEFT, SPACE}), " ", {}, 6, ' ', false, "78,17: "},
        {"an extended key is no character", plus(DOWN8, {RIGHT, RIGHT, SPACE}), "", {F5}, 2,
         0x01, true, "39,17:\x01"},
    };
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.name);
        defaults.restore();
        // Drops the tones of earlier cases, as the last check asks whether there were any at all.
        vpc_clear_tones();
        vpc_capture_stdio(true);                   // the beep is a BEL on standard output
        Session s;
        press(s, e.to);
        if (*e.typed)
            type(s, e.typed);
        press(s, e.typedkeys);
        std::string want = e.lit;
        check(s, [want] { EXPECT_EQ(lit(), want); });
        // leave() counts its Downs from the menu's row, so this works only if a refused key has
        // closed the editor too.
        leave(s, 1, USE_ONLY);
        run(s, 6);
        vpc_capture_stdio(false);
        EXPECT_EQ(chars[e.index], e.after);
        EXPECT_EQ(!vpc_tones().empty(), e.beeps);
    }
    defaults.restore();
}

TEST_F(MenuTest, TheBeepCountIsTypedOverItsField)
{
    // end holds the keys that close the editor, and label is the field as shown afterwards, three
    // places wide and filled with blanks.
    struct Edit {
        const char *name;
        const char *typed;
        std::vector<Key> end;
        int after;
        const char *label;
    };
    // The field has three places, and a digit typed in the last one replaces what is there: of
    // "1234" the 4 overwrites the 3, giving 124. Backspace goes back one place, so "19", Backspace
    // and "2" give 12.
    const Edit edits[] = {
        {"Enter without typing", "", {ENTER}, 1, "1  "},
        {"two digits", "12", {ENTER}, 12, "12 "},
        {"ESC keeps the old count", "7", {ESC}, 1, "1  "},
        {"Backspace", "19\b2", {LF}, 12, "12 "},
        {"a fourth digit takes the last place", "1234", {ENTER}, 124, "124"},
        {"letters and extended keys are ignored", "a", {F5, {'5', 0x06}, ENTER}, 5, "5  "},
        {"blanks before the number", " 3", {ENTER}, 3, "3  "},
        {"only blanks", "  ", {ENTER}, 1, "1  "},
    };
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.name);
        defaults.restore();
        Session s;
        press(s, TO_PAGE2);
        // Three Downs reach the beep count, and Space opens its editor.
        press(s, {DOWN, DOWN, DOWN, SPACE});
        type(s, e.typed);
        press(s, e.end);
        std::string want = std::string("27,8:") + e.label;
        check(s, [want] { EXPECT_EQ(lit(), want); });
        // Also shows that ESC closed just the editor: the menu must still be there to take these
        // keys.
        leave(s, 2, USE_ONLY);
        run(s, 6);
        EXPECT_EQ(beepcount, e.after);
    }
    defaults.restore();
}

TEST_F(MenuTest, BackspaceBlanksTheLastPlaceTyped)
{
    Session s;
    press(s, TO_PAGE2);
    press(s, {DOWN, DOWN, DOWN, SPACE});
    type(s, "45\b");
    check(s, [] {
        EXPECT_EQ(screen_text(27, 8, 3), "4  ");
        int col, r;
        vpc_cursor(&col, &r);
        // The field begins at column 27; with the "4" left in it the next digit goes to 28.
        EXPECT_EQ(col, 28);
        EXPECT_EQ(r, 8);
    });
    // ESC drops the 4 that is still in the field, so the count stays 1.
    press(s, {ESC});
    leave(s, 2, USE_ONLY);
    run(s, 6);
    EXPECT_EQ(beepcount, 1);
}

// --- Leaving ---------------------------------------------------------------------------------

TEST_F(MenuTest, SaveAndUseWritesTheFileFromEitherPage)
{
    Session s;
    press(s, {DOWN, RIGHT, RIGHT, SPACE});        // 9600
    leave(s, 1, SAVE_USE);
    EXPECT_EQ(run(s, 6), 0);
    std::string text = slurp(dir.file("zavik.cnf"));
    // The first three lines have 11, 10 and 12 characters, 33 in all.
    EXPECT_EQ(text.substr(0, 33), "port=com2:\nbaud=9600\nparity=none\n");

    Session s2;
    press(s2, TO_PAGE2);
    press(s2, {LEFT, SPACE});                     // all login notices
    leave(s2, 2, SAVE_USE);
    EXPECT_EQ(run(s2, 6), 0);
    text = slurp(dir.file("zavik.cnf"));
    // The defaults are not restored between the two sessions, so the baud rate from the first must
    // be in the second file as well.
    EXPECT_NE(text.find("\nbaud=9600\n"), std::string::npos);
    EXPECT_NE(text.find("\nshow_login=yes\n"), std::string::npos);
    // The beep count is the last setting written, and no line break follows it.
    EXPECT_EQ(text.substr(text.size() - 8), "\nbeeps=1");
}

TEST_F(MenuTest, AtStartUpLeavingOpensThePortChosen)
{
    char err[200] = "";
    ASSERT_EQ(vpc_plug(1, "test", err, sizeof err), 0) << err;
    Session s;
    // No port is open while the menu is up at start-up; the terminal ready line rises when it is
    // left.
    check(s, [] { EXPECT_FALSE(vpc_line_dtr(2)); });
    press(s, {SPACE, DOWN, SPACE});               // COM1 at 1200 baud
    leave(s, 1, USE_ONLY);
    EXPECT_EQ(run(s, 9), 0);
    // With flags 9 the choice becomes the port in use, unlike with flags 6, where COM keeps its
    // value.
    EXPECT_EQ(COM, 0x3F8u);
    EXPECT_TRUE(vpc_line_dtr(1));
    EXPECT_FALSE(vpc_line_dtr(2));
    sendchar('a');
    EXPECT_EQ(vpc_line_sent(1), "a");
    close_com(1);
}

TEST_F(MenuTest, FromAltSThePortInUseKeepsWorking)
{
    // Opens COM2, the default, before the menu, as in a running program.
    init_com();
    Session s;
    // Left wraps to Com4, and Down from there lands on the last baud box, 9600.
    press(s, {LEFT, SPACE, DOWN, SPACE});         // COM4 at 9600 baud, for the next start
    leave(s, 1, SAVE_USE);
    EXPECT_EQ(run(s, 6), 0);
    // The new port goes into the file only; the line and the character sent below still belong to
    // COM2.
    EXPECT_EQ(COM, 0x2F8u);
    EXPECT_TRUE(vpc_line_dtr(2));
    sendchar('b');
    EXPECT_EQ(vpc_line_sent(2), "b");
    EXPECT_EQ(slurp(dir.file("zavik.cnf")).substr(0, 21), "port=com4:\nbaud=9600\n");
    close_com(1);
    EXPECT_FALSE(vpc_line_dtr(2));                 // the port in use is the one released
}

TEST_F(MenuTest, TheDebugLogIsSwitchedOnLeaving)
{
    const std::vector<Key> to_debug = {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN};
    // result is what setup_menu() returns, and closed tells whether leaving must have closed the
    // dump file.
    struct Case {
        const char *name;
        bool open;               // a dump file is open when the menu opens
        int flags;
        Key choice;              // Space on Yes, or Right and Space for No
        int result, debug;
        bool closed;
    };
    // From Alt-S a change is handed to the caller: -1 for switched off, 1 for switched on, with
    // DEBUG at -1 and no file open yet. At start-up the result is 0 and DEBUG is 1 at once.
    // Marking the box already marked is no change.
    const Case cases[] = {
        {"off from Alt-S", true, 6, RIGHT, -1, 0, true},
        {"on from Alt-S", false, 6, SPACE, 1, -1, false},
        {"on at start", false, 9, SPACE, 0, 1, false},
        {"left as it was", true, 6, SPACE, 0, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a closed log, whatever the one before it left.
        debuglog::close();
        if (c.open) {
            ASSERT_TRUE(debuglog::open());
        }
        Session s;
        press(s, to_debug);
        if (c.choice.scan == SC_RIGHT)
            press(s, {RIGHT, SPACE});
        else
            press(s, {SPACE});
        leave(s, 1, USE_ONLY);
        int result = run(s, c.flags);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(DEBUG, c.debug);
        // blah is the dump file: null if the menu closed it or if it was not open to begin with,
        // since the menu itself opens none in these cases.
        EXPECT_EQ(blah == nullptr, c.closed || !c.open);
        // Leaving with flags 9 opened the port, which must not stay open for the next case.
        if (c.flags == 9)
            close_com(1);
    }
}

TEST_F(MenuTest, AChosenDisplayIsTheOneComeBackToWhileABoardIsUp)
{
    // dmode and board are the values of d_mode and boardon when the menu opens, and after is
    // d_mode once it is left.
    struct Case {
        int dmode, board;
        std::vector<Key> keys;
        int after;
    };
    const Case cases[] = {
        {1, 1, {UP, UP, UP, UP, UP, UP, RIGHT, SPACE}, 2},       // EGA
        {2, 1, {UP, UP, UP, UP, UP, UP, SPACE}, 1},              // Ascii Text
        {1, 0, {UP, UP, UP, UP, UP, UP, RIGHT, SPACE}, 1},       // no board: as it was
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.dmode) + " " + std::to_string(c.board));
        d_mode = c.dmode;
        boardon = c.board;
        Session s;
        press(s, c.keys);
        // Even with a new display chosen, d_mode stays 0 while the menu is up; the choice is
        // applied on leaving.
        check(s, [] { EXPECT_EQ(d_mode, 0); });
        leave(s, 1, USE_ONLY);
        run(s, 6);
        EXPECT_EQ(d_mode, c.after);
    }
    d_mode = boardon = 0;
}

TEST_F(MenuTest, AFailedSaveLeavesTheMenuWithTheChoicesInEffect)
{
    // A directory of that name makes it impossible to open the file for writing.
    ASSERT_EQ(mkdir(dir.file("zavik.cnf").c_str(), 0755), 0);
    vpc_capture_stdio(true);
    Session s;
    press(s, {UP, UP, RIGHT, RIGHT, SPACE});       // CR+NL
    leave(s, 1, SAVE_USE);
    // The failed save does not show in the result, which is 0 as after a good one; the beep
    // checked below is the sign of it.
    EXPECT_EQ(run(s, 6), 0);
    vpc_capture_stdio(false);
    EXPECT_EQ(line_end, cr_nl);
    ASSERT_FALSE(vpc_tones().empty());
    EXPECT_EQ(row(1), "");                         // the menu has gone all the same
}

// "q" ends the program at once: the line is hung up and its interrupt released, the menu stays
// on the screen. What the end leaves is written to descriptor 2.
void report_at_exit()
{
    // Runs in the child process alone. It writes to descriptor 2 because EXPECT_EXIT matches its
    // pattern against the child's standard error.
    dprintf(2, "dtr=%d row1=%s\n", vpc_line_dtr(2), vpc_row_utf8(1).c_str());
}

TEST_F(MenuTest, QEndsTheProgramAtOnce)
{
    // The empty list stays on page 1, so "q" is tried on both pages.
    for (const std::vector<Key> &before : {std::vector<Key>{}, TO_PAGE2}) {
        // The statement runs in a child process, so the open port and the exit handler do not
        // touch the other tests. The session is installed by hand, as run() expects a menu that
        // returns; if setup_menu() did return here, the test would fail.
        EXPECT_EXIT(
            {
                init_com();
                atexit(report_at_exit);
                Session s;
                press(s, before);
                s.keys("q");
                s.install();
                setup_menu(6);
            },
            ::testing::ExitedWithCode(0), "dtr=0 row1= +ZAVIK Setup menu +Page [12]");
    }
    // The end by "q" saves nothing, neither from page 1 nor from page 2.
    EXPECT_EQ(access(dir.file("zavik.cnf").c_str(), 0), -1);
}

}  // namespace
