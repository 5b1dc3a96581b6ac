// Move navigation and game updates: recording the moves the server sends, undo, stepping
// through the game, and putting the followed game back after a status board.
#include <cstdio>
#include <cstring>
#include "board/board.h"
#include "control/dlog.h"
#include "control/mode.h"
#include "control/zavik.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/gameclock.h"
#include "games/stgmsort.h"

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

void makemove(int x, int y, int moveno, uint8_t color, int btime, int bbyo, int wtime, int wbyo)
{
    // 1. Gaps and resent moves show only in the debug log.
    if (moveno != maxmove + 1)
        dlog("Move (%d) recieved, (%d) expected\n", moveno, maxmove + 1);
    if (maxmove == 0)
        overflownoticed = 0;
    // The list holds moves 0 to 499; anything else is not recorded and the board stays. An
    // observed game that runs past the list is no longer followed: the server is told to stop
    // sending it, and the user is told why, rather than watching a board that stopped.
    if (moveno < 0 || moveno > LASTMOVE) {
        dlog("Move %d not recorded\n", moveno);
        if (observing && ingame != -1) {
            char line[120];
            snprintf(line, sizeof line,
                     "%%Move %d not kept (%d at most): game %d is no longer observed\n", moveno,
                     LASTMOVE, ingame);
            putstr(line, txt_cols[1]);
            unobserve(ingame);
            unfollow();
            overflownoticed = 1;
        } else if (!overflownoticed) {
            char line[80];
            snprintf(line, sizeof line, "%%Move %d not kept (%d at most)\n", moveno, LASTMOVE);
            putstr(line, txt_cols[1]);
            overflownoticed = 1;
        }
        return;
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
    if (live && dohighlight) {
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
        if (live && dohighlight)
            highlight(x, y, moveno, color, btime, bbyo, wtime, wbyo);
    } else if (x == PASSMOVE) {
        m = MoveRecord{PASSMOVE, PASSMOVE, color};
        if (live && dohighlight) {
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
    construct(movenum);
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

void undo(void)
{
    if (maxmove == 0)
        return;
    maxmove--;
    if (maxmove > 0) {
        construct(maxmove);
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

int forward(int n)
{
    if (maxmove == 0)
        return 1;
    if (movenum < maxmove)
        construct(movenum + n);
    return 0;
}

int backward(int n)
{
    if (maxmove == 0)
        return 1;
    if (movenum > 1)
        construct(movenum - n);
    return 0;
}

int beginninggame(void)
{
    if (maxmove == 0)
        return 1;
    construct(1);
    return 0;
}

int endgame(void)
{
    if (maxmove == 0)
        return 1;
    construct(maxmove);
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

// A size outside 1 to 19 means no game has been set up: the board stays at the size shown.
void restoreboardsize(void)
{
    if (curgame.size >= 1 && curgame.size <= MAXBOARD && cursize != curgame.size)
        reinitboard(curgame.size);
}

void restgame(void)
{
    if (!needrestore)
        return;
    dlog("RestGame MX: %d SX %d MV %d\n", maxmove, savemaxmove, movenum);
    // A status board of another size set the board up afresh, which emptied the move list (a
    // later one of the game's size leaves the size right but the list still empty): the board
    // goes back up at the game's size with the records saved before the first status board.
    if (!savemaxflag && (cursize != curgame.size || maxmove != savemaxmove) &&
        curgame.size >= 1 && curgame.size <= MAXBOARD) {
        initboard(-curgame.size);
        memcpy(moves, savedmoves, sizeof moves);
        memcpy(startpos, savedstart, sizeof startpos);
        restoremaxmoves();
        movenum = savedmovenum;
        needrestore = 0;
        fitcursor(curgame.size);   // a larger board may have left it outside
        redrawboard(0);
        if (!boardmode)
            showline();          // the screen was cleared for the board, the command line too
        return;
    }
    restoreboardsize();
    // With nothing saved, a game was set up since the status board (which restored the saved
    // value then): its own list stays.
    if (!savemaxflag)
        restoremaxmoves();
    construct(movenum);
    needrestore = 0;
    showtitles();
    displaygamenumber(ingame);
}

// The full redraw; clear = 1 also empties the move list (the caller fetches it again).
void redrawboard(int clear)
{
    if (clear)
        initboard(cursize);
    else
        reinitboard(cursize);
    showtitles();
    showkomi(curgame.komi);
    if (curgame.handicap != 0)
        showhcap(curgame.handicap);
    displaygamenumber(ingame);
    // The clocks drawn are the game's as the server last gave them (the running one is
    // counted on over them), whatever message came last.
    if (mesg)
        clock_putback(mesg);
    if (movenum != 0)
        construct(movenum);
    if (prefix[0] != '\0')
        showprefix(prefix);
    show_stat(0);
    addchar(0, 1);
    if (boardmode)
        setcursor(xcur, ycur);
}
