// ASCII board view: the character board and its annotations (game number, titles, clocks,
// turn arrow, komi, handicap, last move, captures and the marks of the last move).
#include <cmath>
#include <cstdio>
#include <cstring>
#include "control/mode.h"
#include "board/movecode.h"
#include "control/zavik.h"
#include "display/graph.h"
#include "display/mouse.h"
#include "display/statline.h"
#include "display/video.h"
#include "platform/conio.h"

int boardsize = -1;
const char xAxisChars[20] = "ABCDEFGHJKLMNOPQRST";
unsigned char chars[8] = {0xF9, 0x02, 0x01, 0x3F, 0xB2, 0xB0, 0x2B, 0x00};
const char *who[2] = {"Black", "White"};
int endb = -1, endw = -1;
int asciiinit = 0, reinit = 0;
int dopiecemarkers = 1, doedgemarkers = 1;
unsigned clockpaints = 0;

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

// Writes s at (row, col) of the board area, at most width characters of it.
void bput(int row, int col, const char *s, int width = AREACOLS)
{
    if (width > AREACOLS - col)
        width = AREACOLS - col;   // nothing wraps past the edge of the board area
    if (col < 0 || width <= 0)
        return;
    char buf[BUFLEN + 1];
    snprintf(buf, sizeof buf, "%.*s", width < BUFLEN ? width : BUFLEN, s);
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

// A clock at (row, col): "m:ss", the byo-yomi stones unless -1, and blanks that erase a
// longer clock, all within the columns before the komi field.
void putclock(int row, int col, int t, int byo)
{
    if (col < 0)
        return;
    if (t < 0)
        t = 0;
    char buf[BUFLEN];
    if (byo != -1)
        snprintf(buf, sizeof buf, "%d:%02d %d   ", t / 60, t % 60, byo);
    else
        snprintf(buf, sizeof buf, "%d:%02d   ", t / 60, t % 60);
    bput(row, col, buf, CLOCKEND - col);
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
        // graphics: clear_screen(0)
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
            // graphics: clear_screen(0) and the frame of the server text area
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
        // graphics: board surface, labels, grid lines, star dots and the server text frame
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
    mouse_off();   // and it stays hidden
    if (d_mode == 1) {
        window(1, 1, 80, 25);
        textattr(ATTR_TEXT);
        clrscr();
        setwin(full_screenwin);
    } else if (d_mode == 2) {
        set_amode();   // closes the graphics display and rebuilds the text screen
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
        // graphics: drawsquare for empty, star, dame and territory; drawgstone for stones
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
        // graphics: fill the title band with gra_color[0], outtext both lines in gra_color[5]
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
        // graphics: fill the field with gra_color[0], outtext buf in gra_color[5]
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
        // graphics: fill the field with gra_color[0], outtext buf unless n is 0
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
        // graphics: fill the field with gra_color[0], outtext buf in gra_color[5]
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
        // graphics: clocks, last-move band, arrow, line and the "+" on the stone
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
        // graphics: the clock's band filled with gra_color[0], the clock in gra_color[5]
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
        // graphics: fill the last-move band and the arrow cells with gra_color[0]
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
    } else if (d_mode == 2) {
        // graphics: draw the "+" again in the stone's colour, or the stone image with faces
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
        // graphics: outtext buf in gra_color[5]
    }
}

void setcursor(int x, int y)
{
    if (d_mode == 1)
        move(y + 3, 2 * x + 4);
    else if (d_mode == 2) {
        // graphics: putimage of gra_curs by exclusive-or, centred on the intersection
    }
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
