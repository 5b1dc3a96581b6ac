// The followed game's moves onto the board, its board put back after a status board, and
// drawn again whole.
#include <cstdio>
#include "base/dlog.h"
#include "base/mode.h"
#include "board/board.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/gameclock.h"
#include "games/stgmsort.h"

Clocks clocksof(const ServerMessage *m) { return Clocks{m->btime, m->bbyo, m->wtime, m->wbyo}; }

void followmove(int x, int y, int moveno, uint8_t color, int btime, int bbyo, int wtime, int wbyo,
                bool marks)
{
    if (makemove(x, y, moveno, color, btime, bbyo, wtime, wbyo, marks) == MOVE_PASTLIST) {
        unobserve(ingame);
        unfollow();
    }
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
        putsavedgame();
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
    construct(movenum, clock_figures());
    needrestore = 0;
    showtitles();
    displaygamenumber(ingame);
}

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
    if (movenum != 0)
        construct(movenum, clock_figures());
    if (prefix[0] != '\0')
        showprefix(prefix);
    show_stat(0);
    addchar(0, 1);
    if (boardmode)
        setcursor(xcur, ycur);
}
