// The window presenter: the whole virtual monitor in an SDL2 window titled "zavik". Text mode
// shows the 80x25 cells in the PC's 8x16 font, a graphics mode its page; both scaled by a whole
// factor k (virtual pixel (x, y) covers window pixels ox+kx..ox+kx+k-1 and likewise in y). The
// window follows the page: k is the largest at which the page shown fits the usable screen (or
// $ZAVIK_SCALE), chosen again when the page changes size, and a window that grows keeps its
// centre and stays wholly on the screen. Once the user has resized it, the window keeps its
// size and the page is drawn in it at the largest k that fits, centred (ox, oy), the margin in
// the colour of the page's corner so that the page seems to go on. Keys become BIOS keystrokes,
// clicks the mouse driver's (text cells in text mode, pixels in graphics), closing the window
// Ctrl-Break, and the speaker a square wave on SDL audio when there is a device.
//
// Nothing runs on a timer: the idle wait sleeps on the X connection (and on a descriptor the
// presenter makes readable when SDL already holds events, or when the sound has ended), and
// only the cells and page tiles that changed are drawn again. On X the presenter puts its
// picture into the window itself, in requests that need no answer: SDL's window surface waits
// for the X server after every update, which woke the program a second time for each tick of
// a running clock.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>
#include "platform/hw/vpc_internal.h"
#include "platform/present/presenter.h"
#include "platform/present/raster.h"
#include "platform/present/window_keys.h"
#include "platform/vpc.h"

namespace {

constexpr const char *TITLE = "zavik";
constexpr int SCALE_MAX = 16;
constexpr int AUDIO_RATE = 22050;
constexpr int AUDIO_SAMPLES = 512;
constexpr int AUDIO_LEVEL = 4000;                    // of the 16-bit range: a quiet speaker
constexpr unsigned BELL_HZ = 800;
constexpr int BELL_MS = 120;
constexpr int SILENCE_CLOSE = AUDIO_RATE / 2;        // samples of silence: the device closes
constexpr int TEXT_DRIVER_CELL = 8;                  // the driver's text cells are 8x8

uint32_t as_rgb(unsigned rgb, void *) { return rgb; }   // the canvas is 0x00RRGGBB

bool set(const char *var)
{
    const char *v = getenv(var);
    return v && *v;
}

// The host's signals stay the program's (Ctrl-Break); the screen saver may run; the window is
// drawn through the X server's shared memory, without an OpenGL context (which SDL would
// otherwise make once to test the drivers: some 70 MB and two dozen threads). SDL_Quit forgets
// them: they are set again before each SDL_Init.
void set_hints()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// SDL's drivers that show nothing: taken only when $SDL_VIDEODRIVER names them, never as the
// last resort SDL would otherwise make of them when the display cannot be reached.
constexpr const char *unseen_drivers[] = {"offscreen", "dummy", "evdev"};

bool unseen_driver(const char *name)
{
    for (const char *u : unseen_drivers)
        if (SDL_strcasecmp(name, u) == 0)
            return true;
    return false;
}

// SDL's video on the first of its drivers that shows a window. When none can, err says which
// display could not be reached and what each driver answered.
bool init_shown_driver(char *err, size_t errlen)
{
    char why[200] = "";
    for (int i = 0; i < SDL_GetNumVideoDrivers(); i++) {
        const char *name = SDL_GetVideoDriver(i);
        if (!name || unseen_driver(name))
            continue;
        set_hints();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
        if (SDL_Init(SDL_INIT_VIDEO) == 0)
            return true;
        size_t len = strlen(why);
        snprintf(why + len, sizeof why - len, "%s%s", len ? "; " : "", SDL_GetError());
        SDL_Quit();
    }
    const char *var = set("DISPLAY") ? "DISPLAY" : "WAYLAND_DISPLAY";
    snprintf(err, errlen, "no window: the display %s=%s cannot be reached (%s)", var, getenv(var),
             why[0] ? why : "no video driver that shows a window");
    return false;
}

// The X server went away under the window: Xlib would end the process with its own words on a
// standard error that is the virtual PC's console by now. The program still ends, as it must
// (nothing more can be drawn or asked of the connection), but says why where the user sees it.
// Exit status 1, as Xlib's own way out.
int on_x_gone(Display *)
{
    const char *d = getenv("DISPLAY");
    vpc_diag("zavik: the window's X server (DISPLAY=%s) went away; the program ends\n",
             d ? d : "");
    exit(1);
}

class WindowPresenter : public Presenter {
public:
    ~WindowPresenter() override;
    bool start(char *err, size_t errlen) override;
    // Also called from crash-signal handlers, where SDL must not be called: the window goes with
    // the process, or with the presenter when the next one starts (the destructor).
    void stop() override { stopped_ = true; }
    void refresh() override;
    int input_fd() const override { return stopped_ ? -1 : wait_fd_; }
    bool input_possible() const override { return !stopped_; }
    bool shows_pixels() const override { return true; }
    void pump_input() override;
    void bell() override;
    void tone(unsigned hz) override;

private:
    int choose_scale(int w, int h);
    void resize_page(int w, int h);
    void place_window(int w, int h);
    void lay_out();
    uint32_t corner_colour();
    int margin_bands(int ww, int wh, SDL_Rect bands[4]);
    void fill_margin(SDL_Surface *surface);
    void draw_text(std::vector<SDL_Rect> *rects, bool all);
    void draw_page(std::vector<SDL_Rect> *rects, bool all);
    void present(const std::vector<SDL_Rect> &rects);
    void present_x(const std::vector<SDL_Rect> &rects);
    void start_x_drawing(const SDL_SysWMinfo &info);
    void wrap_canvas();
    void drop_x_image();
    void note_pending();
    void handle(const SDL_Event &e);
    void mouse_button(int x, int y, int button, bool down);
    bool open_audio();
    void close_audio();
    static void audio_callback(void *self, Uint8 *stream, int len);

