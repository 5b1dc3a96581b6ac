// Screen layout and text windows: the fixed rectangles, the server text window with its line
// store and word wrap, the command and prefix lines, the pager and the beeps.
#include "display/video.h"

#include <cstdio>
#include <cstring>
#include "base/ascii.h"
#include "base/dlog.h"
#include "base/mode.h"
#include "base/hooks.h"
#include "display/graph.h"
#include "display/mouse.h"
#include "display/statline.h"
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/graphics.h"

const TextWindow txt_boardwin = {1, 2, 44, 25};
const TextWindow gra_boardwin = {0, 1, 43, 24};
const TextWindow txt_serverwin = {46, 2, 79, 23};
const TextWindow txt_prefixwin = {46, 25, 79, 25};
const TextWindow gra_serverwin = {45, 1, 78, 24};
const TextWindow full_screenwin = {2, 2, 80, 23};
int lastwin = 1;

int res_x = 8, res_y = 12, text_res_y = 12, text_rows = 27;
int servecols = 1;
int txt_cols[8] = {0, 9, 4, 1, 8, 9, 13, 12};
char textlines[STORELINES][STORECOLS];
int textcolors[STORELINES];
int textpos = 0;
unsigned char savescr[4000];
char rowbuf[100];
int beepcount = 1, saybeep = 0, tellbeep = 0;
int multi_text = 1;

char local[LOCALSIZE];
char *loc = local;
char prefix[PREFIXSIZE];

namespace {

constexpr int TEXT_LASTROW = 21;     // last row of the text-mode server window (22 rows)
constexpr int MORE_ROWS = 21;        // rows putstr writes without a board before "-more-"
constexpr int FILL_MAX = 32;         // textpos at which the next character completes line 0
constexpr int PAGE_ROWS = 22;        // rows of a text-mode pager page
constexpr int ROW_MAX = 80;          // characters of one pager row
constexpr int GREY = 7;              // background of the server text window

// The command line lives in the console window of the bottom two rows.
constexpr TextWindow cmdwin = {2, 24, 80, 25};
constexpr int CMDCOLS = cmdwin.right - cmdwin.left + 1;

int paging = 0;                      // the pager has the screen, in place of the board
// The last piece addstring handed on filled its row to the end, which completed it: a line
// end right after it would only add an empty row.
bool rowfilled = false;
char keptnotice[80];                 // a notice shown again after the store is emptied
int keptcolour = 0;

// Text as it is shown: every byte of a text may come from the server, and may stand for two.
constexpr size_t SHOWNSIZE = 2 * SHOWNMAX + 1;
char shown[SHOWNSIZE];


// How byte c of a text is shown: into out (room for two), returning how many bytes it takes.
// The console acts on a few bytes instead of showing them: a backspace steps back over what is
// there, a carriage return goes back to the start of the row, the bell rings at every redraw.
// Server text never does: a backspace is shown in caret notation ("^H"), a carriage return as
// nothing, the bell as nothing (it rings once, when the text arrives). Every other byte is
// shown as its glyph, the control characters among them.
int showbyte(int c, char *out)
{
    if (c == '\r' || c == BEL)
        return 0;
    if (c == '\b') {
        out[0] = '^';
        out[1] = 'H';
        return 2;
    }
    out[0] = (char)c;
    return 1;
}

// text as it is shown, in the buffer `shown` (cut when it would not fit, which no text of the
// program's does). *bells tells whether it held a bell.
const char *visible(const char *text, bool *bells)
{
    size_t n = 0;
    *bells = false;
    for (const char *p = text; *p && n + 2 < SHOWNSIZE; p++) {
        *bells = *bells || *p == BEL;
        n += (size_t)showbyte((unsigned char)*p, shown + n);
    }
    shown[n] = '\0';
    return shown;
}

// A bell in a text the server sent rings once when the text arrives.
void ringonce(void)
{
    fputc(BEL, stdout);
    fflush(stdout);
}

// Last visible row of the server text window; the store never reaches past its 40 lines.
int lastrow(void)
{
    int r = (d_mode == 2) ? text_rows : TEXT_LASTROW;
    if (r > STORELINES - 2)
        r = STORELINES - 2;
    if (r < 0)
        r = 0;
    return r;
}

bool endsinnewline(const char *text)
{
    size_t n = strlen(text);
    return n > 0 && text[n - 1] == '\n';
}

// Column of command-line position pos in cmdwin, 0 when it lies outside the window (a line
// typed without a board can be longer than the board's narrower command line).
int cmdcol(int pos)
{
    int col = servecols - 1 + pos;
    return (col >= 1 && col <= CMDCOLS) ? col : 0;
}

// Graphics: the pixel rows of the server-text band whose text tmove(trow, ...) places, and
// the right edge of the server text and command line bands.
int bandtop(int trow) { return (gra_serverwin.top + trow) * text_res_y + 1; }
int bandbottom(int trow) { return (gra_serverwin.top + trow + 1) * text_res_y; }
int bandright(void) { return 79 * res_x + 2; }

// Graphics: the command line's row, counted as tmove counts.
int cmdrow(void) { return text_rows + 3; }

// Graphics: one cell of the command line filled with the background.
void cmdcell(int pos)
{
    fillbar((servecols - 1 + pos) * res_x, (gra_serverwin.top + cmdrow()) * text_res_y + 4,
            (servecols + pos) * res_x, (gra_serverwin.top + cmdrow() + 1) * text_res_y,
            gra_color[0]);
}

}  // namespace

