// Graphics board, colour schemes, adapter selection, click-to-point mapping.
#include "display/graph.h"

int vd_set[4] = {3, 1, 640, 350};
int monochrome = 0;
int bright_board = 0;
int outlining = 0;
int gra_color[8] = {7, 15, 6, 15, 0, 0, 0, 1};
int term_attr[16] = {0x17, 0x1F, 0x1F, 0x1F, 0x97, 0x9F, 0x9F, 0x9F,
                     0x70, 0x7F, 0x7F, 0x7F, 0xF0, 0xFF, 0xFF, 0xFF};

void set_ega_mode(void) {}                  // UNBUILT
void set_vga_mode(void) {}                  // UNBUILT
void set_8514_mode(void) {}                 // UNBUILT
void set_herc_mode(void) {}                 // UNBUILT
void init_graphic(void) {}                  // UNBUILT
void my_closegraph(void) {}                 // UNBUILT
void init_gstone(void) {}                   // UNBUILT
void _drawgstone(int, int, int, int) {}     // UNBUILT
void drawgstone(int, int, int) {}           // UNBUILT
void drawsquare(int, int, unsigned char) {} // UNBUILT
void clear_screen(int) {}                   // UNBUILT
int get_x(int) { return -1; }               // UNBUILT
int get_y(int) { return -1; }               // UNBUILT
void color_set(int) {}                      // UNBUILT
int tog_brd_col(int) { return 0; }          // UNBUILT
int tog_wht_out(int) { return 0; }          // UNBUILT
void tog_gry_back(int) {}                   // UNBUILT
void reset_pal(void) {}                     // UNBUILT
void switch_vga_mode(void) {}               // UNBUILT
void switch_ega_mode(void) {}               // UNBUILT
