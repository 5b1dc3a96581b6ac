// The BGI graphics library: a software page of colour numbers at the adapter's size, drawn
// with fills, lines, ellipse arcs and images, and read by the presenters through vpc.h. Which
// parts changed is kept in tiles, so that a presenter redraws only those.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include "platform/graphics.h"
#include "platform/hw/bgi_page.h"
#include "platform/hw/ega.h"
#include "platform/hw/font.h"
#include "platform/hw/vpc_internal.h"
#include "platform/vpc.h"

BgiPage bgi;

namespace {

// One adapter: BGI driver and mode, page size, highest colour, and the BIOS video mode its
// mode set leaves in the data area (0: none, the Hercules card has no BIOS mode of its own).
struct Adapter {
    int driver, mode, w, h, maxcolor;
    unsigned char bios_mode;
};
constexpr Adapter adapters[] = {
    {EGA, EGAHI, 640, 350, 15, 0x10},
    {VGA, VGAHI, 640, 480, 15, 0x12},
    {IBM8514, IBM8514LO, 640, 480, 15, 0x12},
    {HERCMONO, HERCMONOHI, 720, 348, 1, 0},
};

constexpr int TILE = 16;                  // the page's changes are kept by tiles of 16x16
constexpr int IMAGE_HEADER = 4;           // width - 1 and height - 1 as 16-bit words
constexpr unsigned HERC_ON = 0xFFFFFF;    // a lit Hercules pixel

int result = grOk;
unsigned char saved_mode = 3;             // the BIOS video mode initgraph found

// Styles of the page.
int fillpattern = SOLID_FILL;
int fillcolor = 15;
unsigned char userpattern[8];
unsigned linepattern = 0xFFFF;
int thickness = NORM_WIDTH;

// Changed tiles; all of them after a mode set.
int tiles_x = 0, tiles_y = 0;
std::vector<unsigned char> dirty;

constexpr unsigned char solid_rows[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

const Adapter *find_adapter(int driver, int mode)
{
    for (const Adapter &a : adapters)
        if (a.driver == driver && a.mode == mode)
            return &a;
    return nullptr;
}

bool known_driver(int driver)
{
    for (const Adapter &a : adapters)
        if (a.driver == driver)
            return true;
    return false;
}

void mark(int x, int y) { dirty[static_cast<size_t>(y / TILE * tiles_x + x / TILE)] = 1; }

void mark_all() { std::fill(dirty.begin(), dirty.end(), 1); }

// The fill of pixel (x, y): the pattern is fixed to the page, not to the shape.
int fill_value(int x, int y)
{
    const unsigned char *rows = fillpattern == USER_FILL ? userpattern : solid_rows;
    if (fillpattern == EMPTY_FILL)
        return 0;
    return (rows[y & 7] & (0x80 >> (x & 7))) ? bgi_value(fillcolor) : 0;
}

// The pen of lines and arcs: one pixel, or a cross of five for thick lines.
void pen(int x, int y)
{
    int v = bgi_value(bgi.color);
    bgi_plot(x, y, v);
    if (thickness == THICK_WIDTH) {
        bgi_plot(x - 1, y, v);
        bgi_plot(x + 1, y, v);
        bgi_plot(x, y - 1, v);
        bgi_plot(x, y + 1, v);
    }
}

void span(int x1, int x2, int y)
{
    for (int x = x1; x <= x2; x++)
        bgi_plot(x, y, fill_value(x, y));
}

// Half the width of an ellipse of radii a, b at dy rows from its centre (0 beyond it).
int half_width(int a, int b, int dy)
{
    if (b == 0)
        return dy == 0 ? a : -1;
    double f = 1.0 - static_cast<double>(dy) * dy / (static_cast<double>(b) * b);
    return f < 0 ? -1 : static_cast<int>(std::lround(a * std::sqrt(f)));
}

// Whether the point (dx, dy) from the centre lies on the arc: its angle on the ellipse, counted
// counter-clockwise from three o'clock (y grows downwards on the page), from st within span.
bool on_arc(int dx, int dy, int a, int b, double st, double sweep)
{
    if (sweep >= 360)
        return true;
    double t = std::atan2(-static_cast<double>(dy) * (a ? a : 1),
                          static_cast<double>(dx) * (b ? b : 1)) * 180.0 / std::numbers::pi;
    double off = std::fmod(t - st + 720.0, 360.0);
    return off <= sweep + 1e-9;
}

// The outline of the ellipse, by rows and by columns so that it has no gaps, within an arc.
void outline(int x, int y, int a, int b, int stangle, int endangle)
{
    double st = std::fmod(stangle % 360 + 360.0, 360.0);
    double sweep = endangle - stangle;
    if (sweep < 0)
        sweep = std::fmod(sweep, 360.0) + 360.0;
    auto point = [&](int dx, int dy) {
        if (on_arc(dx, dy, a, b, st, sweep))
            pen(x + dx, y + dy);
    };
    for (int dy = -b; dy <= b; dy++) {
        int hw = half_width(a, b, dy);
        point(-hw, dy);
        point(hw, dy);
    }
    for (int dx = -a; dx <= a; dx++) {
        int hh = half_width(b, a, dx);
        point(dx, -hh);
        point(dx, hh);
    }
}

}  // namespace

// --- The page --------------------------------------------------------------------------------

int bgi_value(int colour)
{
    if (bgi.maxcolor == 1)
        return colour != 0;
    return colour & 0x0F;
}

void bgi_plot(int x, int y, int value)
{
    if (!bgi.on || x < 0 || y < 0 || x >= bgi.w || y >= bgi.h)
        return;
    bgi.px[static_cast<size_t>(y) * bgi.w + x] = static_cast<unsigned char>(value);
    mark(x, y);
    console_touch();
}

void bgi_fail(int code) { result = code; }

void bgi_reset()
{
    bgi = BgiPage{};
    dirty.clear();
    result = grOk;
    bgi_text_reset();
}

// --- The display -------------------------------------------------------------------------------

void initgraph(int *graphdriver, int *graphmode, const char *pathtodriver)
{
    (void)pathtodriver;   // every driver is built in
    if (*graphdriver == DETECT) {
        *graphdriver = VGA;
        *graphmode = VGAHI;
    }
    const Adapter *a = find_adapter(*graphdriver, *graphmode);
    int err = grOk;
    char why[300];
    if (!machine_shows_pixels())
        err = grNotDetected;
    else if (!a)
        err = known_driver(*graphdriver) ? grInvalidMode : grInvalidDriver;
    else if (!font_pc(8, why, sizeof why)) {
        static bool told = false;
        if (!told)
            vpc_diag("zavik: no graphics text: %s\n", why);
        told = true;
        err = grFontNotFound;
    }
    if (err != grOk) {
        result = err;
        *graphdriver = err;
        return;
    }
    if (!bgi.on)
        saved_mode = bios_video_mode();
    bgi.on = true;
    bgi.driver = a->driver;
    bgi.w = a->w;
    bgi.h = a->h;
    bgi.maxcolor = a->maxcolor;
    bgi.px.assign(static_cast<size_t>(a->w) * a->h, 0);
    bgi.color = a->maxcolor;
    bgi.cpx = bgi.cpy = 0;
    fillpattern = SOLID_FILL;
    fillcolor = a->maxcolor;
    linepattern = 0xFFFF;
    thickness = NORM_WIDTH;
    tiles_x = (a->w + TILE - 1) / TILE;
    tiles_y = (a->h + TILE - 1) / TILE;
    dirty.assign(static_cast<size_t>(tiles_x) * tiles_y, 1);
    bgi_text_reset();
    if (a->bios_mode)
        bios_set_video_mode(a->bios_mode);
    palette_reset();   // a mode set loads the default palette
    result = grOk;
}

int graphresult(void)
{
    int r = result;
    result = grOk;
    return r;
}

void closegraph(void)
{
    if (!bgi.on)
        return;
    bgi.on = false;
    bgi.px.clear();
    bgi.px.shrink_to_fit();
    dirty.clear();
    bgi_text_reset();
    bios_set_video_mode(saved_mode);
    palette_reset();
}

int getmaxx(void) { return bgi.on ? bgi.w - 1 : 0; }
int getmaxy(void) { return bgi.on ? bgi.h - 1 : 0; }
int getmaxcolor(void) { return bgi.maxcolor; }

void cleardevice(void)
{
    if (!bgi.on)
        return;
    std::fill(bgi.px.begin(), bgi.px.end(), 0);
    mark_all();
    bgi_painted(0, 0, bgi.w - 1, bgi.h - 1);
    bgi.cpx = bgi.cpy = 0;
    console_touch();
}

void clearviewport(void) { cleardevice(); }

// --- Colours and styles --------------------------------------------------------------------

void setcolor(int color) { bgi.color = color; }
int getcolor(void) { return bgi.color; }

void setfillstyle(int pattern, int color)
{
    if (pattern != EMPTY_FILL && pattern != SOLID_FILL) {
        result = grError;   // the hatched patterns are not part of this library
        return;
    }
    fillpattern = pattern;
    fillcolor = color;
}

void setfillpattern(const char *upattern, int color)
{
    memcpy(userpattern, upattern, sizeof userpattern);
    fillpattern = USER_FILL;
    fillcolor = color;
}

void setlinestyle(int linestyle, unsigned upattern, int width)
{
    if ((linestyle != SOLID_LINE && linestyle != USERBIT_LINE) ||
        (width != NORM_WIDTH && width != THICK_WIDTH)) {
        result = grError;
        return;
    }
    linepattern = linestyle == SOLID_LINE ? 0xFFFF : (upattern & 0xFFFF);
    thickness = width;
}

// --- Drawing ---------------------------------------------------------------------------------

void putpixel(int x, int y, int color) { bgi_plot(x, y, bgi_value(color)); }

unsigned getpixel(int x, int y)
{
    int v = vpc_graphics_pixel(x, y);
    return v < 0 ? 0 : static_cast<unsigned>(v);
}

void bar(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    for (int y = std::max(top, 0); y <= std::min(bottom, bgi.h - 1); y++)
        span(std::max(left, 0), std::min(right, bgi.w - 1), y);
    bgi_painted(left, top, right, bottom);
}

// Bresenham's line; the line pattern runs on from the first point, bit 15 first.
void line(int x1, int y1, int x2, int y2)
{
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    unsigned bit = 0;
    for (;;) {
        if (linepattern & (0x8000u >> (bit++ & 15)))
            pen(x1, y1);
        if (x1 == x2 && y1 == y2)
            break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void rectangle(int left, int top, int right, int bottom)
{
    line(left, top, right, top);
    line(right, top, right, bottom);
    line(right, bottom, left, bottom);
    line(left, bottom, left, top);
}

void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius)
{
    outline(x, y, std::abs(xradius), std::abs(yradius), stangle, endangle);
}

void fillellipse(int x, int y, int xradius, int yradius)
{
    int a = std::abs(xradius), b = std::abs(yradius);
    for (int dy = -b; dy <= b; dy++) {
        int hw = half_width(a, b, dy);
        if (hw >= 0 && y + dy >= 0 && y + dy < bgi.h)
            span(std::max(x - hw, 0), std::min(x + hw, bgi.w - 1), y + dy);
    }
    outline(x, y, a, b, 0, 360);
}

// --- Images ----------------------------------------------------------------------------------

unsigned imagesize(int left, int top, int right, int bottom)
{
    unsigned w = static_cast<unsigned>(std::abs(right - left) + 1);
    unsigned h = static_cast<unsigned>(std::abs(bottom - top) + 1);
    return IMAGE_HEADER + w * h;
}

void getimage(int left, int top, int right, int bottom, void *bitmap)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    auto *out = static_cast<unsigned char *>(bitmap);
    unsigned w1 = static_cast<unsigned>(right - left), h1 = static_cast<unsigned>(bottom - top);
    out[0] = static_cast<unsigned char>(w1 & 0xFF);
    out[1] = static_cast<unsigned char>(w1 >> 8);
    out[2] = static_cast<unsigned char>(h1 & 0xFF);
    out[3] = static_cast<unsigned char>(h1 >> 8);
    unsigned char *p = out + IMAGE_HEADER;
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++) {
            int v = vpc_graphics_pixel(x, y);
            *p++ = static_cast<unsigned char>(v < 0 ? 0 : v);
        }
}