// --- Console state and positioning ---------------------------------------------------------

void savecon(struct text_info *ti) { gettextinfo(ti); }

void restcon(const struct text_info *ti)
{
    window(ti->winleft, ti->wintop, ti->winright, ti->winbottom);
    textattr(ti->attribute);
    gotoxy(ti->curx, ti->cury);
}

int linesize(void) { return 78 - servecols; }

int markcol(void)
{
    const int after = (int)strnlen(local, LOCALSIZE) + 1;
    return after <= linesize() ? after : linesize();
}

void move(int row, int col)
{
    if (d_mode == 2) {
        moveto(col * res_x + 1, (row + gra_boardwin.top) * res_y + 4);
        return;
    }
    gotoxy(col + 1, row + 1);
}

void tmove(int row, int col)
{
    if (d_mode == 2) {
        moveto(col * res_x + 1, (row + gra_serverwin.top) * text_res_y + 4);
        return;
    }
    gotoxy(col + 1, row + 1);
}

void setwin(const TextWindow &win) { window(win.left, win.top, win.right, win.bottom); }

int pager_showing(void) { return paging; }

void parkcursor(void)
{
    if (d_mode != 1 || paging)
        return;
    const int col = cmdcol(markcol());
    if (col == 0)
        return;
    struct text_info ti;
    savecon(&ti);
    if (ti.winleft == cmdwin.left && ti.wintop == cmdwin.top && ti.winright == cmdwin.right &&
        ti.winbottom == cmdwin.bottom && ti.curx == col && ti.cury == 1)
        return;   // there already
    setwin(cmdwin);
    gotoxy(col, 1);
}

// --- Messages to the user ------------------------------------------------------------------

// Waits for any key. An extended key is read whole: its scan code is no character of its own,
// to be typed at the next getch.
static void anykey(void)
{
    if (getch() == 0)
        getch();
}

// Ends a row of putstr's output without a board; pauses with "-more-" every MORE_ROWS rows.
static void endrow(int c, int *rows)
{
    putch('\r');
    if (c != '\n')
        putch('\n');
    clreol();
    if (++*rows < MORE_ROWS)
        return;
    *rows = 0;
    clrline();
    const char *more = "-more-";
    for (int i = 0; more[i]; i++)
        addcharline(i + 1, more[i]);
    anykey();
    clrline();
}

// putstr's text goes to the line store of the server window beside a board (store), otherwise
// to the full-screen window of client mode without a board.
static void putstr_to(const char *raw, int colour, bool store)
{
    dlog("PutString:(%d)'%s'\n", colour, raw);
    bool bells;
    const char *text = visible(raw, &bells);
    if (bells)
        ringonce();
    if (!text[0] && raw[0])
        return;   // bells alone: nothing to show
    if (store) {
        addstring(text, colour);
        if (!endsinnewline(text) && !rowfilled)
            addchar('\n', colour);
    } else if (d_mode == 1) {
        struct text_info ti;
        savecon(&ti);
        mouse_off();
        setwin(full_screenwin);
        gotoxy(1, full_screenwin.bottom - full_screenwin.top + 1);
        textcolor(colour);
        int rows = 0;
        bool wrapped = false;   // the row just ended at the window's width
        for (const char *p = text; *p; p++) {
            int c = (unsigned char)*p;
            // A line as wide as the window has ended its row already: its line end makes no
            // empty row after it.
            if (c == '\n' && wrapped) {
                wrapped = false;
                continue;
            }
            if (c == '\t') {
                for (int n = 8 - (wherex() - 1) % 8; n > 0; n--)
                    putch(' ');
            } else {
                putch(c);
            }
            wrapped = c != '\n' && wherex() > linesize();
            if (c == '\n' || wrapped)
                endrow(c, &rows);
        }
        if (!endsinnewline(text)) {
            cputs("\n\r");
            clreol();
        }
        // The window and the attribute come back; the cursor stays where the text ended.
        window(ti.winleft, ti.wintop, ti.winright, ti.winbottom);
        textattr(ti.attribute);
        mouse_on();
    }
    // graphics without a board: nothing is shown
    if (!store || !boardmode)
        addcharline(markcol(), '_');
}

