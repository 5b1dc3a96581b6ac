// Serial line: the interrupt-driven port driver with its receive ring and flow control, the
// send operations, the client-mode line reader, and the terminal-mode ANSI/VT100 emulator.
#pragma once
#include <cstddef>

// --- Port settings -----------------------------------------------------------------------
extern unsigned COM;                // I/O base address of the UART (0x2F8: COM2)
extern unsigned char com_set[6];    // vector, 8259 enable mask, divisor, line-control bits x3

// --- Line terminator ---------------------------------------------------------------------
extern const char nl[], cr[], cr_nl[];
extern const char *line_end;        // nl, cr or cr_nl; sent after every command

// --- Send --------------------------------------------------------------------------------
void sendchar(char c);
void sendstr(const char *s);

// --- Receive (client mode) ---------------------------------------------------------------
constexpr int LINEMAX = 2000;       // room the callers of pollserver give for one line
// Results of pollserver: 1 a line is in `line` (at most LINEMAX - 1 characters, longer lines
// are cut); 0 none yet; -33 a key is waiting (keyabort != 0); -2 the buffer count went
// negative; LINELOST the far end has gone (carrier lost after it had been up) and every byte
// it sent has been read. Every negative result means the line is gone, except -33.
constexpr int KEYWAITING = -33;
constexpr int BADCOUNT = -2;
constexpr int LINELOST = -4;
int pollserver(char *line, int keyabort);
int handlechar(char *line, char c);
// Forgets the bytes taken from the ring and not yet made into lines, and the line under
// assembly. The fuzz targets run many sessions in one process; the program itself never calls
// it.
void resetreader(void);
// The line under assembly when the far end went away without ending it: copied into line
// (LINEMAX bytes) and taken, 1; 0 when there is none.
int takepartial(char *line);

// 1 when look says 1 of a complete line received and not yet read (in the order the reader
// will read them); the lines stay where they are. 0 when none does.
int lineahead(int (*look)(const char *line));

// --- Waiting for an answer ---------------------------------------------------------------
// A command's wait for the server's answer gives up 30 seconds after its command (or after the
// last line of an answer that has begun); the wait for the rest of a block once its first line
// has come, 30 seconds after the last line.
constexpr unsigned long ANSWER_MS = 30000;
// The moment (on clockms) at which a wait that began at `since` gives up: ANSWER_MS after the
// later of since and the last complete line received.
unsigned long answer_deadline(unsigned long since);

// --- Port control ------------------------------------------------------------------------
void init_com(void);
void close_com(int hangup);
void init_buf(void);
void serial_interrupt(void);

// --- Receive ring, as the terminal emulator drains it --------------------------------------
int ringbytes(void);            // bytes waiting in the ring
unsigned char ringpeek(void);   // the byte at the read position (only while ringbytes() > 0)
void ringconsume(void);         // drop that byte; lets the sender go again at the low-water mark
void watch_carrier(void);       // note whether the far end's carrier is up (see LINELOST)
int carrier_detect(void);       // 1 while the port is open and the far end's carrier is up
// 1 with the notice in msg when the line has dropped what was sent to it (a far end that takes
// nothing), once for each loss.
int lost_output(char *msg, size_t n);

// --- Terminal emulation ------------------------------------------------------------------
void empty_com_buffer(const char *msg);
void term_echo(char c);         // a typed key shown in the terminal (the local echo)
int command_parse(char *seq);
