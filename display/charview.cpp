// The character board: the board view drawn in text mode with the console's characters and
// attributes, in the board window of the text screen.
#include <cstdio>
#include "base/mode.h"
#include "display/boardarea.h"
#include "display/graph.h"
#include "display/mouse.h"
#include "display/video.h"
#include "display/view.h"
#include "platform/conio.h"

namespace {

constexpr int ATTR_BOARD = 0x60;    // black on brown: the board surface, points and border
constexpr int ATTR_WHITE = 0x6F;    // bright white on brown: white stones
constexpr int ATTR_MONO = 0x07;     // everything on the board surface in monochrome
constexpr int TITLEBLANKS = 34;     // what boardtitle blanks of rows 0 and 1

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

// The board area, entered for one drawing and left as it was found. scrolls: whether the
// console may scroll meanwhile (not for a write to the area's last row).
class BoardArea {
public:
    explicit BoardArea(bool scrolls = true) : scrolls_(scrolls)
    {
        mouse_off();
        savecon(&ti_);
        setwin(txt_boardwin);
        wscroll_ = _wscroll;
        if (!scrolls_)
            _wscroll = 0;
    }
    ~BoardArea()
    {
        if (!scrolls_)
            _wscroll = wscroll_;
        restcon(&ti_);
        mouse_on();
    }
    BoardArea(const BoardArea &) = delete;
    BoardArea &operator=(const BoardArea &) = delete;

private:
    struct text_info ti_;
    int wscroll_;
    bool scrolls_;
};

// A clock at (row, col), all within the columns before the komi field.
void putclock(int row, int col, int t, int byo)
{
    if (col < 0)
        return;
    char buf[BUFLEN];
    clocktext(buf, sizeof buf, t, byo, "   ");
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

// --- The view ------------------------------------------------------------------------------

// A text board, chosen or fallen back to, gets the same set-up: without it the fallback board
// would stay brown when the yellow one is selected.
void openarea(void)
{
    textattr(ATTR_TEXT);
    if (bright_board)
        setpal(6, 6);
    clrscr();
}

void newscreen(void)
{
    window(1, 1, 80, 25);
    textattr(ATTR_TEXT);
    clrscr();
    if (prefix[0])
        showprefix(prefix);
    addchar(0, 0);
}

void drawboard(int size, const struct text_info *saved)
{
    setwin(txt_boardwin);
    char label[12];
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
    restcon(saved);
}

void closearea(void)
{
    window(1, 1, 80, 25);
    textattr(ATTR_TEXT);
    clrscr();
    setwin(full_screenwin);
}

void drawpoint(int x, int y, unsigned char ch)
{
    BoardArea area;
    if (monochrome)
        textattr(ATTR_MONO);
    else
        textattr(ch == chars[2] ? ATTR_WHITE : ATTR_BOARD);
    bputc(y + 3, 2 * x + 4, ch);
}

void drawtitles(const char *black, int blen, const char *white, int wlen)
{
    BoardArea area;
    textattr(ATTR_TEXT);
    char buf[BUFLEN];
    snprintf(buf, sizeof buf, "%*s", TITLEBLANKS, "");
    bput(0, TITLECOL, buf);
    bput(1, TITLECOL, buf);
    snprintf(buf, sizeof buf, "Black: %.*s", blen, black);
    bput(0, TITLECOL, buf);
    snprintf(buf, sizeof buf, "White: %.*s", wlen, white);
    bput(1, TITLECOL, buf);
}

// The game number is written with the pointer where it is.
void drawnumber(const char *text)
{
    struct text_info ti;
    savecon(&ti);
    setwin(txt_boardwin);
    textattr(ATTR_TEXT);
    bput(0, 0, text);
    restcon(&ti);
}

void drawhcap(const char *text, int)
{
    struct text_info ti;
    savecon(&ti);
    setwin(txt_boardwin);
    bput(0, HCAPCOL, text);
    restcon(&ti);
}

void drawkomi(const char *text)
{
    struct text_info ti;
    savecon(&ti);
    setwin(txt_boardwin);
    bput(1, KOMICOL, text);
    restcon(&ti);
}

void drawmove(const MoveMarks &m)
{
    BoardArea area(false);
    textattr(ATTR_TEXT);
    if (m.btime != -1) {
        putclock(0, endb, m.btime, m.bbyo);
        putclock(1, endw, m.wtime, m.wbyo);
    }
    blankmoveline();
    if (m.mover) {
        bput(m.color == 1 ? 1 : 0, ARROWCOL, "->");
        bput(MOVEROW, 0, m.line);
    }
    if (m.marks) {
        textattr(boardattr());
        if (dopiecemarkers) {
            bputc(m.y + 3, 2 * m.x + 3, '>');
            bputc(m.y + 3, 2 * m.x + 5, '<');
        }
        if (doedgemarkers) {
            bputc(m.y + 3, 3, '>');
            bputc(m.y + 3, 2 * boardsize + 3, '<');
            textattr(ATTR_TEXT);
            bputc(2, 2 * m.x + 4, '!');
            bputc(boardsize + 3, 2 * m.x + 4, '!');
        }
    }
}

void drawclock(int color, int t, int byo)
{
    BoardArea area(false);
    textattr(ATTR_TEXT);
    if (color == 1)
        putclock(0, endb, t, byo);
    else
        putclock(1, endw, t, byo);
}

void unmove(void)
{
    BoardArea area(false);
    textattr(ATTR_TEXT);
    blankmoveline();
    bput(0, ARROWCOL, "  ");
    bput(1, ARROWCOL, "  ");
}

void unmark(int x, int y, int)
{
    BoardArea area;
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
}

// Clipped at the edge of the board area: the line is the area's bottom row.
void drawcaptures(const char *text)
{
    BoardArea area(false);
    textattr(ATTR_TEXT);
    bput(MOVEROW, PRISCOL, text, AREACOLS - PRISCOL);
}

void putcursor(int x, int y) { move(y + 3, 2 * x + 4); }

}  // namespace

const BoardView charview = {
    true,       openarea,   newscreen, drawboard, closearea,    drawpoint, drawtitles, drawnumber,
    drawhcap,   drawkomi,   drawmove,  drawclock, unmove,       unmark,    drawcaptures,
    putcursor,
};
