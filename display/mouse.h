// Display: the mouse, through the DOS mouse driver (software interrupt 0x33).
#pragma once

extern int mouse_active;
extern int globax, globbx, globcx, globdx;
extern int prevbuttons, curbuttons;

void mouse_call(int ax, int bx, int cx, int dx);
void init_mouse(void);
void mouse_on(void);
void mouse_off(void);
int mouse_action(void);
