// The virtual monitor as pixels, for the PNG dump and the window: text mode as a VGA draws it
// (80x25 cells of 8x16 glyphs from the console font) and graphics modes from the page, both
// through one table of the 16 colours. Internal to platform/present.
#pragma once
#include <cstddef>
#include <cstdint>
#include "platform/vpc.h"

constexpr int RASTER_CELL_W = 8, RASTER_CELL_H = 16;
constexpr int RASTER_TEXT_W = VPC_COLS * RASTER_CELL_W;   // 640
constexpr int RASTER_TEXT_H = VPC_ROWS * RASTER_CELL_H;   // 400

// 32-bit pixels to draw into; each virtual pixel becomes a block of scale x scale.
struct RasterTarget {
    uint32_t *pixels;
    size_t pitch;   // pixels from the start of one row to the next
    int scale;
};

// The 16 colours shown now as target pixels: text mode through the palette registers, the
// graphics page through its colours. map turns 0xRRGGBB into a pixel of the target.
typedef uint32_t (*raster_map_fn)(unsigned rgb, void *ctx);
void raster_colours(uint32_t out[16], bool graphics, raster_map_fn map, void *ctx);

// The text font is there (it is read on first use); false with the reason.
bool raster_font_ready(char *why, size_t whylen);

// Text cell (col, row), 1-based, with its character and attribute: the foreground in the low
// nibble, the background in the high one (bit 7, blink, shows as a bright background); with
// cursor an underline on the cell's scan lines 13 and 14, as the BIOS sets the cursor.
void raster_cell(const RasterTarget &t, int col, int row, unsigned char ch, unsigned char attr,
                 const uint32_t colours[16], bool cursor);

// A rectangle of the graphics page.
void raster_page(const RasterTarget &t, const VpcRect &r, const uint32_t colours[16]);
