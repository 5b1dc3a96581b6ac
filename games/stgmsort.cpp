// Following games.
#include "games/stgmsort.h"
#include <cstdlib>

GameRecord curgame;

int startgame(int) { return -1; }           // UNBUILT
void getmoves(void) {}                      // UNBUILT
int observegame(int) { return 1; }          // UNBUILT
int peekgame(int) { return 1; }             // UNBUILT
void loadgame(const char *) {}              // UNBUILT
void teachgame(int) {}                      // UNBUILT
void unobserve(int) {}                      // UNBUILT
void setgame(int) {}                        // UNBUILT
void handleterm(void) { exit(0); }          // UNBUILT
void help(void) {}                          // UNBUILT
