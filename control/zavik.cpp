// Start-up, terminal mode and shutdown.
#include "control/zavik.h"
#include <cstdlib>

int d_mode = 0;
int boardon = 0;
int boardmode = 0;
int ingame = -1;
int observing = 0;
int xcur = -1, ycur = -1;
int DEBUG = 0;
int TERM_DEBUG = 0;
FILE *blah = nullptr;
struct text_info org_ti;

int zavik_main(int, char **) { return 0; }  // UNBUILT
void initialize(void) {}                    // UNBUILT
void myexit(int status) { exit(status); }   // UNBUILT
void copy_right(void) {}                    // UNBUILT
void draw_box(int, int, int, int) {}        // UNBUILT
void init_dump(void) {}                     // UNBUILT
void clear_board_state(void) {}             // UNBUILT
