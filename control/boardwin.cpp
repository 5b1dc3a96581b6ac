// Board window mode: the board cursor, move commands, mouse moves, and the text display of
// client mode.
#include "control/zavik.h"

int firstswitch = 1;

void switchmode(void) {}                    // UNBUILT
void doboardmode(char) {}                   // UNBUILT
void set_amode(void) {}                     // UNBUILT
void mousemove(void) {}                     // UNBUILT
