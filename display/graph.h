// Display: the graphics board, the colour schemes of both display modes (including the text
// console's palette and terminal mode's attribute table), adapter selection, and the mapping
// of a mouse click to a board point.
#pragma once

extern int vd_set[4];          // BGI driver, mode, screen width, height
extern int monochrome;         // 0 full colour, 1 grey scale, 2 monochrome
extern int bright_board;       // yellow (1) or brown (0) board
extern int faces;              // face markers of the board display: 0, 1, 2
extern int outlining;          // white stones outlined in graphics
extern int gra_color[8];
extern int term_attr[16];      // terminal-mode attributes by rendition flags; [0] plain
// The stone images (plain, and with the faces of each kind) and the board cursor's image.
extern void *black, *white, *black_smile, *white_smile, *black_frown, *white_frown;
extern void *gra_curs;

void set_ega_mode(void);
void set_vga_mode(void);
void set_8514_mode(void);
void set_herc_mode(void);
void init_graphic(void);
void my_closegraph(void);
void init_gstone(void);
void _drawgstone(int x, int y, int colour, int face);
void drawgstone(int x, int y, int colour);
void drawsquare(int x, int y, unsigned char ch);
void clear_screen(int line);
int get_x(int col);
int get_y(int row);
void color_set(int mode);
int tog_brd_col(int how);
int tog_wht_out(int how);
void tog_gry_back(int how);
void reset_pal(void);
void setpal(int reg, int value);   // text console palette register reg = colour value
void switch_vga_mode(void);
void switch_ega_mode(void);

// Drawing helpers of the graphics display.
void fillbar(int left, int top, int right, int bottom, int colour);   // solid
void boardbar(int left, int top, int right, int bottom);              // in the board's colour
void gtext(const char *s, int colour);                                // at the position
// The full redraw after a colour switch: the pointer hidden `hides` times, the stone images
// rebuilt when `stones` says they changed, the screen cleared, the board and its lines again.
void full_redraw(int stones, int hides);
