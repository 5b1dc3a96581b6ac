// ASCII board view: the character board and its annotations (game number, titles, clocks,
// turn arrow, komi, handicap, last move, captures and the marks of the last move).
#include <cmath>
#include <cstdio>
#include <cstring>
#include "base/mode.h"
#include "base/movecode.h"
#include "base/hooks.h"
#include "display/graph.h"
#include "display/mouse.h"
#include "display/statline.h"
#include "display/video.h"
#include "platform/conio.h"
#include "platform/graphics.h"

int boardsize = -1;
const char xAxisChars[20] = "ABCDEFGHJKLMNOPQRST";
unsigned char chars[8] = {0xF9, 0x02, 0x01, 0x3F, 0xB2, 0xB0, 0x2B, 0x00};
const char *who[2] = {"Black", "White"};
int endb = -1, endw = -1;
int asciiinit = 0, reinit = 0;
int dopiecemarkers = 1, doedgemarkers = 1;
unsigned clockpaints = 0;
static int markedcolour = 0;   // the colour of the move whose marks highlight drew last

namespace {

constexpr int ATTR_BOARD = 0x60;    // black on brown: the board surface, points and border
constexpr int ATTR_WHITE = 0x6F;    // bright white on brown: white stones
constexpr int ATTR_MONO = 0x07;     // everything on the board surface in monochrome
constexpr int MAXSIZE = 19;         // the largest board the screen has room for
constexpr int AREACOLS = 44;        // width of the board area (txt_boardwin)
constexpr int MOVEROW = 23;         // last-move line and captures
constexpr int PRISCOL = 20;         // column of the capture counts
constexpr int TITLECOL = 6;         // "Black: " and "White: " start here
constexpr int TITLEBLANKS = 34;     // what boardtitle blanks of rows 0 and 1
constexpr int TITLEMAX = 22;        // "Black: " and 22 characters: the 29 of the graphics line
constexpr int CLOCKEND = 40;        // clocks stop before the komi column
constexpr int KOMICOL = 40, KOMIWIDTH = 3;
constexpr int HCAPCOL = 42;
constexpr int ARROWCOL = 4;
constexpr int BUFLEN = 80;          // formatting buffer of one board-area line

int boardattr(void) { return monochrome ? ATTR_MONO : ATTR_BOARD; }

// --- Graphics: pixels of the board area --------------------------------------------------
constexpr int GRA_TITLEMAX = 29;    // characters of a title line
constexpr int GRA_PRISMAX = 25;     // characters of the capture counts

// The centre of intersection (x, y).
int gx(int x) { return (2 * x + 3) * res_x + (3 * res_x) / 2; }
int gy(int y) { return (gra_boardwin.top + y + 2) * res_y + (3 * res_y) / 2; }

// Writes at most width characters of s at board-area cell (row, col) in colour.
void gput(int row, int col, const char *s, int colour, int width = AREACOLS)
{
    char buf[BUFLEN + 1];
    snprintf(buf, sizeof buf, "%.*s", width < BUFLEN ? (width > 0 ? width : 0) : BUFLEN, s);
    move(row, col);
    gtext(buf, colour);
}

// The band of board-area row `row` from column c1 up to column c2, in the background.
void gblank(int row, int c1, int c2)
{
    fillbar(c1 * res_x, (gra_boardwin.top + row) * res_y + 4, c2 * res_x,
            (gra_boardwin.top + row + 1) * res_y + 3, gra_color[0]);
}

// The last-move line.
void gblankmoveline(void)
{
    fillbar(0, (gra_boardwin.top + MOVEROW) * res_y, (servecols - 3) * res_x + 4,
            (gra_boardwin.top + MOVEROW + 1) * res_y, gra_color[0]);
}

// The frame of the server text area and the line above the command line.
void serverframe(void)
{
    const int left = 46 * res_x - 4, right = 79 * res_x + 4;
    setcolor(gra_color[7]);
    setlinestyle(SOLID_LINE, 0xFFFF, NORM_WIDTH);
    rectangle(left, gra_serverwin.top * text_res_y + 6, right,
              (gra_serverwin.top + text_rows + 4) * text_res_y + 6);
    int y = (gra_serverwin.top + text_rows + 3) * text_res_y - 2;
    line(left, y, right, y);
}

// The dots of the star points when the board is first drawn: lines a and size - a - 1, and
// the centre of odd boards from 13 up.
void gstardots(int size)
{
    int lines[3], n = 0;
    int a = size >= 10 ? 3 : size >= 7 ? 2 : -1;
    if (a >= 0) {
        lines[n++] = a;
        lines[n++] = size - a - 1;
    }
    if (size >= 13 && size % 2 == 1)
        lines[n++] = (size - 1) / 2;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            fillbar(gx(lines[i]) - 1, gy(lines[j]) - 1, gx(lines[i]) + 1, gy(lines[j]) + 1,
                    gra_color[4]);
}

// The empty board: surface, labels, grid and star dots.
void gboard(int size)
{
    const int R = res_x, S = res_y, top = gra_boardwin.top;
    boardbar(3 * R + R / 2, (top + 3) * S, (2 * size + gra_boardwin.left + 3) * R + R / 2,
             (top + size + 3) * S);
    char label[8];
    char letter[2] = {0, 0};
    for (int i = size - 1; i >= 0; i--) {
        snprintf(label, sizeof label, "%2d", size - i);
        gput(i + top + 2, 1, label, gra_color[5]);
        gput(i + top + 2, 2 * size + 4, label, gra_color[5]);
        letter[0] = xAxisChars[i];
        gput(top + 1, 2 * i + 4, letter, gra_color[5]);
        gput(size + top + 2, 2 * i + 4, letter, gra_color[5]);
    }
    setcolor(gra_color[5]);
    setlinestyle(SOLID_LINE, 0xFFFF, NORM_WIDTH);
    for (int i = 0; i < size; i++) {
        line(gx(i), gy(0), gx(i), gy(size - 1));
        line(gx(0), gy(i), gx(size - 1), gy(i));
    }
    gstardots(size);
}

// Writes s at (row, col) of the board area, at most width characters of it.
void bput(int row, int col, const char *s, int width = AREACOLS)
{
    if (width > AREACOLS - col)
        width = AREACOLS - col;   // nothing wraps past the edge of the board area
    if (col < 0 || width <= 0)
        return;
    char buf[BUFLEN + 1];
    snprintf(buf, sizeof buf, "%.*s", width < BUFLEN ? width : BUFLEN, s);
    // Names come from the server: what the console would act on (the bell, a backspace, a line
    // end) is shown as "?" instead.
    for (char *p = buf; *p; p++)
        if (*p == '\a' || *p == '\b' || *p == '\n' || *p == '\r')
            *p = '?';
    move(row, col);
    cputs(buf);
}

void bputc(int row, int col, int ch)
{
    move(row, col);
    putch(ch);
}

// Enters the board area in text mode; the caller restores the saved state.
void enterboard(struct text_info *ti)
{
    savecon(ti);
    setwin(txt_boardwin);
}

bool onboard(int x, int y)
{
    return boardsize > 0 && boardsize <= MAXSIZE && x >= 0 && x < boardsize && y >= 0 &&
           y < boardsize;
}

// The column letter of x, skipping I like xAxisChars.
char columnletter(int x)
{
    char c = (char)('A' + x);
    return c >= 'I' ? (char)(c + 1) : c;
}

bool starline(int k, int s)
{
    if ((s == 19 && k == 9) || (s == 13 && k == 6) || (s == 9 && k == 4))
        return true;
    if (s >= 10 && (k == 3 || k == s - 4))
        return true;
    return s >= 7 && s <= 9 && (k == 2 || k == s - 3);
}

// A clock: "m:ss" and the byo-yomi stones unless -1; a negative time shows as 0:00. after is
// appended (the text board's blanks that erase a longer clock).
void clocktext(char *buf, size_t len, int t, int byo, const char *after)
{
    if (t < 0)
        t = 0;
    if (byo != -1)
        snprintf(buf, len, "%d:%02d %d%s", t / 60, t % 60, byo, after);
    else
        snprintf(buf, len, "%d:%02d%s", t / 60, t % 60, after);
}

// A clock at (row, col), all within the columns before the komi field.
void putclock(int row, int col, int t, int byo)
{
    if (col < 0)
        return;
    char buf[BUFLEN];
    clocktext(buf, sizeof buf, t, byo, "   ");
    bput(row, col, buf, CLOCKEND - col);
}

// Graphics: a clock in its band, up to the komi column.
void gclock(int row, int col, int t, int byo)
{
    if (col < 0)
        return;
    gblank(row, col, servecols - 6);
    char buf[BUFLEN];
    clocktext(buf, sizeof buf, t, byo, "");
    gput(row, col, buf, gra_color[5], CLOCKEND - col);
}

// Blanks the last-move line up to the right edge of the board area.
void blankmoveline(void)
{
    int n = servecols - 1;
    if (n > AREACOLS)
        n = AREACOLS;
    move(MOVEROW, 0);
    for (int i = 0; i < n; i++)
        putch(' ');
}

}  // namespace

