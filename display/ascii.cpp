// The board display's entry points: the character board and the graphics board share them.
// Each does what every board does (the texts of the annotations, the bounds, the state the
// views read) and hands the drawing to the board view of the display mode (view.h).
#include <cmath>
#include <cstdio>
#include <cstring>
#include "base/mode.h"
#include "base/movecode.h"
#include "display/boardarea.h"
#include "display/graph.h"
#include "display/mouse.h"
#include "display/statline.h"
#include "display/video.h"
#include "display/view.h"
#include "platform/conio.h"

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

constexpr int TITLEMAX = 22;        // "Black: " and 22 characters: the 29 of the graphics line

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

}  // namespace

void clocktext(char *buf, size_t len, int t, int byo, const char *after)
{
    if (t < 0)
        t = 0;
    if (byo != -1)
        snprintf(buf, len, "%d:%02d %d%s", t / 60, t % 60, byo, after);
    else
        snprintf(buf, len, "%d:%02d%s", t / 60, t % 60, after);
}

// --- Putting the board area up and down ----------------------------------------------------

void initAscii(int)
{
    if (asciiinit)
        return;
    asciiinit = 1;
    // The graphics board when it is chosen: d_mode 2, the screen its own; or 1 again when
    // there is no graphics display, and the text board opens instead.
    bool opened = false;
    if (d_mode == 1 && board_disp_mode != 1) {
        init_graphic();
        opened = d_mode == 2;
    }
    if (!opened)
        boardview().open();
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
    if (!reinit)
        boardview().screen();
    boardsize = size;
    servecols = 46;
    boardview().board(size, &ti);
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
    boardview().close();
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

void drawPiece(int x, int y, unsigned char ch)
{
    if (x < 0 || x >= MAXSIZE || y < 0 || y >= MAXSIZE)
        return;
    boardview().point(x, y, ch);
}

// --- Annotations ---------------------------------------------------------------------------

void boardtitle(const char *black, const char *white)
{
    // A title longer than TITLEMAX is clipped, so that the clock after it stays in its field.
    int blen = (int)strnlen(black, TITLEMAX);
    int wlen = (int)strnlen(white, TITLEMAX);
    boardview().titles(black, blen, white, wlen);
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
    boardview().gamenumber(buf);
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
    boardview().handicap(buf, n);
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
    boardview().komi(buf);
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
    const BoardView &view = boardview();
    if (btime != -1 && view.draws)
        clockpaints++;   // the running clock is drawn again over these figures
    view.move(MoveMarks{x, y, color, mover, marks, line, btime, bbyo, wtime, wbyo});
}

void showclock(int color, int t, int byo)
{
    if (!asciiinit || pager_showing() || (color != 1 && color != 2))
        return;
    boardview().clock(color, t, byo);
}

void unhighlight(int x, int y)
{
    boardview().unmove();
    if (asciiinit && x != -1 && y != -1)
        unmarkascii(x, y);
}

void unmarkascii(int x, int y)
{
    if (!asciiinit || !onboard(x, y))
        return;
    boardview().unmark(x, y, markedcolour);
}

void drawpris(const int16_t counts[2])
{
    char buf[BUFLEN];
    snprintf(buf, sizeof buf, "Captured %c: %d  %c: %d  ", chars[1], counts[0], chars[2],
             counts[1]);
    boardview().captures(buf);
}

void setcursor(int x, int y) { boardview().cursor(x, y); }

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
