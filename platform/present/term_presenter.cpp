// The terminal presenter: the virtual screen on the host terminal through ncursesw.
//
// Only cells of the virtual screen reach the terminal: the presenter keeps the frame it last
// showed and hands curses the cells that differ, and curses writes the least it can for them.
// Keys are decoded by curses (the terminal's own description) and the key table into BIOS
// keystrokes; xterm mouse reports into the mouse driver's state. On a terminal with sixel
// graphics the graphics page is shown as pictures instead (term_page.cpp).
#include "platform/present/term_presenter.h"
#include "platform/present/term_keys.h"
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <curses.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int ESC_DELAY_MS = 50;   // a lone Esc is told from a key's sequence after this long
constexpr int NO_PAIR = -1;
constexpr int HOST_COLOURS = 256;  // host colour numbers a pair can hold
constexpr int CELL_PIXELS = 8;     // the mouse driver's text cells are 8x8 of its pixels
constexpr int CTRL_L = 12;

// Mouse driver button bits.
constexpr int MOUSE_LEFT = 1, MOUSE_RIGHT = 2, MOUSE_MIDDLE = 4;

// --- The default sink: the virtual PC ------------------------------------------------------
void vpc_sink_key(void *, int ascii, int scan) { vpc_key(ascii, scan); }
void vpc_sink_break(void *) { vpc_ctrl_break(); }
void vpc_sink_mouse(void *, int x, int y, int buttons) { vpc_mouse_event(x, y, buttons); }
constexpr TermSink vpc_sink = {vpc_sink_key, vpc_sink_break, vpc_sink_mouse, nullptr};

// --- Resize, stop and continue notices: a signal handler may only write to a pipe ----------
volatile sig_atomic_t winch_fd = -1;
struct sigaction old_winch, old_tstp, old_cont;

// What each byte in the pipe stands for.
constexpr char NOTE_RESIZE = 1, NOTE_STOP = 2, NOTE_CONTINUED = 3;

void note(char c)
{
    int saved = errno;
    int fd = winch_fd;
    if (fd >= 0) {
        ssize_t n = write(fd, &c, 1);
        (void)n;
    }
    errno = saved;
}

void on_winch(int) { note(NOTE_RESIZE); }
void on_tstp(int) { note(NOTE_STOP); }
void on_cont(int) { note(NOTE_CONTINUED); }

// Ours, installed before curses looks (it installs its own only where it finds the default),
// and given back when the presenter stops.
void take_signals()
{
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sa.sa_handler = on_winch;
    sigaction(SIGWINCH, &sa, &old_winch);
    sa.sa_handler = on_tstp;
    sigaction(SIGTSTP, &sa, &old_tstp);
    sa.sa_handler = on_cont;
    sigaction(SIGCONT, &sa, &old_cont);
}

// Async-signal-safe: stop() may run in a signal handler.
void give_signals_back()
{
    winch_fd = -1;
    sigaction(SIGWINCH, &old_winch, nullptr);
    sigaction(SIGTSTP, &old_tstp, nullptr);
    sigaction(SIGCONT, &old_cont, nullptr);
}

// The length of a terminfo delay ("$<5>", "$<2*/>") at s, 0 when s holds none. Delays are
// for tputs to honour; written as they stand they show as text after the program ends.
size_t delay_at(const char *s)
{
    if (s[0] != '$' || s[1] != '<') return 0;
    size_t i = 2;
    while ((s[i] >= '0' && s[i] <= '9') || s[i] == '.' || s[i] == '*' || s[i] == '/') i++;
    return i > 2 && s[i] == '>' ? i + 1 : 0;
}

// Appends a terminfo string, its delays left out, to a bounded buffer (the restore string: a
// few dozen bytes). Today's terminals need no padding.
void append(char *buf, size_t cap, size_t *len, const char *s)
{
    if (!s || s == reinterpret_cast<char *>(-1)) return;
    char clean[256];
    size_t n = 0;
    for (size_t i = 0; s[i] && n < sizeof clean;) {
        size_t d = delay_at(s + i);
        if (d) {
            i += d;
            continue;
        }
        clean[n++] = s[i++];
    }
    if (*len + n >= cap) return;
    memcpy(buf + *len, clean, n);
    *len += n;
    buf[*len] = '\0';
}

