// platform/hw: the virtual PC's hardware and DOS (console, keys, clock, speaker, UART, 8259, BGI).
// May use C++, POSIX and vpc.h; of line/ and present/ only line/line.h and present/presenter.h.
//
// How the pieces of the virtual PC reach each other (the other rooms of platform/ use it too).
#pragma once
#include <cstdarg>
#include <cstddef>
#include <memory>

class Presenter;
class LineDevice;

// --- Console (console.cpp) -----------------------------------------------------------------
void console_reset();
void console_putc(int c);        // putch, as stdout output uses it (not counted as drawing)
void console_touch();            // a cell, the cursor or the palette changed
unsigned long console_drawn();   // changes whenever the program draws on the console itself
                                 // (not through stdout)
int console_attr();
void console_set_mode_byte(unsigned char mode);

// --- Video BIOS (int86.cpp) ------------------------------------------------------------------
void video_reset();
void palette_reset();            // the EGA default registers, as a mode set loads them
unsigned char bios_video_mode();
void bios_set_video_mode(unsigned char mode);

// --- Graphics (bgi.cpp) ----------------------------------------------------------------------
void bgi_reset();                // no graphics mode, nothing drawn

// --- Mouse driver (int86.cpp) --------------------------------------------------------------
void mouse_reset_machine();
size_t mouse_events_queued();          // presenter changes the driver has not taken yet
unsigned long mouse_polls();           // a count of the program's looks for clicks

// --- Keyboard (keyboard.cpp) ---------------------------------------------------------------
void keyboard_reset();
size_t keyboard_queued();
bool keyboard_break_pending();
void keyboard_note_signal_break();  // async-signal-safe: a signal asked for Ctrl-Break

// --- Clock and speaker (clock.cpp, speaker.cpp) --------------------------------------------
void clock_reset();
bool clock_is_virtual();
// The program's appointment (wakeat): ms from now until it is due, 0 when it is due or past, -1
// when there is none. clock_appointment_kept drops an appointment that has come.
int clock_appointment_ms();
void clock_appointment_kept();
void speaker_reset();
void speaker_bell();

// --- Serial ports and interrupts (uart.cpp, pic.cpp) ---------------------------------------
constexpr int VPC_COM_PORTS = 4;
void uart_reset();                     // unplugs every device, registers to power-on values
void uart_service_devices();           // each plugged device's service()
int uart_timeout_ms();                 // ms until a port has something due by itself, or -1
void interrupts_deliver();             // runs every handler whose interrupt may be taken now
bool interrupts_backlog();             // a receive interrupt is still waiting to be taken
unsigned long interrupts_delivered();  // a count of handler runs
LineDevice *uart_device(int com);      // 1..4; nullptr when the port is empty
void uart_plug_device(int com, std::unique_ptr<LineDevice> dev);   // vpc_plug with a device already built
unsigned long line_activity();         // changes whenever a test line is fed or hung up
void line_activity_note();
void pic_reset();

// --- The machine (vpc.cpp) -----------------------------------------------------------------
Presenter *machine_presenter();
bool machine_input_possible();         // a presenter can still deliver keys
bool machine_shows_pixels();           // the presenter (or the tests' monitor) shows graphics
// Calls the idle hook; true when it did anything (a key, Ctrl-Break, a line change).
bool machine_call_hook();
bool machine_has_hook();
// Blocks until input, a line, a signal or a device or presenter timer may have something, for
// at most max_ms (-1: no limit besides those timers), and with appointment set until the
// program's appointment too (the idle look at the keyboard); serves the machine afterwards.
void machine_wait(int max_ms, bool appointment = false);
void machine_refresh(bool force);      // shows what changed on the presenter
void machine_poll_input();             // takes the presenter's waiting input, never waiting
void machine_signal_wake();            // async-signal-safe: interrupts machine_wait
int machine_wake_fd();

// A diagnostic for the person running the program: straight to descriptor 2, whatever the
// program did to its stdio streams.
void vpc_diag(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
