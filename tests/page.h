// Test support for the graphics board: where intersections are on the page, its pixels, and
// the texts its text view shows.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include "display/video.h"
#include "platform/vpc.h"

namespace page {

// The centre of intersection (x, y) on the page of the adapter selected.
inline int cx(int x) { return (2 * x + 3) * res_x + (3 * res_x) / 2; }
inline int cy(int y) { return (gra_boardwin.top + y + 2) * res_y + (3 * res_y) / 2; }
inline int px(int x, int y) { return vpc_graphics_pixel(x, y); }

// Some text in the page's text view.
inline bool shows(const std::string &text)
{
    return vpc_graphics_text().find(text) != std::string::npos;
}

// A whole line of the text view: CP437 texts at their character columns.
inline bool shows_line(std::initializer_list<std::pair<int, std::string>> texts)
{
    std::string cp437;
    for (const auto &[col, t] : texts) {
        cp437.resize(col, ' ');
        cp437 += t;
    }
    std::string line = "\n";
    for (unsigned char c : cp437)
        line += vpc_cp437_utf8(c);
    return ("\n" + vpc_graphics_text()).find(line + "\n") != std::string::npos;
}

}  // namespace page
