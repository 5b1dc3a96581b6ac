// Shared between the message reader and its field parsers: bounded copies into the record,
// the growing text of block messages, and the reader's state.
#pragma once
#include <cstddef>
#include <cstdint>
#include "parser/parse.h"
#include "serial/serial.h"

// Scratch buffers for one conversion are as large as the line buffer, so that a width in a
// format never cuts a field the line can hold and the count of conversions is what an
// unbounded conversion would give. The result is then cut to the record's field.
constexpr int SCRATCHSIZE = LINEMAX;
#define SCRATCHW "1999"
static_assert(SCRATCHSIZE == 2000, "SCRATCHW must be SCRATCHSIZE - 1");

// sscanf for the parsers' formats, with the library's rules (see scan.cpp).
int scan(const char *s, const char *fmt, ...) __attribute__((format(scanf, 2, 3)));

// The plain shapes of a move line (MOVEFORMAT) and of a move header (HEADERFORMAT, or
// LETTERHEADFORMAT when the first gives only the game number), read without the general
// scanner. false, with nothing stored, for any other shape; true when the format would store
// exactly these values (all seven of a header).
bool plainmove(const char *text, int16_t *moveno, char *colour, char *letter, long *row);
bool plainheader(const char *text, long v[7]);

// Numbers beyond 16 bits are held at the nearest end of the range, never wrapped.
int16_t clamp16(long v);

// Copies at most size - 1 bytes of src and always terminates dst.
void copyfield(char *dst, size_t size, const char *src);

// The text of the record. Every block stays within TEXTSIZE - 1 characters: what does not fit
// is cut, and once the text is full the rest of the block is dropped.
void settext(ServerMessage *m, const char *s);
size_t textcat(ServerMessage *m, const char *s, size_t n);   // appends up to n bytes of s
bool textfull(const ServerMessage *m);
size_t textlength(const ServerMessage *m);
// Adds one to lines unless it would pass the 16-bit range.
void addline(ServerMessage *m);

// The games list's header and line count as the list's own lines left them, back in the record
// for its delivery: a line outside the list may have replaced the text meanwhile.
void deliver_games(ServerMessage *m);

// A who list has begun and its closing "******" line has not come: the prompt that follows
// ends it instead. who_cut closes it with an empty trailer, 1; 0 when no list is open.
int who_cut(ServerMessage *m);

// Put the reader's and the field parsers' state (held block, transstart, firstwho, movegame)
// back to their start values. The fuzz target and the benchmark run many inputs in one
// process; the program itself never calls these.
void resetparser(void);
void resetfields(void);