void putimage(int left, int top, const void *bitmap, int op)
{
    const auto *in = static_cast<const unsigned char *>(bitmap);
    int w = (in[0] | in[1] << 8) + 1, h = (in[2] | in[3] << 8) + 1;
    const unsigned char *p = in + IMAGE_HEADER;
    int mask = bgi.maxcolor;
    for (int y = top; y < top + h; y++)
        for (int x = left; x < left + w; x++, p++) {
            int old = vpc_graphics_pixel(x, y);
            if (old < 0)
                continue;
            int v = *p & mask;
            switch (op) {
            case XOR_PUT: v ^= old; break;
            case OR_PUT: v |= old; break;
            case AND_PUT: v &= old; break;
            case NOT_PUT: v = ~v & mask; break;
            default: break;   // COPY_PUT
            }
            bgi_plot(x, y, v);
        }
    if (op == COPY_PUT || op == NOT_PUT)
        bgi_painted(left, top, left + w - 1, top + h - 1);
}

// --- What presenters and tests read ---------------------------------------------------------

bool vpc_graphics(int *width, int *height)
{
    if (!bgi.on)
        return false;
    *width = bgi.w;
    *height = bgi.h;
    return true;
}

const unsigned char *vpc_graphics_pixels() { return bgi.on ? bgi.px.data() : nullptr; }

