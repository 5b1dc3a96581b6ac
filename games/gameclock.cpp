// The clocks of the followed game, counting down between the server's figures.
//
// The server sends both players' time with every move (the move header) and nothing between
// moves. The clock of the side to move is counted down here from its last figure, not below
// 0:00; the next figure replaces it. Byo-yomi shows as the figures do: the seconds of the
// period and the stones left, which only the server changes.
#include "games/gameclock.h"
#include "board/board.h"
#include "base/mode.h"
#include "display/video.h"
#include "games/stgmsort.h"
#include "parser/parse.h"
#include "platform/dos.h"

namespace {

constexpr unsigned long SECOND = 1000;        // ms
constexpr int WARNINGS[] = {60, 30, 10};      // seconds left at which the user's clock sounds

struct Figures {
    int16_t bcap, btime, bbyo, wcap, wtime, wbyo;
};

Figures kept = {0, -1, -1, 0, -1, -1};   // the game's figures as the server gave them last
bool running = false;
int side = 0;                   // whose clock runs: 1 black, 2 white
unsigned long since = 0;        // clockms() when the figures came
int shown = -1;                 // the seconds last drawn for the running side
unsigned painted = 0;           // the board's count of clock drawings when last drawn here
int mine = 0;                   // the user's colour in game mygame, 0 while not known
int mygame = -1;

// The side to move in the move list: the other side of the last move; with none yet, black,
// or white after a handicap.
int tomove(void)
{
    if (maxmove >= 1 && maxmove <= LASTMOVE &&
        (moves[maxmove].color == 1 || moves[maxmove].color == 2))
        return 3 - moves[maxmove].color;
    return curgame.handicap >= 2 ? 2 : 1;
}

}  // namespace

void clock_start(void)
{
    kept = Figures{mesg->bcap, mesg->btime, mesg->bbyo, mesg->wcap, mesg->wtime, mesg->wbyo};
    running = false;
    if (ingame == -1 || maxmove < 1 || kept.btime == -1 || kept.wtime == -1)
        return;
    side = tomove();
    since = clockms();
    shown = side == 1 ? kept.btime : kept.wtime;
    painted = clockpaints;
    running = true;
}

void clock_stop(void)
{
    if (running)
        wakeat(0);
    running = false;
}

void clock_tick(void)
{
    if (!running)
        return;
    if (ingame == -1 || !boardon || !clientmode()) {
        clock_stop();   // the game is no longer followed
        return;
    }
    if (needrestore || pager_showing())
        return;         // a status board or a page covers the clocks
    const unsigned long elapsed = (clockms() - since) / SECOND;
    const int figure = side == 1 ? kept.btime : kept.wtime;
    const long left = elapsed >= (unsigned long)figure ? 0 : figure - (long)elapsed;
    if (left != shown || clockpaints != painted) {
        if (playing() && mygame == ingame && side == mine) {
            bool passed = false;
            for (int t : WARNINGS)
                passed = passed || (shown > t && left <= t);
            if (passed)
                dobeep(0);   // once, however many marks one step passed
        }
        showclock(side, (int)left, side == 1 ? kept.bbyo : kept.wbyo);
        shown = (int)left;
        painted = clockpaints;
    }
    if (left > 0)
        wakeat(since + (elapsed + 1) * SECOND);
}

void clock_mymove(void)
{
    if (!playing())
        return;
    mine = tomove();
    mygame = ingame;
}

void clock_putback(ServerMessage *m)
{
    m->bcap = kept.bcap;
    m->btime = kept.btime;
    m->bbyo = kept.bbyo;
    m->wcap = kept.wcap;
    m->wtime = kept.wtime;
    m->wbyo = kept.wbyo;
}

void clock_none(void)
{
    clock_stop();
    kept = Figures{0, -1, -1, 0, -1, -1};
    clock_putback(mesg);
}
