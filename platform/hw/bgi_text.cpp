// Text of the BGI library: the 8x8 bitmap font of the console fonts, scaled, justified and in
// both directions; and the text view of the page: the texts drawn that can still be read, by
// where they start, which the headless display waits for and dumps as text.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "platform/graphics.h"
#include "platform/hw/bgi_page.h"
#include "platform/hw/font.h"
#include "platform/vpc.h"

namespace {

constexpr int GLYPH = 8;             // the bitmap font's cells are 8x8
constexpr int MAXSIZE = 10;          // the largest character size
constexpr size_t TEXTS_KEPT = 2048;  // texts remembered for the text view; the oldest go first
constexpr int VIEW_COLUMNS = 80;

textsettingstype style = {DEFAULT_FONT, HORIZ_DIR, 1, LEFT_TEXT, TOP_TEXT};

struct DrawnText {
    int x, y;            // where its first character's cell begins
    std::string text;    // CP437
    int value;           // its colour on the page
    int size, direction;
};
std::vector<DrawnText> texts;

void remember(int x, int y, std::string s)
{
    std::erase_if(texts, [x, y](const DrawnText &t) { return t.x == x && t.y == y; });
    if (texts.size() >= TEXTS_KEPT)
        texts.erase(texts.begin(), texts.begin() + TEXTS_KEPT / 4);
    texts.push_back(DrawnText{x, y, std::move(s), bgi_value(bgi.color), style.charsize,
                              style.direction});
}

// Calls fn(x, y, lit) for each pixel of the glyph's cell with its top left corner at (x, y);
// vertical text turns the glyph a quarter counter-clockwise, so that it reads upwards.
template <typename Fn>
void each_pixel(const PcFont &font, unsigned char c, int x, int y, int size, int direction, Fn fn)
{
    for (int gy = 0; gy < GLYPH; gy++) {
        unsigned char bits = font.glyph[c][gy];
        for (int gx = 0; gx < GLYPH; gx++) {
            bool lit = bits & (0x80 >> gx);
            int px = direction == HORIZ_DIR ? gx : gy;
            int py = direction == HORIZ_DIR ? gy : GLYPH - 1 - gx;
            for (int sy = 0; sy < size; sy++)
                for (int sx = 0; sx < size; sx++)
                    fn(x + px * size + sx, y + py * size + sy, lit);
        }
    }
}

void glyph(const PcFont &font, unsigned char c, int x, int y)
{
    const int v = bgi_value(bgi.color);
    each_pixel(font, c, x, y, style.charsize, style.direction, [v](int px, int py, bool lit) {
        if (lit)
            bgi_plot(px, py, v);
    });
}

// The top left corner of character i of a text.
void char_origin(const DrawnText &t, size_t i, int *x, int *y)
{
    int step = GLYPH * t.size;
    int n = static_cast<int>(t.text.size());
    *x = t.direction == HORIZ_DIR ? t.x + static_cast<int>(i) * step : t.x;
    *y = t.direction == HORIZ_DIR ? t.y : t.y + (n - 1 - static_cast<int>(i)) * step;
}

// A text can still be read: each of its glyphs shows in its colour and stands out from what
// is around it (a mark drawn again in the colour of the stone under it cannot be read).
bool readable(const PcFont &font, const DrawnText &t)
{
    for (size_t i = 0; i < t.text.size(); i++) {
        int x, y;
        char_origin(t, i, &x, &y);
        bool shows = true, stands_out = false;
        each_pixel(font, static_cast<unsigned char>(t.text[i]), x, y, t.size, t.direction,
                   [&](int px, int py, bool lit) {
                       int v = vpc_graphics_pixel(px, py);
                       if (lit && v != t.value)
                           shows = false;
                       if (!lit && v >= 0 && v != t.value)
                           stands_out = true;
                   });
        if (!shows || !stands_out)
            return false;
    }
    return true;
}

// Draws s justified around (x, y); returns the width it takes along its direction.
int draw(int x, int y, const char *s)
{
    char why[300];
    const PcFont *font = font_pc(GLYPH, why, sizeof why);
    int n = static_cast<int>(strnlen(s, 4096));
    int along = n * GLYPH * style.charsize, across = GLYPH * style.charsize;
    bool horiz = style.direction == HORIZ_DIR;
    int w = horiz ? along : across, h = horiz ? across : along;
    int x0 = style.horiz == CENTER_TEXT ? x - w / 2 : style.horiz == RIGHT_TEXT ? x - w : x;
    int y0 = style.vert == CENTER_TEXT ? y - h / 2 : style.vert == BOTTOM_TEXT ? y - h : y;
    if (!bgi.on || !font || n == 0)
        return along;
    for (int i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (horiz)
            glyph(*font, c, x0 + i * across, y0);
        else
            glyph(*font, c, x0, y0 + h - (i + 1) * across);
    }
    remember(x0, y0, std::string(s, static_cast<size_t>(n)));
    return along;
}

}  // namespace