    SDL_Window *window_ = nullptr;
    SDL_Surface *canvas_ = nullptr;       // the page at scale k, 0x00RRGGBB
    std::atomic<bool> stopped_{false};
    bool started_ = false;
    int k_ = 1;                           // the scale the page is drawn at
    int forced_k_ = 0;                    // $ZAVIK_SCALE, or 0
    int page_w_ = 0, page_h_ = 0;
    int ox_ = 0, oy_ = 0;                 // where the page's corner is in the window
    int set_w_ = 0, set_h_ = 0;           // the size the program last gave the window
    bool user_sized_ = false;             // the user has resized the window: it keeps its size
    bool relaid_ = false;                 // laid out again for a new size: draw everything
    uint32_t margin_ = 0;                 // the colour the margin has been filled with
    bool graphics_shown_ = false;
    bool surface_stale_ = true;           // the window's surface must be drawn whole
    uint32_t colours_[16] = {};
    bool have_colours_ = false;
    VpcCell cells_[VPC_ROWS * VPC_COLS] = {};
    int cursor_col_ = 0, cursor_row_ = 0;
    bool swallow_text_ = false;           // the text of a key already given as a keystroke
    int buttons_ = 0;

    int epoll_fd_ = -1, event_fd_ = -1, wait_fd_ = -1;

    // Drawing on X without SDL's window surface: the canvas as an X image, put into the window.
    Display *x_display_ = nullptr;
    Window x_window_ = 0;
    Visual *x_visual_ = nullptr;
    int x_depth_ = 0;
    GC x_gc_ = nullptr;
    XImage *x_image_ = nullptr;           // over canvas_'s pixels; owns none of them

