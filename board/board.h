// Board and game record: the board array, the move list, captures, replaying the list to any
// move, undo, navigation and status boards.
#pragma once
#include <cstdint>
#include "board/movecode.h"

constexpr int MAXMOVES = 500;         // records 1 .. 499 are usable
constexpr int LASTMOVE = MAXMOVES - 1; // the highest move number the list can hold
constexpr int MAXBOARD = 19;          // the board arrays hold at most 19 x 19 points
constexpr uint8_t NOMOVE = 0xFF;      // colour of an empty record

struct MoveRecord {
    int16_t x, y;
    uint8_t color;                    // 1 black, 2 white, 0xFF (or 0) no move
};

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
extern int dontdraw;                  // removing stones does not draw (replay)
extern int dohighlight;               // construct and makemove draw marks, clocks, captures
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
int construct(int n);
void showboard(const uint8_t st[19][19]);
void sethighlight(int on);
void unmark(void);
void unpiecemark(void);

// --- Move navigation and game updates ----------------------------------------------------
extern int savemaxmove;
extern int savemaxflag;

void makemove(int x, int y, int moveno, uint8_t color, int btime, int bbyo, int wtime, int wbyo);
void undo(void);
// The pass that ends play, which the server never sends to the players (their scoring starts
// instead): recorded after a single pass that ends the list, by the other colour.
void secondpass(void);
int forward(int n);
int backward(int n);
int beginninggame(void);
int endgame(void);
void savemaxmoves(void);
void restoremaxmoves(void);
void restoreboardsize(void);
void restgame(void);
void redrawboard(int clear);