const char *cap_string(const char *name)
{
    char *s = tigetstr(name);
    return s == reinterpret_cast<char *>(-1) ? nullptr : s;
}

void write_all(int fd, const char *p, size_t n)
{
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

// --- Life cycle ----------------------------------------------------------------------------
TermPresenter::TermPresenter(const TermOptions &opt)
    : opt_(opt), sink_(opt.sink ? *opt.sink : vpc_sink)
{
}

TermPresenter::~TermPresenter()
{
    stop();
    if (screen_) {
        delscreen(static_cast<SCREEN *>(screen_));
        screen_ = nullptr;
    }
    if (in_file_) fclose(static_cast<FILE *>(in_file_));
    if (out_file_) fclose(static_cast<FILE *>(out_file_));
    if (epoll_fd_ >= 0) close(epoll_fd_);
    for (int fd : winch_pipe_)
        if (fd >= 0) close(fd);
}

bool TermPresenter::start(char *err, size_t errlen)
{
    if (started_) return true;
    // Only the character type follows the user's locale: numbers keep the decimal point the
    // program formats and reads them with, messages stay in the program's language.
    setlocale(LC_CTYPE, "");

    const char *term = opt_.term ? opt_.term : getenv("TERM");
    if (!term || !*term) {
        snprintf(err, errlen, "the terminal type is not known (TERM is not set)");
        return false;
    }
    // Without a terminal on both sides there is nobody to show the screen to, and a keyboard
    // that is a file or /dev/null would be readable for ever.
    if (!isatty(opt_.in_fd) || !isatty(opt_.out_fd)) {
        snprintf(err, errlen, "no terminal: standard %s is not a terminal",
                 isatty(opt_.in_fd) ? "output" : "input");
        return false;
    }
    have_in_ = tcgetattr(opt_.in_fd, &saved_in_) == 0;
    have_out_ = tcgetattr(opt_.out_fd, &saved_out_) == 0;

    int in_dup = dup(opt_.in_fd), out_dup = dup(opt_.out_fd);
    FILE *in = in_dup >= 0 ? fdopen(in_dup, "r") : nullptr;
    FILE *out = out_dup >= 0 ? fdopen(out_dup, "w") : nullptr;
    if (!in || !out) {
        snprintf(err, errlen, "cannot open the terminal: %s", strerror(errno));
        if (in) fclose(in); else if (in_dup >= 0) close(in_dup);
        if (out) fclose(out); else if (out_dup >= 0) close(out_dup);
        return false;
    }
    in_file_ = in;
    out_file_ = out;
    // Our own descriptors of the terminal: the program's standard streams may be redirected
    // while it runs, and stop() must reach the terminal all the same.
    in_fd_ = in_dup;
    out_fd_ = out_dup;

    // The resize, stop and continue handlers are ours, so that each wakes the idle wait
    // (through input_fd) and is dealt with there, outside the handler, where curses may be
    // called: a resize draws the screen anew, a stop gives the terminal back first, and a
    // continue takes it up again with every mode the program set.
    if (pipe2(winch_pipe_, O_NONBLOCK | O_CLOEXEC) != 0) {
        snprintf(err, errlen, "cannot make a pipe: %s", strerror(errno));
        return false;
    }
    winch_fd = winch_pipe_[1];
    take_signals();

    SCREEN *scr = newterm(term, out, in);
    if (!scr) {
        snprintf(err, errlen, "the terminal type \"%.60s\" is not known to curses", term);
        give_signals_back();
        return false;
    }
    set_term(scr);
    // Without cursor addressing (TERM=dumb) nothing of the screen could be shown.
    if (!cap_string("cup")) {
        snprintf(err, errlen, "the terminal type \"%.60s\" cannot place the cursor: zavik needs a "
                 "terminal that can, such as xterm or vt100 (set TERM to one)", term);
        endwin();
        delscreen(scr);
        give_signals_back();
        if (have_out_) tcsetattr(out_fd_, TCSADRAIN, &saved_out_);
        if (have_in_) tcsetattr(in_fd_, TCSANOW, &saved_in_);
        return false;
    }
    screen_ = scr;
    // Raw: Ctrl-C, Ctrl-S, Ctrl-Q and Ctrl-Z are keys of the program, not the terminal's.
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(ESC_DELAY_MS);
    scrollok(stdscr, FALSE);

    // Pair 0 keeps the terminal's own colours: clearing the terminal then writes no blanks,
    // and the size notice and any space around the screen look like the rest of the terminal.
    if (has_colors() && start_color() == OK) {
        caps_.colours = COLORS;
        use_default_colors();
    }
    // A terminal that cannot blink, or not in colour (no_color_video bit 3), gets a bright
    // background for the blink bit instead.
    int ncv = tigetnum("ncv");
    caps_.blink = cap_string("blink") && !(caps_.colours > 0 && ncv > 0 && (ncv & 8));
    pairs_.assign(HOST_COLOURS * HOST_COLOURS, NO_PAIR);

    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED | BUTTON2_RELEASED |
                  BUTTON3_PRESSED | BUTTON3_RELEASED,
              nullptr);
    mouseinterval(0);   // presses and releases as they come, never merged into clicks

    term_keys_bind();
    term_glyphs_build(&glyphs_);
    probe_sixel();

    // One descriptor for the idle wait, readable on a key or a resize. Without epoll the
    // keyboard alone: a resize then shows with the next key or screen change.
    epoll_fd_ = epoll_create1(EPOLL_CLOEXEC);
    wait_fd_ = in_fd_;
    if (epoll_fd_ >= 0) {
        struct epoll_event ev {};
        ev.events = EPOLLIN;
        ev.data.fd = in_fd_;
        bool ok = epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, in_fd_, &ev) == 0;
        ev.data.fd = winch_pipe_[0];
        ok = ok && epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, winch_pipe_[0], &ev) == 0;
        if (ok) wait_fd_ = epoll_fd_;
    }

    prepare_restore();
    started_ = true;
    stopped_ = false;
    all_dirty_ = true;
    return true;
}

