// Terminal emulation: the ANSI/VT100 interpreter of terminal mode.
//
// Every byte of the receive ring goes to the terminal window (rows 1 to 24 unless the host
// sets a scroll region). Escape sequences are collected in escbuf and decoded by
// command_parse, which re-reads the whole collected sequence each time a character arrives;
// the state lives between calls, so a sequence split across two drains completes later.
#include "serial/serial.h"
#include "control/dlog.h"
#include "control/login.h"
#include "display/graph.h"
#include "platform/conio.h"
#include <cstdarg>
#include <cstdint>
#include <cstdio>

constexpr int ESCBUFSIZE = 16;          // 15 characters after ESC and the terminating zero
constexpr int TERMROWS = 24;            // the terminal window: rows 1 to 24, full width
constexpr int TERMCOLS = 80;
constexpr int TABWIDTH = 8;

constexpr char BEL = 7, BS = 8, HT = 9, LF = 10, VT = 11, FF = 12, CR = 13;
constexpr char CAN = 24, SUB = 26, ESC = 27;

// Rendition flags: the index into term_attr.
constexpr int A_BOLD = 0x01, A_UNDERLINE = 0x02, A_BLINK = 0x04, A_REVERSE = 0x08;

static int inescape = 0;
static char escbuf[ESCBUFSIZE];
static int esclen = 0;
static int attrflags = 0;
static int saverow = 1;     // absolute screen row
static int savecol = 1;     // window column

// ---------------------------------------------------------------------------------------------
// Debug log
// ---------------------------------------------------------------------------------------------

// Terminal-mode lines of the debug log, written only with TERM_DEBUG set.
__attribute__((format(printf, 1, 2))) static void tlog(const char *fmt, ...)
{
    if (!TERM_DEBUG)
        return;
    va_list ap;
    va_start(ap, fmt);
    vdlog(fmt, ap);
    va_end(ap);
}

// A received byte, readable in the log: control characters as ^X (a line feed also ends the
// log's line), '^' and '\' escaped.
static void log_byte(unsigned char c)
{
    if (c < 0x20)
        tlog("^%c%s", c + 0x40, c == LF ? "\n" : "");
    else if (c == '^')
        tlog("\\^");
    else if (c == '\\')
        tlog("\\\\");
    else
        tlog("%c", c);
}

// ---------------------------------------------------------------------------------------------
// Cursor and window helpers (rows and columns of the active window)
// ---------------------------------------------------------------------------------------------

static int win_rows(const text_info &ti) { return ti.winbottom - ti.wintop + 1; }
static int win_cols(const text_info &ti) { return ti.winright - ti.winleft + 1; }

static void bell(void)
{
    fputc(BEL, stdout);
    fflush(stdout);
}

static void tab(void)
{
    text_info ti;
    gettextinfo(&ti);
    int col = ti.curx + TABWIDTH - (ti.curx - 1) % TABWIDTH;
    if (col <= win_cols(ti))       // a stop beyond the right edge leaves the cursor alone
        gotoxy(col, ti.cury);
}

// Scroll the window up one line: delete its first line, clear its last line.
static void scroll_up(const text_info &ti)
{
    gotoxy(1, 1);
    delline();
    gotoxy(1, win_rows(ti));
    clreol();
}

// Down one row in the same column, scrolling on the window's last row.
static void index_down(void)
{
    text_info ti;
    gettextinfo(&ti);
    if (ti.cury >= win_rows(ti)) {
        scroll_up(ti);
        gotoxy(ti.curx, win_rows(ti));
    } else {
        gotoxy(ti.curx, ti.cury + 1);
    }
}

static void terminal_reset(void)
{
    window(1, 1, TERMCOLS, TERMROWS);
    attrflags = 0;
    textattr(term_attr[0]);
    clrscr();
}

// ---------------------------------------------------------------------------------------------
// Renditions (final m)
// ---------------------------------------------------------------------------------------------

static void rendition_start(void)
{
    // A line feed sets the plain attribute back; the flags then start again.
    text_info ti;
    gettextinfo(&ti);
    if (ti.attribute == term_attr[0])
        attrflags = 0;
}

static void rendition(int param)
{
    switch (param) {
    case 1: attrflags |= A_BOLD; break;
    case 4: attrflags |= A_UNDERLINE; break;
    case 5: attrflags |= A_BLINK; break;
    case 7: attrflags |= A_REVERSE; break;
    default: attrflags = 0; break;     // 0 and anything unknown: all off
    }
}

static void rendition_end(void) { textattr(term_attr[attrflags]); }

// ---------------------------------------------------------------------------------------------
// Sequence decoding
// ---------------------------------------------------------------------------------------------

// Parameters are 16-bit and wrap.
static const char *digits(const char *p, int16_t *value)
{
    while (*p >= '0' && *p <= '9') {
        *value = (int16_t)(*value * 10 + (*p - '0'));
        p++;
    }
    return p;
}

