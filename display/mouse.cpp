// Mouse: the DOS mouse driver through software interrupt 0x33; hides and shows the pointer
// around drawing and reports completed left clicks.
#include "display/mouse.h"

#include <cstdint>
#include "base/mode.h"
#include "platform/dos.h"

int mouse_active = 0;
int globax = 0, globbx = 0, globcx = 0, globdx = 0;
int prevbuttons = 0, curbuttons = 0;

namespace {

// Mouse driver functions (AX).
constexpr int M_RESET = 0, M_SHOW = 1, M_HIDE = 2, M_SETPOS = 4, M_PRESS = 5;
constexpr int LEFT = 0;                       // BX of M_PRESS: the left button
constexpr int START_X = 585, START_Y = 25;    // the pointer starts near the top right corner
constexpr unsigned CELL = 8;                  // text mode: 8x8 driver pixels per character

}  // namespace

void mouse_call(int ax, int bx, int cx, int dx)
{
    union REGS in = {}, out = {};
    in.x.ax = (unsigned short)ax;
    in.x.bx = (unsigned short)bx;
    in.x.cx = (unsigned short)cx;
    in.x.dx = (unsigned short)dx;
    int86(0x33, &in, &out);
    globax = (int16_t)out.x.ax;
    globbx = (int16_t)out.x.bx;
    if (d_mode == 1) {
        // The driver reports text-mode positions in a 640x200 grid of 8x8 cells.
        globcx = (int)(out.x.cx / CELL + 1);
        globdx = (int)(out.x.dx / CELL + 1);
    } else {
        globcx = (int16_t)out.x.cx;
        globdx = (int16_t)out.x.dx;
    }
}

void init_mouse(void)
{
    mouse_call(M_RESET, 0, 0, 0);
    if (globax) {
        mouse_active = 1;
        mouse_call(M_SETPOS, 0, START_X, START_Y);
        mouse_on();
    } else {
        mouse_active = 0;
    }
}

void mouse_on(void)
{
    if (!mouse_active)
        return;
    mouse_call(M_SHOW, 0, 0, 0);
    mouse_call(M_PRESS, LEFT, 0, 0);   // forget presses made while the pointer was hidden
}

void mouse_off(void)
{
    if (mouse_active)
        mouse_call(M_HIDE, 0, 0, 0);
}

int mouse_action(void)
{
    if (!mouse_active)
        return 0;
    mouse_call(M_PRESS, LEFT, 0, 0);
    prevbuttons = curbuttons;
    curbuttons = globax;
    // A click counts when it is released: the left button alone was held, now none is.
    return prevbuttons == 1 && curbuttons == 0;
}
