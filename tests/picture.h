// Test support: pictures as 0xRRGGBB pixels, read from PNG files (the headless dumps) or
// decoded from the sixel pictures the terminal presenter writes.
#pragma once
#include <cstdlib>
#include <cstring>
#include <png.h>
#include <string>
#include <vector>

struct Picture {
    unsigned width = 0, height = 0;
    std::vector<int> px;
    int at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};

// A PNG file's pixels, row by row; empty when it cannot be read.
inline Picture read_png(const std::string &path)
{
    Picture pic;
    png_image img;
    memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str()))
        return pic;
    img.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr))
        return pic;
    pic.width = img.width;
    pic.height = img.height;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        pic.px.push_back(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return pic;
}

// A small sixel decoder: every picture (ESC P ... q ... ESC \) in bytes is painted onto pic
// from its top left corner, as a terminal places a picture at the cursor's home, its colour
// registers given in percent (mode 2, RGB); pixels no sixel sets are left as they were.
// Returns the number of pictures, or -1 with why set when one is not well formed or reaches
// beyond the canvas.
inline int sixel_decode(const std::string &bytes, Picture *pic, std::string *why)
{
    int pictures = 0;
    for (size_t at = bytes.find("\033P"); at != std::string::npos;
         at = bytes.find("\033P", at)) {
        size_t q = bytes.find('q', at);
        size_t end = bytes.find("\033\\", at);
        if (q == std::string::npos || end == std::string::npos || q > end) {
            *why = "a picture without its q or its end";
            return -1;
        }
        int reg[256] = {};
        int colour = 0, x = 0, y = 0;
        size_t i = q + 1;
        auto number = [&](int *v) {
            *v = 0;
            while (i < end && bytes[i] >= '0' && bytes[i] <= '9') *v = *v * 10 + (bytes[i++] - '0');
        };
        while (i < end) {
            char c = bytes[i];
            if (c == '"') {   // raster attributes: four numbers
                i++;
                for (int k = 0, v; k < 4; k++) {
                    number(&v);
                    if (i < end && bytes[i] == ';') i++;
                }
            } else if (c == '#') {
                i++;
                number(&colour);
                if (colour > 255) {
                    *why = "a colour register beyond 255";
                    return -1;
                }
                if (i < end && bytes[i] == ';') {
                    int mode, r, g, b;
                    i++;
                    number(&mode);
                    i++;
                    number(&r);
                    i++;
                    number(&g);
                    i++;
                    number(&b);
                    if (mode != 2 || r > 100 || g > 100 || b > 100) {
                        *why = "a colour that is not RGB in percent";
                        return -1;
                    }
                    auto level = [](int pc) { return (pc * 255 + 50) / 100; };
                    reg[colour] = level(r) << 16 | level(g) << 8 | level(b);
                }
            } else if (c == '$') {
                x = 0;
                i++;
            } else if (c == '-') {
                x = 0;
                y += 6;
                i++;
            } else if (c == '!' || (c >= '?' && c <= '~')) {
                int count = 1;
                if (c == '!') {
                    i++;
                    number(&count);
                    if (i >= end) break;
                    c = bytes[i];
                }
                int six = c - '?';
                if (six < 0 || six > 63) {
                    *why = "a repeat of no sixel";
                    return -1;
                }
                for (int n = 0; n < count; n++, x++)
                    for (int bit = 0; bit < 6; bit++) {
                        if (!(six & (1 << bit))) continue;
                        if (x >= static_cast<int>(pic->width) ||
                            y + bit >= static_cast<int>(pic->height)) {
                            *why = "a pixel beyond the canvas";
                            return -1;
                        }
                        pic->px[static_cast<size_t>(y + bit) * pic->width + x] = reg[colour];
                    }
                i++;
            } else {
                *why = std::string("an unknown byte ") + std::to_string(c & 0xFF);
                return -1;
            }
        }
        pictures++;
        at = end + 2;
    }
    return pictures;
}

// A canvas of one colour.
inline Picture canvas(unsigned w, unsigned h, int fill)
{
    Picture p;
    p.width = w;
    p.height = h;
    p.px.assign(static_cast<size_t>(w) * h, fill);
    return p;
}

// The first pixel where two pictures differ by more than the rounding of colours through
// percent (one step of 255), as "x,y: got G want W"; "" when they agree.
inline std::string picture_diff(const Picture &got, const Picture &want)
{
    if (got.width != want.width || got.height != want.height)
        return "sizes differ";
    for (unsigned y = 0; y < got.height; y++)
        for (unsigned x = 0; x < got.width; x++) {
            int g = got.at(static_cast<int>(x), static_cast<int>(y));
            int w = want.at(static_cast<int>(x), static_cast<int>(y));
            for (int shift : {0, 8, 16})
                if (std::abs((g >> shift & 0xFF) - (w >> shift & 0xFF)) > 1) {
                    char b[80];
                    snprintf(b, sizeof b, "%u,%u: got %06x want %06x", x, y, g, w);
                    return b;
                }
        }
    return "";
}
