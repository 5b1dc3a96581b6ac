// Board window mode: the board cursor, move commands, mouse moves, and the text display of
// client mode.
//
// While a board is up, Esc moves the focus between the board window and the server window.
// In the board window the keys move a cursor over the board (wrapping at the edges) and choose
// the point under it; a chosen point, or a click on the board, becomes the server's move
// command while the user plays the displayed game.
#include <cstdio>
#include <cstring>
#include "board/board.h"
#include "control/zavik.h"
#include "display/graph.h"
#include "display/mouse.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/gameclock.h"
#include "games/stgmsort.h"
#include "serial/serial.h"

int firstswitch = 1;

namespace {

constexpr int CMDSIZE = 16;          // "T19" and the longest line terminator
constexpr int NOTICESIZE = 40;       // "Sending move (T19)\n"
constexpr int BOARD_PALREG = 6;      // the palette register of the board's colour

// The server names column c by a letter from A to T without I, row r by its line number
// counted from the bottom.
char columnname(int c) { return (char)('A' + c + (c >= 8 ? 1 : 0)); }

void sendmove(int c, int r)
{
    char letter = columnname(c);
    int number = boardsize - r;
    char text[NOTICESIZE];
    snprintf(text, sizeof text, "Sending move (%c%d)\n", letter, number);
    putstr(text, txt_cols[1]);
    char cmd[CMDSIZE];
    snprintf(cmd, sizeof cmd, "%c%d%s", letter, number, line_end);
    sendstr(cmd);
    clock_mymove();
}

// --- Keys of the board window ------------------------------------------------------------

enum BoardAction { BA_MOVE, BA_CHOOSE, BA_BACK1, BA_FORWARD1, BA_BACK10, BA_FORWARD10,
                   BA_START, BA_END, BA_UNMARK };

struct BoardKey {
    char key;
    BoardAction action;
    int dx, dy;          // BA_MOVE: the step of the cursor
};

// The digits follow the numeric keypad; hjkl and yubn are the vi keys, Ctrl-B/F/P/N Emacs's.
constexpr BoardKey boardkeys[] = {
    {'h', BA_MOVE, -1, 0},  {'4', BA_MOVE, -1, 0},  {2, BA_MOVE, -1, 0},
    {'l', BA_MOVE, 1, 0},   {'6', BA_MOVE, 1, 0},   {6, BA_MOVE, 1, 0},
    {'k', BA_MOVE, 0, -1},  {'8', BA_MOVE, 0, -1},  {16, BA_MOVE, 0, -1},
    {'j', BA_MOVE, 0, 1},   {'2', BA_MOVE, 0, 1},   {14, BA_MOVE, 0, 1},
    {'y', BA_MOVE, -1, -1}, {'7', BA_MOVE, -1, -1},
    {'u', BA_MOVE, 1, -1},  {'9', BA_MOVE, 1, -1},
    {'b', BA_MOVE, -1, 1},  {'1', BA_MOVE, -1, 1},
    {'n', BA_MOVE, 1, 1},   {'3', BA_MOVE, 1, 1},
    {'\n', BA_CHOOSE, 0, 0}, {'\r', BA_CHOOSE, 0, 0}, {' ', BA_CHOOSE, 0, 0},
    {'0', BA_CHOOSE, 0, 0},
    {',', BA_BACK1, 0, 0},  {'.', BA_FORWARD1, 0, 0},
    {'<', BA_BACK10, 0, 0}, {'>', BA_FORWARD10, 0, 0},
    {'s', BA_START, 0, 0},  {'e', BA_END, 0, 0},
    {'c', BA_UNMARK, 0, 0},
};

const BoardKey *findkey(char c)
{
    for (const BoardKey &k : boardkeys)
        if (k.key == c)
            return &k;
    return nullptr;
}

// A status board of another size covers the game played: a point chosen on it is no point of
// the game. The game comes back instead and nothing is sent; the user chooses again.
bool covered(void)
{
    if (!needrestore || boardsize == curgame.size)
        return false;
    restgame();
    return true;
}

// One step from v, entering the board on the opposite side when it leaves it.
int wrap(int v, int step)
{
    if (boardsize < 1)
        return v;
    return ((v + step) % boardsize + boardsize) % boardsize;
}

void boardkey(const BoardKey &k)
{
    switch (k.action) {
    case BA_MOVE:
        xcur = wrap(xcur, k.dx);
        ycur = wrap(ycur, k.dy);
        break;
    case BA_CHOOSE:
        if (playing() && !covered())
            sendmove(xcur, ycur);
        break;
    case BA_BACK1:
        restgame();
        backward(1, clock_figures());
        break;
    case BA_FORWARD1:
        restgame();
        forward(1, clock_figures());
        break;
    case BA_BACK10:
        restgame();
        backward(10, clock_figures());
        break;
    case BA_FORWARD10:
        restgame();
        forward(10, clock_figures());
        break;
    case BA_START:
        restgame();
        beginninggame(clock_figures());
        break;
    case BA_END:
        restgame();
        endgame(clock_figures());
        break;
    case BA_UNMARK:
        unpiecemark();
        break;
    }
}

}  // namespace

// --- Switching windows -----------------------------------------------------------------------

// The active window gets the focus: the board cursor on its point, or the command line's
// cursor mark behind the typed text.
static void focus_window(void)
{
    if (boardmode) {
        setwin(txt_boardwin);
        setcursor(xcur, ycur);
    } else {
        setwin(txt_serverwin);
        addcharline(markcol(), '_');
    }
}

void switchmode(void)
{
    // The cursor starts in the centre, and goes back there when a smaller board has left it
    // outside.
    if (firstswitch || xcur >= boardsize || ycur >= boardsize) {
        xcur = ycur = boardsize / 2;
        firstswitch = 0;
    }
    if (boardmode)
        setcursor(xcur, ycur);          // in graphics the second call takes the mark off
    else
        deletechar(markcol());
    boardmode = 1 - boardmode;
    focus_window();
    show_stat(3);
}

// --- One key in the board window ---------------------------------------------------------------

void doboardmode(char c)
{
    setcursor(xcur, ycur);
    if (const BoardKey *k = findkey(c))
        boardkey(*k);
    setcursor(xcur, ycur);
}

// --- Mouse moves -------------------------------------------------------------------------------

void mousemove(void)
{
    if (!mouse_active || !boardon || !playing())
        return;
    if (!mouse_action() || covered())
        return;
    int c = get_x(globcx);
    int r = get_y(globdx);
    if (!inRange(c, r))
        return;
    sendmove(c, r);
}

// --- The text display of client mode ------------------------------------------------------------

void set_amode(void)
{
    if (d_mode == 2)
        my_closegraph();
    init_mouse();
    mouse_off();
    d_mode = 1;
    if (bright_board && monochrome != 2)
        setpal(BOARD_PALREG, monochrome ? 7 : 6);
    window(1, 1, 80, 25);
    textattr(ATTR_TEXT);
    clrscr();
    if (boardon) {
        redrawboard(0);
        focus_window();
        if (prefix[0])
            showprefix(prefix);
    } else {
        setwin(full_screenwin);
    }
    show_stat(0);
    mouse_on();
}
