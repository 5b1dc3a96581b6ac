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

// --- Following games ---------------------------------------------------------------------
int startgame(int g);
void getmoves(void);
int observegame(int g);
int peekgame(int g);
void loadgame(const char *name);
void teachgame(int size);
void unobserve(int g);
void setgame(int g);
[[noreturn]] void handleterm(void);
void help(void);

// --- Who and games list sorting ----------------------------------------------------------
typedef int (*sortfunc)(const void *, const void *);
extern sortfunc whosort;     // over elements of whoptr; nullptr: no sorting
extern sortfunc gamessort;   // over elements of gameorder; nullptr: no sorting
int choosesort(const char *word);
int choosegamesort(const char *word);
int namesort(const void *a, const void *b);
int ranksort(const void *a, const void *b);
int gamesort(const void *a, const void *b);
int idlesort(const void *a, const void *b);
int gamenumsort(const void *a, const void *b);
void weave(void);
