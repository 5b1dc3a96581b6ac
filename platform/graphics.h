// The BGI graphics library of the virtual PC. Graphics modes are shown only by a presenter that
// can show pixels; without one initgraph fails and graphresult reports grNotDetected, and the
// program falls back to its text board.
#pragma once

enum graphics_errors { grOk = 0, grNoInitGraph = -1, grNotDetected = -2, grFileNotFound = -3,
                       grInvalidDriver = -4, grNoLoadMem = -5 };
enum graphics_drivers { DETECT = 0, CGA = 1, EGA = 3, IBM8514 = 6, HERCMONO = 7, VGA = 9 };
enum graphics_modes { EGAHI = 1, VGAHI = 2, IBM8514LO = 0, HERCMONOHI = 0 };

void initgraph(int *graphdriver, int *graphmode, const char *pathtodriver);
int graphresult(void);
void closegraph(void);
