// A small program on the virtual PC for the host-process tests: asks for a name, greets, then
// polls the keyboard like a terminal loop until Alt-X. Ctrl-Break (a key script's "break", or
// SIGINT/SIGTERM/SIGHUP) leaves the way the real program's forced exit does.
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/vpc.h"
#include "driverexit.h"

namespace {

int program(int, char **)
{
    ctrlbrk(on_break);
    textattr(0x17);
    clrscr();
    cputs("Driver ready. Name? ");
    char name[40];
    int n = 0;
    for (int c; (c = getche()) != '\r';)
        if (c >= ' ' && n < 39)
            name[n++] = static_cast<char>(c);
    name[n] = 0;
    gotoxy(1, 3);
    cprintf("Hello, %s", name);
    for (;;) {
        int k = bioskey(1);
        if (k == -1)
            forced_exit();
        if (k == 0)
            continue;
        if (getch() == 0 && getch() == 0x2D)
            break;
    }
    return bye();
}

}  // namespace

int main(int argc, char **argv) { return vpc_run(argc, argv, program); }