int vpc_graphics_pixel(int x, int y)
{
    if (!bgi.on || x < 0 || y < 0 || x >= bgi.w || y >= bgi.h)
        return -1;
    return bgi.px[static_cast<size_t>(y) * bgi.w + x];
}

unsigned vpc_graphics_rgb(int value)
{
    if (bgi.maxcolor == 1)
        return value ? HERC_ON : 0;
    Rgb c = ega_rgb(vpc_palette(value & 0x0F));
    return static_cast<unsigned>(c.r << 16 | c.g << 8 | c.b);
}

// Runs of changed tiles along each row of tiles, clipped to the page.
void vpc_graphics_changes(std::vector<VpcRect> *out)
{
    out->clear();
    if (!bgi.on)
        return;
    for (int ty = 0; ty < tiles_y; ty++) {
        unsigned char *row = &dirty[static_cast<size_t>(ty) * tiles_x];
        for (int tx = 0; tx < tiles_x;) {
            if (!row[tx]) {
                tx++;
                continue;
            }
            int start = tx;
            while (tx < tiles_x && row[tx])
                row[tx++] = 0;
            int x = start * TILE, y = ty * TILE;
            out->push_back(VpcRect{x, y, std::min(tx * TILE, bgi.w) - x,
                                   std::min(y + TILE, bgi.h) - y});
        }
    }
}
