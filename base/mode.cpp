// The program's mode variables and the changes of mode that several subsystems share.
#include "base/mode.h"

int d_mode = 0;
int boardon = 0;
int boardmode = 0;
int ingame = -1;
int observing = 0;
int xcur = -1, ycur = -1;

static void centrecursor(int size) { xcur = ycur = size / 2; }

void board_displayed(int size)
{
    boardon = 1;
    centrecursor(size);
}

void fitcursor(int size)
{
    if (xcur >= size || ycur >= size)
        centrecursor(size);
}