// --- Putting the board area up and down ----------------------------------------------------

void initAscii(int)
{
    if (asciiinit)
        return;
    asciiinit = 1;
    if (d_mode == 1) {
        if (board_disp_mode != 1)
            init_graphic();   // d_mode 2, or 1 again when there is no graphics display
        // A text board, chosen or fallen back to, gets the same set-up: without it the
        // fallback board would stay brown when the yellow one is selected.
        if (d_mode == 1) {
            textattr(ATTR_TEXT);
            if (bright_board)
                setpal(6, 6);
            clrscr();
        }
    } else if (d_mode == 2) {
        clear_screen(0);
    }
    init_mouse();
    mouse_on();
}

void initBoardAscii(int size)
{
    // Sizes the screen cannot hold never reach it (the board model refuses them first).
    if (size < 1 || size > MAXSIZE)
        return;
    mouse_off();
    struct text_info ti;
    savecon(&ti);
    if (!reinit) {
        if (d_mode == 1) {
            window(1, 1, 80, 25);
            textattr(ATTR_TEXT);
            clrscr();
            if (prefix[0])
                showprefix(prefix);
            addchar(0, 0);
        } else if (d_mode == 2) {
            clear_screen(0);
            serverframe();
        }
    }
    boardsize = size;
    servecols = 46;
    if (d_mode == 1) {
        setwin(txt_boardwin);
        char label[8];
        for (int i = size - 1; i >= 0; i--) {
            snprintf(label, sizeof label, "%2d", size - i);
            textattr(ATTR_TEXT);
            bput(3 + i, 1, label);
            textattr(boardattr());
            bputc(3 + i, 3, chars[7]);
            bputc(3 + i, 2 * size + 3, chars[7]);
            textattr(ATTR_TEXT);
            bput(3 + i, 2 * size + 4, label);
            bputc(2, 2 * i + 4, xAxisChars[i]);
            bputc(2, 2 * i + 3, ' ');
            bputc(size + 3, 2 * i + 3, ' ');
            bputc(size + 3, 2 * i + 4, xAxisChars[i]);
            for (int j = size - 1; j >= 0; j--) {
                drawStone(i, j, 0);
                if (i != size - 1) {
                    textattr(boardattr());
                    bputc(3 + j, 2 * i + 5, ' ');
                }
            }
        }
        restcon(&ti);
    } else if (d_mode == 2) {
        gboard(size);
        serverframe();
    }
    mouse_on();
}