// ESC [ n ; p ; q : only renditions take a third parameter.
static int csi_three(int16_t n, int16_t p, const char *s)
{
    int16_t q = 0;
    s = digits(s, &q);
    if (!*s)
        return 1;
    if (*s == 'm') {                   // SGR with three parameters
        tlog("<text enhance (%d,%d,%d)>\n", n, p, q);
        rendition_start();
        rendition(n);
        rendition(p);
        rendition(q);
        rendition_end();
    }
    return 0;
}

// ESC [ n ; p
static int csi_two(int16_t n, const char *s)
{
    int16_t p = 0;
    s = digits(s, &p);
    if (!*s)
        return 1;
    text_info ti;
    gettextinfo(&ti);
    switch (*s) {
    case 'H':                          // CUP: cursor position (row n absolute, column p)
    case 'f':                          // HVP: the same
        tlog("<move (H) (%d,%d)>\n", n, p);
        if (n == 0 || p == 0)
            gotoxy(1, 1);
        else
            gotoxy(p, n - ti.wintop + 1);
        break;
    case 'r':                          // DECSTBM: scroll region rows n to p
        tlog("<scroll region (r) (%d,%d)>\n", n, p);
        window(1, n, ti.screenwidth, p);
        break;
    case 'y':                          // DECTST: confidence test
        tlog("<Confidence test>\n");
        terminal_reset();
        break;
    case 'm':                          // SGR with two parameters
        tlog("<text enhance (%d,%d)>\n", n, p);
        rendition_start();
        rendition(n);
        rendition(p);
        rendition_end();
        break;
    case ';':
        return csi_three(n, p, s + 1);
    default:
        break;
    }
    return 0;
}

static void device_status(int16_t n)
{
    if (n == 5) {                      // terminal OK
        sendstr("\033[0n");
    } else if (n == 6) {               // cursor position report
        char report[32];
        snprintf(report, sizeof report, "%c[%d;%dR", ESC, wherey(), wherex());
        sendstr(report);
    }
}

// ESC [ ...
static int csi(const char *s)
{
    int16_t n = 0;
    s = digits(s, &n);
    if (!*s)
        return 1;
    text_info ti;
    gettextinfo(&ti);
    int count = n > 1 ? n : 1;
    switch (*s) {
    case 'A': {                        // CUU: cursor up
        tlog("<cursor up (%d)>\n", n);
        int row = ti.cury - count;
        gotoxy(ti.curx, row < 1 ? 1 : row);
        break;
    }
    case 'B': {                        // CUD: cursor down
        tlog("<cursor down (%d)>\n", n);
        int row = ti.cury + count;
        gotoxy(ti.curx, row > win_rows(ti) ? win_rows(ti) : row);
        break;
    }
    case 'C': {                        // CUF: cursor forward
        tlog("<cursor right (%d)>\n", n);
        int col = ti.curx + count;
        gotoxy(col > ti.screenwidth ? win_cols(ti) : col, ti.cury);
        break;
    }
    case 'D': {                        // CUB: cursor back
        tlog("<cursor left (%d)>\n", n);
        int col = ti.curx - count;
        gotoxy(col < 1 ? 1 : col, ti.cury);
        break;
    }
    case 'H':                          // CUP without a second parameter: home
    case 'f':
        tlog("<home (H) (%d)>\n", n);
        gotoxy(1, 1);
        break;
    case 'J':                          // ED: erase in display
        tlog("<erase display (J) (%d)>\n", n);
        if (n == 0) {
            clreol();
            for (int row = ti.cury + 1; row <= win_rows(ti); row++) {
                gotoxy(1, row);
                clreol();
            }
            gotoxy(ti.curx, ti.cury);
        } else if (n == 2) {
            terminal_reset();
        }
        break;
    case 'K':                          // EL: erase in line
        tlog("<erase line (K) (%d)>\n", n);
        if (n == 0) {
            clreol();
        } else if (n == 2) {
            gotoxy(1, ti.cury);
            clreol();
        }
        break;
    case 'm':                          // SGR: select graphic rendition
        tlog("<text enhance (%d)>\n", n);
        rendition_start();
        rendition(n);
        rendition_end();
        break;
    case 'n':                          // DSR: device status report
        tlog("<DSR request (%d)>\n", n);
        device_status(n);
        break;
    case 'y':                          // DECTST: confidence test
        tlog("<Confidence test>\n");
        terminal_reset();
        break;
    case '?': {                        // DECSET/DECRST: private modes, ignored
        int16_t m = 0;
        s = digits(s + 1, &m);
        if (!*s)
            return 1;
        tlog("<mode change (?) (%d,%d)>\n", n, m);
        break;
    }
    case ';':
        return csi_two(n, s + 1);
    default:                           // anything else, < = > @ included: ignored
        break;
    }
    return 0;
}

