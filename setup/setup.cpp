// The two-page setup menu: every setting as a row of boxes marked "X", a highlight moved with
// the arrow keys, Space or Enter to choose, and two ways out, " Save & Use " (the
// configuration file is written) and " Use Without Save ". A choice takes effect at once,
// except the debug log and the port, which wait for the menu to be left.
#include "setup/setup.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include "base/ascii.h"
#include "base/dlog.h"
#include "base/mode.h"
#include "base/hooks.h"
#include "display/graph.h"
#include "display/video.h"
#include "games/stgmsort.h"
#include "platform/conio.h"
#include "platform/scancode.h"
#include "serial/serial.h"
#include "setup/settings.h"

MenuEntry menu[MENU1_ROWS][MENU1_COLS];
MenuEntry menu2[MENU2_ROWS][MENU2_COLS];
int menu_row = 0, menu_col = 0;
int new_debug = 0;
int d_mode_save = 0;
unsigned com_port = 0x2F8;
int graph_color = 1;
char sort_meth[SORTNAME] = "name";
char g_sort_meth[GSORTNAME] = "number";

namespace {

constexpr int ATTR_PLAIN = 0x07;      // light grey on black: the menu
constexpr int ATTR_HIGHLIGHT = 0x70;  // black on light grey: the entry under the highlight

// The buttons of each page's last row, by index column.
enum Button { SAVE_USE, USE_ONLY, OTHER_PAGE };

struct text_info ti;    // the screen as the menu found it

// --- The pages' layout -------------------------------------------------------------------------

// Where each setting's boxes sit is its row of the settings table; below them each page has
// its row of buttons.
struct ButtonRow {
    int16_t row;
    int16_t cols[3];
    const char *labels[3];
};

constexpr ButtonRow buttons1 = {
    25, {7, 27, 51}, {" Save & Use ", " Use Without Save ", " Go to Page 2 "}};
constexpr ButtonRow buttons2 = {
    10, {7, 27, 51}, {" Save & Use ", " Use Without Save ", " Go to Page 1 "}};

// One page of entries, rows by columns.
struct Page {
    int number;                 // 1 or 2, as the settings table names it
    MenuEntry *entries;
    int rows, cols;
    const ButtonRow *buttons;
};

const Page page1 = {1, &menu[0][0], MENU1_ROWS, MENU1_COLS, &buttons1};
const Page page2 = {2, &menu2[0][0], MENU2_ROWS, MENU2_COLS, &buttons2};

MenuEntry &at(const Page &p, int row, int col) { return p.entries[row * p.cols + col]; }
MenuEntry &current(const Page &p) { return at(p, menu_row, menu_col); }

void setlabel(MenuEntry &e, const char *text) { snprintf(e.label, sizeof e.label, "%s", text); }

MenuType entry_type(const Setting &s)
{
    return s.kind == S_CHARS ? ME_CHAR : s.kind == S_NUMBER ? ME_NUMBER : ME_BOX;
}

// The label of an entry as its setting stands now.
void mark(MenuEntry &e)
{
    const Setting &s = *e.setting;
    switch (s.kind) {
    case S_VALUE:
    case S_KEYWORD:
        setlabel(e, s.get() == e.choice ? "X" : " ");
        break;
    case S_CHARS: {
        char ch[2] = {(char)chars[e.choice], '\0'};
        setlabel(e, ch);
        break;
    }
    case S_NUMBER:
        snprintf(e.label, sizeof e.label, "%-3d", s.get());
        break;
    case S_BORDER:
        break;
    }
}

// The page's entries from the settings table, for the drawing and the arrow keys alike: its
// index rows are the screen rows that hold boxes, from the top, and a row's entries are its
// boxes from the left; the buttons are the last row. (settings.cpp checks that the table fits
// the pages' sizes.)
void fill(const Page &p)
{
    for (int i = 0; i < p.rows * p.cols; i++)
        p.entries[i] = MenuEntry{0, 0, ME_NONE, "", nullptr, 0};
    int r = 0;
    for (int screen = 1; screen < p.buttons->row && r < p.rows - 1; screen++) {
        int n = 0;
        for (const Setting &s : settings) {
            if (s.menu.page != p.number || s.menu.row != screen)
                continue;
            for (int c = 0; c < menu_width(s) && n < p.cols; c++, n++) {
                int i = n;
                for (; i > 0 && at(p, r, i - 1).col > s.menu.cols[c]; i--)
                    at(p, r, i) = at(p, r, i - 1);
                at(p, r, i) = MenuEntry{(int16_t)screen, s.menu.cols[c], entry_type(s), "", &s,
                                        (int16_t)c};
                mark(at(p, r, i));
            }
        }
        r += n > 0;
    }
    for (int c = 0; c < 3 && c < p.cols; c++) {
        at(p, r, c) = MenuEntry{p.buttons->row, p.buttons->cols[c], ME_BUTTON, "", nullptr,
                                (int16_t)c};
        setlabel(at(p, r, c), p.buttons->labels[c]);
    }
}

// --- Keys ------------------------------------------------------------------------------------

// The arrow keys; the highlight wraps at the page's edges and never rests on an empty slot
// (column 0 of every row holds an entry).
void move_highlight(const Page &p, int scan)
{
    int r = menu_row, c = menu_col;
    switch (scan) {
    case SC_UP:
        r = r == 0 ? p.rows - 1 : r - 1;
        break;
    case SC_DOWN:
        r = r == p.rows - 1 ? 0 : r + 1;
        break;
    case SC_LEFT:
        c = c == 0 ? p.cols - 1 : c - 1;
        break;
    case SC_RIGHT:
        c = c == p.cols - 1 || at(p, r, c + 1).type == ME_NONE ? 0 : c + 1;
        break;
    default:
        return;                        // other extended keys do nothing
    }
    while (at(p, r, c).type == ME_NONE)
        c--;
    draw_ent(&current(p), 0);
    menu_row = r;
    menu_col = c;
    draw_ent(&current(p), 1);
}

// The box at the highlight: the other boxes of its group lose their mark, the setting takes
// the choice (again, if it was marked already) and the box is marked.
void select_box(const Page &p)
{
    const Setting *s = current(p).setting;
    if (!s)
        return;
    for (int c = 0; c < p.cols; c++) {
        MenuEntry &e = at(p, menu_row, c);
        if (c == menu_col || e.setting != s)
            continue;
        setlabel(e, " ");
        draw_ent(&e, 0);
    }
    (s->choose ? s->choose : s->set)(current(p).choice);
    setlabel(current(p), "X");
    draw_ent(&current(p), 1);
}

// Runs one page until a button is chosen; returns it. "q" ends the program.
Button run_page(const Page &p)
{
    for (;;) {
        int c = getch();
        if (c == 0) {
            move_highlight(p, getch());
            continue;
        }
        if (c == 'q')
            hooks.quit_at_once(0);
        if (c != CR && c != LF && c != ' ')
            continue;
        switch (current(p).type) {
        case ME_BOX:
            if (p.number == 1)
                menu_select();
            else
                menu_select2();
            break;
        case ME_CHAR:
            menu_char();
            break;
        case ME_NUMBER:
            int_select2();
            break;
        case ME_BUTTON:
            return (Button)menu_col;
        }
    }
}

void beep(void)
{
    fputc(BEL, stdout);
    fflush(stdout);
}

// --- Leaving ---------------------------------------------------------------------------------

int leave(int flags, Button button)
{
    int result = 0;
    if (new_debug != (DEBUG != 0)) {
        if (flags & SM_LIVEDEBUG) {
            // Switched on, DEBUG is -1 until the caller has opened the new dump file; dlog
            // writes nothing meanwhile, as no file is open.
            if (!new_debug) {
                close_dump();
                result = -1;
            }
            DEBUG = -new_debug;
        } else {
            DEBUG = new_debug;       // start-up opens the dump file
        }
    }
    if (button == SAVE_USE)
        save_file();
    if (flags & SM_OPENPORT) {
        COM = com_port;
        init_com();
    }
    textattr(ti.attribute);
    clrscr();
    window(ti.winleft, ti.wintop, ti.winright, ti.winbottom);
    gotoxy(ti.curx, ti.cury);
    d_mode = d_mode_save;
    return (flags & SM_LIVEDEBUG) && DEBUG < 0 ? 1 : result;
}

}  // namespace

