// Text cells and the graphics page as pixels, for every presenter that shows pixels.
#include "platform/present/raster.h"

#include "platform/hw/ega.h"
#include "platform/hw/font.h"

namespace {

constexpr int CURSOR_FIRST = 13, CURSOR_LAST = 14;   // the BIOS's cursor scan lines in 8x16

// Null when the font cannot be had; the reason is dropped here, so callers that need it ask
// raster_font_ready.
const PcFont *text_font()
{
    char why[300];
    return font_pc(RASTER_CELL_H, why, sizeof why);
}

// A block of scale x scale target pixels for virtual pixel (x, y).
inline void block(const RasterTarget &t, int x, int y, uint32_t v)
{
    // pitch already counts target pixels, so only y and x are scaled: at scale 2 and pitch 1280,
    // pixel (3, 5) starts at 5 * 2 * 1280 + 3 * 2 = 12806.
    uint32_t *p = t.pixels + static_cast<size_t>(y) * t.scale * t.pitch +
                  static_cast<size_t>(x) * t.scale;
    for (int sy = 0; sy < t.scale; sy++, p += t.pitch)
        for (int sx = 0; sx < t.scale; sx++)
            p[sx] = v;
}

}  // namespace

void raster_colours(uint32_t out[16], bool graphics, raster_map_fn map, void *ctx)
{
    for (int i = 0; i < EGA_PALETTE_SIZE; i++) {
        unsigned rgb;
        if (graphics) {
            rgb = vpc_graphics_rgb(i);
        } else {
            Rgb c = ega_rgb(vpc_palette(i));
            // Packed as 0xRRGGBB, so map gets the same form in both modes.
            rgb = static_cast<unsigned>(c.r << 16 | c.g << 8 | c.b);
        }
        out[i] = map(rgb, ctx);
    }
}

bool raster_font_ready(char *why, size_t whylen) { return font_pc(RASTER_CELL_H, why, whylen); }

void raster_cell(const RasterTarget &t, int col, int row, unsigned char ch, unsigned char attr,
                 const uint32_t colours[16], bool cursor)
{
    const PcFont *font = text_font();
    if (!font)
        return;
    // Attribute 0x1E gives foreground 14 and background 1.
    uint32_t fg = colours[attr & 0x0F], bg = colours[attr >> 4 & 0x0F];
    // Cells count from 1: column 80, row 25 starts at (632, 384). Nothing is clipped, so the
    // target must hold the whole cell.
    int x0 = (col - 1) * RASTER_CELL_W, y0 = (row - 1) * RASTER_CELL_H;
    for (int y = 0; y < RASTER_CELL_H; y++) {
        unsigned char bits = font->glyph[ch][y];
        // Setting all the bits makes the cursor a solid bar in the cell's foreground colour,
        // whatever the glyph has there.
        if (cursor && y >= CURSOR_FIRST && y <= CURSOR_LAST)
            bits = 0xFF;
        // Bit 7 is the leftmost pixel.
        for (int x = 0; x < RASTER_CELL_W; x++)
            block(t, x0 + x, y0 + y, (bits & (0x80 >> x)) ? fg : bg);
    }
}

void raster_page(const RasterTarget &t, const VpcRect &r, const uint32_t colours[16])
{
    const unsigned char *px = vpc_graphics_pixels();
    int w = 0, h = 0;
    if (!px || !vpc_graphics(&w, &h))
        return;
    // Only the right and bottom edges are clipped, so r.x and r.y must not be negative.
    for (int y = r.y; y < r.y + r.h && y < h; y++) {
        const unsigned char *src = px + static_cast<size_t>(y) * w;
        // At scale 1 a block is one pixel, so the row is written directly with the same result.
        if (t.scale == 1) {
            uint32_t *dst = t.pixels + static_cast<size_t>(y) * t.pitch;
            for (int x = r.x; x < r.x + r.w && x < w; x++)
                dst[x] = colours[src[x] & 0x0F];
        } else {
            for (int x = r.x; x < r.x + r.w && x < w; x++)
                block(t, x, y, colours[src[x] & 0x0F]);
        }
    }
}
