// Display: the client-mode screen layout, the server text window with its line store and word
// wrap, the command and prefix lines, the pager, the beeps; and the character board.
#pragma once
#include <cstdint>
#include "platform/conio.h"

// --- Screen layout -------------------------------------------------------------------------
// Black on light grey: the client-mode screen and its text, the status line, the pager and the
// splash screen.
constexpr int ATTR_TEXT = 0x70;

struct TextWindow {
    int16_t left, top, right, bottom;
};
extern const TextWindow txt_boardwin;    // 1, 2, 44, 25
extern const TextWindow gra_boardwin;    // 0, 1, 43, 24
extern const TextWindow txt_serverwin;   // 46, 2, 79, 23
extern const TextWindow txt_prefixwin;   // 46, 25, 79, 25
extern const TextWindow gra_serverwin;   // 45, 1, 78, 24
extern const TextWindow full_screenwin;  // 2, 2, 80, 23
extern int lastwin;

// Cell geometry of graphics mode (set with the adapter).
extern int res_x, res_y, text_res_y, text_rows;

extern int servecols;       // 1 without a board, 46 with one
int linesize(void);         // 78 - servecols
// The command line's cursor mark: the column after the last typed character, or the field's
// last column while the line is longer than the field (which then shows the line's end).
int markcol(void);

extern int txt_cols[8];     // text colours by kind of text (0 server, 1 notices, 2 own input,
                            // 3 say/tell, 4 kibitz, 5 pager, 6 unused, 7 errors)

// Server text window line store.
constexpr int STORELINES = 40;
constexpr int STORECOLS = 34;
extern char textlines[STORELINES][STORECOLS];
extern int textcolors[STORELINES];
extern int textpos;

extern unsigned char savescr[4000];
extern char rowbuf[100];
extern int beepcount, saybeep, tellbeep;
extern int multi_text;

// The console state a text-mode operation takes at entry and puts back before it returns:
// the active window, the attribute and the cursor.
void savecon(struct text_info *ti);
void restcon(const struct text_info *ti);

void move(int row, int col);
void tmove(int row, int col);
void setwin(const TextWindow &win);

void putstr(const char *text, int colour);
// A notice about the board going up (the graphics display could not be opened): into the
// server window's line store even while no board is up yet, since the board screen about to be
// drawn would wipe the full-screen window, and once more after the store is next emptied, as
// setting up the board's game does at once. Forgotten when the board goes down.
void boardnotice(const char *text, int colour);
void boardnotice_drop(void);
void addstring(const char *text, int colour);
void addchar(int ch, int colour);
void printtext(const char *text, int col, int row, int colour);
// A page over the board ends with its key, which then does its usual work (Space alone is
// the pager's: it turns the page), or when news says 1: news of the game on the board waits.
// pager_endkey hands over the key that ended the pages once: the character (0 for an extended
// key, with its scan code in *scan), -1 when none waits.
void bigmess(int nlines, const char *text);
void pager_endswhen(int (*news)(void));
int pager_endkey(int *scan);
void termpager(int nlines, const char *text);   // bigmess on the terminal's screen (F1)
int pager_showing(void);    // the pager has the screen in place of the board: 1 or 0
// Text mode: the console's cursor, which a terminal shows as a cursor of its own, waits on
// the command line at the program's mark rather than wherever the last text went.
void parkcursor(void);
void printstr(const char *text, int row, int colour);
void clear_text_screen(void);
void dobeep(int kind);
int tog_multi_text(int how);

void addcharline(int pos, int ch);
void deletechar(int pos);
void clrline(void);
void showprefix(const char *prefix);

// --- Character board ---------------------------------------------------------------------
extern int boardsize;                  // size of the board on the screen; -1 while none is up
extern const char xAxisChars[20];      // "ABCDEFGHJKLMNOPQRST"
extern unsigned char chars[8];         // empty, black, white, dame, black terr., white terr.,
                                       // star point, border
extern const char *who[2];             // "Black", "White"
extern int endb, endw;
extern int asciiinit, reinit;
extern int dopiecemarkers, doedgemarkers;

void initAscii(int n);
void initBoardAscii(int size);
void reinitboardascii(void);
void endAscii(void);
void drawStone(int x, int y, int code);
void drawOneStone(int x, int y, int code);
void drawPiece(int x, int y, unsigned char ch);
unsigned char boardPiece(int x, int y, int size);
void boardtitle(const char *black, const char *white);
void displaygamenumber(int n);
void showhcap(int n);
void showkomi(float komi);
void highlight(int x, int y, int number, int color, int btime, int bbyo, int wtime, int wbyo);
// One player's clock (1 black, 2 white) alone, as highlight writes it.
void showclock(int color, int t, int byo);
extern unsigned clockpaints;           // changes whenever highlight draws the clocks
void unhighlight(int x, int y);
void unmarkascii(int x, int y);
void drawpris(const int16_t counts[2]);
void setcursor(int x, int y);

// Setters used by the configuration and the client commands.
void setborder(int c);
void setedgemark(int v);
void setpiecemark(int v);
void setchars(const char *s);
