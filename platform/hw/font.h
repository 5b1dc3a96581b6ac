// The PC's character glyphs, read at run time from the system's console fonts (never copied
// into the program): 8x16 for text mode as a VGA draws it, 8x8 for the graphics library's
// bitmap font. Internal to platform/.
#pragma once
#include <array>
#include <cstddef>

constexpr int FONT_GLYPHS = 256;
constexpr int FONT_WIDTH = 8;
constexpr int FONT_MAX_HEIGHT = 16;

struct PcFont {
    int height;   // 8 or 16
    // By CP437 byte: one byte a row, top row first, bit 7 the leftmost pixel.
    std::array<std::array<unsigned char, FONT_MAX_HEIGHT>, FONT_GLYPHS> glyph;
};

// The font of that height (8 or 16), loaded on first use; nullptr with the reason in why when
// it cannot be read. The 8x16 font is $ZAVIK_FONT or default8x16 (console-data); the 8x8 one
// is cp865-8x8 (console-data) with the three characters where it differs from code page 437
// taken from Uni2-VGA8 (console-setup-linux) when that is installed.
const PcFont *font_pc(int height, char *why, size_t whylen);

// The first code point of a UTF-8 string.
unsigned font_utf8_first(const char *s);
