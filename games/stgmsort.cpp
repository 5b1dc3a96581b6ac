// Following games: setting up the board for a game the user plays, observes, peeks at, loads
// or teaches, fetching its move list, and stopping observations.
//
// Each command sends its server command and then waits for the answer it needs, reading the
// server's messages itself; everything else that arrives meanwhile goes to the client's message
// handler, which shows it, and keys typed meanwhile work as in the client loop (WaitHandlers).
// A wait ends without its answer 30 seconds after its command was sent, whatever else the
// server sends meanwhile, unless the answer has begun; an answer of many lines (a move list)
// may take 30 seconds from each of its lines. The user leaving client mode ends a wait too; a
// lost line ends the program.
#include "games/stgmsort.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include "board/board.h"
#include "base/dlog.h"
#include "base/mode.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/gameclock.h"
#include "games/list.h"
#include "platform/dos.h"
#include "serial/serial.h"

int setkomi(float k)
{
    if (!(k >= -KOMIMAX && k <= KOMIMAX))   // false for nan too
        return 0;
    curgame.komi = k;
    return 1;
}

namespace {

constexpr int CMDSIZE = LINEMAX + 16;             // a command word, a typed name, the line end

// --- Waiting for the server ------------------------------------------------------------------

WaitHandlers waits = {};   // what the waits hand on, from program control
int waiting = 0;        // a command waits for the server's answer
int waitlost = 0;       // the last wait ended without its answer
unsigned long waitfrom = 0;    // the 30 seconds count from here (clockms)

// A command has been sent and waits for its answer: the 30 seconds count from now. Shouts,
// tells and game notices that come meanwhile do not put the end off.
void beginwait(void) { waitfrom = clockms(); }

// A line of the answer itself has come: the rest of it has 30 seconds from now.
void answerline(void) { waitfrom = clockms(); }

void notice(const char *text) { putstr(text, txt_cols[1]); }

// The next message from the server, in mesg: 1. A key typed meanwhile is handled as the client
// loop handles it, but the commands that would wait for an answer of their own are refused
// until this one has its answer. 0 when the wait is over without a message: its 30 seconds
// have passed (the user is told), or the key left client mode. The line reader failing ends
// the program. The time is looked at before each message too, so that a server that talks
// without a pause does not keep the wait open.
int waitmessage(void)
{
    for (;;) {
        const unsigned long end = waitfrom + ANSWER_MS;
        if (clockms() >= end) {
            notice("%No answer from the server in 30 seconds.\n");
            waitlost = 1;
            return 0;
        }
        int r = readmessage(mesg, 1);
        if (r > 0)
            return 1;
        if (r == KEYWAITING) {
            waits.key();
            if (!clientmode()) {
                waitlost = 1;
                return 0;
            }
        } else if (r < 0) {
            waits.lost();
        }
        // Keys typed without a pause do not keep the wait from its end either.
        wakeat(end);   // the look at the keyboard returns by then at the latest
    }
}

// The same, the command line knowing meanwhile that a command waits; the appointment with the
// clock is over with the wait.
int nextmessage(void)
{
    waiting = 1;
    int r = waitmessage();
    waiting = 0;
    wakeat(0);
    return r;
}

// Shows everything up to the next prompt; 1 when the connection was closed meanwhile or the
// wait ended without the prompt. With answering set the answer has begun and the prompt ends
// it: the wait goes on from the last move the server sent.
int waitprompt(int answering)
{
    if (!answering)
        beginwait();
    for (;;) {
        if (!nextmessage())
            return 1;
        if (answering && (mesg->kind == MOVE || mesg->kind == UNDO))
            answerline();
        if (waits.message(mesg))
            return 1;
        if (mesg->kind == PROMPT)
            return 0;
    }
}

void logmessage(const char *what) { dlog("%s: %d '%s'\n", what, mesg->kind, mesg->text); }

// --- Commands --------------------------------------------------------------------------------

void sendcommand(const char *word, int n)
{
    char cmd[CMDSIZE];
    snprintf(cmd, sizeof cmd, "%s %d%s", word, n, line_end);
    sendstr(cmd);
}

void copyfield(char *dst, size_t size, const char *src)
{
    size_t n = strnlen(src, size - 1);
    memcpy(dst, src, n);
    dst[n] = '\0';
}

// The end of a load or teach: the game the server put on, or nothing. An error ends the
// command: its text has been shown, and the game number in the record is an older message's.
enum StartKind { LOADING, TEACHING };

void startloaded(StartKind how)
{
    const char *what = how == LOADING ? "Load Game" : "Teach Game";
    beginwait();
    for (;;) {
        if (!nextmessage())
            return;
        logmessage(what);
        if (waits.message(mesg))
            return;
        if (mesg->kind == MOVE || mesg->kind == ERROR || mesg->kind == PROMPT)
            break;
    }
    if (mesg->kind == ERROR)
        return;
    if (mesg->kind == PROMPT && mesg->prompt != PLAYING) {
        notice(how == LOADING ? "%Loaded game appears to be empty.\n"
                              : "Unable to start teaching game.\n");
        return;
    }
    // A MOVE names its game; the playing prompt follows the "Creating match" that did.
    if (startgame(mesg->gamenum) != 0)
        return;
    addchar(how == LOADING ? 0 : 5, 0);
    getmoves();
}

}  // namespace

