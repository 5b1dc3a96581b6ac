// The virtual PC seen from outside the program: by main(), by the presenters (the monitor,
// keyboard and mouse a person uses) and by the tests. The program itself never includes this.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

constexpr int VPC_COLS = 80;
constexpr int VPC_ROWS = 25;

struct VpcCell {
    unsigned char ch;    // CP437
    unsigned char attr;  // DOS attribute: blink/bright background, background, foreground
};

// --- The machine -------------------------------------------------------------------------
void vpc_reset();    // power on: blank screen, empty keyboard, nothing plugged in, real clock
void vpc_service();  // deliver pending serial interrupts, move line bytes, refresh the monitor

// --- Screen (read side; the program writes through the console library) ------------------
const VpcCell *vpc_cells();           // VPC_ROWS * VPC_COLS cells, row-major, top row first
VpcCell vpc_cell(int col, int row);   // 1-based absolute screen position
std::string vpc_row_text(int row);    // one screen row (1-based) as 80 CP437 bytes
std::string vpc_row_utf8(int row);    // the same row mapped to Unicode
std::string vpc_screen_utf8();        // all 25 rows, each ending in "\n"
void vpc_cursor(int *col, int *row);  // absolute, 1-based
unsigned vpc_screen_generation();     // changes whenever a cell, the cursor or the palette does
int vpc_palette(int reg);             // EGA palette register 0..15 (colour value 0..63)
bool vpc_text_faces();                // a host terminal shows 0x01, 0x02 as faces (textfaces)
bool vpc_dump_text(const char *path); // the screen as UTF-8 text (graphics: vpc_graphics_text)
bool vpc_dump_png(const char *path);  // the screen as a PNG picture (graphics: the page)
const char *vpc_cp437_utf8(unsigned char ch);  // the Unicode glyph of a CP437 byte, as UTF-8

// --- Graphics page (read side; the program draws through the BGI library) ---------------
struct VpcRect {
    int x, y, w, h;
};
bool vpc_graphics(int *width, int *height);   // a graphics mode is on, at this size
// The page, row-major from the top left: one colour number a pixel (0..15; on Hercules 0 or 1).
const unsigned char *vpc_graphics_pixels();
int vpc_graphics_pixel(int x, int y);          // -1 outside the page or without graphics
// A colour number of the page as 0xRRGGBB: through the palette registers, or on Hercules
// black and white.
unsigned vpc_graphics_rgb(int value);
// The parts of the page drawn since the last call (the whole page after a mode set), as
// rectangles in reading order; forgotten once told.
void vpc_graphics_changes(std::vector<VpcRect> *out);
// The texts the program drew on the page and has not painted over since, as UTF-8 lines: one
// for each pixel row that texts start on, top first, each text at the character column its
// start gives (the page's width in 80 columns). Empty without graphics.
std::string vpc_graphics_text();
// Tests: a monitor that shows pixels stands in for a presenter that can, so that initgraph
// succeeds without one (vpc_reset takes it away).
void vpc_pixel_monitor(bool on);

// --- Keyboard ----------------------------------------------------------------------------
void vpc_key(int ascii, int scan);    // one BIOS keystroke; ascii 0 for an extended key
void vpc_keys(const char *text);      // ordinary characters ("\r" for Enter), US scan codes
void vpc_ctrl_break();                // Ctrl-Break, from a presenter key or a signal
bool vpc_key_waiting();

// Called whenever the program waits for input (bioskey idle, getch) and no key is queued.
// Tests drive whole sessions from it: feed server bytes, push keys, inspect the screen.
typedef void (*vpc_idle_fn)(void *ctx);
void vpc_set_idle_hook(vpc_idle_fn fn, void *ctx);

// --- Mouse (driver coordinates: in text mode a 640x200 grid of 8x8 cells) -----------------
void vpc_mouse_present(bool present);        // a driver answers reset (default: present)
void vpc_mouse(int x, int y, int buttons);   // pointer position and buttons held (bit 0 left),
                                             // at once, as a physical mouse
