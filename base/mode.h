// The program's mode: the display in use, whether a board is up and which window has the keys,
// the server game the board follows, and the board cursor.
//
// Every subsystem reads these by name. Each is changed only by the module and through the
// functions listed with it here, so that every change of mode can be found by a function's
// name. The folder includes nothing of the program, so that any folder can read the mode
// without depending on the modules that change it. The variables and the two changes below are
// defined in base/mode.cpp; control's own changes are declared in control/zavik.h.
//
//   variable    module    changed through
//   d_mode      control   terminal_loop: 1 when F3 or Alt-C enters client mode
//                         set_amode: 1, the text display of client mode
//                         client_ends: 0 whenever client mode ends (F2, "quit", the line lost,
//                         the server closing client mode)
//               display   init_graphic: 2 when the graphics display takes the screen, 1 when it
//                         cannot be opened and the text board is used instead
//               setup     setup_menu: saved on entry, 0 while the menu runs, restored on leaving
//   boardon     control   board_displayed: 1, a board has just been drawn
//                         clear_board_state: 0
//   boardmode   control   switchmode: Esc gives the keys to the other window
//                         clear_board_state: 0
//   ingame      games     setgame: the game followed, its number shown on the board
//                         putboard: the game whose board goes up (startgame, localload)
//                         unfollow, gameover: -1 when no game is followed any more
//               control   clear_board_state: -1
//   observing   games     observegame: 1
//                         startgame, putboard, unfollow, gameover: 0
//               control   clear_board_state: 0
//   xcur, ycur  control   board_displayed: the centre of the board just drawn
//                         fitcursor: back to the centre when it lies outside a smaller board
//                         switchmode: the centre at the first switch to the board window, or
//                         when it lies outside the board
//                         doboardmode: the keys of the board window move it
#pragma once

extern int d_mode;      // 0 terminal mode, 1 client mode (text board), 2 client mode (graphics)
extern int boardon;     // a game board is displayed in client mode
extern int boardmode;   // 1: the board window is active; 0: the server window and command line
extern int ingame;      // the server game whose board is displayed; -1 none
extern int observing;   // the displayed game is one the user observes
extern int xcur, ycur;  // board cursor; -1 until a board first sets them

// Client mode runs (with either display); 0 in terminal mode, and once client mode has ended.
inline bool clientmode(void) { return d_mode != 0; }

// The user plays the displayed game: a point chosen now is a move of the user's own.
inline bool playing(void) { return ingame != -1 && observing == 0; }

// --- The changes of mode that several subsystems share -----------------------------------
void board_displayed(int size);  // a board of this size is up: boardon 1, cursor in its centre
void fitcursor(int size);        // the cursor to the centre if it lies outside this size