int answer_pending(void) { return waiting; }

void setwaithandlers(const WaitHandlers &h) { waits = h; }

// --- The board of the followed game ----------------------------------------------------------

void putboard(int g, int keepmoves)
{
    // What a status board saved of the game shown before is not put back over this one, and
    // the new board is no status board: the game's clocks show and run on it.
    restoremaxmoves();
    needrestore = 0;
    clock_newgame();
    ingame = g;
    observing = 0;
    gameended = 0;
    gameresult[0] = '\0';
    scoring = 0;
    initboard(keepmoves ? -curgame.size : curgame.size);
    displaygamenumber(g);
    showtitles();
    showkomi(curgame.komi);
    board_displayed(curgame.size);
    addchar(5, 0);
    show_stat(0);   // the board's drawing took the whole screen, the status line too
    showline();     // and the command line, which may hold a line typed during a wait
}

// --- Starting a game -------------------------------------------------------------------------

int startgame(int g)
{
    waitlost = 0;
    // 1. Output still pending from earlier commands comes first.
    sendstr(line_end);
    if (waitprompt(0))
        return -1;
    // 2. No game: nothing to set up.
    if (g == -1)
        return -1;
    // 3. The game's line of the games list. Its moves come later, through getmoves.
    sendcommand("games", g);
    beginwait();
    for (;;) {
        if (!nextmessage())
            return -1;
        dlog("startgame Game loop: M: %d T: '%s'\n", mesg->kind, mesg->text);
        if (mesg->kind == MOVE && mesg->gamenum == g) {
            notice("%Premature move.  Attempting to continue...\n");
            continue;
        }
        if (waits.message(mesg))
            return -1;
        if (mesg->kind == GAMES || mesg->kind == ERROR)
            break;
    }
    // 4. Exactly game g, or nothing changes.
    if (mesg->kind == ERROR || mesg->ngames != 1 || mesg->games[0].num != g)
        return -1;
    const GameEntry &e = mesg->games[0];
    // 5. A board the screen cannot hold is refused before anything changes; so is a size that
    // is no board at all.
    if (e.size > MAXBOARD) {
        notice("%Boardsize too large\n");
        return -1;
    }
    if (e.size < 1)
        return -1;
    // 6. The games list entry becomes the record of the followed game.
    copyfield(curgame.wname, sizeof curgame.wname, e.wname);
    copyfield(curgame.bname, sizeof curgame.bname, e.bname);
    copyfield(curgame.brank, sizeof curgame.brank, e.brank);
    copyfield(curgame.wrank, sizeof curgame.wrank, e.wrank);
    curgame.handicap = e.handicap;
    setkomi(e.komi);
    curgame.size = e.size;
    // 7. The server ends an observation when the same game is observed a second time.
    if (observing) {
        notice("Removing observe\n");
        sendcommand("observe", ingame);
        if (waitprompt(0))
            return -1;
        observing = 0;
    }
    // 8. The board of game g goes up with its titles and komi and an empty server window.
    putboard(g, 0);
    return 0;
}

void getmoves(void)
{
    if (ingame == -1)
        return;
    waitlost = 0;
    if (!reinitboard(boardsize))
        return;
    // The list is replayed without last-move marks and clocks; the last move gets them.
    sendcommand("moves", ingame);
    beginwait();
    // The game's figures are those of the list's last move, whatever came between its moves.
    Clocks last = clock_figures();
    bool listed = false;
    for (;;) {
        if (!nextmessage()) {
            // What came of the list is shown, with the last move's marks and figures. Nothing
            // counts down: the side to move is not known from a list cut short.
            if (listed) {
                clock_start(last);
                clock_stop();
            }
            if (boardon)
                endgame(last);
            return;
        }
        if (mesg->kind == MOVE) {
            answerline();
            followmove(mesg->x, mesg->y, mesg->moveno, (uint8_t)mesg->color, mesg->btime,
                     mesg->bbyo, mesg->wtime, mesg->wbyo, false);
            last = clocksof(mesg);
            listed = true;
            continue;
        }
        if (mesg->kind == PROMPT)
            break;
        if (waits.message(mesg))
            return;
    }
    dlog("got moves\n");
    endgame(last);
    clock_start(last);
}

// --- Observing and peeking -------------------------------------------------------------------

// The header line the server sends before the moves of game g ("Game 12 I: ..."), which the
// reader delivers as plain text. A game with no moves yet gets the header and no move.
static bool is_game_header(const ServerMessage *m, int g)
{
    int n;
    return m->kind == PLAIN && sscanf(m->text, "Game %d", &n) == 1 && n == g;
}

