// Colours and glyphs of the terminal presenter.
#include "platform/present/term_look.h"
#include "platform/vpc.h"
#include <climits>
#include <cstring>

// --- Colours ---------------------------------------------------------------------------------
namespace {

// DOS orders the colour bits blue, green, red; curses red, green, blue.
constexpr int curses_of_dos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int distance(Rgb a, Rgb b)
{
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

int luminance(Rgb c) { return 30 * c.r + 59 * c.g + 11 * c.b; }

}  // namespace

Rgb term_xterm_rgb(int colour)
{
    if (colour >= 232) {
        int v = 8 + 10 * (colour - 232);
        return {v, v, v};
    }
    int i = colour - 16;
    auto level = [](int n) { return n ? 55 + 40 * n : 0; };
    return {level(i / 36), level(i / 6 % 6), level(i % 6)};
}

int term_curses_colour(int dos) { return curses_of_dos[dos & 7] + (dos & 8); }

int term_host_colour(int value, int colours)
{
    value &= EGA_VALUE_MASK;
    for (int i = 0; i < EGA_PALETTE_SIZE; i++)
        if (ega_default_palette[i] == value) return term_curses_colour(i);
    Rgb want = ega_rgb(value);
    int best = 0, best_d = INT_MAX;
    if (colours >= 256) {
        for (int c = 16; c < 256; c++) {
            int d = distance(want, term_xterm_rgb(c));
            if (d < best_d) best = c, best_d = d;
        }
        return best;
    }
    for (int i = 0; i < EGA_PALETTE_SIZE; i++) {
        int d = distance(want, ega_rgb(ega_default_palette[i]));
        if (d < best_d) best = i, best_d = d;
    }
    return term_curses_colour(best);
}

TermStyle term_style(unsigned char attr, const unsigned char palette[EGA_PALETTE_SIZE],
                     TermCaps caps)
{
    int fg = attr & 0x0F;
    int bg = (attr >> 4) & 0x07;
    bool blink = (attr & 0x80) != 0;
    if (blink && !caps.blink) {
        bg |= 0x08;
        blink = false;
    }
    TermStyle s{-1, -1, false, blink, false};
    int vf = palette[fg] & EGA_VALUE_MASK, vb = palette[bg] & EGA_VALUE_MASK;
    if (caps.colours <= 0) {
        s.reverse = luminance(ega_rgb(vb)) > luminance(ega_rgb(vf));
        s.bold = (fg & 0x08) != 0;
        return s;
    }
    s.fg = term_host_colour(vf, caps.colours);
    s.bg = term_host_colour(vb, caps.colours);
    if (caps.colours < 16) {
        if (s.fg >= 8) s.fg -= 8, s.bold = true;
        if (s.bg >= 8) s.bg -= 8;
    }
    return s;
}

// --- Glyphs ----------------------------------------------------------------------------------
namespace {

// ASCII look-alikes of the CP437 glyphs, sixteen to a line. The faces (0x01 and 0x02, the
// default stones of the text board) become O and @.
constexpr char ascii_glyphs[] =
    " O@****.ooo**d**"   // 0x00  faces, card suits, bullets, notes
    "><|!PS_|^v><L-^v"   // 0x10  arrows and marks
    " !\"#$%&'()*+,-./"  // 0x20
    "0123456789:;<=>?"   // 0x30
    "@ABCDEFGHIJKLMNO"   // 0x40
    "PQRSTUVWXYZ[\\]^_"  // 0x50
    "`abcdefghijklmno"   // 0x60
    "pqrstuvwxyz{|}~^"   // 0x70  0x7F is a house
    "CueaaaaceeeiiiAA"   // 0x80  accented letters
    "EaAooouuyOUcLYPf"   // 0x90
    "aiounNao?--24!<>"   // 0xA0
    ":%#|++++++|+++++"   // 0xB0  shades and box drawing
    "++++-++++++++=++"   // 0xC0
    "+++++++++++#####"   // 0xD0  blocks
    "aBGpSsutFTOd8fen"   // 0xE0  Greek and mathematics
    "=+><()/~o..vn2# ";  // 0xF0
static_assert(sizeof ascii_glyphs == 257, "one look-alike per CP437 byte");

// The glyph can be written in the locale's character set and takes one column.
bool writable(wchar_t wc)
{
    if (wc < 0x20 || wc == 0x7F) return false;
    char buf[MB_LEN_MAX];
    std::mbstate_t st{};
    if (std::wcrtomb(buf, wc, &st) == static_cast<size_t>(-1)) return false;
    return wcwidth(wc) == 1;
}

}  // namespace

char term_ascii_glyph(unsigned char ch) { return ascii_glyphs[ch]; }

unsigned term_utf8_first(const char *s)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    if (!p || !p[0]) return 0;
    if (p[0] < 0x80) return p[0];
    int len = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC0 ? 2 : 0;
    if (len == 0 || p[0] >= 0xF8) return 0;
    unsigned cp = p[0] & (0x7F >> len);
    for (int i = 1; i < len; i++) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (p[i] & 0x3F);
    }
    return cp;
}

void term_glyphs_build(TermGlyphs *g)
{
    for (int b = 0; b < 256; b++) {
        unsigned char ch = static_cast<unsigned char>(b);
        wchar_t wc;
        if (b >= 0x20 && b < 0x7F)
            wc = static_cast<wchar_t>(b);   // CP437 is ASCII here
        else if (b == 0 || b == 0xFF)
            wc = L' ';                      // the blanks
        else
            wc = static_cast<wchar_t>(term_utf8_first(vpc_cp437_utf8(ch)));
        g->ch[b] = writable(wc) ? wc : static_cast<wchar_t>(term_ascii_glyph(ch));
    }
    g->disc = writable(L'\u25CF') ? L'\u25CF' : 0;   // ●
    g->ring = writable(L'\u25CB') ? L'\u25CB' : 0;   // ○
}

wchar_t term_cell_glyph(const TermGlyphs &g, VpcCell c, bool faces, TermCaps caps)
{
    if (faces || (c.ch != 0x01 && c.ch != 0x02) || !g.disc || !g.ring)
        return g.ch[c.ch];
    if (c.ch == 0x02)
        return g.disc;
    bool white = caps.colours > 0 && (c.attr & 0x0F) == 0x0F && (c.attr & 0xF0) != 0xF0;
    return white ? g.disc : g.ring;
}

int term_glyph_byte(const TermGlyphs &g, wchar_t wc)
{
    if (wc >= 0x20 && wc < 0x7F) return static_cast<int>(wc);
    for (int b = 0x80; b < 256; b++)
        if (g.ch[b] == wc && wc >= 0x80) return b;
    return -1;
}