// The bytes that give the host its terminal back, prepared now because stop() may run in a
// signal handler, where curses must not be called.
void TermPresenter::prepare_restore()
{
    size_t n = 0;
    char *b = restore_;
    size_t cap = sizeof restore_;
    append(b, cap, &n, "\030");   // CAN: ends any sequence a crash may have cut short
    const char *xm = cap_string("XM");
    append(b, cap, &n, xm ? tiparm(xm, 0) : "\033[?1000l");   // mouse reports off
    append(b, cap, &n, cap_string("sgr0"));
    append(b, cap, &n, cap_string("op"));
    append(b, cap, &n, cap_string("cnorm"));
    append(b, cap, &n, cap_string("rmkx"));
    if (sixel_.on) {
        if (sixel_.pixel_mouse) append(b, cap, &n, "\033[?1016l");
        append(b, cap, &n, "\033[H\033[2J");   // the graphics page goes with the screen
    }
    const char *rmcup = cap_string("rmcup");
    if (rmcup) {
        append(b, cap, &n, rmcup);
    } else {
        const char *cup = cap_string("cup");
        if (cup) append(b, cap, &n, tiparm(cup, LINES - 1, 0));
    }
    restore_len_ = n;
}

void TermPresenter::stop()
{
    if (!started_ || stopped_.exchange(true)) return;
    // Only async-signal-safe calls from here on.
    write_all(out_fd_, restore_, restore_len_);
    if (have_out_) tcsetattr(out_fd_, TCSADRAIN, &saved_out_);
    if (have_in_) tcsetattr(in_fd_, TCSANOW, &saved_in_);
    give_signals_back();
}

int TermPresenter::input_fd() const { return started_ && !stopped_ ? wait_fd_ : -1; }

// --- Output --------------------------------------------------------------------------------
void TermPresenter::refresh()
{
    if (!started_ || stopped_) return;
    unsigned gen = vpc_screen_generation();
    if (have_generation_ && gen == generation_) return;
    if (page_refresh(false)) {
        generation_ = gen;
        have_generation_ = true;
        return;
    }
    memcpy(frame_.cells, vpc_cells(), sizeof frame_.cells);
    vpc_cursor(&frame_.col, &frame_.row);
    for (int i = 0; i < EGA_PALETTE_SIZE; i++)
        frame_.palette[i] = static_cast<unsigned char>(vpc_palette(i));
    frame_.faces = vpc_text_faces();
    generation_ = gen;
    have_generation_ = true;
    have_frame_ = true;
    draw();
}

void TermPresenter::show(const TermFrame &f)
{
    frame_ = f;
    have_frame_ = true;
    if (started_ && !stopped_) draw();
}

