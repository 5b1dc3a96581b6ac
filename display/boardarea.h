// The board area as both board views lay it out: its rows and columns, and the texts they
// share. Internal to display/.
#pragma once
#include <cstddef>

constexpr int MAXSIZE = 19;         // the largest board the screen has room for
constexpr int AREACOLS = 44;        // width of the board area (txt_boardwin)
constexpr int MOVEROW = 23;         // last-move line and captures
constexpr int PRISCOL = 20;         // column of the capture counts
constexpr int TITLECOL = 6;         // "Black: " and "White: " start here
constexpr int CLOCKEND = 40;        // clocks stop before the komi column
constexpr int KOMICOL = 40, KOMIWIDTH = 3;
constexpr int HCAPCOL = 42;
constexpr int ARROWCOL = 4;
constexpr int BUFLEN = 80;          // formatting buffer of one board-area line

// A clock: "m:ss" and the byo-yomi stones unless -1; a negative time shows as 0:00. after is
// appended (the text board's blanks that erase a longer clock).
void clocktext(char *buf, size_t len, int t, int byo, const char *after);
