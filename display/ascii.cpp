// ASCII board view: the character board and its annotations.
#include "display/video.h"

int boardsize = -1;
const char xAxisChars[20] = "ABCDEFGHJKLMNOPQRST";
unsigned char chars[8] = {0xF9, 0x02, 0x01, 0x3F, 0xB2, 0xB0, 0x2B, 0x00};
const char *who[2] = {"Black", "White"};
int endb = -1, endw = -1;
int asciiinit = 0, reinit = 0;
int dopiecemarkers = 1, doedgemarkers = 1;

void initAscii(int) {}                      // UNBUILT
void initBoardAscii(int) {}                 // UNBUILT
void reinitboardascii(void) {}              // UNBUILT
void endAscii(void) {}                      // UNBUILT
void drawStone(int, int, int) {}            // UNBUILT
void drawOneStone(int x, int y, int code) { drawStone(x, y, code); }
void drawPiece(int, int, unsigned char) {}  // UNBUILT
unsigned char boardPiece(int, int, int) { return chars[0]; }   // UNBUILT
void boardtitle(const char *, const char *) {}   // UNBUILT
void displaygamenumber(int) {}              // UNBUILT
void showhcap(int) {}                       // UNBUILT
void showkomi(float) {}                     // UNBUILT
void highlight(int, int, int, int, int, int, int, int) {}   // UNBUILT
void unhighlight(int, int) {}               // UNBUILT
void unmarkascii(int, int) {}               // UNBUILT
void drawpris(const int16_t[2]) {}          // UNBUILT
void setcursor(int, int) {}                 // UNBUILT
void setborder(int c) { chars[7] = (unsigned char)c; }
void setedgemark(int v) { doedgemarkers = v; }
void setpiecemark(int v) { dopiecemarkers = v; }
void setchars(const char *) {}              // UNBUILT