int TermPresenter::pair_for(int fg, int bg)
{
    if (fg < 0 || bg < 0) return 0;
    int &p = pairs_[static_cast<size_t>(fg * HOST_COLOURS + bg)];
    if (p != NO_PAIR) return p;
    // Sixteen colours make at most 256 combinations, and terminals of 256 colours have pairs
    // for far more than a session uses. Should a terminal run out (one of 8 colours has 63
    // pairs for 64 combinations), the rest show in its own colours.
    if (next_pair_ >= COLOR_PAIRS || init_extended_pair(next_pair_, fg, bg) != OK) return 0;
    p = next_pair_++;
    return p;
}

void TermPresenter::draw()
{
    if (!have_frame_) return;
    if (LINES < TERM_MIN_ROWS || COLS < TERM_MIN_COLS) {
        if (!too_small_ || all_dirty_) draw_size_message();
        too_small_ = true;
        all_dirty_ = false;
        return;
    }
    if (too_small_) {
        too_small_ = false;
        all_dirty_ = true;
    }
    if (all_dirty_) {
        erase();   // a terminal larger than the screen shows blanks around it
        curs_set(1);
    }
    CellLook *looks = looks_;
    bool repaint = all_dirty_ || memcmp(frame_.palette, shown_.palette, sizeof frame_.palette) ||
                   frame_.faces != shown_.faces;
    if (repaint)
        for (int a = 0; a < 256; a++) looks[a].valid = false;

    for (int i = 0; i < VPC_ROWS * VPC_COLS; i++) {
        const VpcCell &c = frame_.cells[i];
        if (!repaint && c.ch == shown_.cells[i].ch && c.attr == shown_.cells[i].attr) continue;
        CellLook &look = looks[c.attr];
        if (!look.valid) {
            TermStyle s = term_style(c.attr, frame_.palette, caps_);
            look.attrs = A_NORMAL;
            if (s.bold) look.attrs |= A_BOLD;
            if (s.blink) look.attrs |= A_BLINK;
            if (s.reverse) look.attrs |= A_REVERSE;
            look.pair = pair_for(s.fg, s.bg);
            look.valid = true;
        }
        wchar_t w[2] = {term_cell_glyph(glyphs_, c, frame_.faces, caps_), L'\0'};
        cchar_t cc;
        int pair = look.pair;
        setcchar(&cc, w, static_cast<attr_t>(look.attrs), 0, &pair);
        mvwadd_wch(stdscr, i / VPC_COLS, i % VPC_COLS, &cc);
    }
    wmove(stdscr, clamp(frame_.row, 1, VPC_ROWS) - 1, clamp(frame_.col, 1, VPC_COLS) - 1);
    shown_ = frame_;
    all_dirty_ = false;
    wrefresh(stdscr);
}

void TermPresenter::draw_size_message()
{
    char need[64];
    snprintf(need, sizeof need, "zavik needs a terminal of %dx%d", TERM_MIN_COLS, TERM_MIN_ROWS);
    show_size_lines(need);
}

// The notice of a terminal too small for what it must show: NEED, the size it has, a request.
void TermPresenter::show_size_lines(const char *need)
{
    char size[64];
    snprintf(size, sizeof size, "(this one is %dx%d)", COLS, LINES);
    const char *lines[] = {need, size, "please make it larger"};
    erase();
    curs_set(0);
    int top = LINES / 2 - 1;
    for (int i = 0; i < 3; i++) {
        int len = static_cast<int>(strlen(lines[i]));
        int row = top + i;
        if (row < 0 || row >= LINES) continue;
        mvaddnstr(row, len < COLS ? (COLS - len) / 2 : 0, lines[i], COLS);
    }
    wrefresh(stdscr);
}

void TermPresenter::bell()
{
    if (started_ && !stopped_) beep();
}

// A terminal plays no frequency: each sound rings the bell once, when it begins.
void TermPresenter::tone(unsigned hz)
{
    if (hz && !sounding_) bell();
    sounding_ = hz != 0;
}

// --- Input ---------------------------------------------------------------------------------
void TermPresenter::handle_resize()
{
    struct winsize ws {};
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resizeterm(ws.ws_row, ws.ws_col);
    prepare_restore();
    all_dirty_ = true;
    clearok(curscr, TRUE);
    if (!page_refresh(true)) draw();
}

