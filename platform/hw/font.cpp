// The PC's glyphs from the system's console fonts (PSF1 files, gzip-compressed), by CP437 byte.
// A font with a Unicode table gives each byte the glyph listed for its character; a font without
// one (or a character it does not list) the glyph of the same number, which is the PC's order.
#include "platform/hw/font.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>
#include "platform/vpc.h"

namespace {

constexpr const char *FONTDIR = "/usr/share/consolefonts/";
constexpr const char *FONT16 = "default8x16.psf.gz";
constexpr const char *FONT8 = "cp865-8x8.psf.gz";
constexpr const char *FONT8_PATCH = "Uni2-VGA8.psf.gz";
constexpr size_t FONT_FILE_MAX = 1 << 20;
constexpr unsigned char PSF1_MAGIC0 = 0x36, PSF1_MAGIC1 = 0x04;
constexpr unsigned char PSF1_MODE512 = 0x01, PSF1_MODEHASTAB = 0x06;
constexpr unsigned short PSF1_SEPARATOR = 0xFFFF, PSF1_STARTSEQ = 0xFFFE;
constexpr unsigned UNICODE_BMP = 0x10000;

// Where cp865 has its own letters in place of code page 437's: the cent sign, the yen sign and
// the right guillemet.
constexpr unsigned char CP865_DIFFERS[] = {0x9B, 0x9D, 0xAF};

struct Psf {
    int height = 0;
    size_t count = 0;
    std::vector<unsigned char> bitmaps;    // count * height bytes
    std::vector<int> by_unicode;           // glyph number by code point, -1 if not listed

    const unsigned char *glyph(size_t g) const { return &bitmaps[g * static_cast<size_t>(height)]; }
};

// Reads a PSF1 font of the given height; false with the reason in why.
bool read_psf(const char *path, int height, Psf *psf, char *why, size_t whylen)
{
    gzFile f = gzopen(path, "rb");
    if (!f) {
        snprintf(why, whylen, "the console font %s is missing", path);
        return false;
    }
    std::vector<unsigned char> data(FONT_FILE_MAX);
    int n = gzread(f, data.data(), static_cast<unsigned>(data.size()));
    gzclose(f);
    if (n < 4 || data[0] != PSF1_MAGIC0 || data[1] != PSF1_MAGIC1 || data[3] != height) {
        snprintf(why, whylen, "%s is not a PSF1 font of 8x%d glyphs", path, height);
        return false;
    }
    psf->height = height;
    psf->count = (data[2] & PSF1_MODE512) ? 512 : 256;
    size_t table = 4 + psf->count * static_cast<size_t>(height);
    if (static_cast<size_t>(n) < table) {
        snprintf(why, whylen, "%s is cut short", path);
        return false;
    }
    psf->bitmaps.assign(data.begin() + 4, data.begin() + static_cast<long>(table));
    psf->by_unicode.assign(UNICODE_BMP, -1);
    if (!(data[2] & PSF1_MODEHASTAB))
        return true;
    size_t g = 0;
    bool in_sequence = false;
    for (size_t i = table; i + 1 < static_cast<size_t>(n) && g < psf->count; i += 2) {
        unsigned short v = static_cast<unsigned short>(data[i] | data[i + 1] << 8);
        if (v == PSF1_SEPARATOR) {
            g++;
            in_sequence = false;
        } else if (v == PSF1_STARTSEQ) {
            in_sequence = true;
        } else if (!in_sequence && psf->by_unicode[v] < 0) {
            psf->by_unicode[v] = static_cast<int>(g);
        }
    }
    return true;
}

unsigned unicode_of(unsigned char c) { return font_utf8_first(vpc_cp437_utf8(c)); }

// The glyph of byte c from psf: the one its Unicode table lists for the character, else the
// glyph of that number.
const unsigned char *glyph_for(const Psf &psf, unsigned char c)
{
    unsigned u = unicode_of(c);
    int g = u < psf.by_unicode.size() ? psf.by_unicode[u] : -1;
    return psf.glyph(g >= 0 ? static_cast<size_t>(g) : c);
}

std::string path_of(const char *name) { return std::string(FONTDIR) + name; }

bool load(int height, PcFont *font, char *why, size_t whylen)
{
    std::string primary;
    if (height == 16) {
        const char *p = getenv("ZAVIK_FONT");
        primary = p && *p ? p : path_of(FONT16);
    } else {
        primary = path_of(FONT8);
    }
    Psf psf;
    if (!read_psf(primary.c_str(), height, &psf, why, whylen))
        return false;
    font->height = height;
    for (int c = 0; c < FONT_GLYPHS; c++) {
        font->glyph[c].fill(0);
        memcpy(font->glyph[c].data(), glyph_for(psf, static_cast<unsigned char>(c)),
               static_cast<size_t>(height));
    }
    if (height != 8)
        return true;
    // Without the patch font the three letters stay cp865's: the rest is code page 437.
    Psf patch;
    char ignored[256];
    if (!read_psf(path_of(FONT8_PATCH).c_str(), 8, &patch, ignored, sizeof ignored))
        return true;
    for (unsigned char c : CP865_DIFFERS) {
        int g = patch.by_unicode[unicode_of(c)];
        if (g >= 0)
            memcpy(font->glyph[c].data(), patch.glyph(static_cast<size_t>(g)), 8);
    }
    return true;
}

struct Loaded {
    std::unique_ptr<PcFont> font;
    bool tried = false;
    char why[300] = "";
};
Loaded fonts[2];   // 8x8, 8x16

}  // namespace

const PcFont *font_pc(int height, char *why, size_t whylen)
{
    if (height != 8 && height != 16) {
        snprintf(why, whylen, "no console font of 8x%d glyphs", height);
        return nullptr;
    }
    Loaded &l = fonts[height == 16];
    if (!l.tried) {
        l.tried = true;
        auto f = std::make_unique<PcFont>();
        if (load(height, f.get(), l.why, sizeof l.why))
            l.font = std::move(f);
        else
            snprintf(l.why + strlen(l.why), sizeof l.why - strlen(l.why),
                     " (package console-data)");
    }
    if (!l.font)
        snprintf(why, whylen, "%s", l.why);
    return l.font.get();
}

unsigned font_utf8_first(const char *s)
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
