// Display: the status line at the top of the client-mode screen.
#pragma once

extern int board_disp_mode;    // 1 ASCII, 2 EGA, 3 VGA, 4 CGA, 5 IBM 8514, 6 Hercules

void init_stat(void);
void show_stat(int which);
void set_stat(int which, int mode);