// The colour scheme; the screen the menu leaves is cleared in its new plain attribute.
void choose_color(int choice)
{
    color_set(choice);
    ti.attribute = (unsigned char)(term_attr[0] & 0xFF);
}

// ---------------------------------------------------------------------------------------------
// The menu's parts
// ---------------------------------------------------------------------------------------------

void init_menu(void)
{
    com_port = COM;
    graph_color = monochrome != 0 || gra_color[0] == 7;
    snprintf(sort_meth, sizeof sort_meth, "%s", whosortname());
    snprintf(g_sort_meth, sizeof g_sort_meth, "%s", gamesortname());
    fill(page1);
    fill(page2);
    menu_row = menu_col = 0;
}

void draw_ent(const MenuEntry *entry, int highlight)
{
    if (entry->type == ME_NONE)
        return;
    gotoxy(entry->col, entry->row);
    textattr(highlight ? ATTR_HIGHLIGHT : ATTR_PLAIN);
    cputs(entry->label);
}

// Each "%s" falls on the screen column of its entry, so that draw_ent redraws a label in place.
void draw_menu(void)
{
    static constexpr const char *yesno_rows[5] = {
        "outline white stones   [%s]   [%s]    multi colored text      [%s]   [%s]\n\r",
        "edgemarks              [%s]   [%s]    piecemarks              [%s]   [%s]\n\r",
        "saybeep                [%s]   [%s]    show shouts             [%s]   [%s]\n\r",
        "tellbeep               [%s]   [%s]    show game announcements [%s]   [%s]\n\r",
        "use debug log file     [%s]   [%s]    terminal mode dump file [%s]   [%s]\n\n\r",
    };
    auto L = [](int r, int c) { return menu[r][c].label; };
    textattr(ATTR_PLAIN);
    clrscr();
    cputs("                          ZAVIK Setup menu        Page 1\n\r");
    cputs("   Use Arrow keys to move highlight.\n\r");
    cputs("   Hit space or return to select hilighted selection.\r\n\n");
    cputs("Communication Parameters: \n\r");
    cprintf("Port    Com1:[%s]  Com2:[%s]  Com3:[%s]  Com4:[%s]\n\r", L(0, 0), L(0, 1), L(0, 2),
            L(0, 3));
    cprintf("Baud    1200 [%s]  2400 [%s]  9600 [%s]\n\r", L(1, 0), L(1, 1), L(1, 2));
    cprintf("Parity  even [%s]   odd [%s]  none [%s]\n\n\r", L(2, 0), L(2, 1), L(2, 2));
    cputs("Display Parameters:    Yes   No                             Yes   No\n\r");
    for (int i = 0; i < 5; i++)
        cprintf(yesno_rows[i], L(3 + i, 0), L(3 + i, 1), L(3 + i, 2), L(3 + i, 3));
    cprintf("characters  Empty[%s]  Black[%s]  White[%s]  Dame[%s]  BTerr[%s]  WTerr[%s]  "
            "Hoshi[%s]\n\n\r",
            L(8, 0), L(8, 1), L(8, 2), L(8, 3), L(8, 4), L(8, 5), L(8, 6));
    cprintf("board display mode    Ascii Text [%s]     EGA [%s]   VGA [%s] 8514 [%s] Herc [%s]\n\r",
            L(9, 0), L(9, 1), L(9, 2), L(9, 3), L(9, 4));
    cprintf("board color               Yellow [%s]   Brown [%s]\n\r", L(10, 0), L(10, 1));
    cprintf("graphic background color   White [%s]    Gray [%s]\n\r", L(11, 0), L(11, 1));
    cprintf("who sort                    Name [%s]    Rank [%s]  Game [%s] Idle [%s] None [%s]\n\r",
            L(12, 0), L(12, 1), L(12, 2), L(12, 3), L(12, 4));
    cprintf("end of line character(s) CR '^M' [%s] NL '^J' [%s] CR+NL [%s]\n\n\r", L(13, 0),
            L(13, 1), L(13, 2));
    cprintf("     [%s]      [%s]    [%s]", L(14, 0), L(14, 1), L(14, 2));
    draw_ent(&menu[menu_row][menu_col], 1);
}

