// The settings table and the small functions through which it applies and reads each setting.
// The globals belong to the subsystems that use them; their own setters are called where they
// have one.
#include "setup/settings.h"

#include <cstdio>
#include <cstring>
#include "base/dlog.h"
#include "base/mode.h"
#include "display/graph.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/stgmsort.h"
#include "platform/conio.h"
#include "serial/serial.h"
#include "setup/setup.h"

namespace {

// The index of value in a list of choices; -1 when it is none of them.
template <typename T, size_t N>
int which(const T (&values)[N], T value)
{
    for (size_t i = 0; i < N; i++)
        if (values[i] == value)
            return (int)i;
    return -1;
}

// Yes/No groups: choice 0 is on, choice 1 off.
int yes(int choice) { return choice == 0; }
int yesno(int on) { return on ? 0 : 1; }
int updown(int choice) { return choice == 0 ? 1 : -1; }   // the toggles' "switch on" / "off"

// --- The serial port -------------------------------------------------------------------------

constexpr unsigned portaddr[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
// Interrupt vector and 8259 mask: COM1 and COM3 share IRQ 4, COM2 and COM4 IRQ 3.
constexpr unsigned char portirq[][2] = {{0x0C, 0xEF}, {0x0B, 0xF7}, {0x0C, 0xEF}, {0x0B, 0xF7}};
constexpr unsigned char divisors[] = {96, 48, 12};            // 1200, 2400, 9600 baud
constexpr unsigned char framing[][3] = {                     // line-control bits
    {0x18, 0x00, 0x02},   // even parity, 7 data bits
    {0x08, 0x00, 0x02},   // odd parity, 7 data bits
    {0x00, 0x00, 0x03},   // no parity, 8 data bits
};
constexpr unsigned char paritybits[] = {0x18, 0x08, 0x00};

void portirq_set(int c)
{
    com_set[0] = portirq[c][0];
    com_set[1] = portirq[c][1];
}

// The file names the port to open; the menu only chooses one for the next opening.
void port_set(int c)
{
    COM = portaddr[c];
    portirq_set(c);
}
void port_choose(int c)
{
    com_port = portaddr[c];
    portirq_set(c);
}
int port_get(void) { return which(portaddr, com_port); }

void baud_set(int c) { com_set[2] = divisors[c]; }
int baud_get(void) { return which(divisors, com_set[2]); }

void parity_set(int c)
{
    for (int i = 0; i < 3; i++)
        com_set[3 + i] = framing[c][i];
}
int parity_get(void) { return which(paritybits, com_set[3]); }

const char *const line_ends[] = {cr, nl, cr_nl};
void lineend_set(int c) { line_end = line_ends[c]; }
int lineend_get(void) { return which(line_ends, line_end); }

// --- Sounds, marks and message filters ---------------------------------------------------------

void saybeep_set(int c) { saybeep = yes(c); }
int saybeep_get(void) { return yesno(saybeep); }
void tellbeep_set(int c) { tellbeep = yes(c); }
int tellbeep_get(void) { return yesno(tellbeep); }
void edgemark_set(int c) { setedgemark(yes(c)); }
int edgemark_get(void) { return yesno(doedgemarkers); }
void piecemark_set(int c) { setpiecemark(yes(c)); }
int piecemark_get(void) { return yesno(dopiecemarkers); }
void shout_set(int c) { setshowshout(yes(c)); }
int shout_get(void) { return yesno(showshout); }
void game_set(int c) { setshowgame(yes(c)); }
int game_get(void) { return yesno(showgame); }
// The choices in the order of showlogin's values: none, the friends list, all.
void login_set(int c) { setshowlogin(c); }
int login_get(void) { return showlogin >= 0 && showlogin <= 2 ? showlogin : -1; }

void beeps_set(int n) { beepcount = n; }
int beeps_get(void) { return beepcount; }

// --- List sorting --------------------------------------------------------------------------------

constexpr const auto &whosorts = whosortwords;
constexpr const auto &gamesorts = gamesortwords;

template <size_t N>
int wordindex(const char *const (&words)[N], const char *word)
{
    for (size_t i = 0; i < N; i++)
        if (strcmp(words[i], word) == 0)
            return (int)i;
    return -1;
}

void sort_set(int c)
{
    snprintf(sort_meth, sizeof sort_meth, "%s", whosorts[c]);
    choosesort(sort_meth);
}
int sort_get(void) { return wordindex(whosorts, sort_meth); }
void gamesort_set(int c)
{
    snprintf(g_sort_meth, sizeof g_sort_meth, "%s", gamesorts[c]);
    choosegamesort(g_sort_meth);
}
int gamesort_get(void) { return wordindex(gamesorts, g_sort_meth); }

// Every name fits the menu's buffer, so that a copy never cuts one short.
template <size_t N>
constexpr bool fits(const char *const (&words)[N], size_t room)
{
    for (const char *w : words) {
        size_t n = 0;
        while (w[n])
            n++;
        if (n >= room)
            return false;
    }
    return true;
}
static_assert(fits(whosorts, SORTNAME) && fits(gamesorts, GSORTNAME));

// --- Display -------------------------------------------------------------------------------------

constexpr int dispmodes[] = {1, 2, 3, 5, 6};   // ascii, EGA, VGA, IBM 8514, Hercules
void display_set(int c)
{
    switch (c) {
    case 0: set_stat(2, 1); break;
    case 1: set_ega_mode(); break;
    case 2: set_vga_mode(); break;
    case 3: set_8514_mode(); break;
    case 4: set_herc_mode(); break;
    }
}
// With a board on the screen the caller comes back in the display just chosen.
void display_choose(int c)
{
    display_set(c);
    if (boardon)
        d_mode_save = c == 0 ? 1 : 2;
}
int display_get(void) { return which(dispmodes, board_disp_mode); }

void color_get_set(int c) { color_set(c); }
int color_get(void) { return monochrome >= 0 && monochrome <= 2 ? monochrome : -1; }
void outline_set(int c) { tog_wht_out(updown(c)); }
int outline_get(void) { return yesno(outlining); }
void bright_set(int c) { tog_brd_col(updown(c)); }
int bright_get(void) { return yesno(bright_board); }
void multi_set(int c) { tog_multi_text(updown(c)); }
int multi_get(void) { return yesno(multi_text); }
// Choice 0 is the white background ("no"), 1 the grey one.
void grayback_set(int c)
{
    graph_color = c;
    tog_gry_back(c ? 1 : -1);
}
int grayback_get(void) { return graph_color ? 1 : 0; }

// --- The debug log -------------------------------------------------------------------------------

// The key only switches the log on: start-up opens the dump file.
void debug_set(int c)
{
    if (c == 0)
        DEBUG = 1;
}
void debug_choose(int c) { new_debug = yes(c); }
int debug_get(void) { return yesno(DEBUG); }
void termdebug_set(int c) { TERM_DEBUG = yes(c); }
int termdebug_get(void) { return yesno(TERM_DEBUG); }

void termfaces_set(int c)
{
    term_faces = yes(c);
    textfaces(term_faces);
}
int termfaces_get(void) { return yesno(term_faces); }

}  // namespace

int term_faces = 0;

// Rows in the order readrc tries the keys; the fields are named in settings.h. A field a row
// leaves out has its default: no choices, no readrc bit, saved only when a choice matches, no
// saved line, not on the menu, no action of the menu's own.
constexpr Setting settings[NSETTINGS] = {
    {.key = "baud", .kind = S_VALUE, .nchoices = 3, .words = {"1200", "2400", "9600"},
     .set = baud_set, .get = baud_get, .dflt = 1, .given = GIVEN_BAUD, .orelse = 2, .line = 2,
     .menu = {.page = 1, .row = 7, .cols = {15, 25, 35}}},
    {.key = "port", .kind = S_VALUE, .nchoices = 4, .words = {"com1:", "com2:", "com3:", "com4:"},
     .set = port_set, .get = port_get, .dflt = 1, .given = GIVEN_PORT, .line = 1,
     .menu = {.page = 1, .row = 6, .cols = {15, 25, 35, 45}}, .choose = port_choose},
    {.key = "parity", .kind = S_VALUE, .nchoices = 3, .words = {"even", "odd", "none"},
     .set = parity_set, .get = parity_get, .dflt = 2, .given = GIVEN_PARITY, .orelse = 2,
     .line = 3, .menu = {.page = 1, .row = 8, .cols = {15, 25, 35}}},
    {.key = "beeps", .kind = S_NUMBER, .set = beeps_set, .get = beeps_get, .dflt = 1,
     .line = 24, .menu = {.page = 2, .row = 8, .cols = {27}}},
    {.key = "saybeep", .kind = S_KEYWORD, .nchoices = 2, .words = {"saybeep", "nosaybeep"},
     .set = saybeep_set, .get = saybeep_get, .dflt = 1, .line = 12,
     .menu = {.page = 1, .row = 13, .cols = {25, 31}}},
    {.key = "tellbeep", .kind = S_KEYWORD, .nchoices = 2, .words = {"tellbeep", "notellbeep"},
     .set = tellbeep_set, .get = tellbeep_get, .dflt = 1, .line = 13,
     .menu = {.page = 1, .row = 14, .cols = {25, 31}}},
    {.key = "edgemarks", .kind = S_KEYWORD, .nchoices = 2, .words = {"edgemarks", "noedgemarks"},
     .set = edgemark_set, .get = edgemark_get, .line = 11,
     .menu = {.page = 1, .row = 12, .cols = {25, 31}}},
    {.key = "piecemarks", .kind = S_KEYWORD, .nchoices = 2,
     .words = {"piecemarks", "nopiecemarks"}, .set = piecemark_set, .get = piecemark_get,
     .line = 10, .menu = {.page = 1, .row = 12, .cols = {62, 68}}},
    {.key = "sort", .kind = S_VALUE, .nchoices = 5,
     .words = {whosorts[0], whosorts[1], whosorts[2], whosorts[3], whosorts[4]}, .set = sort_set,
     .get = sort_get, .line = 18, .menu = {.page = 1, .row = 22, .cols = {35, 47, 57, 66, 75}}},
    {.key = "gamesort", .kind = S_VALUE, .nchoices = 2, .words = {gamesorts[0], gamesorts[1]},
     .set = gamesort_set, .get = gamesort_get, .line = 19,
     .menu = {.page = 2, .row = 6, .cols = {29, 46}}},
    {.key = "border", .kind = S_BORDER},
    {.key = "chars", .kind = S_CHARS, .line = 15,
     .menu = {.page = 1, .row = 17, .cols = {19, 29, 39, 48, 58, 68, 78}}},
    {.key = "board_display_mode", .kind = S_VALUE, .nchoices = 5,
     .words = {"ascii", "ega", "vga", "8514", "herc"}, .set = display_set, .get = display_get,
     .line = 16, .menu = {.page = 1, .row = 19, .cols = {35, 47, 57, 66, 75}},
     .choose = display_choose},
    {.key = "color", .kind = S_VALUE, .nchoices = 3, .words = {"full", "grey", "mono"},
     .set = color_get_set, .get = color_get, .line = 4,
     .menu = {.page = 2, .row = 7, .cols = {29, 46, 61}}, .choose = choose_color},
    {.key = "outline", .kind = S_VALUE, .nchoices = 2, .words = {"yes", "no"}, .set = outline_set,
     .get = outline_get, .dflt = 1, .line = 6,
     .menu = {.page = 1, .row = 11, .cols = {25, 31}}},
    {.key = "bright_board", .kind = S_VALUE, .nchoices = 2, .words = {"yes", "no"},
     .set = bright_set, .get = bright_get, .line = 5,
     .menu = {.page = 1, .row = 20, .cols = {35, 47}}},
    {.key = "multi_text", .kind = S_VALUE, .nchoices = 2, .words = {"yes", "no"}, .set = multi_set,
     .get = multi_get, .dflt = 1, .line = 14,
     .menu = {.page = 1, .row = 11, .cols = {62, 68}}},
    {.key = "gray_back", .kind = S_VALUE, .nchoices = 2, .words = {"no", "yes"},
     .set = grayback_set, .get = grayback_get, .dflt = 1, .line = 17,
     .menu = {.page = 1, .row = 21, .cols = {35, 47}}},
    {.key = "show_shout", .kind = S_VALUE, .nchoices = 2, .words = {"yes", "no"}, .set = shout_set,
     .get = shout_get, .line = 7, .menu = {.page = 1, .row = 13, .cols = {62, 68}}},
    {.key = "show_login", .kind = S_VALUE, .nchoices = 3, .words = {"no", "list", "yes"},
     .set = login_set, .get = login_get, .dflt = 1, .line = 8,
     .menu = {.page = 2, .row = 5, .cols = {29, 46, 61}}},
    {.key = "show_game", .kind = S_VALUE, .nchoices = 2, .words = {"yes", "no"}, .set = game_set,
     .get = game_get, .line = 9, .menu = {.page = 1, .row = 14, .cols = {62, 68}}},
    {.key = "line_end", .kind = S_VALUE, .nchoices = 3, .words = {"cr", "nl", "crnl"},
     .set = lineend_set, .get = lineend_get, .dflt = 1, .line = 20,
     .menu = {.page = 1, .row = 23, .cols = {35, 47, 57}}},
    {.key = "debug", .kind = S_KEYWORD, .nchoices = 2, .words = {"debug", nullptr},
     .set = debug_set, .get = debug_get, .dflt = 1, .line = 21,
     .menu = {.page = 1, .row = 15, .cols = {25, 31}}, .choose = debug_choose},
    {.key = "term_debug", .kind = S_KEYWORD, .nchoices = 2, .words = {"term_debug", nullptr},
     .set = termdebug_set, .get = termdebug_get, .dflt = 1, .line = 22,
     .menu = {.page = 1, .row = 15, .cols = {62, 68}}},
    {.key = "term_faces", .kind = S_KEYWORD, .nchoices = 2, .words = {"term_faces", nullptr},
     .set = termfaces_set, .get = termfaces_get, .dflt = 1, .line = 23},
};

namespace {

// Every saved line has exactly one setting, and the last one (written without a line end) is
// the beep count.
constexpr bool lines_once()
{
    for (int line = 1; line <= SAVEDLINES; line++) {
        int n = 0;
        for (const Setting &s : settings)
            n += s.line == line;
        if (n != 1)
            return false;
    }
    return true;
}
static_assert(lines_once(), "each saved line belongs to one setting");

// A group of boxes has a word for each choice where the file needs one, and a default among
// its choices.
constexpr bool choices_sound()
{
    for (const Setting &s : settings) {
        if (s.kind != S_VALUE && s.kind != S_KEYWORD)
            continue;
        if (s.nchoices < 2 || s.nchoices > MAXCHOICES || s.dflt < 0 || s.dflt >= s.nchoices)
            return false;
        if (!s.set || !s.get || !s.words[0])
            return false;
        for (int c = 0; c < s.nchoices; c++)
            if (s.kind == S_VALUE && !s.words[c])
                return false;
        if (s.orelse >= s.nchoices)
            return false;
    }
    return true;
}
static_assert(choices_sound(), "every choice has its word and the default is one of them");

// The menu's places fit its pages: the screen rows holding boxes are the page's rows but the
// buttons' last one, no row holds more boxes than the page has columns, and no two boxes share
// a cell.
constexpr bool menu_fits(int page, int rows, int cols)
{
    int used = 0;
    for (int row = 1; row <= 25; row++) {
        int n = 0;
        for (const Setting &s : settings) {
            if (s.menu.page != page || s.menu.row != row)
                continue;
            for (int c = 0; c < menu_width(s); c++) {
                if (s.menu.cols[c] < 1 || s.menu.cols[c] > 80)
                    return false;
                for (const Setting &t : settings)
                    for (int d = 0; d < menu_width(t); d++)
                        if (&t != &s && t.menu.page == page && t.menu.row == row &&
                            t.menu.cols[d] == s.menu.cols[c])
                            return false;
            }
            n += menu_width(s);
        }
        if (n > cols)
            return false;
        used += n > 0;
    }
    return used == rows - 1;
}
static_assert(menu_fits(1, MENU1_ROWS, MENU1_COLS) && menu_fits(2, MENU2_ROWS, MENU2_COLS),
              "the menu's places fit its pages");

}  // namespace
