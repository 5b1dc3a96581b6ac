// Move navigation and game updates: recording the moves the server sends, undo, stepping
// through the game, and putting the followed game back after a status board.
#include <cstdio>
#include <cstring>
#include "board/board.h"
#include "base/dlog.h"
#include "base/mode.h"
#include "display/statline.h"
#include "display/video.h"

GameRecord curgame;
int needrestore = 0;
int savemaxmove = 0;
int savemaxflag = 1;

// The game as it stood when the first of a series of status boards covered it. A status board
// of another size sets the board up afresh, which empties the move list; restgame brings the
// records back from here.
static MoveRecord savedmoves[MAXMOVES];
static Board savedstart;
static int savedmovenum = 0;

// The notice that moves beyond the list are not kept is shown once per move list.
static int overflownoticed = 0;

// The server's name of a column: the letters A to T without I.
static char columnletter(int x)
{
    return (char)('A' + x + (x >= 8 ? 1 : 0));
}

// The one-line notice of a move that arrives while the user looks at an earlier position.
static void announce(int x, int y, int moveno, uint8_t color)
{
    char line[80];
    const char *side = color == 1 ? "Black" : "White";
    if (x > HANDICAPMOVE)
        snprintf(line, sizeof line, "Handicap in Game %d set to %d\n", ingame, x - HANDICAPMOVE);
    else if (x == PASSMOVE)
        snprintf(line, sizeof line, "Move %d in Game %d %s: Pass\n", moveno, ingame, side);
    else
        snprintf(line, sizeof line, "Move %d in Game %d %s: %c%d\n", moveno, ingame, side,
                 columnletter(x), cursize - y);
    putstr(line, txt_cols[0]);
}

// ============================================================================================
// Game updates
// ============================================================================================

int makemove(int x, int y, int moveno, uint8_t color, int btime, int bbyo, int wtime, int wbyo,
             bool marks)
{
    // 1. Gaps and resent moves show only in the debug log.
    if (moveno != maxmove + 1)
        dlog("Move (%d) recieved, (%d) expected\n", moveno, maxmove + 1);
    if (maxmove == 0)
        overflownoticed = 0;
    // The list holds moves 0 to 499; anything else is not recorded and the board stays. An
    // observed game that runs past the list is no longer to be followed: the user is told why,
    // rather than watching a board that stopped, and the caller stops following it.
    if (moveno < 0 || moveno > LASTMOVE) {
        dlog("Move %d not recorded\n", moveno);
        if (observing && ingame != -1) {
            char line[120];
            snprintf(line, sizeof line,
                     "%%Move %d not kept (%d at most): game %d is no longer observed\n", moveno,
                     LASTMOVE, ingame);
            putstr(line, txt_cols[1]);
            overflownoticed = 1;
            return MOVE_PASTLIST;
        } else if (!overflownoticed) {
            char line[80];
            snprintf(line, sizeof line, "%%Move %d not kept (%d at most)\n", moveno, LASTMOVE);
            putstr(line, txt_cols[1]);
            overflownoticed = 1;
        }
        return MOVE_NOTKEPT;
    }
    // 2. Remember the move on display; the new move moves the display (live) unless step 3 finds
    // it beyond the end of the list while an earlier position is shown.
    const int shown = movenum;
    int live = 1;
    // 3. The user looks at an earlier position: a move beyond the end does not move the board.
    if (movenum != maxmove) {
        dlog("Move %d, currently at move %d\n", moveno, movenum);
        live = moveno <= maxmove;
        announce(x, y, moveno, color);
    }
    // 4. Take the last-move marks off.
    if (live && marks) {
        unhighlight(lasti, lastj);
        lasti = lastj = -1;
    }
    // 5. A new game's first move clears the handicap field.
    if (live && moveno == 1 && x <= MAXBOARD)
        showhcap(0);
    // 6. The record.
    MoveRecord &m = moves[moveno];
    if (x > HANDICAPMOVE) {
        if (live)
            showhcap(x - HANDICAPMOVE);
        m = MoveRecord{(int16_t)x, (int16_t)x, color};
        if (live && marks)
            highlight(x, y, moveno, color, btime, bbyo, wtime, wbyo);
    } else if (x == PASSMOVE) {
        m = MoveRecord{PASSMOVE, PASSMOVE, color};
        if (live && marks) {
            highlight(x, y, moveno, color, btime, bbyo, wtime, wbyo);
            drawpris(prisoners);
        }
    } else {
        m = MoveRecord{(int16_t)x, (int16_t)y, color};
    }
    // 7, 8. A correction of an existing move brings the display to the end of the game.
    if (moveno > maxmove)
        maxmove = moveno;
    movenum = live ? maxmove : shown;
    // 9. Show the position of the move on display.
    construct(movenum, Clocks{btime, bbyo, wtime, wbyo}, marks);
    return MOVE_KEPT;
}

