// A small program on the virtual PC for the terminal presenter's end-to-end tests: shows a few
// glyphs and colours, then every keystroke it reads as "#N ascii scan" (decimal, hex) and every
// completed left click as "#N click col row". Alt-X quits (after showing it); Ctrl-Break ends
// it the way the real program's forced exit does.
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/scancode.h"
#include "platform/vpc.h"
#include "driverexit.h"

namespace {

constexpr int LOG_TOP = 5;   // the event log scrolls in rows 5 to 25
constexpr int MOUSE_INT = 0x33;

int events = 0;
int buttons = 0;   // left button state at the last poll

int mouse(int fn, int bx, union REGS *out)
{
    union REGS in;
    in.x.ax = static_cast<unsigned short>(fn);
    in.x.bx = static_cast<unsigned short>(bx);
    in.x.cx = in.x.dx = 0;
    int86(MOUSE_INT, &in, out);
    return out->x.ax;
}

// A click counts when the left button, held alone at the last poll, is up now.
void poll_mouse()
{
    union REGS r;
    int now = mouse(5, 0, &r);
    if (buttons == 1 && now == 0)
        cprintf("#%d click %d %d\r\n", ++events, r.x.cx / 8 + 1, r.x.dx / 8 + 1);
    buttons = now;
}

void show_samples()
{
    gotoxy(1, 1);
    textattr(0x70);
    clreol();
    cputs("keyecho: keys as 'ascii scan', clicks as 'click col row'; Alt-X quits");
    struct {
        unsigned char attr;
        const char *text;
    } const samples[] = {
        {0x60, " \xf9 \x02 + \xb0\xb2 "},   // the text board: points, black stone, territory
        {0x6F, "\x01"},                     // white stone
        {0x74, " \xc9\xcd\xcd\xbb\xba "},   // red frame on brown
        {0x1F, " bright "},
        {0x4E, " yellow on red "},
        {0xF0, " blink "},
        {0x07, " grey "},
    };
    gotoxy(1, 2);
    for (const auto &s : samples) {
        textattr(s.attr);
        cputs(s.text);
    }
    // Every foreground on every background, one cell each (rows 3 and 4).
    gotoxy(1, 3);
    for (int a = 0; a < 128; a++) {
        textattr(a);
        putch('x');
    }
}

int program(int, char **)
{
    ctrlbrk(on_break);
    textattr(0x17);
    clrscr();
    show_samples();
    union REGS r;
    mouse(0, 0, &r);
    mouse(1, 0, &r);
    window(1, LOG_TOP, 80, 25);
    textattr(0x17);
    clrscr();
    cputs("ready\r\n");
    for (;;) {
        int k = bioskey(1);
        if (k == -1) forced_exit();
        poll_mouse();
        if (k == 0) continue;
        int key = bioskey(0);
        int ascii = key & 0xFF, scan = (key >> 8) & 0xFF;
        cprintf("#%d %d %02X\r\n", ++events, ascii, scan);
        if (ascii == 0 && scan == SC_ALT_X) break;
    }
    return bye();
}

}  // namespace

int main(int argc, char **argv) { return vpc_run(argc, argv, program); }