void reinitboardascii(void)
{
    reinit = 1;
    initBoardAscii(boardsize);
    reinit = 0;
}

void endAscii(void)
{
    asciiinit = 0;
    boardsize = -1;
    servecols = 1;
    boardnotice_drop();
    mouse_off();   // and it stays hidden
    if (d_mode == 1) {
        window(1, 1, 80, 25);
        textattr(ATTR_TEXT);
        clrscr();
        setwin(full_screenwin);
    } else if (d_mode == 2) {
        hooks.textscreen();   // closes the graphics display and rebuilds the text screen
    }
    show_stat(0);
    if (prefix[0])
        showprefix(prefix);
    addcharline(1, '_');
}

// --- Points of the board -------------------------------------------------------------------

unsigned char boardPiece(int x, int y, int size)
{
    return (starline(x, size) && starline(y, size)) ? chars[6] : chars[0];
}

void drawStone(int x, int y, int code)
{
    if (code < 0 || code > 5)
        return;
    unsigned char ch = code == 0 ? boardPiece(x, y, boardsize) : chars[code];
    drawPiece(x, y, ch);
}

void drawOneStone(int x, int y, int code) { drawStone(x, y, code); }

void drawPiece(int x, int y, unsigned char ch)
{
    if (x < 0 || x >= MAXSIZE || y < 0 || y >= MAXSIZE)
        return;
    if (d_mode == 1) {
        mouse_off();
        struct text_info ti;
        enterboard(&ti);
        if (monochrome)
            textattr(ATTR_MONO);
        else
            textattr(ch == chars[2] ? ATTR_WHITE : ATTR_BOARD);
        bputc(y + 3, 2 * x + 4, ch);
        restcon(&ti);
        mouse_on();
    } else if (d_mode == 2) {
        // Dame and territory show as empty points.
        mouse_off();
        if (ch == chars[1])
            drawgstone(gx(x), gy(y), gra_color[4]);
        else if (ch == chars[2])
            drawgstone(gx(x), gy(y), gra_color[3]);
        else if (ch == chars[0] || ch == chars[6] || ch == chars[3] || ch == chars[4] ||
                 ch == chars[5])
            drawsquare(gx(x), gy(y), ch);
        mouse_on();
    }
}

