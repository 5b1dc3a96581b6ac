// The board view: the one contract between the game and its drawing. The board and the games
// call the entry points of the board display (video.h: drawStone, highlight, showclock, ...),
// which do what every board does (the texts, the bounds, the state every view shares) and hand
// the drawing to the view of the display mode. Two views draw: the character board
// (charview.cpp) and the graphics board (graphview.cpp), each in its own file; terminal mode
// has a view that draws nothing, so that what is set meanwhile is only stored. boardview() is
// the one place that chooses.
#pragma once
#include "platform/conio.h"

// What highlight shows of a move: its line ("Black #12 at D4"), the turn arrow, the clocks
// unless btime is -1, and the marks of its point.
struct MoveMarks {
    int x, y;
    int color;          // 1 black, 2 white; anything else: no arrow and no line
    bool mover;         // color is 1 or 2
    bool marks;         // the point gets the last-move marks
    const char *line;   // the last-move line
    int btime, bbyo, wtime, wbyo;
};

struct BoardView {
    bool draws;                                     // false only in terminal mode
    void (*open)(void);                             // the board area takes the screen
    void (*screen)(void);                           // the whole screen afresh, for a new board
    void (*board)(int size, const struct text_info *saved);   // the empty board, labels, frame
    void (*close)(void);                            // the board area given back
    void (*point)(int x, int y, unsigned char ch);  // a stone or an empty point
    void (*titles)(const char *black, int blen, const char *white, int wlen);
    void (*gamenumber)(const char *text);
    void (*handicap)(const char *text, int n);
    void (*komi)(const char *text);
    void (*move)(const MoveMarks &m);
    void (*clock)(int color, int t, int byo);
    void (*unmove)(void);                           // the arrow and the last-move line off
    void (*unmark)(int x, int y, int color);        // the marks of the point off
    void (*captures)(const char *text);
    void (*cursor)(int x, int y);
};

extern const BoardView charview;    // the character board
extern const BoardView graphview;   // the graphics board
const BoardView &boardview(void);   // the view of the display mode in use
