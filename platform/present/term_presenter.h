// The terminal presenter: the virtual screen on the host terminal through ncursesw, keys and
// clicks from it. Internal to platform/; tests and benchmarks drive it on a pty.
#pragma once
#include "platform/present/presenter.h"
#include "platform/present/term_look.h"
#include "platform/present/term_sixel.h"
#include "platform/vpc.h"
#include <atomic>
#include <chrono>
#include <cstdint>
#include <termios.h>
#include <vector>

// Where decoded input goes. The defaults are the virtual PC's keyboard and mouse.
struct TermSink {
    void (*key)(void *ctx, int ascii, int scan);
    void (*ctrl_break)(void *ctx);
    void (*mouse)(void *ctx, int x, int y, int buttons);   // driver coordinates, buttons held
    void *ctx;
};

struct TermOptions {
    int in_fd = 0;              // the terminal's keyboard side
    int out_fd = 1;             // the terminal's screen side
    const char *term = nullptr; // terminal type; nullptr for $TERM
    const TermSink *sink = nullptr;
    const char *sixel = nullptr; // "on", "off", "" to ask; nullptr for $ZAVIK_SIXEL
    int sixel_wait_ms = 500;    // how long the terminal's answer to each question may take
};

// One picture of the virtual monitor.
struct TermFrame {
    VpcCell cells[VPC_ROWS * VPC_COLS];
    int col, row;                               // cursor, 1-based
    unsigned char palette[EGA_PALETTE_SIZE];   // EGA palette registers
    bool faces;                                 // the faces as faces, not as round stones
};

// The smallest terminal that can show the whole screen.
constexpr int TERM_MIN_COLS = VPC_COLS;
constexpr int TERM_MIN_ROWS = VPC_ROWS;

class TermPresenter : public Presenter {
public:
    explicit TermPresenter(const TermOptions &opt);
    ~TermPresenter() override;
    bool start(char *err, size_t errlen) override;
    void stop() override;
    void refresh() override;
    int input_fd() const override;
    void pump_input() override;
    void bell() override;
    void tone(unsigned hz) override;
    bool shows_pixels() const override { return sixel_.on; }

    // Draws a frame, writing only the cells that differ from the frame shown before.
    void show(const TermFrame &f);
    // The terminal is smaller than the screen and shows the size it needs instead.
    bool too_small() const { return too_small_; }
    TermCaps caps() const { return caps_; }
    TermSixel sixel() const { return sixel_; }

    // How one attribute byte is drawn under the current palette.
    struct CellLook {
        bool valid;
        unsigned attrs;   // curses attributes
        int pair;
    };

private:
    void draw();
    void draw_size_message();
    void show_size_lines(const char *need);
    void handle_resize();
    void suspend();
    void resume();
    void handle_mouse();
    void input(bool is_code, unsigned value);
    int pair_for(int fg, int bg);
    void prepare_restore();
    // The graphics page as sixel (term_page.cpp).
    void probe_sixel();
    void typed_keys(const char *typed, size_t n);
    void take_late_answer();
    bool page_refresh(bool all);   // false when the page is not for the terminal to show
    void page_leave();
    void page_size_message(int w, int h);
    bool page_point(int col, int row, int *x, int *y) const;

    TermOptions opt_;
    TermSink sink_;
    bool started_ = false;
    std::atomic<bool> stopped_{false};
    void *screen_ = nullptr;        // the curses SCREEN
    void *in_file_ = nullptr;       // FILE streams on duplicates of the terminal's descriptors
    void *out_file_ = nullptr;
    int in_fd_ = -1, out_fd_ = -1;  // the terminal, through the streams' descriptors
    int epoll_fd_ = -1;             // readable on keyboard input or a resize
    int wait_fd_ = -1;              // what the idle wait polls
    int winch_pipe_[2] = {-1, -1};  // written by the resize, stop and continue handlers
    struct termios saved_in_ {}, saved_out_ {};
    bool have_in_ = false, have_out_ = false;
    char restore_[256] = "";        // written on stop: modes off, the host screen back
    size_t restore_len_ = 0;

    TermCaps caps_{0, false};
    TermGlyphs glyphs_{};
    TermFrame frame_{};             // the picture to show
    TermFrame shown_{};             // what the terminal shows
    bool have_frame_ = false;       // frame_ holds a picture
    bool all_dirty_ = true;         // the terminal shows none of it (start, resize, message)
    bool too_small_ = false;
    unsigned generation_ = 0;
    bool have_generation_ = false;
    CellLook looks_[256] = {};
    std::vector<int> pairs_;        // colour pair of each (fg, bg) host colour combination
    int next_pair_ = 1;
    int buttons_ = 0;               // mouse buttons held, as the driver's bits
    bool sounding_ = false;

    TermSixel sixel_{};             // the terminal's sixel graphics, asked at start
    bool page_shown_ = false;       // the terminal shows the graphics page
    bool page_small_ = false;       // it shows the size the page needs instead
    int page_w_ = 0, page_h_ = 0, page_k_ = 1;
    uint32_t page_colours_[16] = {};
    std::vector<unsigned char> page_px_;   // the page as the terminal shows it
    bool late_answer_ = false;      // the terminal's answer may still come, until late_until_
    std::chrono::steady_clock::time_point late_until_{};
};

Presenter *make_term_presenter(const TermOptions &opt);
