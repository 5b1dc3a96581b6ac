// The BGI graphics library. No presenter shows pixels yet, so no graphics adapter is found:
// initgraph fails with grNotDetected and the program keeps to its text board.
#include "platform/graphics.h"

namespace {
int result = grOk;
}

void initgraph(int *graphdriver, int *graphmode, const char *pathtodriver)
{
    (void)graphmode;
    (void)pathtodriver;
    result = grNotDetected;
    *graphdriver = grNotDetected;
}

// The result of the last graphics call; asking resets it, as the library does.
int graphresult(void)
{
    int r = result;
    result = grOk;
    return r;
}

void closegraph(void) {}