void draw_menu2(void)
{
    auto L = [](int r, int c) { return menu2[r][c].label; };
    textattr(ATTR_PLAIN);
    clrscr();
    cputs("                          ZAVIK Setup menu        Page 2\n\r");
    cputs("   Use Arrow keys to move highlight.\n\r");
    cputs("   Hit space or return to select hilighted selection.\r\n\n");
    cprintf("Show Login Type:      None [%s]    List only [%s]        All [%s]\n\r", L(0, 0),
            L(0, 1), L(0, 2));
    cprintf("Games sort:         Number [%s] Oldest(none) [%s]\n\r", L(1, 0), L(1, 1));
    cprintf("Color options:  Full Color [%s]   Grey Scale [%s] Monochrome [%s]\n\r", L(2, 0),
            L(2, 1), L(2, 2));
    cprintf("Number of times to beep  [%s]\r\n\n", L(3, 0));
    cprintf("     [%s]      [%s]    [%s]", L(4, 0), L(4, 1), L(4, 2));
    draw_ent(&menu2[menu_row][menu_col], 1);
}

void menu_select(void) { select_box(page1); }
void menu_select2(void) { select_box(page2); }

// A board character: the key typed (echoed) becomes it. A space is a board character only for
// the star point; an extended key is none at all (its scan code is taken with it).
void menu_char(void)
{
    MenuEntry &e = menu[menu_row][menu_col];
    int c = e.choice;
    textattr(ATTR_PLAIN);
    gotoxy(e.col, e.row);
    putch(' ');
    gotoxy(e.col, e.row);
    int key = getche();
    if (key == 0) {
        getch();
        beep();
    } else if (key == ' ' && c < MENU_CHARS - 1) {
        beep();
    } else {
        e.label[0] = (char)key;
        e.label[1] = '\0';
        chars[c] = (unsigned char)key;
    }
    draw_ent(&e, 1);
}

