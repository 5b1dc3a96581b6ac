// The clocks of the followed game, counting down between the server's figures.
//
// The server sends both players' time with every move (the move header) and nothing between
// moves, except when a player's main time runs out: then it says that the player is in
// byo-yomi, with the stones and the minutes of the period. The clock of the side to move is
// counted down here from its last figure, not below 0:00; the next figure replaces it.
// Byo-yomi shows as the figures do: the seconds of the period and the stones left, which only
// the server changes.
//
// The user's own clock sounds as it runs low. Which colour is the user's comes from what the
// server says ("You have" in the byo-yomi notice, the opponent named at the match's start, the
// login name in the game's header), else from the user's own move.
#include "games/gameclock.h"
#include <cstdio>
#include <cstring>
#include "board/board.h"
#include "base/mode.h"
#include "display/video.h"
#include "games/stgmsort.h"
#include "parser/parse.h"
#include "serial/login.h"
#include "platform/dos.h"

static_assert(LOGINSIZE == NAMESIZE, "the login name is a name of the record");

namespace {

constexpr unsigned long SECOND = 1000;        // ms
constexpr int WARNINGS[] = {60, 30, 10};      // seconds left at which the user's clock sounds
constexpr int MINUTE = 60;

Clocks kept = NOCLOCKS;         // the game's figures as the server gave them last
Clocks atmove[MAXMOVES];        // the figures each move came with
bool atknown[MAXMOVES];         // move n came with figures
bool running = false;
int side = 0;                   // whose clock runs: 1 black, 2 white
unsigned long since = 0;        // clockms() when the figures came
int shown = -1;                 // the seconds the count stood at when last looked at
bool drawn = false;             // that count is on the board
unsigned painted = 0;           // the board's count of clock drawings when last drawn here
bool othergame = false;         // the status board up is another game's
int mine = 0;                   // the user's colour by the user's move in game mygame
int mygame = -1;
int heard = 0;                  // the user's colour as the server said it in game heardgame
int heardgame = -1;
char opponent[NAMESIZE] = "";   // the user's opponent, named when the game began

// The side to move in the move list: the other side of the last move; with none yet, black,
// or white after a handicap.
int tomove(void)
{
    if (maxmove >= 1 && maxmove <= LASTMOVE &&
        (moves[maxmove].color == 1 || moves[maxmove].color == 2))
        return 3 - moves[maxmove].color;
    return curgame.handicap >= 2 ? 2 : 1;
}

// The colour of the player called name in the followed game, 0 when neither is.
int colourof(const char *name)
{
    if (name[0] == '\0')
        return 0;
    if (strncmp(name, curgame.bname, NAMESIZE) == 0)
        return 1;
    if (strncmp(name, curgame.wname, NAMESIZE) == 0)
        return 2;
    return 0;
}

// The user's colour in the game played, 0 when not known.
int mycolour(void)
{
    if (!playing())
        return 0;
    if (heardgame == ingame && heard != 0)
        return heard;
    const int theirs = colourof(opponent);
    if (theirs != 0)
        return 3 - theirs;
    // The name the user logged on with, unless it names both sides (a teaching game).
    if (strncmp(curgame.bname, curgame.wname, NAMESIZE) != 0) {
        const int own = colourof(login_name());
        if (own != 0)
            return own;
    }
    return mygame == ingame ? mine : 0;
}

void copyname(char *dst, const char *src)
{
    snprintf(dst, NAMESIZE, "%.*s", NAMESIZE - 1, src);
}

// "The player carol is now in byo-yomi.9 You have 25 stones and 1 minutes." (NNGS joins the
// two lines into one; the other player reads "He has").
void byoyomi(const char *text)
{
    char name[NAMESIZE];
    if (sscanf(text, "The player %10[^ ] is now in byo-yomi", name) != 1)
        return;
    const int colour = colourof(name);
    if (ingame == -1 || colour == 0)
        return;
    int stones = 0, minutes = 0;
    const char *you = strstr(text, "You have ");
    const char *he = strstr(text, "He has ");
    bool read = you ? sscanf(you, "You have %d stones and %d minutes", &stones, &minutes) == 2
                    : he && sscanf(he, "He has %d stones and %d minutes", &stones, &minutes) == 2;
    if (!read || minutes < 0 || stones < 0 || minutes > 32767 / MINUTE)
        return;
    if (playing()) {
        heard = you ? colour : 3 - colour;
        heardgame = ingame;
    }
    // No byo-yomi minutes: the time is up, as the server's next line says; the clock stands.
    const int16_t seconds = (int16_t)(minutes * MINUTE);
    const int16_t left = minutes > 0 ? (int16_t)stones : (int16_t)-1;
    if (colour == 1) {
        kept.btime = seconds;
        kept.bbyo = left;
    } else {
        kept.wtime = seconds;
        kept.wbyo = left;
    }
    if (maxmove >= 1 && maxmove <= LASTMOVE) {
        atmove[maxmove] = kept;
        atknown[maxmove] = true;
    }
    if (running && side == colour) {
        since = clockms();
        shown = seconds;
        drawn = false;   // drawn at the client loop's next look
    } else if (boardon && !(needrestore && othergame)) {
        showclock(colour, seconds, left);
    }
}

// The seconds the running clock shows now.
long counted(void)
{
    const unsigned long elapsed = (clockms() - since) / SECOND;
    const int figure = side == 1 ? kept.btime : kept.wtime;
    return elapsed >= (unsigned long)figure ? 0 : figure - (long)elapsed;
}

// The clock stops: the figure it counted down to is the one kept, so that a redraw or a step
// through the game shows it.
void settle(void)
{
    if (!running)
        return;
    *(side == 1 ? &kept.btime : &kept.wtime) = (int)counted();
    running = false;
    wakeat(0);
}

}  // namespace