// SIGTSTP: the terminal goes back to the shell as it was, then the process stops as the signal
// asks. (A process the shell does not control, in an orphaned group, is not stopped: it goes
// on at once.)
void TermPresenter::suspend()
{
    endwin();
    struct sigaction dfl {}, ours {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, &ours);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    // The continue that woke us is dealt with here: its note would only draw it all again.
    char drain[64];
    while (read(winch_pipe_[0], drain, sizeof drain) > 0) {
    }
    resume();
}

// SIGCONT, after a stop of our own or one the program could not see (SIGSTOP): the shell had
// the terminal meanwhile, so curses takes it up again as from the shell: the tty modes, the
// alternate screen, the keypad's application mode (which curses leaves off after endwin),
// the mouse reports and the whole screen; its size may have changed too.
void TermPresenter::resume()
{
    endwin();
    keypad(stdscr, TRUE);
    handle_resize();
}

void TermPresenter::handle_mouse()
{
    MEVENT ev;
    if (getmouse(&ev) != OK) return;
    struct {
        mmask_t pressed, released;
        int bit;
    } const buttons[] = {
        {BUTTON1_PRESSED, BUTTON1_RELEASED, MOUSE_LEFT},
        {BUTTON3_PRESSED, BUTTON3_RELEASED, MOUSE_RIGHT},
        {BUTTON2_PRESSED, BUTTON2_RELEASED, MOUSE_MIDDLE},
    };
    int held = buttons_, clicked = 0;
    for (const auto &b : buttons) {
        // While the screen is not shown a press means nothing; a release still counts.
        if ((ev.bstate & b.pressed) && !too_small_) held |= b.bit;
        if (ev.bstate & b.released) {
            // A press and its release read together come as the release alone: a click.
            if (!(held & b.bit) && !too_small_) clicked |= b.bit;
            held &= ~b.bit;
        }
    }
    if (held == buttons_ && !clicked) return;
    int x, y;
    if (!page_point(ev.x, ev.y, &x, &y)) {
        x = clamp(ev.x, 0, VPC_COLS - 1) * CELL_PIXELS;
        y = clamp(ev.y, 0, VPC_ROWS - 1) * CELL_PIXELS;
    }
    if (clicked) sink_.mouse(sink_.ctx, x, y, buttons_ | clicked);
    buttons_ = held;
    sink_.mouse(sink_.ctx, x, y, held);
}

void TermPresenter::input(bool is_code, unsigned value)
{
    TermStroke k;
    if (term_keys_decode(is_code, value, &k)) {
        if (k.ascii == TERM_BREAK) {
            sink_.ctrl_break(sink_.ctx);
            return;
        }
        if (k.ascii == CTRL_L && page_shown_) page_refresh(true);   // the whole page again
        sink_.key(sink_.ctx, k.ascii, k.scan);
        return;
    }
    // A character of the host's keyboard beyond ASCII: the PC character with that glyph.
    if (!is_code) {
        int b = term_glyph_byte(glyphs_, static_cast<wchar_t>(value));
        if (b >= 0) sink_.key(sink_.ctx, b, 0);
    }
}

void TermPresenter::pump_input()
{
    if (!started_ || stopped_) return;
    char drain[64];
    bool resized = false, stop = false, continued = false;
    for (ssize_t n; (n = read(winch_pipe_[0], drain, sizeof drain)) > 0;)
        for (ssize_t i = 0; i < n; i++) {
            resized |= drain[i] == NOTE_RESIZE;
            stop |= drain[i] == NOTE_STOP;
            continued |= drain[i] == NOTE_CONTINUED;
        }
    if (stop)
        suspend();
    else if (continued)
        resume();
    else if (resized)
        handle_resize();
    take_late_answer();
    for (;;) {
        wint_t wc;
        int r = wget_wch(stdscr, &wc);
        if (r == ERR) break;
        if (r == KEY_CODE_YES && wc == KEY_MOUSE)
            handle_mouse();
        else if (r == KEY_CODE_YES && wc == KEY_RESIZE)
            continue;   // curses' echo of the resize handled above
        else
            input(r == KEY_CODE_YES, static_cast<unsigned>(wc));
    }
}

Presenter *make_term_presenter(const TermOptions &opt) { return new TermPresenter(opt); }
Presenter *make_term_presenter() { return new TermPresenter(TermOptions{}); }