// The beep count typed over its field: digits and spaces, Backspace, Enter or line feed to
// take it, ESC to keep the old one.
void int_select2(void)
{
    MenuEntry &e = menu2[menu_row][menu_col];
    const int w = (int)strlen(e.label);
    char typed[MENU_LABEL] = {};
    int n = 0;
    gotoxy(e.col, e.row);
    int key;
    for (;;) {
        key = getch();
        if (key == ESC || key == LF || key == CR)
            break;
        if (key == 0) {
            getch();                   // an extended key's scan code is no digit
            continue;
        }
        if (key == BS) {
            if (n > 0) {
                n--;
                gotoxy(e.col + n, e.row);
                putch(' ');
                gotoxy(e.col + n, e.row);
            }
            continue;
        }
        if (!isdigit(key) && key != ' ')
            continue;
        if (n < w) {
            typed[n++] = (char)key;
            putch(key);
        } else {
            typed[w - 1] = (char)key;
            gotoxy(e.col + w - 1, e.row);
            putch(key);
        }
    }
    typed[n] = '\0';
    if (key != ESC) {
        int v;
        if (sscanf(typed, "%d", &v) == 1 && v >= INT16_MIN && v <= INT16_MAX)
            beepcount = v;
        snprintf(e.label, sizeof e.label, "%-3d", beepcount);
    }
    draw_ent(&e, 1);
}

int setup_menu2(void)
{
    menu_row = menu_col = 0;
    draw_menu2();
    return run_page(page2) == OTHER_PAGE ? 0 : 1;
}

int setup_menu(int flags)
{
    d_mode_save = d_mode;
    d_mode = 0;                        // the display setters only store while the menu runs
    new_debug = DEBUG != 0;
    gettextinfo(&ti);
    window(1, 1, 80, 25);
    textattr(ATTR_PLAIN);
    clrscr();
    init_menu();
    draw_menu();
    Button button;
    for (;;) {
        button = run_page(page1);
        if (button != OTHER_PAGE)
            break;
        if (setup_menu2()) {
            button = (Button)menu_col;
            break;
        }
        menu_row = menu_col = 0;
        draw_menu();
    }
    return leave(flags, button);
}
