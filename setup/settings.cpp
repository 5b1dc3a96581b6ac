// The settings table and the small functions through which it applies and reads each setting.
// The globals belong to the subsystems that use them; their own setters are called where they
// have one.
#include "setup/settings.h"

#include <cstdio>
#include <cstring>
#include "control/dlog.h"
#include "control/mode.h"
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

constexpr const char *whosorts[] = {"name", "rank", "game", "idle", "none"};
constexpr const char *gamesorts[] = {"number", "none"};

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

constexpr MenuPlace NOMENU = {0, 0, 0};

}  // namespace

int term_faces = 0;

// Rows in the order readrc tries the keys. Columns: key, kind, choices, the words of the
// choices in the file, set, get, default choice, readrc's bit, saved as when none matches,
// saved line, menu place (page, index row, index column), the menu's own action.
constexpr Setting settings[NSETTINGS] = {
    {"baud", S_VALUE, 3, {"1200", "2400", "9600"}, baud_set, baud_get,
     1, GIVEN_BAUD, 2, 2, {1, 1, 0}, nullptr},
    {"port", S_VALUE, 4, {"com1:", "com2:", "com3:", "com4:"}, port_set, port_get,
     1, GIVEN_PORT, -1, 1, {1, 0, 0}, port_choose},
    {"parity", S_VALUE, 3, {"even", "odd", "none"}, parity_set, parity_get,
     2, GIVEN_PARITY, 2, 3, {1, 2, 0}, nullptr},
    {"beeps", S_NUMBER, 0, {}, beeps_set, beeps_get,
     1, 0, -1, 24, {2, 3, 0}, nullptr},
    {"saybeep", S_KEYWORD, 2, {"saybeep", "nosaybeep"}, saybeep_set, saybeep_get,
     1, 0, -1, 12, {1, 5, 0}, nullptr},
    {"tellbeep", S_KEYWORD, 2, {"tellbeep", "notellbeep"}, tellbeep_set, tellbeep_get,
     1, 0, -1, 13, {1, 6, 0}, nullptr},
    {"edgemarks", S_KEYWORD, 2, {"edgemarks", "noedgemarks"}, edgemark_set, edgemark_get,
     0, 0, -1, 11, {1, 4, 0}, nullptr},
    {"piecemarks", S_KEYWORD, 2, {"piecemarks", "nopiecemarks"}, piecemark_set, piecemark_get,
     0, 0, -1, 10, {1, 4, 2}, nullptr},
    {"sort", S_VALUE, 5, {"name", "rank", "game", "idle", "none"}, sort_set, sort_get,
     0, 0, -1, 18, {1, 12, 0}, nullptr},
    {"gamesort", S_VALUE, 2, {"number", "none"}, gamesort_set, gamesort_get,
     0, 0, -1, 19, {2, 1, 0}, nullptr},
    {"border", S_BORDER, 0, {}, nullptr, nullptr,
     0, 0, -1, 0, NOMENU, nullptr},
    {"chars", S_CHARS, 0, {}, nullptr, nullptr,
     0, 0, -1, 15, {1, 8, 0}, nullptr},
    {"board_display_mode", S_VALUE, 5, {"ascii", "ega", "vga", "8514", "herc"}, display_set,
     display_get, 0, 0, -1, 16, {1, 9, 0}, display_choose},
    {"color", S_VALUE, 3, {"full", "grey", "mono"}, color_get_set, color_get,
     0, 0, -1, 4, {2, 2, 0}, choose_color},
    {"outline", S_VALUE, 2, {"yes", "no"}, outline_set, outline_get,
     1, 0, -1, 6, {1, 3, 0}, nullptr},
    {"bright_board", S_VALUE, 2, {"yes", "no"}, bright_set, bright_get,
     0, 0, -1, 5, {1, 10, 0}, nullptr},
    {"multi_text", S_VALUE, 2, {"yes", "no"}, multi_set, multi_get,
     1, 0, -1, 14, {1, 3, 2}, nullptr},
    {"gray_back", S_VALUE, 2, {"no", "yes"}, grayback_set, grayback_get,
     1, 0, -1, 17, {1, 11, 0}, nullptr},
    {"show_shout", S_VALUE, 2, {"yes", "no"}, shout_set, shout_get,
     0, 0, -1, 7, {1, 5, 2}, nullptr},
    {"show_login", S_VALUE, 3, {"no", "list", "yes"}, login_set, login_get,
     1, 0, -1, 8, {2, 0, 0}, nullptr},
    {"show_game", S_VALUE, 2, {"yes", "no"}, game_set, game_get,
     0, 0, -1, 9, {1, 6, 2}, nullptr},
    {"line_end", S_VALUE, 3, {"cr", "nl", "crnl"}, lineend_set, lineend_get,
     1, 0, -1, 20, {1, 13, 0}, nullptr},
    {"debug", S_KEYWORD, 2, {"debug", nullptr}, debug_set, debug_get,
     1, 0, -1, 21, {1, 7, 0}, debug_choose},
    {"term_debug", S_KEYWORD, 2, {"term_debug", nullptr}, termdebug_set, termdebug_get,
     1, 0, -1, 22, {1, 7, 2}, nullptr},
    {"term_faces", S_KEYWORD, 2, {"term_faces", nullptr}, termfaces_set, termfaces_get,
     1, 0, -1, 23, NOMENU, nullptr},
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

}  // namespace

const Setting *setting_at(int page, int row, int col)
{
    for (const Setting &s : settings) {
        if (s.menu.page != page || s.menu.row != row)
            continue;
        int width = s.kind == S_VALUE || s.kind == S_KEYWORD ? s.nchoices
                    : s.kind == S_CHARS                      ? MENU_CHARS
                                                             : 1;
        if (col >= s.menu.col && col < s.menu.col + width)
            return &s;
    }
    return nullptr;
}
