// Configuration and setup: the configuration file "zavik.cnf", the command line and the
// two-page setup menu.
#pragma once
#include <cstdint>

// --- Configuration file and command line ---------------------------------------------------
// readrc: 1 when the file set the port, the baud rate and the parity, each with a value it
// knows; 0 otherwise, and when there is no file to read.
int readrc(void);
// doargs: 1, or 0 when "-c" / "-C" asks for the setup menu first. Ends the program with
// status 3 for "-?" and for a command line in which no option is known.
int doargs(int argc, char **argv);
// save_file: the current settings and the menu's choices written to the file; when that
// fails the old file stays and the user is told at the bottom row.
void save_file(void);

// --- Setup menu ----------------------------------------------------------------------------
constexpr int MENU_LABEL = 20;
enum MenuType : int16_t { ME_NONE, ME_BOX, ME_CHAR, ME_BUTTON, ME_NUMBER };

struct Setting;

struct MenuEntry {          // one place on a menu page that the highlight can stand on
    int16_t row, col;       // screen row and column (1-based) of the label
    int16_t type;           // MenuType
    char label[MENU_LABEL]; // "X" or " ", a board character, a caption, digits
    const Setting *setting; // the setting it shows, nullptr for a button
    int16_t choice;         // its choice of the setting (its character, 0 for the field)
};

constexpr int MENU1_ROWS = 15, MENU1_COLS = 7;
constexpr int MENU2_ROWS = 5, MENU2_COLS = 3;
extern MenuEntry menu[MENU1_ROWS][MENU1_COLS];
extern MenuEntry menu2[MENU2_ROWS][MENU2_COLS];
extern int menu_row, menu_col;   // the highlighted entry of the page shown
extern int new_debug;            // the debug log as chosen in the menu, applied on leaving
extern int d_mode_save;          // d_mode as the menu found it, given back on leaving
extern unsigned com_port;        // the port chosen in the menu (an I/O address)
extern int graph_color;          // the background chosen: 1 grey, 0 white
constexpr int SORTNAME = 6, GSORTNAME = 8;
extern char sort_meth[SORTNAME];     // who sort: "name", "rank", "game", "idle", "none"
extern char g_sort_meth[GSORTNAME];  // games sort: "number", "none"

// Bits of setup_menu's flags: on leaving, open the serial port on the chosen port; and the
// debug log is switched live (a dump file may be open). Start-up passes 9 and Alt-S 6; no
// other bit means anything.
constexpr int SM_OPENPORT = 1, SM_LIVEDEBUG = 4;
// Result: 1 the caller opens a new dump file (init_dump); -1 the dump file was closed; 0.
int setup_menu(int flags);
int setup_menu2(void);      // 1 left from page 2 (menu_col tells the button), 0 back to page 1
void init_menu(void);
void draw_menu(void);
void draw_menu2(void);
void draw_ent(const MenuEntry *entry, int highlight);
void menu_select(void);
void menu_select2(void);
void menu_char(void);
void int_select2(void);