    // The speaker; the callback runs on SDL's audio thread.
    SDL_AudioDeviceID audio_ = 0;
    bool audio_failed_ = false;
    std::atomic<unsigned> hz_{0};
    std::atomic<int> bell_left_{0};       // samples of the bell still to play
    std::atomic<bool> audio_idle_{false}; // silent long enough: the device may close
    double phase_ = 0;
    int silent_samples_ = 0;
};

WindowPresenter::~WindowPresenter()
{
    close_audio();
    drop_x_image();
    if (x_gc_)
        XFreeGC(x_display_, x_gc_);
    if (canvas_)
        SDL_FreeSurface(canvas_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (started_)
        SDL_Quit();
    for (int fd : {epoll_fd_, event_fd_})
        if (fd >= 0)
            close(fd);
}

bool WindowPresenter::start(char *err, size_t errlen)
{
    if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        snprintf(err, errlen, "no window: there is no display (DISPLAY is not set)");
        return false;
    }
    char why[300];
    if (!raster_font_ready(why, sizeof why)) {
        snprintf(err, errlen, "no window: %s", why);
        return false;
    }
    set_hints();
    if (set("SDL_VIDEODRIVER")) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            snprintf(err, errlen, "no window: %s", SDL_GetError());
            return false;
        }
    } else if (!init_shown_driver(err, errlen)) {
        return false;
    }
    started_ = true;
    const char *s = getenv("ZAVIK_SCALE");
    if (s && *s) {
        char *end;
        long v = strtol(s, &end, 10);
        if (!*end && v >= 1 && v <= SCALE_MAX)
            forced_k_ = static_cast<int>(v);
        else
            vpc_diag("zavik: ZAVIK_SCALE=%s is not a scale from 1 to %d; the window fits the "
                     "screen\n", s, SCALE_MAX);
    }
    k_ = choose_scale(RASTER_TEXT_W, RASTER_TEXT_H);
    set_w_ = RASTER_TEXT_W * k_;
    set_h_ = RASTER_TEXT_H * k_;
    window_ = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, set_w_,
                               set_h_, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        snprintf(err, errlen, "no window: %s", SDL_GetError());
        return false;
    }
    SDL_StartTextInput();

    // The idle wait's descriptor: the X connection, and an event counter for what SDL or the
    // sound have ready without the connection being readable.
    event_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_fd_ = epoll_create1(EPOLL_CLOEXEC);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    int x_fd = -1;
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11)
        x_fd = ConnectionNumber(info.info.x11.display);
    if (x_fd >= 0 && event_fd_ >= 0 && epoll_fd_ >= 0) {
        struct epoll_event ev {};
        ev.events = EPOLLIN;
        bool ok = true;
        for (int fd : {x_fd, event_fd_}) {
            ev.data.fd = fd;
            ok = ok && epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &ev) == 0;
        }
        if (ok)
            wait_fd_ = epoll_fd_;
    }
    if (info.subsystem == SDL_SYSWM_X11) {
        XSetIOErrorHandler(on_x_gone);
        start_x_drawing(info);
    }
    // Without a descriptor (another video driver) the idle wait looks now and then instead.
    resize_page(RASTER_TEXT_W, RASTER_TEXT_H);
    return true;
}

// The window's own drawing on X, when its visual takes the canvas's 0x00RRGGBB pixels as they
// are (SDL gives a DirectColor visual the identity colour map, as its own surface needs);
// otherwise SDL's window surface draws.
void WindowPresenter::start_x_drawing(const SDL_SysWMinfo &info)
{
    Display *d = info.info.x11.display;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, info.info.x11.window, &a) || !a.visual ||
        (a.visual->c_class != TrueColor && a.visual->c_class != DirectColor) ||
        a.visual->red_mask != 0xff0000 ||
        a.visual->green_mask != 0xff00 || a.visual->blue_mask != 0xff ||
        (a.depth != 24 && a.depth != 32))
        return;
    x_display_ = d;
    x_window_ = info.info.x11.window;
    x_visual_ = a.visual;
    x_depth_ = a.depth;
    x_gc_ = XCreateGC(d, x_window_, 0, nullptr);
}

void WindowPresenter::drop_x_image()
{
    if (!x_image_)
        return;
    x_image_->data = nullptr;   // the canvas's pixels are SDL's to free
    XDestroyImage(x_image_);
    x_image_ = nullptr;
}

