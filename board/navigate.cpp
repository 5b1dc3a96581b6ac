// Move navigation and game updates.
#include "board/board.h"

int savemaxmove = 0;
int savemaxflag = 1;

void makemove(int, int, int, uint8_t, int, int, int, int) {}   // UNBUILT
void undo(void) {}                          // UNBUILT
int forward(int) { return 1; }              // UNBUILT
int backward(int) { return 1; }             // UNBUILT
int beginninggame(void) { return 1; }       // UNBUILT
int endgame(void) { return 1; }             // UNBUILT
void savemaxmoves(void) {}                  // UNBUILT
void restoremaxmoves(void) {}               // UNBUILT
void restoreboardsize(void) {}              // UNBUILT
void restgame(void) {}                      // UNBUILT
void redrawboard(int) {}                    // UNBUILT
