// The graphics page as sixel pictures, for a terminal that shows them. Internal to
// platform/present.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "platform/vpc.h"

constexpr int SIXEL_SCALE_MAX = 8;   // the largest whole factor a page is drawn at

// Appends to out one sixel picture of the page (w x h colour numbers, row-major) that shows
// the pixels inside rects, each page pixel as a block of scale x scale, in colours
// (0xRRGGBB). The picture starts at the terminal's top left pixel, so that the page keeps its
// place on the screen; what lies outside rects is transparent and the terminal goes on showing
// what it showed there. Ends before the first row below every rect, so that the picture never
// reaches further down the screen than it must. With shown (the page as the terminal shows
// it), the pixels that still have the colour shown are left transparent too. Nothing is
// appended when no pixel is to be drawn.
void sixel_page(const unsigned char *px, int w, int h, const VpcRect *rects, size_t nrects,
                const uint32_t colours[16], int scale, std::string *out,
                const unsigned char *shown = nullptr);
