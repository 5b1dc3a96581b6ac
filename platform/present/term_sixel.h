// What a terminal says of its sixel graphics, asked once at start-up, and the scale the
// graphics page is drawn at. Internal to platform/present.
#pragma once
#include <cstddef>

struct TermSixel {
    bool on;               // the terminal shows sixel pictures: the graphics page goes there
    int cell_w, cell_h;    // a character cell in the terminal's pixels; 0 when not known
    bool pixel_mouse;      // the terminal reports the mouse in pixels (SGR pixel mode 1016)
    int max_w, max_h;      // the largest picture the terminal shows; 0 when not known
    bool unanswered;       // asked, the terminal did not answer in time (it may still)
};

// The choice in $ZAVIK_SIXEL: "on" (the terminal shows sixel, asked or not), "off" (the
// character board, nothing asked), unset for asking the terminal.
enum TermSixelChoice { SIXEL_ASK, SIXEL_ON, SIXEL_OFF };
TermSixelChoice term_sixel_choice(const char *value);   // nullptr: $ZAVIK_SIXEL

// The terminal's answers among the bytes read from it.
struct TermReplies {
    bool attributes;        // the primary device attributes came (the last answer asked for)
    bool sixel;             // they include attribute 4
    int geometry_w, geometry_h;   // the largest sixel picture (XTSMGRAPHICS), 0 without
    int cell_w, cell_h;     // the cell size report (CSI 16 t), 0 without
    int pixel_mouse;        // the state of mode 1016 (DECRQM): 0 not known to the terminal
};
// Takes the answers out of n bytes read from the terminal into r (which keeps what earlier
// calls found) and copies every other byte (keys typed meanwhile) to rest, at most restcap of
// them; returns how many it copied. An answer cut short at the end is kept in rest too.
size_t term_replies(const char *buf, size_t n, TermReplies *r, char *rest, size_t restcap);

// Asks the terminal on out_fd and reads its answers from in_fd (in raw mode), each question
// waiting at most wait_ms for the answer. cols, rows and the pixel size the terminal device
// gives (0 when it gives none) are the fallbacks for the cell size. Keys typed meanwhile land
// in rest (at most restcap bytes, *restlen of them).
void term_sixel_probe(int in_fd, int out_fd, TermSixelChoice choice, int wait_ms, int cols,
                      int rows, int xpixel, int ypixel, TermSixel *out, char *rest,
                      size_t restcap, size_t *restlen);

// The largest whole factor (1 to SIXEL_SCALE_MAX) at which a page of w x h pixels fits a
// terminal of cols x rows cells, one row spare below it (a picture that reaches the last row
// scrolls the screen), and the largest picture it shows; 1 when the cell size is not known;
// 0 when the page does not fit.
int term_sixel_scale(const TermSixel &s, int cols, int rows, int w, int h);

// Writes all of n bytes to fd, as long as it takes; false when fd fails.
bool term_write_all(int fd, const char *p, size_t n);