void bgi_text_reset()
{
    style = textsettingstype{DEFAULT_FONT, HORIZ_DIR, 1, LEFT_TEXT, TOP_TEXT};
    texts.clear();
}

void bgi_painted(int left, int top, int right, int bottom)
{
    std::erase_if(texts, [=](const DrawnText &t) {
        return t.x >= left && t.x <= right && t.y >= top && t.y <= bottom;
    });
}

void settextstyle(int font, int direction, int charsize)
{
    if (font != DEFAULT_FONT) {
        bgi_fail(grFontNotFound);   // the stroked fonts are files this library has not
        return;
    }
    style.font = font;
    style.direction = direction == VERT_DIR ? VERT_DIR : HORIZ_DIR;
    style.charsize = std::clamp(charsize, 1, MAXSIZE);
}

void settextjustify(int horiz, int vert)
{
    if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT) {
        bgi_fail(grError);
        return;
    }
    style.horiz = horiz;
    style.vert = vert;
}

void gettextsettings(struct textsettingstype *texttypeinfo) { *texttypeinfo = style; }

void moveto(int x, int y)
{
    bgi.cpx = x;
    bgi.cpy = y;
}

int getx(void) { return bgi.cpx; }
int gety(void) { return bgi.cpy; }

void outtext(const char *textstring)
{
    int along = draw(bgi.cpx, bgi.cpy, textstring);
    if (style.direction == HORIZ_DIR && style.horiz == LEFT_TEXT)
        bgi.cpx += along;
}

void outtextxy(int x, int y, const char *textstring) { draw(x, y, textstring); }

int textwidth(const char *textstring)
{
    return static_cast<int>(strnlen(textstring, 4096)) * GLYPH * style.charsize;
}

int textheight(const char *) { return GLYPH * style.charsize; }

std::string vpc_graphics_text()
{
    int w = 0, h = 0;
    if (!vpc_graphics(&w, &h))
        return "";
    char why[300];
    const PcFont *font = font_pc(GLYPH, why, sizeof why);
    if (!font)
        return "";
    const int cell = w / VIEW_COLUMNS;
    std::map<int, std::string> rows;   // by the pixel row the texts start on
    for (const DrawnText &t : texts) {   // later texts over earlier ones
        if (!readable(*font, t))
            continue;
        std::string &row = rows[t.y];
        size_t col = t.x < 0 ? 0 : static_cast<size_t>(t.x / cell);
        for (size_t i = 0; i < t.text.size() && col + i < VIEW_COLUMNS; i++) {
            if (row.size() < col + i + 1)
                row.resize(col + i + 1, ' ');
            row[col + i] = t.text[i];
        }
    }
    std::string out;
    for (const auto &r : rows) {
        for (unsigned char c : r.second)
            out += vpc_cp437_utf8(c);
        out += '\n';
    }
    return out;
}