int command_parse(char *seq)
{
    text_info ti;
    gettextinfo(&ti);
    switch (seq[0]) {
    case '7':                          // DECSC: save cursor
        saverow = ti.wintop + ti.cury - 1;
        savecol = ti.curx;
        tlog("<save cursor (%d,%d)>\n", saverow, savecol);
        break;
    case '8': {                        // DECRC: restore cursor, kept inside the window
        tlog("<resore cursor (%d,%d)>\n", saverow, savecol);
        int row = 1;
        if (saverow > ti.winbottom)
            row = win_rows(ti);
        else if (saverow >= ti.wintop)
            row = saverow - ti.wintop + 1;
        gotoxy(savecol, row);
        break;
    }
    case 'D':                          // IND: index
        tlog("<scroll forward>\n");
        index_down();
        break;
    case 'E':                          // NEL: next line
        tlog("<new line>\n");
        index_down();
        gotoxy(1, wherey());
        break;
    case 'M':                          // RI: reverse index
        tlog("<scroll back>\n");
        if (ti.cury <= 1) {
            gotoxy(1, 1);
            insline();
            gotoxy(ti.curx, 1);
        } else {
            gotoxy(ti.curx, ti.cury - 1);
        }
        break;
    case '=':                          // DECKPAM: keypad application mode, ignored
        tlog("<decoded =>\n");
        break;
    case '>':                          // DECKPNM: keypad numeric mode, ignored
        tlog("<decoded >>\n");
        break;
    case '(':                          // SCS G0, SCS G1, DEC line attributes: ignored
    case ')':
    case '#':
        if (!seq[1])
            return 1;
        tlog("<decoded ),(,or #>");
        break;
    case 'c':                          // RIS: reset
        terminal_reset();
        break;
    case '[':                          // CSI: control sequence
        return csi(seq + 1);
    default:
        break;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Byte interpretation
// ---------------------------------------------------------------------------------------------

static void plain_byte(char c)
{
    switch (c) {
    case HT:
        tab();
        break;
    case LF: {
        // The plain attribute comes back with every line; a scrolled-in last line is cleared.
        text_info ti;
        gettextinfo(&ti);
        bool last = ti.cury >= win_rows(ti);
        textattr(term_attr[0]);
        putch(LF);
        if (last)
            clreol();
        break;
    }
    case BS:
    case CR:
    case VT:
    case FF:
        putch(c);
        break;
    case BEL:
        bell();
        break;
    case ESC:
        inescape = 1;
        esclen = 0;
        escbuf[0] = '\0';
        break;
    default:
        if (c >= 0x20 && c <= 0x7E)
            putch(c);
        break;                         // other control characters and DEL: ignored
    }
}

// Control characters act at once inside a sequence; everything else is collected.
static void escape_byte(char c)
{
    switch (c) {
    case BEL:
        bell();
        return;
    case BS:
        if (wherex() > 1)
            gotoxy(wherex() - 1, wherey());
        return;
    case HT:
        tab();
        return;
    case LF:
    case VT:
    case FF:
        index_down();
        return;
    case CR:
        gotoxy(1, wherey());
        return;
    case CAN:
    case SUB:
        inescape = 0;
        return;
    case ESC:
        esclen = 0;
        escbuf[0] = '\0';
        return;
    default:
        break;
    }
    if ((unsigned char)c < 0x20)
        return;
    if (esclen >= ESCBUFSIZE - 1) {    // longer than any sequence we know: abandoned
        inescape = 0;
        return;
    }
    escbuf[esclen++] = c;
    escbuf[esclen] = '\0';
    inescape = command_parse(escbuf);
}

// ---------------------------------------------------------------------------------------------
// Draining the ring
// ---------------------------------------------------------------------------------------------

static void show_message(const char *msg)
{
    tlog(":%s:", msg);
    putch(LF);
    putch(CR);
    clreol();
    for (const char *p = msg; *p; p++) {
        char c = *p;
        if ((c >= 0x20 && c <= 0x7E) || (c >= BS && c <= CR)) {
            putch(c);
            if (c == LF) {
                putch(CR);
                clreol();
            }
        }
    }
    putch(LF);
    putch(CR);
    clreol();
}

// A key the user typed, shown as a telnet client shows it while the server does not echo:
// characters as they are, Enter as a new line, Backspace (or DEL) by rubbing the last
// character out; other control characters show nothing.
void term_echo(char c)
{
    if (c == CR) {
        plain_byte(CR);
        plain_byte(LF);
    } else if (c == BS || c == 0x7F) {
        if (wherex() > 1) {
            putch(BS);
            putch(' ');
            putch(BS);
        }
    } else if (c >= 0x20 && c <= 0x7E) {
        putch(c);
    }
}

void empty_com_buffer(const char *msg)
{
    watch_carrier();    // a call that ends in terminal mode is a lost line for client mode
    if (*msg)
        show_message(msg);
    // What the ring holds now, and no more: bytes go on arriving while it drains, and a server
    // that never stops sending must not keep the terminal loop from the keyboard.
    for (int n = ringbytes(); n > 0 && ringbytes() > 0; n--) {
        char c = (char)ringpeek();
        log_byte((unsigned char)c);
        login_heard(c);
        if (inescape)
            escape_byte(c);
        else
            plain_byte(c);
        ringconsume();
    }
}
