// The BGI graphics library of the virtual PC: a page of 16-colour pixels at the adapter's size
// (EGA 640x350, VGA and IBM 8514 640x480, Hercules 720x348 in two colours), drawn through the
// palette registers. Graphics modes are shown only by a presenter that can show pixels; without
// one initgraph fails and graphresult reports grNotDetected, and the program falls back to its
// text board. The drivers of every adapter, Hercules included, are part of the library: no
// driver file is looked for, whatever path initgraph is given.
//
// Coordinates are pixels, (0, 0) the top left corner; every drawing is clipped to the page.
#pragma once

enum graphics_errors {
    grOk = 0, grNoInitGraph = -1, grNotDetected = -2, grFileNotFound = -3, grInvalidDriver = -4,
    grNoLoadMem = -5, grNoScanMem = -6, grNoFloodMem = -7, grFontNotFound = -8, grNoFontMem = -9,
    grInvalidMode = -10, grError = -11, grIOerror = -12, grInvalidFont = -13,
    grInvalidFontNum = -14,
};
enum graphics_drivers { DETECT = 0, CGA = 1, EGA = 3, IBM8514 = 6, HERCMONO = 7, VGA = 9 };
enum graphics_modes { EGAHI = 1, VGAHI = 2, IBM8514LO = 0, HERCMONOHI = 0 };

enum fill_patterns { EMPTY_FILL = 0, SOLID_FILL = 1, USER_FILL = 12 };
enum line_styles { SOLID_LINE = 0, USERBIT_LINE = 4 };
enum line_widths { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum putimage_ops { COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4 };
enum font_names { DEFAULT_FONT = 0 };
enum text_directions { HORIZ_DIR = 0, VERT_DIR = 1 };
enum text_just { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2, BOTTOM_TEXT = 0, TOP_TEXT = 2 };

struct textsettingstype {
    int font, direction, charsize, horiz, vert;
};

// --- The display ---------------------------------------------------------------------------
// DETECT picks VGA. On success the page is cleared to colour 0, the palette registers take
// their default values and every setting below its default: colour getmaxcolor(), solid fill
// in getmaxcolor(), solid lines of normal width, the 8x8 font at size 1 left and top justified,
// the current position (0, 0). On failure *graphdriver is the (negative) error code.
void initgraph(int *graphdriver, int *graphmode, const char *pathtodriver);
int graphresult(void);          // the result of the last call that failed, then grOk again
void closegraph(void);          // back to the text screen as it was
int getmaxx(void);
int getmaxy(void);
int getmaxcolor(void);          // 15, or 1 on Hercules (where any colour but 0 lights a pixel)
void clearviewport(void);       // the page in colour 0, the position at (0, 0)
void cleardevice(void);

// --- Colours and styles --------------------------------------------------------------------
void setcolor(int color);       // the colour of lines, arcs and text
int getcolor(void);
void setfillstyle(int pattern, int color);   // EMPTY_FILL (colour 0) or SOLID_FILL
// Eight rows of a pattern, bit 7 the leftmost pixel, repeated over the page from (0, 0): set
// bits in color, clear ones in colour 0.
void setfillpattern(const char *upattern, int color);
// SOLID_LINE, or USERBIT_LINE with upattern's 16 bits repeated along the line; thickness
// NORM_WIDTH (1) or THICK_WIDTH (3 pixels).
void setlinestyle(int linestyle, unsigned upattern, int thickness);

// --- Drawing -------------------------------------------------------------------------------
void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);
void bar(int left, int top, int right, int bottom);   // filled, corners included, no border
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
// An arc of the ellipse with radii xradius, yradius around (x, y), from stangle to endangle in
// degrees counter-clockwise from three o'clock; 0 to 360 is the whole ellipse.
void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius);
// The ellipse filled with the fill style and drawn around in the colour: 2 xradius + 1 by
// 2 yradius + 1 pixels.
void fillellipse(int x, int y, int xradius, int yradius);

// --- Images --------------------------------------------------------------------------------
// An image of the rectangle: its width and height less one as two 16-bit words, then one byte
// a pixel, row by row.
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void *bitmap);
void putimage(int left, int top, const void *bitmap, int op);

// --- Text (the 8x8 bitmap font) ------------------------------------------------------------
// DEFAULT_FONT only (others: grFontNotFound); charsize 1 to 10 scales each glyph pixel.
void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
void gettextsettings(struct textsettingstype *texttypeinfo);
void moveto(int x, int y);
int getx(void);
int gety(void);
// Draws the text at the current position in the colour, over what is there (its background
// stays); the position moves on past the text for horizontal, left-justified text only.
void outtext(const char *textstring);
void outtextxy(int x, int y, const char *textstring);
int textwidth(const char *textstring);
int textheight(const char *textstring);