// The X image over the canvas's pixels, made again for each new canvas. Where the server keeps
// its pixels in another size, SDL's surface draws from then on.
void WindowPresenter::wrap_canvas()
{
    drop_x_image();
    if (!x_gc_ || !canvas_)
        return;
    x_image_ = XCreateImage(x_display_, x_visual_, static_cast<unsigned>(x_depth_), ZPixmap, 0,
                            static_cast<char *>(canvas_->pixels),
                            static_cast<unsigned>(canvas_->w), static_cast<unsigned>(canvas_->h),
                            32, canvas_->pitch);
    if (x_image_ && x_image_->bits_per_pixel != 32)
        drop_x_image();
    if (!x_image_) {
        XFreeGC(x_display_, x_gc_);
        x_gc_ = nullptr;
        return;
    }
    // The canvas holds this machine's words; Xlib turns them round for a server of the other
    // order.
    const uint32_t one = 1;
    unsigned char low;
    memcpy(&low, &one, 1);
    x_image_->byte_order = low ? LSBFirst : MSBFirst;
}

// $ZAVIK_SCALE, or the largest k at which a page of w x h, with the window's frame, fits the
// usable part of the screen the window is on.
int WindowPresenter::choose_scale(int w, int h)
{
    if (forced_k_)
        return forced_k_;
    int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &r) != 0)
        return 1;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (window_)
        SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
    int k = std::min((r.w - left - right) / w, (r.h - top - bottom) / h);
    return std::clamp(k, 1, SCALE_MAX);
}

// Gives the window the size w x h about the centre it has now, moved back wholly onto the usable
// screen where it would stand out (as far as it fits at all).
void WindowPresenter::place_window(int w, int h)
{
    set_w_ = w;
    set_h_ = h;
    int x = 0, y = 0, ow = 0, oh = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &ow, &oh);
    if (ow == w && oh == h)
        return;
    x += ow / 2 - w / 2;
    y += oh / 2 - h / 2;
    int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &r) == 0) {
        int top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
        x = std::max(std::min(x, r.x + r.w - right - w), r.x + left);
        y = std::max(std::min(y, r.y + r.h - bottom - h), r.y + top);
    }
    SDL_SetWindowSize(window_, w, h);
    SDL_SetWindowPosition(window_, x, y);
}

// A page of another size: the window follows it unless the user has sized it.
void WindowPresenter::resize_page(int w, int h)
{
    page_w_ = w;
    page_h_ = h;
    if (!user_sized_) {
        int k = choose_scale(w, h);
        place_window(w * k, h * k);
    }
    lay_out();
}

// The scale and the place of the page in the window as it is now, and a canvas for them.
void WindowPresenter::lay_out()
{
    int ww = set_w_, wh = set_h_;
    int k = choose_scale(page_w_, page_h_);
    if (user_sized_) {
        SDL_GetWindowSize(window_, &ww, &wh);
        k = std::clamp(std::min(ww / page_w_, wh / page_h_), 1, SCALE_MAX);
    }
    ox_ = std::max(0, (ww - page_w_ * k) / 2);
    oy_ = std::max(0, (wh - page_h_ * k) / 2);
    if (!canvas_ || k != k_ || canvas_->w != page_w_ * k || canvas_->h != page_h_ * k) {
        k_ = k;
        if (canvas_)
            SDL_FreeSurface(canvas_);
        canvas_ = SDL_CreateRGBSurfaceWithFormat(0, page_w_ * k_, page_h_ * k_, 32,
                                                 SDL_PIXELFORMAT_RGB888);
        relaid_ = true;   // the new canvas is blank
        wrap_canvas();
    }
    surface_stale_ = true;
}

// --- Output --------------------------------------------------------------------------------

void WindowPresenter::refresh()
{
    if (!window_ || stopped_)
        return;
    int gw = 0, gh = 0;
    bool graphics = vpc_graphics(&gw, &gh);
    bool all = graphics != graphics_shown_;
    if (!graphics) {
        gw = RASTER_TEXT_W;
        gh = RASTER_TEXT_H;
    }
    if (gw != page_w_ || gh != page_h_)
        resize_page(gw, gh);
    if (relaid_) {
        relaid_ = false;
        all = true;
    }
    if (!canvas_)
        return;
    uint32_t colours[16];
    raster_colours(colours, graphics, as_rgb, nullptr);
    if (!have_colours_ || memcmp(colours, colours_, sizeof colours) != 0) {
        memcpy(colours_, colours, sizeof colours);
        have_colours_ = true;
        all = true;
    }
    graphics_shown_ = graphics;
    std::vector<SDL_Rect> rects;
    if (graphics)
        draw_page(&rects, all);
    else
        draw_text(&rects, all);
    if ((ox_ || oy_) && corner_colour() != margin_)
        surface_stale_ = true;   // the page's corner changed colour: so does the margin
    present(rects);
    note_pending();
}

