// The sixel encoder: six rows of pixels at a time (a band), each colour of the band as one
// line of characters whose six bits say which rows of that column have the colour, repeats
// counted ("!12~"). Pixels outside the changed rectangles set no bit in any colour, which is
// what leaves them transparent in a picture whose background is not painted (P2 = 1).
#include "platform/present/sixel.h"
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int BAND = 6;
constexpr int NONE = 16;   // a pixel the picture leaves alone

void put_int(std::string *out, char lead, int v)
{
    char b[16];
    int n = snprintf(b, sizeof b, "%c%d", lead, v);
    out->append(b, static_cast<size_t>(n));
}

// One run of the same sixel character.
void put_run(std::string *out, char c, int n)
{
    if (n <= 0)
        return;
    if (n > 3) {
        put_int(out, '!', n);
        out->push_back(c);
    } else {
        out->append(static_cast<size_t>(n), c);
    }
}

// 0..255 as the percentage a colour register takes, rounded.
int percent(unsigned v) { return static_cast<int>((v * 100 + 127) / 255); }

}  // namespace

void sixel_page(const unsigned char *px, int w, int h, const VpcRect *rects, size_t nrects,
                const uint32_t colours[16], int scale, std::string *out,
                const unsigned char *shown)
{
    scale = std::clamp(scale, 1, SIXEL_SCALE_MAX);
    // The part of the page the picture must reach: right to the last changed column, down to
    // the last changed row.
    int right = 0, bottom = 0;
    for (size_t i = 0; i < nrects; i++) {
        const VpcRect &r = rects[i];
        int x1 = std::min(r.x + r.w, w), y1 = std::min(r.y + r.h, h);
        if (x1 <= std::max(r.x, 0) || y1 <= std::max(r.y, 0))
            continue;   // nothing of it on the page
        right = std::max(right, x1);
        bottom = std::max(bottom, y1);
    }
    if (right <= 0 || bottom <= 0)
        return;

    // Each page row's colours where it changed, NONE elsewhere, built once for all its copies.
    const int ow = right * scale, oh = bottom * scale;
    std::vector<unsigned char> rows(static_cast<size_t>(bottom) * right, NONE);
    bool used[16] = {};
    for (size_t i = 0; i < nrects; i++) {
        const VpcRect &r = rects[i];
        int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.w, right);
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, bottom); y++)
            for (int x = x0; x < x1; x++) {
                size_t at = static_cast<size_t>(y) * w + x;
                unsigned char v = px[at] & 0x0F;
                if (shown && (shown[at] & 0x0F) == v)
                    continue;
                rows[static_cast<size_t>(y) * right + x] = v;
                used[v] = true;
            }
    }
    bool any = false;
    for (bool u : used)
        any = any || u;
    if (!any)
        return;

    char head[64];
    int n = snprintf(head, sizeof head, "\033P9;1q\"1;1;%d;%d", ow, oh);
    out->append(head, static_cast<size_t>(n));
    for (int c = 0; c < 16; c++) {
        if (!used[c])
            continue;
        put_int(out, '#', c);
        n = snprintf(head, sizeof head, ";2;%d;%d;%d", percent(colours[c] >> 16 & 0xFF),
                     percent(colours[c] >> 8 & 0xFF), percent(colours[c] & 0xFF));
        out->append(head, static_cast<size_t>(n));
    }

    // The bits of each colour in each column of one band, and which colours the band has.
    std::vector<unsigned char> bits(static_cast<size_t>(16) * ow);
    for (int top = 0; top < oh; top += BAND) {
        std::fill(bits.begin(), bits.end(), 0);
        bool in_band[16] = {};
        for (int dy = 0; dy < BAND && top + dy < oh; dy++) {
            const unsigned char *src = &rows[static_cast<size_t>((top + dy) / scale) * right];
            for (int ox = 0; ox < ow; ox++) {
                unsigned char v = src[ox / scale];
                if (v == NONE)
                    continue;
                bits[static_cast<size_t>(v) * ow + ox] |= static_cast<unsigned char>(1 << dy);
                in_band[v] = true;
            }
        }
        bool first = true;
        for (int c = 0; c < 16; c++) {
            if (!in_band[c])
                continue;
            if (!first)
                out->push_back('$');   // back to the band's first column for the next colour
            first = false;
            put_int(out, '#', c);
            const unsigned char *b = &bits[static_cast<size_t>(c) * ow];
            int last = ow;
            while (last > 0 && b[last - 1] == 0)
                last--;
            for (int x = 0; x < last;) {
                int run = 1;
                while (x + run < last && b[x + run] == b[x])
                    run++;
                put_run(out, static_cast<char>('?' + b[x]), run);
                x += run;
            }
        }
        if (top + BAND < oh)
            out->push_back('-');   // the next band
    }
    out->append("\033\\");
}
