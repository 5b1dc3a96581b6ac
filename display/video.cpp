// Screen layout and text windows.
#include "display/video.h"

const TextWindow txt_boardwin = {1, 2, 44, 25};
const TextWindow gra_boardwin = {0, 1, 43, 24};
const TextWindow txt_serverwin = {46, 2, 79, 23};
const TextWindow txt_prefixwin = {46, 25, 79, 25};
const TextWindow gra_serverwin = {45, 1, 78, 24};
const TextWindow full_screenwin = {2, 2, 80, 23};
int lastwin = 1;

int res_x = 8, res_y = 12, text_res_y = 12, text_rows = 27;
int servecols = 1;
int txt_cols[8] = {0, 9, 4, 1, 8, 9, 13, 12};
char textlines[STORELINES][STORECOLS];
int textcolors[STORELINES];
int textpos = 0;
unsigned char savescr[4000];
char rowbuf[100];
int beepcount = 1, saybeep = 0, tellbeep = 0;
int multi_text = 1;

int linesize(void) { return 78 - servecols; }
void move(int, int) {}                      // UNBUILT
void tmove(int, int) {}                     // UNBUILT
void setwin(const TextWindow &) {}          // UNBUILT
void putstr(const char *, int) {}           // UNBUILT
void addstring(const char *, int) {}        // UNBUILT
void addchar(int, int) {}                   // UNBUILT
void printtext(const char *, int, int, int) {}  // UNBUILT
void bigmess(int, const char *) {}          // UNBUILT
void printstr(const char *, int, int) {}    // UNBUILT
void clear_text_screen(void) {}             // UNBUILT
void dobeep(int) {}                         // UNBUILT
int tog_multi_text(int) { return 0; }       // UNBUILT
void addcharline(int, int) {}               // UNBUILT
void deletechar(int) {}                     // UNBUILT
void clrline(void) {}                       // UNBUILT
void showprefix(const char *) {}            // UNBUILT