// The cells that differ from those shown, and the cells the cursor leaves and enters.
void WindowPresenter::draw_text(std::vector<SDL_Rect> *rects, bool all)
{
    const VpcCell *cells = vpc_cells();
    int ccol = 0, crow = 0;
    vpc_cursor(&ccol, &crow);
    SDL_LockSurface(canvas_);
    RasterTarget t{static_cast<uint32_t *>(canvas_->pixels),
                   static_cast<size_t>(canvas_->pitch) / sizeof(uint32_t), k_};
    for (int row = 1; row <= VPC_ROWS; row++) {
        int first = 0, last = -1;
        for (int col = 1; col <= VPC_COLS; col++) {
            size_t i = static_cast<size_t>(row - 1) * VPC_COLS + col - 1;
            bool cursor = col == ccol && row == crow;
            bool was = col == cursor_col_ && row == cursor_row_;
            if (!all && cursor == was && cells[i].ch == cells_[i].ch &&
                cells[i].attr == cells_[i].attr)
                continue;
            cells_[i] = cells[i];
            raster_cell(t, col, row, cells[i].ch, cells[i].attr, colours_, cursor);
            if (!first)
                first = col;
            last = col;
        }
        if (first)
            rects->push_back(SDL_Rect{(first - 1) * RASTER_CELL_W, (row - 1) * RASTER_CELL_H,
                                      (last - first + 1) * RASTER_CELL_W, RASTER_CELL_H});
    }
    SDL_UnlockSurface(canvas_);
    cursor_col_ = ccol;
    cursor_row_ = crow;
}

// The tiles of the page drawn since the last look (every one after a change of mode).
void WindowPresenter::draw_page(std::vector<SDL_Rect> *rects, bool all)
{
    std::vector<VpcRect> changes;
    vpc_graphics_changes(&changes);
    if (all)
        changes.assign(1, VpcRect{0, 0, page_w_, page_h_});
    SDL_LockSurface(canvas_);
    RasterTarget t{static_cast<uint32_t *>(canvas_->pixels),
                   static_cast<size_t>(canvas_->pitch) / sizeof(uint32_t), k_};
    for (const VpcRect &r : changes) {
        raster_page(t, r, colours_);
        rects->push_back(SDL_Rect{r.x, r.y, r.w, r.h});
    }
    SDL_UnlockSurface(canvas_);
}

// Copies the changed rectangles (page pixels) to the window and shows them.
void WindowPresenter::present(const std::vector<SDL_Rect> &rects)
{
    if (x_image_) {
        present_x(rects);
        return;
    }
    SDL_Surface *surface = SDL_GetWindowSurface(window_);
    if (!surface)
        return;
    if (surface_stale_) {
        fill_margin(surface);
        SDL_Rect d{ox_, oy_, canvas_->w, canvas_->h};
        SDL_BlitSurface(canvas_, nullptr, surface, &d);
        SDL_UpdateWindowSurface(window_);
        surface_stale_ = false;
        return;
    }
    if (rects.empty())
        return;
    std::vector<SDL_Rect> scaled;
    for (const SDL_Rect &r : rects) {
        SDL_Rect s{r.x * k_, r.y * k_, r.w * k_, r.h * k_};
        SDL_Rect d{s.x + ox_, s.y + oy_, s.w, s.h};
        SDL_BlitSurface(canvas_, &s, surface, &d);
        scaled.push_back(SDL_Rect{d.x, d.y, s.w, s.h});
    }
    SDL_UpdateWindowSurfaceRects(window_, scaled.data(), static_cast<int>(scaled.size()));
}

