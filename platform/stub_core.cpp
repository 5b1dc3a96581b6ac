// UNBUILT: placeholder bodies of the virtual PC until its real modules replace them.
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/line.h"
#include "platform/presenter.h"
#include "platform/vpc.h"
#include "platform/vpc_internal.h"

// Keeps no state between calls: graphics, mouse and capture requests have no effect, and the calls
// that give a result report failure or absence.
void initgraph(int *, int *, const char *) {}
int graphresult(void) { return grNotDetected; }
void closegraph(void) {}

bool vpc_dump_png(const char *) { return false; }
void vpc_mouse_present(bool) {}
void vpc_mouse(int, int, int) {}
void vpc_mouse_cell(int, int, int) {}
void vpc_mouse_event(int, int, int) {}
void vpc_capture_stdio(bool) {}
Presenter *make_headless_presenter() { return nullptr; }

void mouse_reset_machine() {}
// The copy comes first, or it would overwrite the 0 in AX, which a mouse reset call reads as no
// driver installed.
int mouse_driver_call(union REGS *in, union REGS *out) { *out = *in; out->x.ax = 0; return 0; }
void capture_note_console_output() {}
void capture_flush_exit_text() {}
