// UNBUILT: placeholder bodies of the virtual PC until its real modules replace them.
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/line.h"
#include "platform/presenter.h"
#include "platform/vpc.h"
#include "platform/vpc_internal.h"

unsigned char inportb(int) { return 0; }
void outportb(int, unsigned char) {}
void setvect(int, interrupt_handler) {}
interrupt_handler getvect(int) { return nullptr; }
void disable(void) {}
void enable(void) {}
void initgraph(int *, int *, const char *) {}
int graphresult(void) { return grNotDetected; }
void closegraph(void) {}

bool vpc_dump_png(const char *) { return false; }
void vpc_mouse_present(bool) {}
void vpc_mouse(int, int, int) {}
void vpc_mouse_cell(int, int, int) {}
void vpc_mouse_event(int, int, int) {}
int vpc_plug(int, const char *, char *, size_t) { return 0; }
void vpc_unplug(int) {}
bool vpc_line_dtr(int) { return false; }
bool vpc_line_rts(int) { return false; }
void vpc_line_feed(int, const std::string &) {}
std::string vpc_line_sent(int, bool) { return ""; }
void vpc_line_hangup(int) {}
size_t vpc_line_pending(int) { return 0; }
void vpc_capture_stdio(bool) {}
std::unique_ptr<LineDevice> make_test_line() { return nullptr; }
Presenter *make_headless_presenter() { return nullptr; }

void mouse_reset_machine() {}
int mouse_driver_call(union REGS *in, union REGS *out) { *out = *in; out->x.ax = 0; return 0; }
void uart_reset() {}
void uart_service_devices() {}
void interrupts_deliver() {}
bool interrupts_backlog() { return false; }
LineDevice *uart_device(int) { return nullptr; }
unsigned long line_activity() { return 0; }
void line_activity_note() {}
void pic_reset() {}
void capture_note_console_output() {}
void capture_flush_exit_text() {}
