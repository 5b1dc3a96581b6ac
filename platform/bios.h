// BIOS keyboard service.
#pragma once

// bioskey(0): waits for a keystroke and returns it as (scan code << 8) | ASCII.
// bioskey(1): 0 when no key is waiting, -1 after Ctrl-Break, otherwise the waiting keystroke
//             (left in the queue). With nothing to do it may idle briefly (about 10 ms) until
//             the keyboard or a serial line has something.
// bioskey(2): shift state (always 0 here).
int bioskey(int cmd);

// biostime(0, 0): the BIOS time of day, in timer ticks since midnight (18.2 a second, 1573040
// a day; the count starts again at 0 at midnight). It runs on the clock in use, the virtual one
// of the tests included. biostime(1, t) sets it, which the virtual PC ignores.
constexpr long BIOS_TICKS_PER_DAY = 1573040L;
long biostime(int cmd, long newtime);
