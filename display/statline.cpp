// Status line: the displayed game, the selected board display and the active window, on the
// top row of the client-mode screen.
#include "display/statline.h"

#include <cstdio>
#include "base/mode.h"
#include "display/graph.h"
#include "display/mouse.h"
#include "display/video.h"
#include "platform/conio.h"
#include "platform/graphics.h"

int board_disp_mode = 0;

namespace {

constexpr int GAMECOL = 1, DISPCOL = 26, WINCOL = 57;
constexpr int GRA_DISPCOL = 25, GRA_NAMECOL = 45, GRA_WINCOL = 56, GRA_WINNAMECOL = 71;

// Text-mode names of the board displays, padded so that a shorter one covers a longer one.
constexpr const char *dispnames[7] = {
    "", "ASCII      ", "EGA        ", "VGA        ", "CGA        ", "8414       ", "Hercules   ",
};

// Graphics-mode names of the board displays (the text board has none).
constexpr const char *gra_dispnames[7] = {"", "", "EGA", "VGA", "CGA", "8514", "Hercules"};

// Graphics: texts at character columns of the top row.
void gput(int col, const char *s)
{
    tmove(-1, col);
    outtext(s);
}

void graphicfields(int which)
{
    bool all = which == 0;
    const int top = 0, bottom = text_res_y - 1;
    char buf[32];
    if (all || which == 1) {
        fillbar(0, top, GRA_DISPCOL * res_x, bottom, gra_color[1]);
        if (observing)
            snprintf(buf, sizeof buf, " Observing game %2d", ingame);
        else if (ingame != -1)
            snprintf(buf, sizeof buf, " Playing game %2d", ingame);
        else
            snprintf(buf, sizeof buf, " No game");
        gput(0, buf);
    }
    if (all || which == 2) {
        fillbar(GRA_DISPCOL * res_x + 1, top, GRA_WINCOL * res_x, bottom, gra_color[1]);
        gput(GRA_DISPCOL, "Board Display Mode:");
        if (board_disp_mode >= 1 && board_disp_mode <= 6)
            gput(GRA_NAMECOL, gra_dispnames[board_disp_mode]);
    }
    if (all || which == 3) {
        fillbar(GRA_WINCOL * res_x + 1, top, 80 * res_x, bottom, gra_color[1]);
        gput(GRA_WINCOL, "Active Window:");
        gput(GRA_WINNAMECOL, boardmode ? "Board" : "Input");
    }
}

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
        mouse_off();
        struct textsettingstype ts;
        gettextsettings(&ts);
        int colour = getcolor();
        settextjustify(LEFT_TEXT, TOP_TEXT);
        setcolor(gra_color[6]);
        graphicfields(which);
        settextjustify(ts.horiz, ts.vert);
        setcolor(colour);
        mouse_on();
    }
}

void set_stat(int which, int mode)
{
    if (which == 2)
        board_disp_mode = mode;
    show_stat(which);
}
