// Reads the colours of text cells back from a PNG screen dump, so that end-to-end scripts can
// check attributes of the headless display:
//
//   pngcells FILE COL ROW [COUNT]
//
// prints, for COUNT cells (default 1) from column COL of row ROW (1-based), the cell's colours
// as two hex digits in attribute order, background then foreground, each the nearest of the 16
// standard PC colours ("74": red on light grey; blink shows as a bright background). A cell of
// one colour only (a blank) has "?" for its foreground. Cells are separated by blanks.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <png.h>
#include <vector>

namespace {

constexpr int COLS = 80, ROWS = 25;

// The 16 colours of the default palette, in attribute order.
constexpr std::array<std::array<int, 3>, 16> pc_colours = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

int nearest(const unsigned char *px)
{
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < 16; i++) {
        long d = 0;
        for (int k = 0; k < 3; k++)
            d += static_cast<long>(px[k] - pc_colours[i][k]) * (px[k] - pc_colours[i][k]);
        if (best_d < 0 || d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 4 || argc > 5) {
        fprintf(stderr, "usage: pngcells FILE COL ROW [COUNT]\n");
        return 2;
    }
    int col = atoi(argv[2]), row = atoi(argv[3]), count = argc == 5 ? atoi(argv[4]) : 1;
    if (col < 1 || row < 1 || row > ROWS || count < 1 || col + count - 1 > COLS) {
        fprintf(stderr, "pngcells: no such cells\n");
        return 2;
    }
    png_image img;
    memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, argv[1])) {
        fprintf(stderr, "pngcells: %s: %s\n", argv[1], img.message);
        return 1;
    }
    img.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr)) {
        fprintf(stderr, "pngcells: %s: %s\n", argv[1], img.message);
        return 1;
    }
    const int cw = static_cast<int>(img.width) / COLS, ch = static_cast<int>(img.height) / ROWS;
    for (int c = col; c < col + count; c++) {
        std::array<int, 16> seen{};
        for (int y = (row - 1) * ch; y < row * ch; y++)
            for (int x = (c - 1) * cw; x < c * cw; x++)
                seen[nearest(&rgb[(static_cast<size_t>(y) * img.width + x) * 3])]++;
        int bg = 0, fg = -1;
        for (int i = 1; i < 16; i++)
            if (seen[i] > seen[bg])
                bg = i;
        for (int i = 0; i < 16; i++)
            if (i != bg && seen[i] > 0 && (fg < 0 || seen[i] > seen[fg]))
                fg = i;
        printf("%s%X%c", c == col ? "" : " ", bg, fg < 0 ? '?' : "0123456789ABCDEF"[fg]);
    }
    printf("\n");
    return 0;
}
