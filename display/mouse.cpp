// Mouse.
#include "display/mouse.h"

int mouse_active = 0;
int globax = 0, globbx = 0, globcx = 0, globdx = 0;
int prevbuttons = 0, curbuttons = 0;

void mouse_call(int, int, int, int) {}      // UNBUILT
void init_mouse(void) {}                    // UNBUILT
void mouse_on(void) {}                      // UNBUILT
void mouse_off(void) {}                     // UNBUILT
int mouse_action(void) { return 0; }        // UNBUILT
