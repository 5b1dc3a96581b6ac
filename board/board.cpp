// Board, move list and capture rules.
#include "board/board.h"

Board board;
int16_t prisoners[2];
MoveRecord moves[MAXMOVES];
int movenum = 0;
int maxmove = 0;
int cursize = -1;
int lasti = -1, lastj = -1;
int dontdraw = 0;
int dohighlight = 1;
const int16_t verts[3][26] = {};            // UNBUILT

void clearboard(Board, int16_t[2]) {}       // UNBUILT
void initboard(int) {}                      // UNBUILT
void reinitboard(int) {}                    // UNBUILT
int inRange(int, int) { return 0; }         // UNBUILT
int alive(Board, int, int) { return 1; }    // UNBUILT
void removeStones(Board, int16_t[2], int, int) {}   // UNBUILT
void removeGroup(int, int) {}               // UNBUILT
int tryKill(Board, int16_t[2], int, int, uint8_t) { return 0; }   // UNBUILT
void placeStone(Board, int16_t[2], int, int, uint8_t) {}          // UNBUILT
void clear_moves(void) {}                   // UNBUILT
void sethandicap(Board, int) {}             // UNBUILT
int construct(int n) { return n; }          // UNBUILT
void showboard(const uint8_t[19][19]) {}    // UNBUILT
void sethighlight(int on) { dohighlight = on; }
void unmark(void) {}                        // UNBUILT
void unpiecemark(void) {}                   // UNBUILT