// --- Annotations ---------------------------------------------------------------------------

void boardtitle(const char *black, const char *white)
{
    // A title longer than TITLEMAX is clipped, so that the clock after it stays in its field.
    int blen = (int)strnlen(black, TITLEMAX);
    int wlen = (int)strnlen(white, TITLEMAX);
    if (d_mode == 1) {
        mouse_off();
        struct text_info ti;
        enterboard(&ti);
        textattr(ATTR_TEXT);
        char buf[BUFLEN];
        snprintf(buf, sizeof buf, "%*s", TITLEBLANKS, "");
        bput(0, TITLECOL, buf);
        bput(1, TITLECOL, buf);
        snprintf(buf, sizeof buf, "Black: %.*s", blen, black);
        bput(0, TITLECOL, buf);
        snprintf(buf, sizeof buf, "White: %.*s", wlen, white);
        bput(1, TITLECOL, buf);
        restcon(&ti);
        mouse_on();
    } else if (d_mode == 2) {
        mouse_off();
        fillbar(TITLECOL * res_x, gra_boardwin.top * res_y, AREACOLS * res_x,
                (gra_boardwin.top + 2) * res_y, gra_color[0]);
        char buf[BUFLEN];
        snprintf(buf, sizeof buf, "Black: %.*s", blen, black);
        gput(0, TITLECOL, buf, gra_color[5], GRA_TITLEMAX);
        snprintf(buf, sizeof buf, "White: %.*s", wlen, white);
        gput(1, TITLECOL, buf, gra_color[5], GRA_TITLEMAX);
        mouse_on();
    }
    endb = blen + 14;
    endw = wlen + 14;
}

void displaygamenumber(int n)
{
    char buf[16];
    if (n >= 0)
        snprintf(buf, sizeof buf, "%3d", n);
    else
        snprintf(buf, sizeof buf, "%s", n == -1 ? "-- " : "sta");
    if (d_mode == 1) {
        struct text_info ti;
        enterboard(&ti);
        textattr(ATTR_TEXT);
        bput(0, 0, buf);
        restcon(&ti);
    } else if (d_mode == 2) {
        fillbar(0, res_y + 4, 3 * res_x, 2 * res_y + 4, gra_color[0]);
        gput(0, 0, buf, gra_color[5]);
    }
}

void showhcap(int n)
{
    if (!asciiinit)
        return;
    // One column: a handicap of more than 9 stones shows as "*".
    char buf[4] = " ";
    if (n >= 1 && n <= 9)
        buf[0] = (char)('0' + n);
    else if (n != 0)
        buf[0] = '*';
    if (d_mode == 1) {
        struct text_info ti;
        enterboard(&ti);
        bput(0, HCAPCOL, buf);
        restcon(&ti);
    } else if (d_mode == 2) {
        fillbar(HCAPCOL * res_x + 1, gra_boardwin.top * res_y + 4, (HCAPCOL + 1) * res_x,
                (gra_boardwin.top + 1) * res_y + 3, gra_color[0]);
        if (n != 0)
            gput(0, HCAPCOL, buf, gra_color[5]);
    }
}

