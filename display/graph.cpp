// The graphics display (opening it, the stone images, the full redraw), colour schemes of both
// display modes (text palette, terminal attributes, graphics colours), adapter selection and
// the mapping of a mouse click to a board point. The graphics board's drawing is graphview.cpp.
#include "display/graph.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include "base/dlog.h"
#include "base/mode.h"
#include "base/hooks.h"
#include "display/mouse.h"
#include "display/statline.h"
#include "display/video.h"
#include "platform/dos.h"
#include "platform/graphics.h"

int vd_set[4] = {3, 1, 640, 350};
int monochrome = 0;
int bright_board = 0;
int outlining = 0;
int faces = 0;
int gra_color[8] = {7, 15, 6, 15, 0, 0, 0, 1};
int term_attr[16] = {0x17, 0x1F, 0x1F, 0x1F, 0x97, 0x9F, 0x9F, 0x9F,
                     0x70, 0x7F, 0x7F, 0x7F, 0xF0, 0xFF, 0xFF, 0xFF};
void *black, *white, *black_smile, *white_smile, *black_frown, *white_frown;
void *gra_curs;

namespace {

constexpr unsigned BIOSSEG = 0x40, VIDEOMODE = 0x49;   // BIOS data byte of the video mode
constexpr int HERC_DRIVER = 7;
unsigned char herc_patch;   // the video-mode byte found when the Hercules display opened

// One adapter choice: BGI driver and mode, screen size, cell geometry, status-line value.
struct Adapter {
    int driver, mode, width, height;
    int rx, ry, trY, trows;
    int dispmode;
};
constexpr Adapter EGA_AD = {3, 1, 640, 350, 8, 13, 12, 22, 2};
constexpr Adapter VGA_AD = {9, 2, 640, 480, 8, 17, 12, 33, 3};
constexpr Adapter IBM8514_AD = {6, 0, 640, 480, 8, 17, 12, 33, 5};
constexpr Adapter HERC_AD = {7, 0, 720, 348, 9, 14, 12, 23, 6};

void select(const Adapter &a)
{
    vd_set[0] = a.driver;
    vd_set[1] = a.mode;
    vd_set[2] = a.width;
    vd_set[3] = a.height;
    res_x = a.rx;
    res_y = a.ry;
    text_res_y = a.trY;
    text_rows = a.trows;
    set_stat(2, a.dispmode);
}

// Graphics colours by scheme (full colour, grey scale, monochrome); entry 2, the board, is
// taken from the board colour setting.
constexpr int gra_schemes[3][8] = {
    {7, 15, 6, 15, 0, 0, 0, 1},
    {14, 15, 7, 15, 0, 0, 0, 1},
    {1, 0, 1, 1, 0, 0, 1, 0},
};

// The board's graphics colour for the scheme and the board colour setting.
void boardcolour(void)
{
    if (monochrome == 0)
        gra_color[2] = bright_board ? 14 : 6;
    else if (monochrome == 2)
        gra_color[2] = bright_board ? -1 : 1;
}

// Terminal-mode attributes 0 to 7 in full colour and in grey scale or monochrome.
constexpr int term_full[8] = {0x17, 0x1F, 0x1F, 0x1F, 0x97, 0x9F, 0x9F, 0x9F};
constexpr int term_grey[8] = {0x07, 0x0F, 0x01, 0x09, 0x87, 0x8F, 0x81, 0x89};
constexpr int term_high[8] = {0x70, 0x7F, 0x7F, 0x7F, 0xF0, 0xFF, 0xFF, 0xFF};

int toggled(int how, int now) { return how > 0 ? 1 : how < 0 ? 0 : !now; }

// The board's fill when gra_color[2] is negative: three of four pixels set.
const char fyftypcnt[8] = {0x77, (char)0xDD, 0x77, (char)0xDD, 0x77, (char)0xDD, 0x77, (char)0xDD};

constexpr int CURS_LO = 10, CURS_HI = 16;   // where the cursor image is drawn to be taken
constexpr int CURS_COLOUR = 15;

// The six stone images in the order init_gstone makes them: black plain, face 1, face 2, then
// white.
void **stoneimages[6] = {&black, &black_frown, &black_smile, &white, &white_smile, &white_frown};

void freestones(void)
{
    for (void **img : stoneimages) {
        farfree(*img);
        *img = nullptr;
    }
}

// Step 3 of the full redraw: the board and what goes with it. redrawboard has put the board
// cursor back already (in graphics a second exclusive-or would take it off again), so only the
// command line's mark is left to show.
void redrawboardscreen(int stat)
{
    hooks.redrawboard();
    if (!boardmode)
        addcharline((int)strlen(local) + 1, '\n');
    if (stat)
        show_stat(0);
    init_mouse();
}

}  // namespace

// --- Drawing helpers of the display ------------------------------------------------------

void fillbar(int left, int top, int right, int bottom, int colour)
{
    setfillstyle(SOLID_FILL, colour);
    bar(left, top, right, bottom);
}