int observegame(int g)
{
    if (playing()) {
        notice("Can't observe while playing.\n");
        return 1;
    }
    restoremaxmoves();
    waitlost = 0;
    if (g == -1 || startgame(g) != 0)
        return waitlost ? -1 : 1;
    sendcommand("observe", ingame);
    observing = 1;
    beginwait();
    for (;;) {
        // Without an answer the game stays observed: moves that come later are applied.
        if (!nextmessage())
            return -1;
        // The server had been sending this game already: the observe just ended it.
        if (mesg->kind == INFO && strncmp(mesg->text, "Removing game", 13) == 0) {
            notice("%sync error.  Re-observe game.\n");
            unobserve(0);
            return -1;
        }
        if (waits.message(mesg))
            return 1;
        if (mesg->kind == MOVE || mesg->kind == UNDO || is_game_header(mesg, ingame))
            break;
    }
    // The game's moves are on their way; the whole list is fetched once they have passed.
    answerline();
    if (waitprompt(1))
        return waitlost ? -1 : 1;
    setserverwin();
    addchar(0, 0);
    getmoves();
    show_stat(0);
    return 0;
}

int peekgame(int g)
{
    if (playing()) {
        notice("Can't peek while playing. Use status # instead.\n");
        return 1;
    }
    waitlost = 0;
    if (g == -1 || startgame(g) != 0)
        return waitlost ? -1 : 1;
    addchar(0, 0);
    getmoves();
    // The board stays on the screen, but later moves of the game are not applied.
    setgame(-1);
    return 0;
}

// --- Loading and teaching --------------------------------------------------------------------

void loadgame(const char *name)
{
    char cmd[CMDSIZE];
    snprintf(cmd, sizeof cmd, "load %s%s", name, line_end);
    sendstr(cmd);
    startloaded(LOADING);
}

void teachgame(int size)
{
    if (size < 3 || size > MAXBOARD) {
        notice("Teaching game size too large (or small). Allowed sizes are 3-19\n");
        return;
    }
    // The observation ends on the server now; the program's own state is startgame's.
    if (observing)
        unobserve(0);
    sendcommand("teach", size);
    startloaded(TEACHING);
}

// --- Small commands --------------------------------------------------------------------------

void unobserve(int g)
{
    if (g > 0) {
        sendcommand("unobserve", g);
    } else {
        char cmd[CMDSIZE];
        snprintf(cmd, sizeof cmd, "unobserve%s", line_end);
        sendstr(cmd);
    }
}

// The status line always shows the game followed: every change of ingame or observing here is
// shown there at once.
void setgame(int g)
{
    if (g == ingame)
        return;
    ingame = g;
    displaygamenumber(g);
    show_stat(1);
}

void unfollow(void)
{
    observing = 0;
    setgame(-1);
    show_stat(1);
}

int gameended = 0;

void gameover(void)
{
    if (playing())
        gameended = 1;           // the server still sends playing prompts for a while
    ingame = -1;
    observing = 0;
    if (boardon)
        displaygamenumber(-1);   // the board stays up, as no game's
    show_stat(1);
}

char gameresult[RESULTSIZE] = "";
int scoring = 0;

// The game ended by scoring: its players were scoring it, or (for those who watch it) its last
// two moves were passes.
static bool scored(void)
{
    return scoring || (maxmove >= 2 && moves[maxmove].x == PASSMOVE &&
                       moves[maxmove - 1].x == PASSMOVE);
}

// "{Game 1: bob vs alice : Black resigns.}", "... : White forfeits on time.}", and a scored
// game announced as a resignation with both scores: "... : White resigns. W 28.5 B 36.0}".
// An adjourned game has no result.
void noteresult(const char *notice)
{
    const char *how = strstr(notice, " : ");
    if (!how)
        return;
    how += 3;
    const bool white = strncmp(how, "White ", 6) == 0;
    if (!white && strncmp(how, "Black ", 6) != 0)
        return;
    const char winner = white ? 'B' : 'W';
    const char *figures = strstr(how, " W ");
    float w, b;
    if (scored() && figures && sscanf(figures, " W %f B %f", &w, &b) == 2 && std::isfinite(w) &&
        std::isfinite(b)) {
        if (w == b)
            snprintf(gameresult, sizeof gameresult, "0");
        else
            snprintf(gameresult, sizeof gameresult, "%c+%.1f", w > b ? 'W' : 'B',
                     (double)(w > b ? w - b : b - w));
    } else if (strstr(how, "resigns")) {
        snprintf(gameresult, sizeof gameresult, "%c+R", winner);
    } else if (strstr(how, "on time")) {
        snprintf(gameresult, sizeof gameresult, "%c+T", winner);
    } else if (strstr(how, "forfeits")) {
        snprintf(gameresult, sizeof gameresult, "%c+F", winner);
    }
}

int readmessage(ServerMessage *m, int keyabort)
{
    int r = getmessage(m, keyabort);
    if (r == 1)
        follow_message(m);
    return r;
}

void follow_message(ServerMessage *m)
{
    if (m->friendname[0] && !findname(m->friendname))
        m->kind = PLAIN;
    if (m->endsgame) {
        noteresult(m->text);   // the notice as the server wrote it, the record's text
        gameover();
    }
}