void showkomi(float komi)
{
    if (!asciiinit)
        return;
    // Three columns: a longer value keeps its first three characters when its whole part
    // fits ("-5." for -5.5, "10." for 10.5), otherwise shows "***".
    char buf[64];
    snprintf(buf, sizeof buf, "%1.1f", (double)komi);
    if (strlen(buf) > KOMIWIDTH) {
        const char *dot = strchr(buf, '.');
        if (!dot || dot - buf > KOMIWIDTH)
            snprintf(buf, sizeof buf, "***");
        buf[KOMIWIDTH] = '\0';
    }
    if (d_mode == 1) {
        struct text_info ti;
        enterboard(&ti);
        bput(1, KOMICOL, buf);
        restcon(&ti);
    } else if (d_mode == 2) {
        fillbar(KOMICOL * res_x, (gra_boardwin.top + 1) * res_y + 4,
                (KOMICOL + KOMIWIDTH) * res_x - 1, (gra_boardwin.top + 2) * res_y + 2,
                gra_color[0]);
        gput(1, KOMICOL, buf, gra_color[5]);
    }
}

void highlight(int x, int y, int number, int color, int btime, int bbyo, int wtime, int wbyo)
{
    bool mover = color == 1 || color == 2;
    char line[BUFLEN] = "";
    if (mover && x == PASSMOVE)
        snprintf(line, sizeof line, "%s #%d Pass", who[color - 1], number);
    else if (mover && x < HANDICAPMOVE && number != 0)
        snprintf(line, sizeof line, "%s #%d at %c%d", who[color - 1], number, columnletter(x),
                 boardsize - y);
    bool marks = mover && x < HANDICAPMOVE && x != PASSMOVE && number != 0 && onboard(x, y);
    if (marks)
        markedcolour = color;
    if (btime != -1 && d_mode != 0)
        clockpaints++;   // the running clock is drawn again over these figures
    if (d_mode == 1) {
        mouse_off();
        struct text_info ti;
        enterboard(&ti);
        int wscroll = _wscroll;
        _wscroll = 0;
        textattr(ATTR_TEXT);
        if (btime != -1) {
            putclock(0, endb, btime, bbyo);
            putclock(1, endw, wtime, wbyo);
        }
        blankmoveline();
        if (mover) {
            bput(color == 1 ? 1 : 0, ARROWCOL, "->");
            bput(MOVEROW, 0, line);
        }
        if (marks) {
            textattr(boardattr());
            if (dopiecemarkers) {
                bputc(y + 3, 2 * x + 3, '>');
                bputc(y + 3, 2 * x + 5, '<');
            }
            if (doedgemarkers) {
                bputc(y + 3, 3, '>');
                bputc(y + 3, 2 * boardsize + 3, '<');
                textattr(ATTR_TEXT);
                bputc(2, 2 * x + 4, '!');
                bputc(boardsize + 3, 2 * x + 4, '!');
            }
        }
        _wscroll = wscroll;
        restcon(&ti);
        mouse_on();
    } else if (d_mode == 2) {
        mouse_off();
        if (btime != -1) {
            gclock(0, endb, btime, bbyo);
            gclock(1, endw, wtime, wbyo);
        }
        gblankmoveline();
        if (mover) {
            gput(color == 1 ? 1 : 0, ARROWCOL, "->", gra_color[5]);
            gput(MOVEROW, 0, line, gra_color[5]);
        }
        if (marks && dopiecemarkers)
            gput(y + 3, 2 * x + 4, "+", color == 1 ? gra_color[3] : gra_color[4]);
        mouse_on();
    }
}

void showclock(int color, int t, int byo)
{
    if (!asciiinit || pager_showing() || (color != 1 && color != 2))
        return;
    if (d_mode == 1) {
        mouse_off();
        struct text_info ti;
        enterboard(&ti);
        int wscroll = _wscroll;
        _wscroll = 0;
        textattr(ATTR_TEXT);
        if (color == 1)
            putclock(0, endb, t, byo);
        else
            putclock(1, endw, t, byo);
        _wscroll = wscroll;
        restcon(&ti);
        mouse_on();
    } else if (d_mode == 2) {
        mouse_off();
        if (color == 1)
            gclock(0, endb, t, byo);
        else
            gclock(1, endw, t, byo);
        mouse_on();
    }
}

