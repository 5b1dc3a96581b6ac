// DOS and BIOS services of the virtual PC: time, speaker, I/O ports with the COM ports' UARTs
// and the interrupt controller, interrupt vectors, software interrupts (video palette, mouse),
// far memory and Ctrl-Break.
#pragma once
#include <cstddef>

void delay(unsigned ms);          // the serial line keeps being served meanwhile

// The machine's clock in milliseconds (the one delay() runs on; a counter that only delay()
// advances in tests), and the program's appointment on it. Looking at an empty keyboard
// (bioskey(1), kbhit) sleeps until a key, a line byte or a signal comes; a program that has
// something to do at a given moment (a clock on the screen to count down) says when, and the
// look returns by then at the latest. One appointment is kept, a later call replaces it, 0
// cancels it; it is over once its moment has come.
unsigned long clockms(void);
void wakeat(unsigned long ms);
void sound(unsigned hz);
void nosound(void);

struct date {
    int da_year;
    char da_day;
    char da_mon;
};
void getdate(struct date *d);

// Port I/O. The four COM register blocks (0x3F8, 0x2F8, 0x3E8, 0x2E8, eight registers each) are
// 8250/16450 UARTs; 0x20 and 0x21 are the command and mask ports of the 8259.
unsigned char inportb(int port);
void outportb(int port, unsigned char value);

// Interrupts. Vector 8 + n is IRQ n (COM1/COM3 use IRQ 4, vector 0x0C; COM2/COM4 IRQ 3, 0x0B).
// Handlers run synchronously, from inside calls into the platform, never from another thread,
// and never between disable() and enable().
typedef void (*interrupt_handler)(void);
void setvect(int vector, interrupt_handler handler);
interrupt_handler getvect(int vector);
void disable(void);
void enable(void);

union REGS {
    struct { unsigned short ax, bx, cx, dx, si, di, cflag, flags; } x;
    struct { unsigned char al, ah, bl, bh, cl, ch, dl, dh; } h;
};
// 0x10 AX=1000h: palette register BL = colour value BH. 0x33: mouse functions 0, 1, 2, 4, 5.
int int86(int intno, union REGS *in, union REGS *out);

// The BIOS data area byte holding the current video mode (segment 0x40, offset 0x49).
unsigned char peekb(unsigned segment, unsigned offset);
void pokeb(unsigned segment, unsigned offset, unsigned char value);

void *farmalloc(unsigned long nbytes);
void *farcalloc(unsigned long nunits, unsigned long unitsz);
void farfree(void *block);
unsigned long farcoreleft(void);

// What the line on the COM port at I/O address `port` asks of a terminal program, as flags.
// COMLINE_ECHO: the far end is a network server that does not echo what is typed (a telnet
// server that has not taken the echo over), so the terminal shows the keys itself. COMLINE_REDIAL:
// the connection has dropped, and a carriage return sent to the port calls the same address
// again. COMLINE_MODEM: a modem that is not online (in its command state, or dialing): what is
// sent is read by the modem, and there is no server to tell anything. A serial cable or a
// program on the line ask nothing.
constexpr int COMLINE_ECHO = 1;
constexpr int COMLINE_REDIAL = 2;
constexpr int COMLINE_MODEM = 4;
int comline(unsigned port);
// Bytes sent to the COM port at I/O address `port` that its line dropped because the far end
// took nothing (the line holds a bounded backlog and never makes the program wait). Each loss
// is reported once, when the drops have paused: its bytes, then 0 until bytes are dropped again.
unsigned long comlost(unsigned port);

// Ctrl-Break (a key of the presenter, and SIGINT, SIGTERM, SIGHUP): while the program waits in
// getch, the handler installed here is called; bioskey(1) reports it as -1.
void ctrlbrk(int (*handler)(void));

// "prefix: system error text\n" for the last failed call, as the DOS library builds it.
const char *_strerror(const char *prefix);
