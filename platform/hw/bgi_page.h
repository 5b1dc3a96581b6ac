// The graphics page the BGI library draws on, shared by its drawing (bgi.cpp) and its text
// (bgi_text.cpp). Internal to platform/hw.
#pragma once
#include <vector>

struct BgiPage {
    bool on = false;
    int driver = 0;
    int w = 0, h = 0;
    int maxcolor = 15;
    std::vector<unsigned char> px;   // w * h colour numbers
    int color = 15;                  // of lines, arcs and text
    int cpx = 0, cpy = 0;            // the current position
};
extern BgiPage bgi;

int bgi_value(int colour);                      // a colour number as the page holds it
void bgi_plot(int x, int y, int value);          // clipped to the page
void bgi_fail(int code);                         // graphresult reports code
// A rectangle was painted over: the texts that start inside it are gone from the text view.
void bgi_painted(int left, int top, int right, int bottom);
void bgi_text_reset();                           // a mode set: default text settings, no texts
