// UNBUILT: placeholder bodies of the virtual PC until its real modules replace them.
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/io.h"
#include "platform/line.h"
#include "platform/presenter.h"
#include "platform/vpc.h"
#include <cstdarg>

int _wscroll = 1;
void textmode(int) {}
void window(int, int, int, int) {}
void gettextinfo(struct text_info *ti) { *ti = text_info{}; }
void gotoxy(int, int) {}
int wherex(void) { return 1; }
int wherey(void) { return 1; }
void textattr(int) {}
void textcolor(int) {}
void textbackground(int) {}
int putch(int c) { return c; }
int cputs(const char *) { return 0; }
int cprintf(const char *, ...) { return 0; }
void clreol(void) {}
void clrscr(void) {}
void delline(void) {}
void insline(void) {}
int gettext(int, int, int, int, void *) { return 1; }
int puttext(int, int, int, int, const void *) { return 1; }
int getch(void) { return 0; }
int getche(void) { return 0; }
int kbhit(void) { return 0; }
int bioskey(int) { return 0; }
void delay(unsigned) {}
void sound(unsigned) {}
void nosound(void) {}
void getdate(struct date *d) { d->da_year = 1993; d->da_mon = 5; d->da_day = 17; }
unsigned char inportb(int) { return 0; }
void outportb(int, unsigned char) {}
void setvect(int, interrupt_handler) {}
interrupt_handler getvect(int) { return nullptr; }
void disable(void) {}
void enable(void) {}
int int86(int, union REGS *, union REGS *out) { out->x.ax = 0; return 0; }
unsigned char peekb(unsigned, unsigned) { return 3; }
void pokeb(unsigned, unsigned, unsigned char) {}
void *farmalloc(unsigned long n) { return malloc(n); }
void *farcalloc(unsigned long n, unsigned long s) { return calloc(n, s); }
void farfree(void *p) { free(p); }
unsigned long farcoreleft(void) { return 400000; }
void ctrlbrk(int (*)(void)) {}
const char *_strerror(const char *s) { return s; }
const char *progfile(const char *name) { return name; }
void initgraph(int *, int *, const char *) {}
int graphresult(void) { return grNotDetected; }
void closegraph(void) {}

void vpc_reset() {}
void vpc_service() {}
static VpcCell cells[VPC_ROWS * VPC_COLS];
const VpcCell *vpc_cells() { return cells; }
VpcCell vpc_cell(int, int) { return VpcCell{}; }
std::string vpc_row_text(int) { return std::string(80, ' '); }
std::string vpc_row_utf8(int) { return std::string(80, ' '); }
std::string vpc_screen_utf8() { return ""; }
void vpc_cursor(int *c, int *r) { *c = 1; *r = 1; }
unsigned vpc_screen_generation() { return 0; }
int vpc_palette(int reg) { return reg; }
bool vpc_dump_text(const char *) { return false; }
bool vpc_dump_png(const char *) { return false; }
const char *vpc_cp437_utf8(unsigned char) { return " "; }
void vpc_key(int, int) {}
void vpc_keys(const char *) {}
void vpc_ctrl_break() {}
bool vpc_key_waiting() { return false; }
void vpc_set_idle_hook(vpc_idle_fn, void *) {}
void vpc_mouse_present(bool) {}
void vpc_mouse(int, int, int) {}
void vpc_mouse_cell(int, int, int) {}
void vpc_mouse_event(int, int, int) {}
static std::vector<VpcTone> tones;
const std::vector<VpcTone> &vpc_tones() { return tones; }
void vpc_clear_tones() {}
int vpc_plug(int, const char *, char *, size_t) { return -1; }
void vpc_unplug(int) {}
bool vpc_line_dtr(int) { return false; }
bool vpc_line_rts(int) { return false; }
void vpc_line_feed(int, const std::string &) {}
std::string vpc_line_sent(int, bool) { return ""; }
void vpc_line_hangup(int) {}
size_t vpc_line_pending(int) { return 0; }
void vpc_virtual_clock(bool) {}
unsigned long vpc_millis() { return 0; }
void vpc_capture_stdio(bool) {}
int vpc_present(const char *, char *, size_t) { return -1; }
void vpc_unpresent() {}
std::unique_ptr<LineDevice> make_test_line() { return nullptr; }
Presenter *make_headless_presenter() { return nullptr; }
