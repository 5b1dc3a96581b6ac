// Status line: the displayed game, the selected board display and the active window, on the
// top row of the client-mode screen.
#include "display/statline.h"

#include "control/mode.h"
#include "display/mouse.h"
#include "display/video.h"
#include "platform/conio.h"

int board_disp_mode = 0;

namespace {

constexpr int GAMECOL = 1, DISPCOL = 26, WINCOL = 57;

// Text-mode names of the board displays, padded so that a shorter one covers a longer one.
constexpr const char *dispnames[7] = {
    "", "ASCII      ", "EGA        ", "VGA        ", "CGA        ", "8414       ", "Hercules   ",
};

void textfields(int which)
{
    bool all = which == 0;
    if (all || which == 1) {
        gotoxy(GAMECOL, 1);
        if (observing)
            cprintf(" Observing game %2d", ingame);
        else if (ingame != -1)
            cprintf(" Playing game %2d", ingame);
        else
            cputs(" No game           ");
    }
    if (all || which == 2) {
        gotoxy(DISPCOL, 1);
        cputs("Board Display Mode: ");
        if (board_disp_mode >= 1 && board_disp_mode <= 6)
            cputs(dispnames[board_disp_mode]);
    }
    if (all || which == 3) {
        gotoxy(WINCOL, 1);
        cputs("Active Window: ");
        cputs(boardmode ? "Board    " : "Input    ");
    }
}

}  // namespace

void init_stat(void) { board_disp_mode = 1; }

void show_stat(int which)
{
    if (which < 0 || which > 3)
        return;
    if (d_mode == 1) {
        mouse_off();
        struct text_info ti;
        savecon(&ti);
        // Two rows, so that the last field ending in column 80 does not scroll the line away.
        window(1, 1, 80, 2);
        textattr(ATTR_TEXT);
        textfields(which);
        restcon(&ti);
        mouse_on();
    } else if (d_mode == 2) {
        // graphics: fill each field's band with gra_color[1], outtext it in gra_color[6]
    }
}

void set_stat(int which, int mode)
{
    if (which == 2)
        board_disp_mode = mode;
    show_stat(which);
}