void clock_start(const Clocks &c)
{
    kept = c;
    running = false;
    if (kept.btime != -1 && kept.wtime != -1 && maxmove >= 1 && maxmove <= LASTMOVE) {
        atmove[maxmove] = kept;
        atknown[maxmove] = true;
    }
    if (ingame == -1 || maxmove < 1 || kept.btime == -1 || kept.wtime == -1)
        return;
    side = tomove();
    since = clockms();
    shown = side == 1 ? kept.btime : kept.wtime;
    drawn = true;    // the board has just drawn these figures
    painted = clockpaints;
    running = true;
}

void clock_stop(void) { settle(); }

void clock_tick(void)
{
    if (!running)
        return;
    if (ingame == -1 || !boardon || !clientmode()) {
        settle();   // the game is no longer followed
        return;
    }
    const unsigned long elapsed = (clockms() - since) / SECOND;
    const long left = counted();
    // The warnings sound whatever covers the clock.
    if (left != shown && side == mycolour()) {
        bool passed = false;
        for (int t : WARNINGS)
            passed = passed || (shown > t && left <= t);
        if (passed)
            dobeep(0);   // once, however many marks one step passed
    }
    if (left != shown)
        drawn = false;
    shown = (int)left;
    // Another game's status board or a page covers the clock: it is drawn once it shows.
    const bool hidden = (needrestore && othergame) || pager_showing();
    if (!hidden && (!drawn || clockpaints != painted)) {
        showclock(side, (int)left, side == 1 ? kept.bbyo : kept.wbyo);
        drawn = true;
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

void clock_heard(const ServerMessage *m)
{
    char name[NAMESIZE];
    if (m->kind == MATCHSTART) {
        // "Match [1] with bob in 10 accepted." and "Creating match [1] with bob."
        const char *with = strstr(m->text, " with ");
        if (with && sscanf(with, " with %10[^ .]", name) == 1)
            copyname(opponent, name);
    } else if (m->kind == LOAD) {
        // "bob has restored your old game."
        if (sscanf(m->text, "%10[^ ] has restored", name) == 1)
            copyname(opponent, name);
    } else if (m->kind == INFO) {
        byoyomi(m->text);
    }
}

void clock_cover(int other) { othergame = other != 0; }

Clocks clock_figuresof(int n)
{
    if (n >= 1 && n <= LASTMOVE && atknown[n])
        return atmove[n];
    return kept;
}

Clocks clock_figures(void) { return kept; }

void clock_newgame(void)
{
    for (bool &k : atknown)
        k = false;
    heard = 0;
    heardgame = -1;
    mine = 0;
    mygame = -1;
}

void clock_none(void)
{
    clock_stop();
    kept = NOCLOCKS;
    clock_newgame();
}