void unhighlight(int x, int y)
{
    if (d_mode == 1) {
        mouse_off();
        struct text_info ti;
        enterboard(&ti);
        int wscroll = _wscroll;
        _wscroll = 0;
        textattr(ATTR_TEXT);
        blankmoveline();
        bput(0, ARROWCOL, "  ");
        bput(1, ARROWCOL, "  ");
        _wscroll = wscroll;
        restcon(&ti);
        mouse_on();
    } else if (d_mode == 2) {
        mouse_off();
        gblankmoveline();
        fillbar(ARROWCOL * res_x, gra_boardwin.top * res_y, (ARROWCOL + 2) * res_x,
                (gra_boardwin.top + 2) * res_y, gra_color[0]);
        mouse_on();
    }
    if (asciiinit && x != -1 && y != -1)
        unmarkascii(x, y);
}

void unmarkascii(int x, int y)
{
    if (!asciiinit || !onboard(x, y))
        return;
    if (d_mode == 1) {
        mouse_off();
        struct text_info ti;
        enterboard(&ti);
        textattr(boardattr());
        if (dopiecemarkers) {
            bputc(y + 3, 2 * x + 3, ' ');
            bputc(y + 3, 2 * x + 5, ' ');
        }
        if (doedgemarkers) {
            bputc(y + 3, 3, chars[7]);
            bputc(y + 3, 2 * boardsize + 3, chars[7]);
            textattr(ATTR_TEXT);
            bputc(2, 2 * x + 4, xAxisChars[x]);
            bputc(boardsize + 3, 2 * x + 4, xAxisChars[x]);
        }
        restcon(&ti);
        mouse_on();
    } else if (d_mode == 2 && dopiecemarkers) {
        // The mark of the move shown goes: the "+" again in the stone's own colour, or with
        // faces the stone again.
        int c = markedcolour;
        int stone = c == 1 ? gra_color[4] : c == 2 ? gra_color[3] : -1;
        mouse_off();
        if (faces == 0)
            gput(y + 3, 2 * x + 4, "+", stone >= 0 ? stone : getcolor());
        else if (stone >= 0)
            drawgstone(gx(x), gy(y), stone);
        mouse_on();
    }
}

void drawpris(const int16_t counts[2])
{
    char buf[BUFLEN];
    snprintf(buf, sizeof buf, "Captured %c: %d  %c: %d  ", chars[1], counts[0], chars[2],
             counts[1]);
    if (d_mode == 1) {
        mouse_off();
        struct text_info ti;
        enterboard(&ti);
        int wscroll = _wscroll;
        _wscroll = 0;
        textattr(ATTR_TEXT);
        // Clipped at the edge of the board area: the line is the area's bottom row.
        bput(MOVEROW, PRISCOL, buf, AREACOLS - PRISCOL);
        _wscroll = wscroll;
        restcon(&ti);
        mouse_on();
    } else if (d_mode == 2) {
        mouse_off();
        gput(MOVEROW, PRISCOL, buf, gra_color[5], GRA_PRISMAX);
        mouse_on();
    }
}

void setcursor(int x, int y)
{
    if (d_mode == 1)
        move(y + 3, 2 * x + 4);
    else if (d_mode == 2 && gra_curs)
        putimage((2 * x + gra_boardwin.left + 4) * res_x + res_x / 2 - 3,
                 (gra_boardwin.top + y + 3) * res_y + res_y / 2 - 3, gra_curs, XOR_PUT);
}

// --- Settings ------------------------------------------------------------------------------

void setborder(int c) { chars[7] = (unsigned char)c; }
void setedgemark(int v) { doedgemarkers = v; }
void setpiecemark(int v) { dopiecemarkers = v; }

// The first characters of the board's character set; an empty string changes nothing.
void setchars(const char *s)
{
    size_t n = strnlen(s, sizeof chars);
    memcpy(chars, s, n);
}