// While the pager has the screen nothing goes into the line store.
void putstr(const char *text, int colour) { putstr_to(text, colour, boardon && !paging); }

void boardnotice(const char *text, int colour)
{
    putstr_to(text, colour, true);
    if (boardon)
        return;   // the board is up already: nothing will empty the store for it
    snprintf(keptnotice, sizeof keptnotice, "%s", text);
    keptcolour = colour;
}

void boardnotice_drop(void) { keptnotice[0] = '\0'; }

// Hands one piece of addstring's text to the line store, line end first when it does not fit.
static void putpiece(const char *piece, int len, int *col, int colour)
{
    if (*col + len > linesize()) {
        addchar('\n', colour);
        *col = 0;
    }
    if (piece[0] == '\n')
        *col = len - 1;
    else
        *col = (*col + len) % STORECOLS;
    // Byte 5 is the store's own "empty the window" code: in server text it is shown as a blank
    // rather than wiping everything the user has not read yet.
    for (int i = 0; i < len; i++)
        addchar(piece[i] == 5 ? ' ' : (unsigned char)piece[i], colour);
}

static bool breaks(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\0'; }

// A word longer than a line goes on rows of its own, cut at the row's width each time: a line
// end first (the piece's own, when it begins with one), then every row full but the last.
static void putlong(const char *piece, int len, int *col, int colour)
{
    constexpr int ROWCHARS = FILL_MAX + 1;   // the character that fills a row completes it
    addchar('\n', colour);
    *col = 0;
    for (int i = piece[0] == '\n' ? 1 : 0; i < len; i++) {
        addchar(piece[i] == 5 ? ' ' : (unsigned char)piece[i], colour);
        if (++*col == ROWCHARS)
            *col = 0;
    }
    rowfilled = *col == 0;
}

void addstring(const char *text, int colour)
{
    int col = 0;
    rowfilled = false;
    const char *p = text;
    while (*p) {
        if (*p == '\t') {
            // A tab gives out the blanks up to the next multiple of 8, one piece each.
            rowfilled = false;
            for (int n = 8 - col % 8; n > 0; n--)
                putpiece(" ", 1, &col, colour);
            p++;
            continue;
        }
        // A piece: the current character and what follows up to the next break.
        int len = 1;
        while (!breaks(p[len]))
            len++;
        if (len > linesize()) {
            putlong(p, len, &col, colour);
        } else if (rowfilled && p[0] == '\n') {
            rowfilled = false;   // the row has ended already
            if (len > 1)
                putpiece(p + 1, len - 1, &col, colour);
        } else {
            rowfilled = false;
            putpiece(p, len, &col, colour);
        }
        p += len;
    }
}

void addchar(int ch, int colour)
{
    const int R = lastrow();
    switch (ch) {
    case 5:    // empty the store, then show the empty window
        memset(textlines, 0, sizeof textlines);
        memset(textcolors, 0, sizeof textcolors);
        textpos = 0;
        [[fallthrough]];
    case 0:    // redraw every visible row from the store
        for (int k = R + 1; k >= 1; k--)
            printtext(textlines[k], 0, R + 1 - k, textcolors[k]);
        if (ch == 5 && keptnotice[0]) {
            char text[sizeof keptnotice];
            memcpy(text, keptnotice, sizeof text);
            keptnotice[0] = '\0';
            putstr_to(text, keptcolour, true);
        }
        return;
    case '\r':
        return;
    default:
        break;
    }
    if (ch != '\n' && textpos < FILL_MAX) {
        textlines[0][textpos++] = (char)ch;
        return;
    }
    // Complete line 0 and scroll the window by drawing every row one higher than before.
    textcolors[0] = colour;
    if (ch != '\n')
        textlines[0][textpos] = (char)ch;
    for (int k = R + 2; k < STORELINES; k++)
        textlines[k][0] = '\0';
    memcpy(textlines[R + 1], textlines[R], STORECOLS);
    textcolors[R + 1] = textcolors[R];
    for (int k = R; k >= 1; k--) {
        printtext(textlines[k], 0, R - k, textcolors[k]);
        memcpy(textlines[k], textlines[k - 1], STORECOLS);
        textcolors[k] = textcolors[k - 1];
    }
    printtext(textlines[0], 0, R, textcolors[0]);
    memset(textlines[0], 0, STORECOLS - 1);
    textpos = 0;
}

void drawline(void)
{
    const int len = (int)strlen(local);
    const int first = len + 1 > linesize() ? len + 1 - linesize() : 0;
    clrline();
    for (int i = first; i < len; i++)
        addcharline(i - first + 1, (unsigned char)local[i]);
    addcharline(markcol(), '_');
}

void showline(void)
{
    if (d_mode != 0)
        drawline();
}

// In graphics the server text is written by position, not through the console's window.
void setserverwin(void)
{
    if (d_mode == 1)
        setwin(txt_serverwin);
}

void printtext(const char *text, int col, int row, int colour)
{
    if (d_mode == 1) {
        struct text_info ti;
        savecon(&ti);
        mouse_off();
        setwin(txt_serverwin);
        textcolor(colour);
        textbackground(GREY);
        move(row, col);
        clreol();
        cputs(text);
        restcon(&ti);
        mouse_on();
    } else if (d_mode == 2) {
        mouse_off();
        fillbar((gra_serverwin.left + col + 1) * res_x, bandtop(row + 1), bandright(),
                bandbottom(row + 1), gra_color[0]);
        tmove(row + 1, col + gra_serverwin.left + 1);
        gtext(text, colour);
        mouse_on();
    }
}

// --- The pager -----------------------------------------------------------------------------

// Draws len characters of text on consecutive pager rows from row on. In terminal mode only
// the terminal's own help (terminal) draws on the text screen; anything else there is stored.
static void printrows(const char *text, size_t len, int row, bool terminal)
{
    if (d_mode == 0 && !terminal)
        return;
    mouse_off();
    int n = 0;
    auto flush = [&]() {
        rowbuf[n] = '\0';
        if (d_mode != 2) {
            move(row, 0);
            clreol();
            cputs(rowbuf);
        } else {
            fillbar(0, (row + gra_boardwin.top) * text_res_y + 1, bandright(),
                    (row + gra_boardwin.top + 1) * text_res_y, gra_color[0]);
            tmove(row, 0);
            gtext(rowbuf, gra_color[5]);
        }
        row++;
        n = 0;
    };
    for (size_t i = 0; i < len; i++) {
        char c = text[i];
        if (c == '\n') {
            flush();
            continue;
        }
        if (c == '\t' && d_mode == 1) {
            int blanks = 8 - n % 8;
            while (blanks-- > 0) {
                if (n == ROW_MAX)
                    flush();
                rowbuf[n++] = ' ';
            }
            continue;
        }
        char out[2];
        int k = showbyte((unsigned char)c, out);
        for (int j = 0; j < k; j++) {
            if (n == ROW_MAX)
                flush();
            rowbuf[n++] = out[j];
        }
    }
    if (n > 0)
        flush();
    mouse_on();
}

void printstr(const char *text, int row, int)
{
    // The pager draws in its own attribute (text) or gra_color[5] (graphics), whatever colour
    // it is given.
    printrows(text, strlen(text), row, false);
}

static int (*pagenews)(void) = nullptr;

void pager_endswhen(int (*news)(void)) { pagenews = news; }

// The key that ended the pages, kept for the client loop: -1 none; endscan the scan code
// after a 0.
static int endkey = -1;
static int endscan = 0;

int pager_endkey(int *scan)
{
    int c = endkey;
    *scan = endscan;
    endkey = -1;
    return c;
}

// How a page over the board ends. Space is the pager's own key: it turns to the next page
// (after the last one the pages end). Any other key ends the pages and is kept, to do its
// usual work once the board is back: a page never eats what the user types. News of the game
// on the board ends the pages too, so that the board shows it at once. Results: NEXTPAGE, or
// ENDPAGES.
constexpr int NEXTPAGE = 1;
constexpr int ENDPAGES = 0;

static int pagewait(void)
{
    for (;;) {
        int key = bioskey(1);
        if (key == -1)
            endprogram(1);
        if (key != 0) {
            // Taken at once: a key looked at twice and not read counts as no key.
            int c = getch();
            int scan = c == 0 ? getch() : 0;
            if (c == ' ')
                return NEXTPAGE;
            endkey = c;
            endscan = scan;
            return ENDPAGES;
        }
        if (pagenews && pagenews())
            return ENDPAGES;
    }
}

static void bigmess_pages(int nlines, const char *text, bool terminal);

void bigmess(int nlines, const char *text)
{
    // Nothing to show: no page, and no key taken for one.
    if (d_mode == 0 || text[0] == '\0')
        return;
    bigmess_pages(nlines, text, false);
}

// The pages, on the text screen (client mode or, for termpager, terminal mode: terminal) or in
// graphics.
static void bigmess_pages(int nlines, const char *text, bool terminal)
{
    // The pages are cut by length from the caller's text, which stays untouched, so the pager
    // needs no copy of its own.
    if (strchr(text, BEL))
        ringonce();
    const int P = (d_mode == 2) ? text_rows + 4 : PAGE_ROWS;
    int remaining = 0, pagecount = nlines;
    if (nlines > P) {
        remaining = nlines;
        pagecount = P;
    }
    struct text_info ti = {};
    mouse_off();
    if (d_mode != 2) {
        gettext(1, 1, 80, 25, savescr);
        savecon(&ti);
        window(2, 2, 80, 25);
        textattr(ATTR_TEXT);
    }
    paging = 1;
    const char *page = text;
    do {
        // A line count above the text's own ends the pages with the text: a page with nothing
        // on it is not shown and takes no key.
        if (page != text && page[0] == '\0')
            break;
        size_t len = strlen(page);
        const char *next = page + len;
        if (remaining > 0) {
            // The page ends at its P-th newline, which is not shown.
            int newlines = 0;
            for (size_t i = 0; i < len; i++) {
                if (page[i] == '\n' && ++newlines == P) {
                    len = i;
                    next = page + i + 1;
                    break;
                }
            }
            remaining -= P;
        }
        if (pagecount == P) {
            // A full page covers the whole screen, the status line, the first column and the
            // command lines included, so that nothing of the board shows through.
            if (d_mode != 2) {
                window(1, 1, 80, 25);
                clrscr();
                window(2, 2, 80, 25);
            }
            for (int row = 0; row < P; row++)
                printrows("\n", 1, row, terminal);
        }
        printrows(page, len, (P - pagecount) / 2, terminal);
        page = next;
        // The terminal's help takes any key, which goes nowhere else.
        if (terminal)
            anykey();
        else if (pagewait() == ENDPAGES)
            break;
    } while (remaining > 0);
    if (d_mode != 2) {
        window(ti.winleft, ti.wintop, ti.winright, ti.winbottom);
        puttext(1, 1, 80, 25, savescr);
        textattr(ti.attribute);
        gotoxy(ti.curx, ti.cury);
    }
    paging = 0;
    if (d_mode == 2) {
        clear_screen(0);
        hooks.redrawboard();
    }
    mouse_on();
    show_stat(0);
}

void termpager(int nlines, const char *text)
{
    if (d_mode != 0)
        return;
    bigmess_pages(nlines, text, true);
}

void clear_text_screen(void)
{
    if (d_mode != 1)
        return;
    struct text_info ti;
    savecon(&ti);
    setwin(full_screenwin);
    clrscr();
    restcon(&ti);
}

// --- Signals -------------------------------------------------------------------------------

void dobeep(int kind)
{
    for (int n = beepcount & 0xFF; n > 0; n--) {
        if (kind == 24 || kind == 19) {
            sound(kind == 24 ? 440 : 660);
            delay(80);
            nosound();
            delay(100);
        } else {
            fputc(7, stdout);
            fflush(stdout);
        }
    }
}

int tog_multi_text(int how)
{
    static constexpr int schemes[3][8] = {
        {0, 9, 4, 1, 8, 9, 9, 12},      // multi-coloured, full colour
        {0, 12, 0, 0, 8, 9, 13, 15},    // multi-coloured, grey scale
        {0, 0, 0, 0, 0, 0, 0, 0},       // black text
    };
    if (how > 0)
        multi_text = 1;
    else if (how < 0)
        multi_text = 0;
    else
        multi_text = !multi_text;
    int s = 2;
    if (multi_text && monochrome == 0)
        s = 0;
    else if (multi_text && monochrome == 1)
        s = 1;
    memcpy(txt_cols, schemes[s], sizeof txt_cols);
    if (d_mode == 2)
        full_redraw(0, 3);   // the switch hides the pointer three times, as it always has
    return multi_text;
}

// --- Command line and prefix line ----------------------------------------------------------

void addcharline(int pos, int ch)
{
    if (ch == '\n') {
        clrline();
        return;
    }
    if (ch != '_' && pos > linesize()) {
        clrline();
        addcharline(1, ch);
        return;
    }
    if (ch == '_' && pos == linesize() + 2) {
        clrline();
        return;
    }
    if (d_mode == 1) {
        int col = cmdcol(pos);
        if (col == 0)
            return;
        struct text_info ti;
        savecon(&ti);
        mouse_off();
        setwin(cmdwin);
        gotoxy(col, 1);
        textcolor(txt_cols[2]);
        putch(ch);
        restcon(&ti);
        mouse_on();
    } else if (d_mode == 2) {
        mouse_off();
        cmdcell(pos);
        tmove(cmdrow(), servecols - 1 + pos);
        char one[2] = {(char)ch, '\0'};
        gtext(one, txt_cols[2]);
        mouse_on();
    }
}

void deletechar(int pos)
{
    if (pos < 0)
        return;
    if (d_mode == 1) {
        int col = cmdcol(pos);
        if (col == 0)
            return;
        struct text_info ti;
        savecon(&ti);
        setwin(cmdwin);
        gotoxy(col, 1);
        textattr(ATTR_TEXT);
        putch(' ');
        restcon(&ti);
    } else if (d_mode == 2) {
        cmdcell(pos);
    }
}

void clrline(void)
{
    if (d_mode == 1) {
        struct text_info ti;
        savecon(&ti);
        mouse_off();
        setwin(cmdwin);
        textattr(ATTR_TEXT);
        gotoxy(servecols, 1);
        clreol();
        restcon(&ti);
        mouse_on();
    } else if (d_mode == 2) {
        mouse_off();
        fillbar(servecols * res_x, bandtop(cmdrow()), bandright(), bandbottom(cmdrow()),
                gra_color[0]);
        mouse_on();
    }
    addcharline(1, '_');
}

void showprefix(const char *pfx)
{
    if (d_mode == 1) {
        struct text_info ti;
        savecon(&ti);
        int wscroll = _wscroll;
        _wscroll = 0;
        mouse_off();
        // The board area counts from initAscii on: the first drawing of a board shows the
        // prefix line before its callers set boardon, and it belongs beside the board.
        if (boardon || asciiinit)
            window(txt_serverwin.left, txt_serverwin.top, txt_serverwin.right, 25);
        else
            window(full_screenwin.left, full_screenwin.top, full_screenwin.right, 25);
        gotoxy(1, 24);
        textattr(ATTR_TEXT);
        clreol();
        if (pfx[0])
            cprintf("Prefix: '%.*s'", PREFIXSIZE - 1, pfx);
        _wscroll = wscroll;
        // The attribute stays that of the prefix line.
        window(ti.winleft, ti.wintop, ti.winright, ti.winbottom);
        gotoxy(ti.curx, ti.cury);
        mouse_on();
    } else if (d_mode == 2) {
        // Below the page on Hercules, where it is clipped away. The whole width of the server
        // text is cleared: a prefix of 20 characters reaches past the 21 cells of "Prefix: ".
        const int prow = text_rows + 5;
        mouse_off();
        fillbar((gra_serverwin.left + 1) * res_x, bandtop(prow), bandright(), bandbottom(prow),
                gra_color[0]);
        if (pfx[0]) {
            char buf[PREFIXSIZE + 16];
            snprintf(buf, sizeof buf, "Prefix: %.*s", PREFIXSIZE - 1, pfx);
            tmove(prow, gra_serverwin.left + 1);
            gtext(buf, gra_color[5]);
        }
        mouse_on();
    }
}
