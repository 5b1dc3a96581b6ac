// Reads the colours of text cells back from what a display showed, so that end-to-end scripts
// can check attributes: a PNG screen dump of the headless display, or the text of a terminal
// pane with its colours as SGR sequences (tmux capture-pane -p -e).
//
//   cellcolours FILE COL ROW [COUNT]
//
// prints, for COUNT cells (default 1) from column COL of row ROW (1-based), the cell's colours
// as two hex digits in PC attribute order, background then foreground ("74": red on light
// grey). Blink shows as a bright background, as the PNG dump draws it. A blank cell has "?" for
// its foreground. Cells are separated by blanks.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <png.h>
#include <string>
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

const char HEX[] = "0123456789ABCDEF";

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

bool print_png(const char *path, int col, int row, int count)
{
    png_image img;
    memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path)) {
        fprintf(stderr, "cellcolours: %s: %s\n", path, img.message);
        return false;
    }
    img.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr)) {
        fprintf(stderr, "cellcolours: %s: %s\n", path, img.message);
        return false;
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
        printf("%s%c%c", c == col ? "" : " ", HEX[bg], fg < 0 ? '?' : HEX[fg]);
    }
    printf("\n");
    return true;
}

// --- A terminal pane's text with SGR sequences -------------------------------------------

// ANSI colour numbers (black red green yellow blue magenta cyan white) in PC order.
constexpr int ansi_to_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Pen {
    int fg = 7, bg = 0;
    bool bold = false, blink = false;
};

// One SGR sequence's parameters, applied in order (38;5;n and 48;5;n for the first 16).
void apply_sgr(Pen *pen, const std::string &params)
{
    std::vector<int> p;
    size_t i = 0;
    do {
        size_t j = params.find(';', i);
        std::string f = params.substr(i, j == std::string::npos ? j : j - i);
        p.push_back(f.empty() ? 0 : atoi(f.c_str()));
        i = j == std::string::npos ? j : j + 1;
    } while (i != std::string::npos);
    for (size_t k = 0; k < p.size(); k++) {
        int v = p[k];
        if (v == 0) *pen = Pen();
        else if (v == 1) pen->bold = true;
        else if (v == 5) pen->blink = true;
        else if (v == 22) pen->bold = false;
        else if (v == 25) pen->blink = false;
        else if (v >= 30 && v <= 37) pen->fg = ansi_to_pc[v - 30];
        else if (v == 39) pen->fg = Pen().fg;
        else if (v >= 40 && v <= 47) pen->bg = ansi_to_pc[v - 40];
        else if (v == 49) pen->bg = Pen().bg;
        else if (v >= 90 && v <= 97) pen->fg = ansi_to_pc[v - 90] + 8;
        else if (v >= 100 && v <= 107) pen->bg = ansi_to_pc[v - 100] + 8;
        else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
            int n = p[k + 2];
            int pc = n < 8 ? ansi_to_pc[n] : n < 16 ? ansi_to_pc[n - 8] + 8 : 7;
            (v == 38 ? pen->fg : pen->bg) = pc;
            k += 2;
        }
    }
}

bool print_sgr(const char *path, int col, int row, int count)
{
    FILE *f = fopen(path, "rb");
    if (!f) {
        perror(path);
        return false;
    }
    Pen pen;
    int r = 1, c = 1;
    std::string out;
    for (int ch; (ch = fgetc(f)) != EOF && r <= row;) {
        if (ch == '\n') {
            r++;
            c = 1;
            continue;
        }
        if (ch == 033) {
            if (fgetc(f) != '[')
                continue;
            std::string params;
            int fin;
            while ((fin = fgetc(f)) != EOF && ((fin >= '0' && fin <= '9') || fin == ';'))
                params += static_cast<char>(fin);
            if (fin == 'm')
                apply_sgr(&pen, params);
            continue;
        }
        if ((ch & 0xC0) == 0x80)
            continue;   // the rest of a UTF-8 character: the cell was counted at its start
        if (r == row && c >= col && c < col + count) {
            int fg = pen.bold && pen.fg < 8 ? pen.fg + 8 : pen.fg;
            int bg = pen.blink ? pen.bg | 8 : pen.bg;
            if (!out.empty())
                out += ' ';
            out += HEX[bg];
            out += ch == ' ' ? '?' : HEX[fg];
        }
        c++;
    }
    fclose(f);
    // Cells past the end of a row's text are blanks in the colours the row ended with.
    int have = static_cast<int>((out.size() + 1) / 3);
    for (int k = have; k < count; k++) {
        if (!out.empty())
            out += ' ';
        out += HEX[pen.blink ? pen.bg | 8 : pen.bg];
        out += '?';
    }
    printf("%s\n", out.c_str());
    return true;
}

bool is_png(const char *path)
{
    unsigned char magic[8] = {};
    FILE *f = fopen(path, "rb");
    if (!f)
        return false;
    size_t n = fread(magic, 1, sizeof magic, f);
    fclose(f);
    return n == sizeof magic && memcmp(magic, "\x89PNG\r\n\x1a\n", 8) == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 4 || argc > 5) {
        fprintf(stderr, "usage: cellcolours FILE COL ROW [COUNT]\n");
        return 2;
    }
    int col = atoi(argv[2]), row = atoi(argv[3]), count = argc == 5 ? atoi(argv[4]) : 1;
    if (col < 1 || row < 1 || row > ROWS || count < 1 || col + count - 1 > COLS) {
        fprintf(stderr, "cellcolours: no such cells\n");
        return 2;
    }
    bool ok = is_png(argv[1]) ? print_png(argv[1], col, row, count)
                              : print_sgr(argv[1], col, row, count);
    return ok ? 0 : 1;
}