void boardbar(int left, int top, int right, int bottom)
{
    if (gra_color[2] < 0)
        setfillpattern(fyftypcnt, getmaxcolor());
    else
        setfillstyle(SOLID_FILL, gra_color[2]);
    bar(left, top, right, bottom);
}

void gtext(const char *s, int colour)
{
    setcolor(colour);
    outtext(s);
}

void full_redraw(int stones, int hides)
{
    for (int i = 0; i < hides; i++)
        mouse_off();
    if (stones)
        init_gstone();
    clear_screen(0);
    if (boardon)
        redrawboardscreen(1);
    mouse_on();
}

// --- Adapter selection and the graphics display -------------------------------------------

void set_ega_mode(void) { select(EGA_AD); }
void set_vga_mode(void) { select(VGA_AD); }
void set_8514_mode(void) { select(IBM8514_AD); }
void set_herc_mode(void) { select(HERC_AD); }

void init_graphic(void)
{
    d_mode = 2;                        // the graphics display takes the screen
    int driver = vd_set[0], mode = vd_set[1];
    initgraph(&driver, &mode, "");
    int err = graphresult();
    if (err != grOk) {
        d_mode = 1;
        boardnotice("Unable to open graphics mode\n", txt_cols[1]);
        dlog("Graphics Error: %d Driver %d Mode %d\n", err, vd_set[0], vd_set[1]);
        return;
    }
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    clearviewport();
    if (!gra_curs) {
        // The cursor: a square outline, taken once and put by exclusive-or ever after.
        setcolor(CURS_COLOUR);
        rectangle(CURS_LO, CURS_LO, CURS_HI, CURS_HI);
        gra_curs = farmalloc(imagesize(CURS_LO, CURS_LO, CURS_HI, CURS_HI));
        if (gra_curs)
            getimage(CURS_LO, CURS_LO, CURS_HI, CURS_HI, gra_curs);
        else
            dlog("No memory for the board cursor\n");
    }
    clearviewport();
    init_gstone();
    fillbar(0, 0, vd_set[2], vd_set[3], gra_color[0]);
    if (vd_set[0] == HERC_DRIVER) {
        herc_patch = peekb(BIOSSEG, VIDEOMODE);
        pokeb(BIOSSEG, VIDEOMODE, 6);
    }
}

void my_closegraph(void)
{
    if (vd_set[0] == HERC_DRIVER)
        pokeb(BIOSSEG, VIDEOMODE, 7);
    closegraph();
}

// --- Stones and empty points ---------------------------------------------------------------

void init_gstone(void)
{
    freestones();
    unsigned size = imagesize(0, 0, 2 * res_x - 2, 2 * (res_y / 2 - 1));
    for (void **img : stoneimages)
        *img = farcalloc(1, size);
    // Each stone is drawn over a patch of board and taken with its board-coloured corners.
    for (int i = 0; i < 6; i++) {
        boardbar(0, 0, 2 * res_x + 5, res_y + 5);
        _drawgstone(res_x + 1, res_y / 2, i < 3 ? gra_color[4] : gra_color[3], i % 3);
        if (*stoneimages[i])
            getimage(2, 1, 2 * res_x, 2 * (res_y / 2 - 1) + 1, *stoneimages[i]);
        else
            dlog("No memory for stone image %d\n", i);
    }
}

void _drawgstone(int x, int y, int colour, int face)
{
    const int a = res_x - 1, b = res_y / 2 - 1;
    int mark;
    bool smiles;
    if (colour == gra_color[4]) {            // black: white marks, frowns with face 1
        mark = gra_color[3];
        smiles = face == 2;
    } else if (colour == gra_color[3]) {     // white: black marks, smiles with face 1
        mark = gra_color[4];
        smiles = face == 1;
    } else {
        return;
    }
    setlinestyle(SOLID_LINE, 0xFFFF, NORM_WIDTH);
    setcolor(colour);
    setfillstyle(SOLID_FILL, colour);
    fillellipse(x, y, a, b);
    if (colour == gra_color[3] && outlining) {
        setcolor(gra_color[4]);
        ellipse(x, y, 0, 360, a, b);
    }
    if (face != 1 && face != 2)
        return;
    setcolor(mark);
    setfillstyle(SOLID_FILL, mark);
    fillellipse(x - res_x / 2, y - res_y / 6, 1, 1);
    fillellipse(x + res_x / 2, y - res_y / 6, 1, 1);
    if (smiles)
        ellipse(x, y, 225, 325, 2 * res_x / 3, res_y / 4);
    else
        ellipse(x, y + res_y / 3, 35, 135, 2 * res_x / 3, res_y / 4);
}

void drawgstone(int x, int y, int colour)
{
    void *img = nullptr;
    int face = faces;
    if (face < 0 || face > 2)
        return;
    if (colour == gra_color[4])
        img = *stoneimages[face];
    else if (colour == gra_color[3])
        img = *stoneimages[3 + face];
    else
        return;
    if (img)
        putimage(x - res_x + 1, y - res_y / 2 + 1, img, COPY_PUT);
    else
        _drawgstone(x, y, colour, face);   // no memory for the image: drawn in place
}

