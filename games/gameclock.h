// The clocks of the followed game: between the server's figures, the clock of the side to move
// counts down on the board once a second.
#pragma once

struct ServerMessage;

// The record's figures are the game's now (a move has just been shown, the move list fetched,
// a move taken back): the clock of the side to move runs from here.
void clock_start(void);
// Nothing runs until the next figures: scoring has begun.
void clock_stop(void);
// The client loop's look: the running clock is drawn anew when a second has passed (or the
// board has drawn the clocks over it), the user's own clock sounds at 60, 30 and 10 seconds
// left, and the next second is the program's appointment with the idle wait.
void clock_tick(void);
// The user sends a move of the game played: the side to move is the user's.
void clock_mymove(void);
// The game's figures back into the record, over those a status block of another game left.
void clock_putback(ServerMessage *m);
// The board shows a game of no server (a file): no clocks at all, in the record either.
void clock_none(void);
