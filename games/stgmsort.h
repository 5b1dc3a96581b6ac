// Following games (playing, observing, peeking, loading, teaching) and sorting the who and
// games lists.
#pragma once
#include "board/board.h"
#include "parser/parse.h"

// The komi of curgame becomes k when k is a finite number of points within KOMIMAX either way;
// anything else (nan, inf, 1e30, however a server or a file came by it) leaves it as it was.
// 1 when k was taken.
constexpr float KOMIMAX = 1000;
int setkomi(float k);

// --- Following games ---------------------------------------------------------------------
// startgame, observegame, setgame, unfollow, gameover and putboard change ingame and observing
// (base/mode.h).
int startgame(int g);
void getmoves(void);
int observegame(int g);
int peekgame(int g);
void loadgame(const char *name);
void teachgame(int size);
void unobserve(int g);          // sends the command only; the callers change the state
void setgame(int g);            // ingame = g, its number shown, unless it is g already
void unfollow(void);            // no game followed: observing 0, setgame(-1)
void gameover(void);            // the server announced the end of the followed game
// The next message from the server, as getmessage reads it, with what it asks of the games
// followed done (follow_message): the same results as getmessage. The client loop and the
// waits read every message through it.
int readmessage(ServerMessage *m, int keyabort);
// A message just classified: the end of the game on display ends it, with the result its notice
// gives, and a login notice of a name not on the friends list becomes plain text when only
// friends' logins are shown.
void follow_message(ServerMessage *m);
// The result of the game on the board, as SGF writes it ("B+R", "W+T", "B+7.5", "0" for a
// tie), read from the server's notice of its end; empty while not known. scoring: the players
// of the game on the board are scoring it (the server's scoring prompt).
constexpr int RESULTSIZE = 16;
extern char gameresult[RESULTSIZE];
extern int scoring;
void noteresult(const char *notice);
// The game the user played has ended and the server's idle prompt has not come yet: the
// playing prompts it sends meanwhile are not the sign of a game the program does not follow.
extern int gameended;
// The board of game g (-1: a game of no server) goes up afresh at curgame's size: ingame g,
// observing 0, its number, titles and komi, the cursor in its centre and an empty server
// window. keepmoves: the move list just read stays; otherwise it starts empty.
void putboard(int g, int keepmoves);
// The figures a message of the followed game brings: a move with its header's, an undo with
// the header that follows it. The clocks' owner (gameclock.h) is given them.
Clocks clocksof(const ServerMessage *m);
// A move of the followed game onto the board (makemove); an observed game whose moves have run
// past the move list is no longer followed, and the server is told to stop sending it. Without
// marks, the move goes up without its marks, clocks and capture counts (a move list replayed).
void followmove(int x, int y, int moveno, uint8_t color, int btime, int bbyo, int wtime, int wbyo,
                bool marks = true);
// After a status board (needrestore), the followed game's board again: at its own size, with
// its own list when the status board's size emptied it (followed.cpp).
void restoreboardsize(void);
void restgame(void);
// The full redraw of the followed game's board; clear = 1 also empties the move list (the
// caller fetches it again).
void redrawboard(int clear);
// What the waits hand on while a command waits for its answer: every message that is not the
// answer (shown by the client; 1 when the wait must end), each key typed meanwhile (handled as
// in the client loop), and the line reader failing (the program ends; lost does not return).
// Program control gives them when the program is loaded, before anything runs.
struct WaitHandlers {
    int (*message)(ServerMessage *m);
    void (*key)(void);
    void (*lost)(void);
};
void setwaithandlers(const WaitHandlers &h);
// 1 while a command waits for the server's answer (keys typed meanwhile are handled inside
// the wait): the client commands that would wait for an answer of their own are refused.
int answer_pending(void);

// --- Who and games list sorting ----------------------------------------------------------
typedef int (*sortfunc)(const void *, const void *);
// The keywords of the sorts, in the order the settings and the menu list them.
constexpr const char *whosortwords[] = {"name", "rank", "game", "idle", "none"};
constexpr const char *gamesortwords[] = {"number", "none"};
extern sortfunc whosort;     // over elements of whoptr; nullptr: no sorting
extern sortfunc gamessort;   // over elements of gameorder; nullptr: no sorting
int choosesort(const char *word);
int choosegamesort(const char *word);
const char *whosortname(void);     // the keyword of the sort in use: "name", ... "none"
const char *gamesortname(void);    // "number" or "none"
int namesort(const void *a, const void *b);
int ranksort(const void *a, const void *b);
int gamesort(const void *a, const void *b);
int idlesort(const void *a, const void *b);
int gamenumsort(const void *a, const void *b);
void weave(void);