void drawsquare(int x, int y, unsigned char ch)
{
    const int R = res_x, S = res_y, T = gra_boardwin.top, n = boardsize;
    boardbar(x - R, y - S / 2, x + R, y + S / 2);
    setlinestyle(SOLID_LINE, 0xFFFF, NORM_WIDTH);
    setcolor(gra_color[4]);
    // Lines only towards the board: an edge point's outer half is left out.
    int left = x <= 3 * R + (3 * R) / 2 ? x : x - R;
    int right = x >= (2 * n + 3) * R - (3 * R) / 2 ? x : x + R;
    line(left, y, right, y);
    int top = y <= (T + 2) * S + (3 * S) / 2 ? y : y - S / 2;
    int bottom = y >= (T + n + 2) * S + S / 2 ? y : y + S / 2;
    line(x, top, x, bottom);
    if (ch == chars[6])
        fillbar(x - 1, y - 1, x + 1, y + 1, gra_color[4]);
}

void clear_screen(int line)
{
    fillbar(0, 0, getmaxx(), getmaxy(), gra_color[0]);
    if (line) {
        int y = (text_rows - 1) * text_res_y - 2;
        setcolor(gra_color[5]);
        ::line(0, y, 639, y);
    }
}

// --- From a click to a board point -------------------------------------------------------

int get_x(int col)
{
    if (d_mode == 2) {
        // Each column owns a band 2R pixels wide around its centre (2x + 4) R + R / 2.
        double R = res_x;
        double r = std::fmod(col - R / 2, 2 * R);
        if (r >= -R && r <= R)
            return (int)std::floor((col - r - 4 * R - R / 2) / (2 * R));
        return (int)std::floor((col - r - 3 * R + R / 2) / (2 * R));
    }
    // Intersection x is on screen column 2x + 5; the blank to its right counts as x too.
    int r = (col - 3) % 2;
    return (col - r) / 2 - 2;
}

int get_y(int row)
{
    if (d_mode == 2) {
        int S = res_y, h = res_y / 2;
        if (S <= 0)
            return -1;
        int r = (row - h) % S;
        if (r >= -h && r <= h)
            return (row - r) / S - 4;
        return (row - r) / S - 3;
    }
    return row - 5;
}

// --- Colour schemes and switches ---------------------------------------------------------

void setpal(int reg, int value)
{
    union REGS r = {};
    r.x.ax = 0x1000;
    r.h.bl = (unsigned char)reg;
    r.h.bh = (unsigned char)value;
    int86(0x10, &r, &r);
}

void reset_pal(void)
{
    setpal(6, 0x14);
    setpal(7, 7);
}

void color_set(int mode)
{
    monochrome = mode;
    // Flipped and flipped back: the text colours follow the new scheme, multi_text stays.
    tog_multi_text(0);
    tog_multi_text(0);
    if (mode >= 0 && mode <= 2) {
        for (int i = 0; i < 8; i++)
            gra_color[i] = gra_schemes[mode][i];
        boardcolour();
    }
    for (int i = 0; i < 8; i++) {
        term_attr[i] = mode == 0 ? term_full[i] : term_grey[i];
        term_attr[8 + i] = term_high[i];
    }
    if (d_mode == 1)
        hooks.textscreen();
    else if (d_mode == 2)
        full_redraw(1, 1);
    else
        textattr(term_attr[0]);
}

void tog_gry_back(int how)
{
    if (monochrome != 0)
        return;
    if (how > 0 || (how == 0 && gra_color[0] == 15)) {
        gra_color[0] = 7;
        gra_color[1] = 15;
    } else {
        gra_color[0] = 15;
        gra_color[1] = 7;
    }
    if (d_mode == 2)
        full_redraw(0, 3);   // the switch hides the pointer three times, as it always has
}

int tog_brd_col(int how)
{
    bright_board = toggled(how, bright_board);
    boardcolour();
    if (d_mode != 0 && boardon) {
        mouse_off();
        if (d_mode == 2) {
            init_gstone();   // the stones' corners are board-coloured
            clear_screen(0);
        } else {
            clrscr();
            setpal(6, bright_board ? 6 : 0x14);
        }
        redrawboardscreen(1);
        mouse_on();
    }
    return bright_board;
}

int tog_wht_out(int how)
{
    outlining = toggled(how, outlining);
    if (d_mode == 2 && boardon)
        full_redraw(1, 1);
    return outlining;
}

// Selects the adapter and reopens the running display with it at once.
static void switch_mode(void (*select_adapter)(void))
{
    mouse_off();
    select_adapter();
    if (d_mode == 2)
        closegraph();
    init_graphic();
    if (d_mode != 2) {
        hooks.textscreen();   // the text board instead, after the notice
        return;
    }
    clear_screen(!boardon);
    if (boardon)
        redrawboardscreen(0);
    show_stat(0);
    init_mouse();
    mouse_on();
}

void switch_vga_mode(void) { switch_mode(set_vga_mode); }
void switch_ega_mode(void) { switch_mode(set_ega_mode); }
