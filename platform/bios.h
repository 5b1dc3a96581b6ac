// BIOS keyboard service.
#pragma once

// bioskey(0): waits for a keystroke and returns it as (scan code << 8) | ASCII.
// bioskey(1): 0 when no key is waiting, -1 after Ctrl-Break, otherwise the waiting keystroke
//             (left in the queue). With nothing to do it sleeps until the keyboard, a serial
//             line or a signal has something, or the program's appointment (wakeat, dos.h)
//             has come.
// bioskey(2): shift state (always 0 here).
int bioskey(int cmd);