void vpc_mouse_event(int x, int y, int buttons);  // the same, queued: each poll of the driver
                                             // takes at most one queued change, so a quick
                                             // click from a presenter is never lost
void vpc_mouse_cell(int col, int row, int buttons);  // vpc_mouse by 1-based text cell
// The pointer's text cell (1-based); true while the driver shows it, for presenters to draw.
bool vpc_mouse_pointer(int *col, int *row);

// --- Speaker -----------------------------------------------------------------------------
struct VpcTone {
    unsigned hz;   // 0: the bell character written to standard output
    unsigned ms;   // duration of a sound()..nosound() pair, as measured by delay()
};
const std::vector<VpcTone> &vpc_tones();
void vpc_clear_tones();

// --- Serial ports --------------------------------------------------------------------------
// Plug a line device into COM1..COM4: "modem", "tcp:HOST:PORT", "tty:DEVICE", "exec:COMMAND",
// or "test" (a line the tests feed and read). Returns 0, or -1 with a message in err.
int vpc_plug(int com, const char *device, char *err, size_t errlen);
// The same device, opened only when the program opens the port (raises DTR) and closed when it
// closes it (drops DTR), as often as it does. Only the name is checked now (0, or -1 with a
// message); a device that cannot be opened then tells why on the line.
int vpc_plug_on_open(int com, const char *device, char *err, size_t errlen);
void vpc_unplug(int com);
bool vpc_line_dtr(int com);   // the UART's modem-control outputs as the device sees them
bool vpc_line_rts(int com);

// The "test" line.
void vpc_line_feed(int com, const std::string &bytes);    // bytes from the far end
std::string vpc_line_sent(int com, bool clear = true);    // bytes the program transmitted
void vpc_line_hangup(int com);                            // the far end goes away
size_t vpc_line_pending(int com);                         // fed bytes not yet taken by the UART

// --- Clock ---------------------------------------------------------------------------------
void vpc_virtual_clock(bool on);   // delay() advances a counter at once instead of sleeping
unsigned long vpc_millis();        // milliseconds since vpc_reset, on the clock in use

// --- Far memory ----------------------------------------------------------------------------
void vpc_far_refuse(int n);   // the next n far allocations fail, as when memory has run out

// --- Standard streams --------------------------------------------------------------------
// While on, what the program writes to stdout lands on the virtual screen as DOS console
// output (the bell character sounds), and stdin reads an echoed line from the keyboard.
void vpc_capture_stdio(bool on);

// --- Presenters ----------------------------------------------------------------------------
// "term" (ncursesw on the host terminal; graphics as sixel where the terminal shows it),
// "window" (an SDL2 window with text and graphics), "headless" (nothing shown; keys from the
// script in $ZAVIK_KEYS, dumps on request, graphics included), "none" (tests). Returns 0 or -1
// with a message.
int vpc_present(const char *name, char *err, size_t errlen);
void vpc_unpresent();   // restores the host terminal; safe to call more than once

// --- The host process ----------------------------------------------------------------------
// Runs program on the virtual PC as the zavik binary does: SIGINT, SIGTERM and SIGHUP become
// Ctrl-Break, every other signal that ends the process restores the host terminal first;
// ZAVIK_COM1..4 name the ports' devices (default "modem"), each opened when the program opens
// its port (a name that cannot stand for a device leaves its port empty, with a message);
// ZAVIK_DISPLAY picks the presenter (term, window or headless; by default term when stdin and
// stdout are terminals, else window when there is a display, else headless; a display that
// cannot start says why and gives way to the next of these); stdio is captured. On the way
// out, however it ends, the host terminal is restored and then gets the text the program
// printed to stdout after its last drawing on the console.
int vpc_run(int argc, char **argv, int (*program)(int, char **));