void secondpass(void)
{
    if (maxmove < 1 || maxmove >= LASTMOVE)
        return;
    const MoveRecord &last = moves[maxmove];
    if (last.x != PASSMOVE || (last.color != 1 && last.color != 2))
        return;
    if (maxmove >= 2 && moves[maxmove - 1].x == PASSMOVE)
        return;   // both passes are there
    const bool live = movenum == maxmove;
    const uint8_t other = (uint8_t)(3 - last.color);
    maxmove++;
    moves[maxmove] = MoveRecord{PASSMOVE, PASSMOVE, other};
    if (live)
        movenum = maxmove;   // a pass changes nothing on the board
}

void undo(const Clocks &c)
{
    if (maxmove == 0)
        return;
    maxmove--;
    if (maxmove > 0) {
        construct(maxmove, c);
        return;
    }
    movenum = 0;
    unhighlight(lasti, lastj);
    lasti = lastj = -1;
    for (int x = 0; x < cursize; x++)
        for (int y = 0; y < cursize; y++)
            if (board[x][y] != startpos[x][y]) {
                drawStone(x, y, startpos[x][y]);
                board[x][y] = startpos[x][y];
            }
}

// ============================================================================================
// Navigation: each returns 1 without doing anything while the move list is empty
// ============================================================================================

int forward(int n, const Clocks &c)
{
    if (maxmove == 0)
        return 1;
    if (movenum < maxmove)
        construct(movenum + n, c);
    return 0;
}

int backward(int n, const Clocks &c)
{
    if (maxmove == 0)
        return 1;
    if (movenum > 1)
        construct(movenum - n, c);
    return 0;
}

int beginninggame(const Clocks &c)
{
    if (maxmove == 0)
        return 1;
    construct(1, c);
    return 0;
}

int endgame(const Clocks &c)
{
    if (maxmove == 0)
        return 1;
    construct(maxmove, c);
    return 0;
}

// ============================================================================================
// Status boards
// ============================================================================================

// Saves once per series of status boards: the second of two in a row keeps the first's value.
// A status board put up while no board is shown covers no game, and nothing is saved: a save
// kept from then would be put back over the next game followed.
void savemaxmoves(void)
{
    if (!savemaxflag || !boardon)
        return;
    savemaxmove = maxmove;
    savemaxflag = 0;
    memcpy(savedmoves, moves, sizeof moves);
    memcpy(savedstart, startpos, sizeof startpos);
    savedmovenum = movenum;
}

// Only a value saved for a status board is put back: with none saved, the value kept from an
// earlier series would cut the list of the game shown now.
void restoremaxmoves(void)
{
    if (savemaxflag)
        return;
    maxmove = savemaxmove;
    savemaxflag = 1;
}

void putsavedgame(void)
{
    memcpy(moves, savedmoves, sizeof moves);
    memcpy(startpos, savedstart, sizeof startpos);
    restoremaxmoves();
    movenum = savedmovenum;
}

constexpr int TITLESIZE = NAMESIZE + RANKSIZE + 4;   // "name (rank)"

void showtitles(void)
{
    char black[TITLESIZE], white[TITLESIZE];
    snprintf(black, sizeof black, "%.*s (%.*s)", NAMESIZE - 1, curgame.bname, RANKSIZE - 1,
             curgame.brank);
    snprintf(white, sizeof white, "%.*s (%.*s)", NAMESIZE - 1, curgame.wname, RANKSIZE - 1,
             curgame.wrank);
    boardtitle(black, white);
}
