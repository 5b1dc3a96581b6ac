// The text console of the virtual PC, with the semantics of the DOS console library:
// an 80x25 screen of (CP437 character, attribute) cells, an active window, a cursor
// and a current attribute. Coordinates are 1-based and relative to the active window.
#pragma once

struct text_info {
    unsigned char winleft, wintop, winright, winbottom;  // absolute screen positions
    unsigned char attribute, normattr;
    unsigned char currmode;
    unsigned char screenheight, screenwidth;
    unsigned char curx, cury;                            // relative to the window
};

enum text_modes { LASTMODE = -1, BW40 = 0, C40 = 1, BW80 = 2, C80 = 3, MONO = 7 };

void textmode(int mode);
void window(int left, int top, int right, int bottom);  // ignored unless it fits the screen
void gettextinfo(struct text_info *ti);
void gotoxy(int x, int y);                              // ignored outside the window
int wherex(void);
int wherey(void);
void textattr(int attr);
void textcolor(int color);
void textbackground(int color);
// How a host terminal shows the faces 0x01 and 0x02 (the text board's stones): 0, as at start,
// as full-weight round stones, which a terminal font draws as heavily as the PC's face glyphs;
// 1 as the faces themselves. A display that draws the PC's own font shows the faces either way.
void textfaces(int faces);

// putch: "\n" moves down one row only, "\r" to column 1, "\b" one column left, "\a" rings the
// bell; every other byte is shown as its glyph. Output wraps at the window's right edge and
// scrolls the window only while _wscroll is 1.
int putch(int c);
int cputs(const char *s);
int cprintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void clreol(void);
void clrscr(void);
void delline(void);
void insline(void);
int gettext(int left, int top, int right, int bottom, void *dest);   // 2 bytes a cell
int puttext(int left, int top, int right, int bottom, const void *src);
extern int _wscroll;

// Keyboard: getch waits for a key without echo; an extended key is read as 0 and then its
// BIOS scan code. The serial line keeps being served while it waits.
int getch(void);
int getche(void);
int kbhit(void);
