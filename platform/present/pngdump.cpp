// The screen as a PNG picture: 80x25 cells of 8x16 glyphs, as a VGA draws text mode. The glyphs
// come from the system's console font (read at run time, never copied into the program), the
// colours from the attribute through the palette registers; blink shows as a bright
// background, and the mouse pointer, while shown, as the cell with its colours inverted.
#include <array>
#include <cstdlib>
#include <cstring>
#include <png.h>
#include <string>
#include <vector>
#include <zlib.h>
#include "platform/hw/ega.h"
#include "platform/hw/vpc_internal.h"
#include "platform/vpc.h"

namespace {

constexpr const char *DEFAULT_FONT = "/usr/share/consolefonts/default8x16.psf.gz";
constexpr int GLYPH_W = 8, GLYPH_H = 16;
constexpr int GLYPHS = 256;
constexpr size_t FONT_FILE_MAX = 1 << 20;
constexpr unsigned char PSF1_MAGIC0 = 0x36, PSF1_MAGIC1 = 0x04;
constexpr unsigned char PSF1_MODE512 = 0x01, PSF1_MODEHASTAB = 0x06;
constexpr unsigned short PSF1_SEPARATOR = 0xFFFF, PSF1_STARTSEQ = 0xFFFE;
constexpr unsigned char POINTER_XOR = 0x77;   // the driver's default text pointer

struct Font {
    bool loaded = false;
    std::array<std::array<unsigned char, GLYPH_H>, GLYPHS> glyph{};   // by CP437 byte
};
Font font;

const char *font_path()
{
    const char *p = getenv("ZAVIK_FONT");
    return p && *p ? p : DEFAULT_FONT;
}

// The first code point of a UTF-8 string.
unsigned decode_utf8(const char *s)
{
    const unsigned char *u = reinterpret_cast<const unsigned char *>(s);
    if (u[0] < 0x80)
        return u[0];
    if (u[0] < 0xE0)
        return (u[0] & 0x1Fu) << 6 | (u[1] & 0x3Fu);
    if (u[0] < 0xF0)
        return (u[0] & 0x0Fu) << 12 | (u[1] & 0x3Fu) << 6 | (u[2] & 0x3Fu);
    return (u[0] & 0x07u) << 18 | (u[1] & 0x3Fu) << 12 | (u[2] & 0x3Fu) << 6 | (u[3] & 0x3Fu);
}

// A PSF1 font of 8x16 glyphs. With a Unicode table each CP437 byte takes the glyph listed for
// its character; without one (or for a character it does not list) the glyph of the same
// number, which is the PC's own order.
bool load_font(char *why, size_t whylen)
{
    if (font.loaded)
        return true;
    const char *path = font_path();
    gzFile f = gzopen(path, "rb");
    if (!f) {
        snprintf(why, whylen, "the console font %s is missing (package console-data)", path);
        return false;
    }
    std::vector<unsigned char> data(FONT_FILE_MAX);
    int n = gzread(f, data.data(), static_cast<unsigned>(data.size()));
    gzclose(f);
    if (n < 4 || data[0] != PSF1_MAGIC0 || data[1] != PSF1_MAGIC1 || data[3] != GLYPH_H) {
        snprintf(why, whylen, "%s is not a PSF1 font of 8x16 glyphs", path);
        return false;
    }
    size_t count = (data[2] & PSF1_MODE512) ? 512 : 256;
    size_t table = 4 + count * GLYPH_H;
    if (static_cast<size_t>(n) < table) {
        snprintf(why, whylen, "%s is cut short", path);
        return false;
    }
    std::vector<int> by_unicode(0x10000, -1);
    if (data[2] & PSF1_MODEHASTAB) {
        size_t g = 0;
        bool in_sequence = false;
        for (size_t i = table; i + 1 < static_cast<size_t>(n) && g < count; i += 2) {
            unsigned short v = static_cast<unsigned short>(data[i] | data[i + 1] << 8);
            if (v == PSF1_SEPARATOR) {
                g++;
                in_sequence = false;
            } else if (v == PSF1_STARTSEQ) {
                in_sequence = true;
            } else if (!in_sequence && by_unicode[v] < 0) {
                by_unicode[v] = static_cast<int>(g);
            }
        }
    }
    for (int c = 0; c < GLYPHS; c++) {
        unsigned u = decode_utf8(vpc_cp437_utf8(static_cast<unsigned char>(c)));
        int g = u < by_unicode.size() && by_unicode[u] >= 0 ? by_unicode[u] : c;
        memcpy(font.glyph[c].data(), &data[4 + static_cast<size_t>(g) * GLYPH_H], GLYPH_H);
    }
    font.loaded = true;
    return true;
}

// A colour of the palette as the bytes of a pixel.
std::array<unsigned char, 3> pixel(int reg)
{
    Rgb c = ega_rgb(vpc_palette(reg));
    return {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
            static_cast<unsigned char>(c.b)};
}

}  // namespace

bool vpc_dump_png(const char *path)
{
    char why[512];
    if (!load_font(why, sizeof why)) {
        vpc_diag("zavik: no PNG dump to %s: %s\n", path, why);
        return false;
    }
    const int width = VPC_COLS * GLYPH_W, height = VPC_ROWS * GLYPH_H;
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    int pcol = 0, prow = 0;
    bool pointer = vpc_mouse_pointer(&pcol, &prow);
    for (int row = 1; row <= VPC_ROWS; row++)
        for (int col = 1; col <= VPC_COLS; col++) {
            VpcCell c = vpc_cell(col, row);
            unsigned char attr = c.attr;
            if (pointer && col == pcol && row == prow)
                attr ^= POINTER_XOR;
            auto fg = pixel(attr & 0x0F);
            auto bg = pixel(attr >> 4 & 0x0F);
            for (int y = 0; y < GLYPH_H; y++) {
                unsigned char bits = font.glyph[c.ch][y];
                unsigned char *px = &rgb[((static_cast<size_t>(row - 1) * GLYPH_H + y) * width +
                                          static_cast<size_t>(col - 1) * GLYPH_W) * 3];
                for (int x = 0; x < GLYPH_W; x++, px += 3)
                    memcpy(px, (bits & (0x80 >> x)) ? fg.data() : bg.data(), 3);
            }
        }
    png_image img;
    memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width);
    img.height = static_cast<png_uint_32>(height);
    img.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&img, path, 0, rgb.data(), 0, nullptr)) {
        vpc_diag("zavik: no PNG dump to %s: %s\n", path, img.message);
        png_image_free(&img);
        return false;
    }
    return true;
}
