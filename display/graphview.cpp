// The graphics board: the board view drawn in pixels on the graphics page, beside the server
// text area it frames.
#include <cstdio>
#include "base/hooks.h"
#include "display/boardarea.h"
#include "display/graph.h"
#include "display/mouse.h"
#include "display/video.h"
#include "display/view.h"
#include "platform/graphics.h"

namespace {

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

// A clock in its band, up to the komi column.
void gclock(int row, int col, int t, int byo)
{
    if (col < 0)
        return;
    gblank(row, col, servecols - 6);
    char buf[BUFLEN];
    clocktext(buf, sizeof buf, t, byo, "");
    gput(row, col, buf, gra_color[5], CLOCKEND - col);
}

// The pointer is hidden while the page is drawn on.
class Drawing {
public:
    Drawing() { mouse_off(); }
    ~Drawing() { mouse_on(); }
    Drawing(const Drawing &) = delete;
    Drawing &operator=(const Drawing &) = delete;
};

// --- The view ------------------------------------------------------------------------------

void openarea(void) { clear_screen(0); }

void newscreen(void)
{
    clear_screen(0);
    serverframe();
}

void drawboard(int size, const struct text_info *)
{
    gboard(size);
    serverframe();
}

// Closing the graphics display rebuilds the text screen.
void closearea(void) { hooks.textscreen(); }

// Dame and territory show as empty points.
void drawpoint(int x, int y, unsigned char ch)
{
    Drawing d;
    if (ch == chars[1])
        drawgstone(gx(x), gy(y), gra_color[4]);
    else if (ch == chars[2])
        drawgstone(gx(x), gy(y), gra_color[3]);
    else if (ch == chars[0] || ch == chars[6] || ch == chars[3] || ch == chars[4] ||
             ch == chars[5])
        drawsquare(gx(x), gy(y), ch);
}

void drawtitles(const char *black, int blen, const char *white, int wlen)
{
    Drawing d;
    fillbar(TITLECOL * res_x, gra_boardwin.top * res_y, AREACOLS * res_x,
            (gra_boardwin.top + 2) * res_y, gra_color[0]);
    char buf[BUFLEN];
    snprintf(buf, sizeof buf, "Black: %.*s", blen, black);
    gput(0, TITLECOL, buf, gra_color[5], GRA_TITLEMAX);
    snprintf(buf, sizeof buf, "White: %.*s", wlen, white);
    gput(1, TITLECOL, buf, gra_color[5], GRA_TITLEMAX);
}

void drawnumber(const char *text)
{
    fillbar(0, res_y + 4, 3 * res_x, 2 * res_y + 4, gra_color[0]);
    gput(0, 0, text, gra_color[5]);
}

void drawhcap(const char *text, int n)
{
    fillbar(HCAPCOL * res_x + 1, gra_boardwin.top * res_y + 4, (HCAPCOL + 1) * res_x,
            (gra_boardwin.top + 1) * res_y + 3, gra_color[0]);
    if (n != 0)
        gput(0, HCAPCOL, text, gra_color[5]);
}

void drawkomi(const char *text)
{
    fillbar(KOMICOL * res_x, (gra_boardwin.top + 1) * res_y + 4,
            (KOMICOL + KOMIWIDTH) * res_x - 1, (gra_boardwin.top + 2) * res_y + 2,
            gra_color[0]);
    gput(1, KOMICOL, text, gra_color[5]);
}

void drawmove(const MoveMarks &m)
{
    Drawing d;
    if (m.btime != -1) {
        gclock(0, endb, m.btime, m.bbyo);
        gclock(1, endw, m.wtime, m.wbyo);
    }
    gblankmoveline();
    if (m.mover) {
        gput(m.color == 1 ? 1 : 0, ARROWCOL, "->", gra_color[5]);
        gput(MOVEROW, 0, m.line, gra_color[5]);
    }
    if (m.marks && dopiecemarkers)
        gput(m.y + 3, 2 * m.x + 4, "+", m.color == 1 ? gra_color[3] : gra_color[4]);
}

void drawclock(int color, int t, int byo)
{
    Drawing d;
    if (color == 1)
        gclock(0, endb, t, byo);
    else
        gclock(1, endw, t, byo);
}

void unmove(void)
{
    Drawing d;
    gblankmoveline();
    fillbar(ARROWCOL * res_x, gra_boardwin.top * res_y, (ARROWCOL + 2) * res_x,
            (gra_boardwin.top + 2) * res_y, gra_color[0]);
}

// The mark of the move shown goes: the "+" again in the stone's own colour, or with faces the
// stone again.
void unmark(int x, int y, int color)
{
    if (!dopiecemarkers)
        return;
    int stone = color == 1 ? gra_color[4] : color == 2 ? gra_color[3] : -1;
    Drawing d;
    if (faces == 0)
        gput(y + 3, 2 * x + 4, "+", stone >= 0 ? stone : getcolor());
    else if (stone >= 0)
        drawgstone(gx(x), gy(y), stone);
}

void drawcaptures(const char *text)
{
    Drawing d;
    gput(MOVEROW, PRISCOL, text, gra_color[5], GRA_PRISMAX);
}

void putcursor(int x, int y)
{
    if (gra_curs)
        putimage((2 * x + gra_boardwin.left + 4) * res_x + res_x / 2 - 3,
                 (gra_boardwin.top + y + 3) * res_y + res_y / 2 - 3, gra_curs, XOR_PUT);
}

}  // namespace

const BoardView graphview = {
    true,       openarea,   newscreen, drawboard, closearea,    drawpoint, drawtitles, drawnumber,
    drawhcap,   drawkomi,   drawmove,  drawclock, unmove,       unmark,    drawcaptures,
    putcursor,
};
