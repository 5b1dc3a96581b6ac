// Colours of the terminal presenter: DOS attributes through the EGA palette to host colours.
#include <gtest/gtest.h>
#include <clocale>
#include <cstring>
#include "platform/present/term_look.h"

namespace {

const unsigned char default_palette[EGA_PALETTE_SIZE] = {
    0, 1, 2, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

bool same(Rgb a, int r, int g, int b) { return a.r == r && a.g == g && a.b == b; }

TEST(TermLook, EgaColourValues)
{
    EXPECT_TRUE(same(ega_rgb(0x00), 0, 0, 0));
    EXPECT_TRUE(same(ega_rgb(0x01), 0, 0, 0xAA));
    EXPECT_TRUE(same(ega_rgb(0x14), 0xAA, 0x55, 0));     // brown
    EXPECT_TRUE(same(ega_rgb(0x06), 0xAA, 0xAA, 0));     // dark yellow
    EXPECT_TRUE(same(ega_rgb(0x07), 0xAA, 0xAA, 0xAA));  // light grey
    EXPECT_TRUE(same(ega_rgb(0x38), 0x55, 0x55, 0x55));  // dark grey
    EXPECT_TRUE(same(ega_rgb(0x3E), 0xFF, 0xFF, 0x55));  // yellow
    EXPECT_TRUE(same(ega_rgb(0x3F), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(same(term_xterm_rgb(142), 175, 175, 0));
    EXPECT_TRUE(same(term_xterm_rgb(232), 8, 8, 8));
}

// The 16 colours of the default palette show as the terminal's colours of the same names in
// curses order; other values the palette registers may hold (the text board's register 6)
// as the nearest colour the terminal has.
TEST(TermLook, HostColours)
{
    const int curses_order[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int dos = 0; dos < 16; dos++) {
        EXPECT_EQ(term_host_colour(default_palette[dos], 256), curses_order[dos]) << dos;
        EXPECT_EQ(term_host_colour(default_palette[dos], 16), curses_order[dos]) << dos;
    }
    struct {
        int value, colours, expect;
    } const cases[] = {
        {0x06, 256, 142},   // dark yellow: #afaf00
        {0x06, 16, 3},      // no such colour among the 16: brown is nearest
        {0x07, 256, 7},     // grey (monochrome board) is light grey
        {0x10, 256, 22},    // dark green (0,85,0): #005f00
        {0x46, 256, 142},   // only six bits count
    };
    for (const auto &c : cases)
        EXPECT_EQ(term_host_colour(c.value, c.colours), c.expect) << c.value << " " << c.colours;
}

TEST(TermLook, AttributesUnderTerminalCapabilities)
{
    struct {
        const char *what;
        unsigned char attr;
        TermCaps caps;
        TermStyle expect;
    } const cases[] = {
        {"board: black on brown", 0x60, {256, true}, {0, 3, false, false, false}},
        {"white stone", 0x6F, {256, true}, {15, 3, false, false, false}},
        {"bright on 8 colours is bold", 0x1F, {8, true}, {7, 4, true, false, false}},
        {"bright background on 8 colours", 0x0E, {8, true}, {3, 0, true, false, false}},
        {"blinking on light grey", 0xF0, {256, true}, {0, 7, false, true, false}},
        {"blink bit as bright background", 0xF0, {256, false}, {0, 15, false, false, false}},
        {"no colours: dark on light reverses", 0x70, {0, false}, {-1, -1, false, false, true}},
        {"no colours: bright foreground is bold", 0x0F, {0, false}, {-1, -1, true, false, false}},
    };
    for (const auto &c : cases) {
        TermStyle s = term_style(c.attr, default_palette, c.caps);
        EXPECT_EQ(s.fg, c.expect.fg) << c.what;
        EXPECT_EQ(s.bg, c.expect.bg) << c.what;
        EXPECT_EQ(s.bold, c.expect.bold) << c.what;
        EXPECT_EQ(s.blink, c.expect.blink) << c.what;
        EXPECT_EQ(s.reverse, c.expect.reverse) << c.what;
    }
}

// The board's colour 6 follows palette register 6: brown, dark yellow, or grey.
TEST(TermLook, PaletteRegisterSixRecoloursTheBoard)
{
    unsigned char pal[EGA_PALETTE_SIZE];
    memcpy(pal, default_palette, sizeof pal);
    const struct {
        int value, expect256, expect16;
    } regs[] = {{0x14, 3, 3}, {0x06, 142, 3}, {0x07, 7, 7}};
    for (const auto &r : regs) {
        pal[6] = static_cast<unsigned char>(r.value);
        EXPECT_EQ(term_style(0x60, pal, {256, true}).bg, r.expect256) << r.value;
        EXPECT_EQ(term_style(0x60, pal, {16, true}).bg, r.expect16) << r.value;
        EXPECT_EQ(term_style(0x70, pal, {256, true}).bg, 7) << "other colours stay";
    }
}

TEST(TermLook, Utf8FirstCodePoint)
{
    EXPECT_EQ(term_utf8_first("A"), 0x41u);
    EXPECT_EQ(term_utf8_first("\xc3\xa9"), 0xE9u);           // é
    EXPECT_EQ(term_utf8_first("\xe2\x95\x90"), 0x2550u);     // ═
    EXPECT_EQ(term_utf8_first("\xf0\x9f\x82\xa1"), 0x1F0A1u);
    EXPECT_EQ(term_utf8_first(""), 0u);
    EXPECT_EQ(term_utf8_first(nullptr), 0u);
    EXPECT_EQ(term_utf8_first("\xe2\x41"), 0u);               // cut short
    EXPECT_EQ(term_utf8_first("\x80"), 0u);
}

// The PC's glyphs where the locale can write them, ASCII look-alikes where it cannot.
TEST(TermLook, GlyphsFollowTheLocale)
{
    TermGlyphs g;
    ASSERT_TRUE(setlocale(LC_CTYPE, "C.UTF-8"));
    term_glyphs_build(&g);
    EXPECT_EQ(g.ch[0x02], L'\u263B');   // black stone
    EXPECT_EQ(g.ch[0x01], L'\u263A');   // white stone
    EXPECT_EQ(g.ch[0xF9], L'\u2219');   // empty point
    EXPECT_EQ(g.ch[0xB2], L'\u2593');   // black territory
    EXPECT_EQ(g.ch[0xCD], L'\u2550');   // the splash frame
    EXPECT_EQ(g.ch[0x82], L'\u00E9');
    EXPECT_EQ(g.ch[0x41], L'A');
    EXPECT_EQ(g.ch[0x00], L' ');
    EXPECT_EQ(term_glyph_byte(g, L'\u00E9'), 0x82) << "typed on the host keyboard";
    EXPECT_EQ(term_glyph_byte(g, L'x'), 'x');
    EXPECT_EQ(term_glyph_byte(g, L'\u20AC'), -1) << "no euro sign on the PC";

    setlocale(LC_CTYPE, "C");
    term_glyphs_build(&g);
    EXPECT_EQ(g.ch[0x02], L'@');
    EXPECT_EQ(g.ch[0xCD], L'=');
    EXPECT_EQ(g.ch[0x41], L'A');
}

// The faces are the text board's stones: round and full-weight unless the faces are asked for,
// White filled only where its colour shows it white; each one column wide; the PC's faces, or
// their look-alikes, where the locale has no circles.
TEST(TermLook, StonesAreRound)
{
    const TermCaps colour{256, true}, none{0, false};
    const wchar_t disc = L'\u25CF', ring = L'\u25CB', bface = L'\u263B', wface = L'\u263A';
    struct Case {
        unsigned char ch, attr;
        bool faces;
        TermCaps caps;
        wchar_t want;
        const char *what;
    } cases[] = {
        {0x02, 0x60, false, colour, disc, "black stone on the board"},
        {0x01, 0x6F, false, colour, disc, "white stone on the board"},
        {0x01, 0x60, false, colour, ring, "white stone in the board's black"},
        {0x02, 0x07, false, colour, disc, "black stone, colours off (grey, mono)"},
        {0x01, 0x07, false, colour, ring, "white stone, colours off (grey, mono)"},
        {0x01, 0x70, false, colour, ring, "white stone in the capture count"},
        {0x01, 0xFF, false, colour, ring, "white on white"},
        {0x01, 0x6F, false, none, ring, "white stone on a terminal without colours"},
        {0x02, 0x60, true, colour, bface, "black face asked for"},
        {0x01, 0x6F, true, colour, wface, "white face asked for"},
        {0xF9, 0x60, false, colour, L'\u2219', "the empty point as it was"},
    };
    ASSERT_TRUE(setlocale(LC_CTYPE, "C.UTF-8"));
    TermGlyphs g;
    term_glyphs_build(&g);
    EXPECT_EQ(wcwidth(g.disc), 1);
    EXPECT_EQ(wcwidth(g.ring), 1);
    for (const Case &c : cases)
        EXPECT_EQ(term_cell_glyph(g, VpcCell{c.ch, c.attr}, c.faces, c.caps), c.want) << c.what;

    setlocale(LC_CTYPE, "C");
    term_glyphs_build(&g);
    EXPECT_EQ(term_cell_glyph(g, VpcCell{0x02, 0x60}, false, colour), L'@');
    EXPECT_EQ(term_cell_glyph(g, VpcCell{0x01, 0x6F}, false, colour), L'O');
}

TEST(TermLook, AsciiLookAlikes)
{
    EXPECT_EQ(term_ascii_glyph(0x01), 'O');   // white stone
    EXPECT_EQ(term_ascii_glyph(0x02), '@');   // black stone
    EXPECT_EQ(term_ascii_glyph(0xF9), '.');   // empty point
    EXPECT_EQ(term_ascii_glyph(0xCD), '=');
    EXPECT_EQ(term_ascii_glyph(0xBA), '|');
    EXPECT_EQ(term_ascii_glyph(0xC9), '+');
    EXPECT_EQ(term_ascii_glyph('A'), 'A');
    for (int b = 0; b < 256; b++) {
        char c = term_ascii_glyph(static_cast<unsigned char>(b));
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << b;
    }
}

}  // namespace
