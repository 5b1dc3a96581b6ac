// How the small programs on the virtual PC end, as the real program ends: the whole screen
// cleared in grey on black, then "Bye" on standard output after the quit key, or "MY Exit" and
// status 1 on Ctrl-Break (the program's forced exit), which the end-to-end scripts look for.
#pragma once
#include <cstdio>
#include <cstdlib>
#include "platform/conio.h"

// The screen as the program leaves it.
inline void clear_for_exit()
{
    window(1, 1, 80, 25);
    textattr(0x07);
    clrscr();
}

[[noreturn]] inline void forced_exit()
{
    clear_for_exit();
    printf("MY Exit\n");
    exit(1);
}

// The Ctrl-Break handler to install with ctrlbrk.
inline int on_break() { forced_exit(); }

// The normal end after the quit key; returns the program's exit status.
inline int bye()
{
    clear_for_exit();
    printf("Bye\n");
    return 0;
}
