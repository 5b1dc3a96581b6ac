// The graphics page in a terminal that shows sixel pictures: the terminal presenter's part
// that asks the terminal at start-up, draws the page whole when it first shows and after a
// resize, Ctrl-L or a change of colours, and otherwise only the pixels of the tiles drawn
// since that differ from what the terminal shows, as one picture from the top left corner that
// is transparent elsewhere. The page keeps its place and its size on the screen, so a click
// maps back to it by the scale alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <curses.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>
#include "platform/hw/vpc_internal.h"
#include "platform/present/raster.h"
#include "platform/present/sixel.h"
#include "platform/present/term_presenter.h"

namespace {

constexpr char PAGE_HOME[] = "\033[H";
constexpr char PIXEL_MOUSE_ON[] = "\033[?1016h";
constexpr char PIXEL_MOUSE_OFF[] = "\033[?1016l";
constexpr size_t TYPED_MAX = 256;   // bytes of keys read with the terminal's answers
constexpr size_t KEY_SEQUENCE_MAX = 16;
constexpr int LATE_MS = 5000;       // how long after start-up a late answer is looked for

uint32_t as_rgb(unsigned rgb, void *) { return rgb; }

}  // namespace

void TermPresenter::probe_sixel()
{
    TermSixelChoice choice = term_sixel_choice(opt_.sixel);
    struct winsize ws {};
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) != 0)
        ws = {};
    char typed[TYPED_MAX];
    size_t ntyped = 0;
    term_sixel_probe(in_fd_, out_fd_, choice, opt_.sixel_wait_ms, COLS, LINES, ws.ws_xpixel,
                     ws.ws_ypixel, &sixel_, typed, sizeof typed, &ntyped);
    // Pixel reports come in the SGR form, which curses reads only when the terminal's
    // description has it take mouse reports that way.
    const char *kmous = tigetstr("kmous");
    if (kmous == reinterpret_cast<char *>(-1) || !kmous || strcmp(kmous, "\033[<") != 0)
        sixel_.pixel_mouse = false;
    // An answer that comes after the wait would be taken for keys: for a while it is looked
    // for in what the terminal sends.
    if (sixel_.unanswered) {
        late_answer_ = true;
        late_until_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(LATE_MS);
    }
    typed_keys(typed, ntyped);
}

// Keys read from the terminal with its answers, before curses could: decoded here as curses
// would, a key's sequence by the key curses knows it by, a character of the locale as that
// character, and given to the program. Mouse reports among them are left out (curses alone
// can tell what they say).
void TermPresenter::typed_keys(const char *typed, size_t ntyped)
{
    mbstate_t mb{};
    for (size_t i = 0; i < ntyped;) {
        const char *s = typed + i;
        size_t left = ntyped - i;
        if (left >= 3 && strncmp(s, "\033[<", 3) == 0) {   // SGR mouse: up to M or m
            size_t end = 3;
            while (end < left && s[end] != 'M' && s[end] != 'm') end++;
            i += std::min(end + 1, left);
            continue;
        }
        if (left >= 3 && strncmp(s, "\033[M", 3) == 0) {   // X10 mouse: three bytes more
            i += std::min<size_t>(6, left);
            continue;
        }
        int code = 0;
        size_t len = 1;
        // The shortest sequence that names a key: curses also names one by a longer string
        // that begins with it.
        for (size_t n = 2; s[0] == '\033' && n <= std::min(left, KEY_SEQUENCE_MAX); n++) {
            std::string seq(s, n);
            code = key_defined(seq.c_str());
            if (code > 0) {
                len = n;
                break;
            }
        }
        if (code > 0) {
            input(true, static_cast<unsigned>(code));
        } else {
            wchar_t wc;
            size_t got = mbrtowc(&wc, s, left, &mb);
            if (got == 0 || got > left) {   // NUL, or not a character of the locale: a byte
                mb = mbstate_t{};
                wc = static_cast<unsigned char>(s[0]);
                got = 1;
            }
            input(false, static_cast<unsigned>(wc));
            len = got;
        }
        i += len;
    }
}

// While a late answer may come, what the terminal sends is read here before curses reads it
// and the answer taken out; the keys go on to the program.
void TermPresenter::take_late_answer()
{
    if (!late_answer_)
        return;
    if (std::chrono::steady_clock::now() > late_until_) {
        late_answer_ = false;
        return;
    }
    struct pollfd p = {in_fd_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0)
        return;
    char buf[TYPED_MAX], rest[TYPED_MAX];
    ssize_t n = read(in_fd_, buf, sizeof buf);
    if (n <= 0)
        return;
    TermReplies r{};
    size_t kept = term_replies(buf, static_cast<size_t>(n), &r, rest, sizeof rest);
    if (r.attributes)
        late_answer_ = false;
    typed_keys(rest, kept);
}