// The same on X: the pixels travel in the requests, which are sent and not waited for.
void WindowPresenter::present_x(const std::vector<SDL_Rect> &rects)
{
    if (surface_stale_) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_Rect bands[4];
        int n = margin_bands(ww, wh, bands);
        if (n) {
            XSetForeground(x_display_, x_gc_, margin_);
            for (int i = 0; i < n; i++)
                XFillRectangle(x_display_, x_window_, x_gc_, bands[i].x, bands[i].y,
                               static_cast<unsigned>(bands[i].w),
                               static_cast<unsigned>(bands[i].h));
        }
        XPutImage(x_display_, x_window_, x_gc_, x_image_, 0, 0, ox_, oy_,
                  static_cast<unsigned>(canvas_->w), static_cast<unsigned>(canvas_->h));
        surface_stale_ = false;
    } else {
        for (const SDL_Rect &r : rects)
            XPutImage(x_display_, x_window_, x_gc_, x_image_, r.x * k_, r.y * k_,
                      r.x * k_ + ox_, r.y * k_ + oy_, static_cast<unsigned>(r.w * k_),
                      static_cast<unsigned>(r.h * k_));
    }
    XFlush(x_display_);
}

// The colour of the page's top left pixel as drawn: the screen background of a graphics page,
// the first cell's in text mode.
uint32_t WindowPresenter::corner_colour()
{
    SDL_LockSurface(canvas_);
    uint32_t corner = *static_cast<const uint32_t *>(canvas_->pixels);
    SDL_UnlockSurface(canvas_);
    return corner;
}

// The parts of a window of ww x wh around the page, at most four; margin_ becomes the colour of
// the page's corner, theirs.
int WindowPresenter::margin_bands(int ww, int wh, SDL_Rect bands[4])
{
    if (ox_ == 0 && oy_ == 0 && ww <= canvas_->w && wh <= canvas_->h)
        return 0;
    margin_ = corner_colour();
    int right = ox_ + canvas_->w, bottom = oy_ + canvas_->h;
    const SDL_Rect all[4] = {{0, 0, ww, oy_},
                             {0, bottom, ww, wh - bottom},
                             {0, oy_, ox_, canvas_->h},
                             {right, oy_, ww - right, canvas_->h}};
    int n = 0;
    for (const SDL_Rect &b : all)
        if (b.w > 0 && b.h > 0)
            bands[n++] = b;
    return n;
}

// The window around the page, in the colour of the page's corner.
void WindowPresenter::fill_margin(SDL_Surface *surface)
{
    SDL_Rect bands[4];
    int n = margin_bands(surface->w, surface->h, bands);
    Uint32 c = SDL_MapRGB(surface->format, (margin_ >> 16) & 0xFF, (margin_ >> 8) & 0xFF,
                          margin_ & 0xFF);
    for (int i = 0; i < n; i++)
        SDL_FillRect(surface, &bands[i], c);
}

// Drawing may have read events off the connection into SDL's queue, where the connection no
// longer shows them: the counter makes the idle wait see them.
void WindowPresenter::note_pending()
{
    if (event_fd_ < 0)
        return;
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        uint64_t one = 1;
        ssize_t n = write(event_fd_, &one, sizeof one);
        (void)n;
    }
}

// --- Input ---------------------------------------------------------------------------------

void WindowPresenter::pump_input()
{
    if (!window_ || stopped_)
        return;
    uint64_t count;
    if (event_fd_ >= 0) {
        ssize_t n = read(event_fd_, &count, sizeof count);
        (void)n;
    }
    if (audio_idle_.exchange(false))
        close_audio();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(e);
}

void WindowPresenter::handle(const SDL_Event &e)
{
    switch (e.type) {
    case SDL_QUIT:
        vpc_ctrl_break();   // closing the window
        break;
    case SDL_KEYDOWN: {
        WindowStroke s = window_key(e.key.keysym.sym, e.key.keysym.mod);
        swallow_text_ = s.kind != WindowStroke::TEXT;
        if (s.kind == WindowStroke::BREAK)
            vpc_ctrl_break();
        else if (s.kind == WindowStroke::KEY)
            vpc_key(s.key.ascii, s.key.scan);
        break;
    }
    case SDL_TEXTINPUT:
        if (swallow_text_) {
            swallow_text_ = false;
            break;
        }
        for (BiosKey k : window_text(e.text.text))
            vpc_key(k.ascii, k.scan);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        mouse_button(e.button.x, e.button.y, e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_RESIZED &&
            (e.window.data1 != set_w_ || e.window.data2 != set_h_)) {
            // A size the program did not ask for: the user's (or the window manager's).
            user_sized_ = true;
            lay_out();
            refresh();
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            surface_stale_ = true;
            std::vector<SDL_Rect> none;
            present(none);
        }
        break;
    default:
        break;
    }
}

