// BIOS keyboard service.
#pragma once

// bioskey(0): waits for a keystroke and returns it as (scan code << 8) | ASCII.
// bioskey(1): 0 when no key is waiting, -1 after Ctrl-Break, otherwise the waiting keystroke
//             (left in the queue). With nothing to do it may idle briefly (about 10 ms) until
//             the keyboard or a serial line has something.
// bioskey(2): shift state (always 0 here).
int bioskey(int cmd);