// The terminal leaves the page: the next frame is drawn whole over a cleared screen, which
// takes the picture away.
void TermPresenter::page_leave()
{
    if (!page_shown_ && !page_small_)
        return;
    if (page_shown_ && sixel_.pixel_mouse)
        term_write_all(out_fd_, PIXEL_MOUSE_OFF, sizeof PIXEL_MOUSE_OFF - 1);
    page_shown_ = page_small_ = false;
    too_small_ = false;
    all_dirty_ = true;
    clearok(curscr, TRUE);
}

bool TermPresenter::page_refresh(bool all)
{
    int w = 0, h = 0;
    if (!sixel_.on || !vpc_graphics(&w, &h)) {
        page_leave();
        return false;
    }
    std::vector<VpcRect> changes;
    vpc_graphics_changes(&changes);
    int k = term_sixel_scale(sixel_, COLS, LINES, w, h);
    if (k == 0) {
        if (!page_small_ || all) page_size_message(w, h);
        if (page_shown_ && sixel_.pixel_mouse)
            term_write_all(out_fd_, PIXEL_MOUSE_OFF, sizeof PIXEL_MOUSE_OFF - 1);
        page_shown_ = false;
        page_small_ = too_small_ = true;
        return true;
    }
    uint32_t colours[16];
    raster_colours(colours, true, as_rgb, nullptr);
    bool whole = all || !page_shown_ || k != page_k_ || w != page_w_ || h != page_h_ ||
                 memcmp(colours, page_colours_, sizeof colours) != 0;
    if (whole) {
        // Whatever the terminal shows goes first: text, an older page, the size notice.
        erase();
        curs_set(0);
        clearok(curscr, TRUE);
        wrefresh(stdscr);
        // Again with every whole page: after a stop the shell may have reset the modes.
        if (sixel_.pixel_mouse)
            term_write_all(out_fd_, PIXEL_MOUSE_ON, sizeof PIXEL_MOUSE_ON - 1);
        changes.assign(1, VpcRect{0, 0, w, h});
    }
    page_shown_ = true;
    page_small_ = too_small_ = false;
    page_w_ = w;
    page_h_ = h;
    page_k_ = k;
    memcpy(page_colours_, colours, sizeof colours);
    if (changes.empty())
        return true;
    // Of the changed tiles, only the pixels that differ from what the terminal shows.
    const unsigned char *px = vpc_graphics_pixels();
    size_t size = static_cast<size_t>(w) * h;
    std::string out = PAGE_HOME;
    sixel_page(px, w, h, changes.data(), changes.size(), colours, k, &out,
               whole || page_px_.size() != size ? nullptr : page_px_.data());
    page_px_.assign(px, px + size);
    if (out.size() > sizeof PAGE_HOME - 1)
        term_write_all(out_fd_, out.data(), out.size());
    return true;
}

void TermPresenter::page_size_message(int w, int h)
{
    // In cells, as the user sizes the terminal: the page and the row the picture must leave.
    int cw = sixel_.cell_w, ch = sixel_.cell_h;
    char need[80];
    snprintf(need, sizeof need, "zavik needs a terminal of %dx%d for the graphics page",
             (w + cw - 1) / cw, (h + ch - 1) / ch + 1);
    clearok(curscr, TRUE);   // the picture is not in curses' idea of the screen
    show_size_lines(need);
}

// A mouse report at (col, row), 0-based, as a point of the page: pixels when the terminal
// reports them, else the middle of the cell through the cell size.
bool TermPresenter::page_point(int col, int row, int *x, int *y) const
{
    if (!page_shown_)
        return false;
    int px = col, py = row;
    if (!sixel_.pixel_mouse) {
        int cw = sixel_.cell_w ? sixel_.cell_w : RASTER_CELL_W;
        int ch = sixel_.cell_h ? sixel_.cell_h : RASTER_CELL_H;
        px = col * cw + cw / 2;
        py = row * ch + ch / 2;
    }
    *x = std::clamp(px / page_k_, 0, page_w_ - 1);
    *y = std::clamp(py / page_k_, 0, page_h_ - 1);
    return true;
}
