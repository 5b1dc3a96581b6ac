// How a cell of the virtual screen looks on the host terminal: its colours and its glyph.
// Internal to platform/.
#pragma once
#include <cwchar>
#include "platform/hw/ega.h"
#include "platform/vpc.h"

// --- Colours ---------------------------------------------------------------------------------
// One of the 256 colours of an xterm-like terminal (16 to 255; 0 to 15 are the terminal's own).
Rgb term_xterm_rgb(int colour);
// DOS colour number (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey,
// +8 bright) to the curses colour number of the same colour.
int term_curses_colour(int dos);
// The host colour for an EGA colour value on a terminal with `colours` colours: one of the 16
// standard colours shows as the terminal's colour of that name; any other value as the closest
// of the 256-colour cube and grey ramp when there is one, otherwise as the closest of the 16.
// The result is 0..15 (to be folded by the caller on an 8-colour terminal) or 16..255.
int term_host_colour(int value, int colours);

struct TermCaps {
    int colours;   // 0: the terminal has no colours
    bool blink;    // the terminal can blink
};

// The curses rendition of a DOS attribute byte, the palette registers applied.
struct TermStyle {
    int fg, bg;      // host colours; -1 on a terminal without colours
    bool bold;       // bright foreground on a terminal of 8 colours (or none)
    bool blink;
    bool reverse;    // a light background on a terminal without colours
};

// Bit 7 of the attribute blinks the character, as the PC's text mode does by default; on a
// terminal that cannot blink it selects a bright background instead.
TermStyle term_style(unsigned char attr, const unsigned char palette[EGA_PALETTE_SIZE],
                     TermCaps caps);

// --- Glyphs ----------------------------------------------------------------------------------
// The character shown for each CP437 byte: its Unicode glyph when the locale can write it and
// it takes one column, otherwise an ASCII look-alike.
struct TermGlyphs {
    wchar_t ch[256];
    wchar_t disc, ring;   // the round stones, filled and outlined; 0 where the locale lacks them
};

void term_glyphs_build(TermGlyphs *g);
// The character shown for a cell. The faces 0x01 and 0x02 are stones on the text board: unless
// faces is set, 0x02 shows as the filled circle and 0x01 as the filled circle too where it is
// drawn bright white on a colour terminal (a white stone on the board), as the outlined one
// elsewhere (without colours, or in the board's grey and monochrome schemes).
wchar_t term_cell_glyph(const TermGlyphs &g, VpcCell c, bool faces, TermCaps caps);
// The CP437 byte whose glyph is wc (for characters typed on the host keyboard), -1 if none.
int term_glyph_byte(const TermGlyphs &g, wchar_t wc);
// The first code point of a UTF-8 string; 0 when it is empty or malformed.
unsigned term_utf8_first(const char *s);
// The ASCII look-alike of a CP437 byte.
char term_ascii_glyph(unsigned char ch);
