// Status line.
#include "display/statline.h"

int board_disp_mode = 0;

void init_stat(void) {}                     // UNBUILT
void show_stat(int) {}                      // UNBUILT
void set_stat(int, int) {}                  // UNBUILT
