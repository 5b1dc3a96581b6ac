// Program control: start-up and shutdown, terminal mode, the debug log, the client-mode loop,
// the command line and client commands, and the board window.
//
// Scalar globals are plain ints holding 16-bit values; record fields keep their exact widths.
#pragma once
#include <cstdio>
#include "control/dlog.h"
#include "control/mode.h"
#include "parser/parse.h"
#include "platform/conio.h"


extern struct text_info org_ti;  // the console as the program found it

// --- Client loop state -------------------------------------------------------------------
extern int faces;          // face markers of the board display: 0, 1, 2
extern int showscoremess;  // "Enter Dead Groups:" may be shown at the next scoring prompt
extern int needrestore;    // a status board covers the followed game
extern char *wout;         // who list display buffer (allocated on first use)
extern char *gout;         // games list display buffer (allocated on first use)
extern int statusasked;    // the user typed "status": the next status block answers it
// Room for the whole of the longest lists kept: the who list's header, its rows of two
// entries ("\n", 34 characters, " | ", 34) and its trailer; the games list's header and lines.
constexpr int WOUTSIZE = 80 + (MAXWHO / 2) * (1 + 34 + 3 + 34) + 1 + 80 + 1;
constexpr int GOUTSIZE = GAMELINESIZE * (MAXGAMES + 1);

// --- Command line ------------------------------------------------------------------------
constexpr int LOCALSIZE = 1000;
constexpr int CMDMAX = 255;     // the longest command line, in characters
constexpr int PREFIXSIZE = 21;
extern char local[LOCALSIZE];   // the command line being typed
extern char *loc;               // where the next typed character goes
extern char prefix[PREFIXSIZE]; // put in front of every line sent to the server
extern const char *helpmsg;     // the client help text (60 lines)

// --- Board window ------------------------------------------------------------------------
extern int firstswitch;

// --- Start-up, terminal mode and shutdown -------------------------------------------------
int zavik_main(int argc, char **argv);   // the program; returns when the user quits
void initialize(void);
[[noreturn]] void myexit(int status);
// Ends the program at once, leaving the screen as it is ("q" in the setup menu): the log and
// the friends list are closed, the palette restored and the line hung up.
[[noreturn]] void quit_at_once(int status);
void copy_right(void);
void draw_box(int left, int top, int right, int bottom);
void init_dump(void);       // opens the next free dump file as the debug log
void close_dump(void);      // closes the debug log: DEBUG 0

// --- Client mode -------------------------------------------------------------------------
void client_mode(void);    // enters client mode and runs the client loop until d_mode is 0
void leave_client(void);   // F2 / Alt-T: back to terminal mode unless the user plays
void end_client_display(void);   // stops observing, takes the board down, d_mode 0
int handlemess(ServerMessage *m);
void clientkey(void);      // reads one waiting key and does what it means in client mode

void doservermode(char c);
// The command line drawn again as it stands, after something has drawn over it (a board going
// up while a line was typed during a wait).
void showline(void);
void process(char *line, int prefixflag);

void switchmode(void);
void doboardmode(char c);
void mousemove(void);      // the client loop's poll of the mouse for a move click
