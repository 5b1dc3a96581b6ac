// Following games (playing, observing, peeking, loading, teaching) and sorting the who and
// games lists.
#pragma once
#include "parser/parse.h"

struct GameRecord {          // the followed game
    char wname[NAMESIZE];
    char wrank[RANKSIZE];
    char bname[NAMESIZE];
    char brank[RANKSIZE];
    int16_t handicap;
    float komi;
    int16_t size;
};
extern GameRecord curgame;
// The komi of curgame becomes k when k is a finite number of points within KOMIMAX either way;
// anything else (nan, inf, 1e30, however a server or a file came by it) leaves it as it was.
// 1 when k was taken.
constexpr float KOMIMAX = 1000;
int setkomi(float k);

// --- Following games ---------------------------------------------------------------------
// startgame, observegame, setgame, unfollow, gameover and putboard change ingame and observing
// (common/mode.h).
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
void showtitles(void);          // "name (rank)" of both players of curgame, the board titles
[[noreturn]] void handleterm(void);
// 1 while a command waits for the server's answer (keys typed meanwhile are handled inside
// the wait): the client commands that would wait for an answer of their own are refused.
int answer_pending(void);
void help(void);

// --- Who and games list sorting ----------------------------------------------------------
typedef int (*sortfunc)(const void *, const void *);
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