// A button of the window's mouse, at window pixel (x, y), for the mouse driver: pixels of the
// page in a graphics mode, its 640x200 grid of 8x8 cells in text mode.
void WindowPresenter::mouse_button(int x, int y, int button, bool down)
{
    int bit = button == SDL_BUTTON_LEFT ? 1 : button == SDL_BUTTON_RIGHT ? 2
              : button == SDL_BUTTON_MIDDLE ? 4 : 0;
    // A press in the margin is no click on the page; a release always lets the button go.
    bool inside = x >= ox_ && y >= oy_ && x < ox_ + page_w_ * k_ && y < oy_ + page_h_ * k_;
    if (!bit || (down && !inside))
        return;
    buttons_ = down ? buttons_ | bit : buttons_ & ~bit;
    int px = std::clamp((x - ox_) / k_, 0, page_w_ - 1);
    int py = std::clamp((y - oy_) / k_, 0, page_h_ - 1);
    if (!graphics_shown_)
        py = py / RASTER_CELL_H * TEXT_DRIVER_CELL;
    vpc_mouse_event(px, py, buttons_);
}

// --- The speaker ---------------------------------------------------------------------------

// The device opens with the first sound and closes after a moment of silence, so that no
// audio thread runs while the program idles. Without one the speaker is silent, once told.
bool WindowPresenter::open_audio()
{
    if (audio_)
        return true;
    if (audio_failed_)
        return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        audio_failed_ = true;
        vpc_diag("zavik: no sound (%s); the speaker stays silent\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = AUDIO_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = AUDIO_SAMPLES;
    want.callback = audio_callback;
    want.userdata = this;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio_) {
        audio_failed_ = true;
        vpc_diag("zavik: no sound (%s); the speaker stays silent\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    silent_samples_ = 0;
    audio_idle_ = false;
    SDL_PauseAudioDevice(audio_, 0);
    return true;
}

void WindowPresenter::close_audio()
{
    if (!audio_)
        return;
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void WindowPresenter::audio_callback(void *self, Uint8 *stream, int len)
{
    auto *w = static_cast<WindowPresenter *>(self);
    auto *out = reinterpret_cast<Sint16 *>(stream);
    int n = len / static_cast<int>(sizeof(Sint16));
    for (int i = 0; i < n; i++) {
        unsigned hz = w->hz_.load(std::memory_order_relaxed);
        if (!hz && w->bell_left_.load(std::memory_order_relaxed) > 0) {
            hz = BELL_HZ;
            w->bell_left_.fetch_sub(1, std::memory_order_relaxed);
        }
        if (!hz) {
            out[i] = 0;
            if (w->silent_samples_ < SILENCE_CLOSE)
                w->silent_samples_++;
            continue;
        }
        w->silent_samples_ = 0;
        w->phase_ += static_cast<double>(hz) / AUDIO_RATE;
        w->phase_ -= std::floor(w->phase_);
        out[i] = static_cast<Sint16>(w->phase_ < 0.5 ? AUDIO_LEVEL : -AUDIO_LEVEL);
    }
    if (w->silent_samples_ >= SILENCE_CLOSE && !w->audio_idle_.exchange(true)) {
        uint64_t one = 1;
        ssize_t r = write(w->event_fd_, &one, sizeof one);   // the main thread closes it
        (void)r;
    }
}

void WindowPresenter::tone(unsigned hz)
{
    hz_ = hz;
    if (hz && open_audio())
        audio_idle_ = false;   // sounding again: the device stays
}

void WindowPresenter::bell()
{
    if (!open_audio())
        return;
    bell_left_ = AUDIO_RATE * BELL_MS / 1000;
    audio_idle_ = false;
}

}  // namespace

Presenter *make_window_presenter() { return new WindowPresenter; }
