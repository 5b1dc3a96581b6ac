// The clocks of the followed game: between the server's figures, the clock of the side to move
// counts down on the board once a second.
#pragma once

#include "board/board.h"

struct ServerMessage;

// The figures the server has just given for the followed game (with a move shown, at the end of
// the move list, with a move taken back) are its figures now: the clock of the side to move
// runs from here. They are kept here, the one place the game's figures live, as those of the
// move that stands last.
void clock_start(const Clocks &c);
// Nothing runs until the next figures: scoring has begun.
void clock_stop(void);
// The client loop's look: the running clock is drawn anew when a second has passed (or the
// board has drawn the clocks over it), the user's own clock sounds at 60, 30 and 10 seconds
// left, and the next second is the program's appointment with the idle wait. The count and the
// warnings go on while a status board or a page covers the clock.
void clock_tick(void);
// The user sends a move of the game played: the side to move is the user's, unless the
// server has said which colour the user has.
void clock_mymove(void);
// What the server says of the game before its clocks show: the opponent named at the start of
// a match or of a restored game, and a player going into byo-yomi ("The player carol is now in
// byo-yomi." with "You have 25 stones and 1 minutes." or "He has ..."), after which that
// player's clock shows the period and the stones and counts down; 0 minutes: the time is up.
void clock_heard(const ServerMessage *m);
// A status board is up: of the followed game (other 0), whose clock goes on running on it, or
// of another game (other 1), whose clocks are not the game's.
void clock_cover(int other);
// The figures kept with move n (the move that will stand last after an undo that names no
// clocks); the game's figures now when move n brought none.
Clocks clock_figuresof(int n);
// The game's figures, which the board marks the shown move with: the last the server gave for
// it, whatever it has said of other games since, with the count a stopped clock had reached.
// None for a game of no server.
Clocks clock_figures(void);
// A new game is on the board: no figures of its moves yet.
void clock_newgame(void);
// The board shows a game of no server (a file): no clocks at all.
void clock_none(void);
