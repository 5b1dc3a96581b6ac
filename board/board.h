// Board and game record: the board array, the move list, captures, replaying the list to any
// move, undo, navigation and status boards.
#pragma once
#include <cstdint>
#include "base/movecode.h"
#include "parser/parse.h"

constexpr int MAXMOVES = 500;         // records 1 .. 499 are usable
constexpr int LASTMOVE = MAXMOVES - 1; // the highest move number the list can hold
constexpr int MAXBOARD = 19;          // the board arrays hold at most 19 x 19 points
constexpr uint8_t NOMOVE = 0xFF;      // colour of an empty record

struct MoveRecord {
    int16_t x, y;
    uint8_t color;                    // 1 black, 2 white, 0xFF (or 0) no move
};

// The clocks the shown move is marked with: each side's seconds and byo-yomi stones (-1: not
// in byo-yomi); btime -1: no clocks are drawn. Handed in by whoever reads the server's figures.
struct Clocks {
    int btime, bbyo, wtime, wbyo;
};
constexpr Clocks NOCLOCKS = {-1, -1, -1, -1};

typedef uint8_t Board[19][19];        // indexed [x][y]; 0 empty, 1 black, 2 white, 3 dame,
                                      // 4 black territory, 5 white territory

extern Board board;                   // the position on the screen
extern Board startpos;                // the position before move 1: the set-up stones of a game
                                      // loaded from a file (1 black, 2 white); empty otherwise
extern int16_t prisoners[2];          // [0] black stones removed, [1] white stones removed
extern MoveRecord moves[MAXMOVES];
extern int movenum;                   // the move whose position is displayed
extern int maxmove;                   // the last move recorded
extern int cursize;                   // the size the model works with
extern int lasti, lastj;              // the point whose last-move marks are shown
extern const int16_t verts[3][26];    // low, middle, high handicap line by board size

// --- Board, move list and capture rules ---------------------------------------------------
void clearboard(Board b, int16_t counts[2]);
int initboard(int size);              // 1 done; 0 refused (size 0 or beyond 19 either way)
int reinitboard(int size);            // 1 done; 0 refused, as initboard
int inRange(int x, int y);
int alive(Board b, int x, int y);
void removeStones(Board b, int16_t counts[2], int x, int y);
void removeGroup(int x, int y);
int tryKill(Board b, int16_t counts[2], int x, int y, uint8_t color);
void placeStone(Board b, int16_t counts[2], int x, int y, uint8_t color);
void clear_moves(void);
void sethandicap(Board b, int n);
// The move shown; with marks, it is marked with the clocks c, the last-move marks and the
// capture counts. A move list replayed from the server goes up without them until its end.
int construct(int n, const Clocks &c, bool marks = true);
void showboard(const uint8_t st[19][19]);
void unmark(void);
void unpiecemark(void);

// --- The followed game ---------------------------------------------------------------------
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
extern int needrestore;               // a status board covers the followed game
void showtitles(void);                // "name (rank)" of both players of curgame, the board titles

// --- Move navigation and game updates ----------------------------------------------------
extern int savemaxmove;
extern int savemaxflag;

// Results of makemove: the move is in the list; it is not (outside the list); it is not, and it
// is a move of an observed game that has run past the list, which is no more to be followed.
constexpr int MOVE_KEPT = 0, MOVE_NOTKEPT = 1, MOVE_PASTLIST = 2;
int makemove(int x, int y, int moveno, uint8_t color, int btime, int bbyo, int wtime, int wbyo,
             bool marks = true);
void undo(const Clocks &c);
// The pass that ends play, which the server never sends to the players (their scoring starts
// instead): recorded after a single pass that ends the list, by the other colour.
void secondpass(void);
// Each shows its move marked with the clocks c.
int forward(int n, const Clocks &c);
int backward(int n, const Clocks &c);
int beginninggame(const Clocks &c);
int endgame(const Clocks &c);
void savemaxmoves(void);
void restoremaxmoves(void);
// The records saved before the first of a series of status boards back: the move list, the
// set-up stones, the last move recorded and the move shown.
void putsavedgame(void);
