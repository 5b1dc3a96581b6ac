// The screen as a PNG picture. Text mode: 80x25 cells of 8x16 glyphs, as a VGA draws it, the
// colours from the attribute through the palette registers; blink shows as a bright background,
// and the mouse pointer, while shown, as the cell with its colours inverted. A graphics mode:
// the page at its own size.
#include <cstring>
#include <png.h>
#include <vector>
#include "platform/hw/vpc_internal.h"
#include "platform/present/raster.h"
#include "platform/vpc.h"

namespace {

constexpr unsigned char POINTER_XOR = 0x77;   // the driver's default text pointer

uint32_t as_rgb(unsigned rgb, void *) { return rgb; }

bool write_png(const char *path, const std::vector<uint32_t> &pixels, int width, int height)
{
    std::vector<unsigned char> rgb(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); i++) {
        rgb[3 * i] = static_cast<unsigned char>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(pixels[i]);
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

}  // namespace

bool vpc_dump_png(const char *path)
{
    uint32_t colours[16];
    int w = 0, h = 0;
    if (vpc_graphics(&w, &h)) {
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        raster_colours(colours, true, as_rgb, nullptr);
        raster_page(RasterTarget{pixels.data(), static_cast<size_t>(w), 1}, VpcRect{0, 0, w, h},
                    colours);
        return write_png(path, pixels, w, h);
    }
    char why[512];
    if (!raster_font_ready(why, sizeof why)) {
        vpc_diag("zavik: no PNG dump to %s: %s\n", path, why);
        return false;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(RASTER_TEXT_W) * RASTER_TEXT_H);
    RasterTarget t{pixels.data(), RASTER_TEXT_W, 1};
    raster_colours(colours, false, as_rgb, nullptr);
    int pcol = 0, prow = 0;
    bool pointer = vpc_mouse_pointer(&pcol, &prow);
    for (int row = 1; row <= VPC_ROWS; row++)
        for (int col = 1; col <= VPC_COLS; col++) {
            VpcCell c = vpc_cell(col, row);
            unsigned char attr = c.attr;
            if (pointer && col == pcol && row == prow)
                attr ^= POINTER_XOR;
            raster_cell(t, col, row, c.ch, attr, colours, false);
        }
    return write_png(path, pixels, RASTER_TEXT_W, RASTER_TEXT_H);
}
