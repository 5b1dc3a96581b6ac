// The machine as a whole: power-on, the service loop that runs whenever the program calls
// into the platform, the idle wait, the presenter (the monitor) and the tests' idle hook.
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <poll.h>
#include <unistd.h>
#include "platform/hw/vpc_internal.h"
#include "platform/line/line.h"
#include "platform/present/presenter.h"
#include "platform/vpc.h"

namespace {

constexpr int REFRESH_MS = 20;       // at most this often from vpc_service; idle waits at once
constexpr int HOOK_WAIT_MS = 10;     // a wait never outlasts this while something must poll
// With nothing that could wake it (no presenter input, no line descriptor, no timer) a wait
// still comes round this often, so that a loop polling a bare machine is never stuck.
constexpr int BARE_WAIT_MS = 10;
constexpr int DIAGMAX = 1024;

Presenter *presenter = nullptr;      // the running presenter, or nullptr ("none")
Presenter *retired = nullptr;        // stopped, deleted at the next vpc_present
bool pixel_monitor = false;          // the tests' stand-in for a presenter that shows pixels
vpc_idle_fn hook = nullptr;
void *hook_ctx = nullptr;
bool in_hook = false;
int wake_pipe[2] = {-1, -1};
unsigned refreshed_generation = ~0u;
std::chrono::steady_clock::time_point refreshed_at;

void open_wake_pipe()
{
    if (wake_pipe[0] >= 0)
        return;
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wake_pipe[0] = wake_pipe[1] = -1;
}

void drain_wake_pipe()
{
    char buf[64];
    while (wake_pipe[0] >= 0 && read(wake_pipe[0], buf, sizeof buf) > 0) {
    }
}

}  // namespace

// --- Power-on and service -----------------------------------------------------------------------

void vpc_reset()
{
    bgi_reset();
    console_reset();
    video_reset();
    keyboard_reset();
    clock_reset();
    speaker_reset();
    mouse_reset_machine();
    uart_reset();
    pic_reset();
    hook = nullptr;
    hook_ctx = nullptr;
    pixel_monitor = false;
}

void vpc_service()
{
    uart_service_devices();
    interrupts_deliver();
    machine_refresh(false);
}

void machine_refresh(bool force)
{
    if (!presenter)
        return;
    unsigned gen = vpc_screen_generation();
    if (gen == refreshed_generation)
        return;
    auto now = std::chrono::steady_clock::now();
    if (!force && now - refreshed_at < std::chrono::milliseconds(REFRESH_MS))
        return;
    refreshed_generation = gen;
    refreshed_at = now;
    presenter->refresh();
}

// --- The idle wait ---------------------------------------------------------------------------

int machine_wake_fd()
{
    open_wake_pipe();
    return wake_pipe[0];
}

void machine_signal_wake()
{
    if (wake_pipe[1] >= 0) {
        ssize_t n = write(wake_pipe[1], "!", 1);
        (void)n;   // a full pipe already holds a wake-up
    }
}

// One poll() over everything that can bring work: the presenter's input, each line device
// that can deliver (a device hides its descriptor while flow control holds its input back),
// each one whose far end can take bytes it holds back, and the pipe that signal handlers write
// to. Nothing ticks: the wait lasts until one of them has something or until the next moment
// something is due, whichever comes first: a device's timer (a modem's guard time), the
// presenter's (a key script's pause), and for the idle look at the keyboard the program's own
// appointment (wakeat: the clock's next second, the end of a wait for the server's answer).
void machine_wait(int max_ms, bool appointment)
{
    machine_refresh(true);
    open_wake_pipe();
    struct pollfd fds[2 + 2 * VPC_COM_PORTS];
    nfds_t n = 0;
    int timeout = max_ms;
    auto shorten = [&timeout](int ms) {
        if (ms >= 0 && (timeout < 0 || ms < timeout))
            timeout = ms;
    };
    if (wake_pipe[0] >= 0)
        fds[n++] = pollfd{wake_pipe[0], POLLIN, 0};
    bool real_source = false;
    int presenter_slot = -1;
    if (presenter) {
        int fd = presenter->input_fd();
        if (fd >= 0) {
            presenter_slot = static_cast<int>(n);
            fds[n++] = pollfd{fd, POLLIN, 0};
            real_source = true;
        }
        int t = presenter->timeout_ms();
        if (t >= 0) {
            shorten(t);
            real_source = true;   // its timer will come round
        }
    }
    for (int com = 1; com <= VPC_COM_PORTS; com++) {
        LineDevice *dev = uart_device(com);
        if (!dev)
            continue;
        int fd = dev->poll_fd();
        if (fd >= 0) {
            fds[n++] = pollfd{fd, POLLIN, 0};
            real_source = true;
        }
        int wfd = dev->write_fd();
        if (wfd >= 0) {
            fds[n++] = pollfd{wfd, POLLOUT, 0};
            real_source = true;
        }
        int t = dev->timeout_ms();
        if (t >= 0) {
            shorten(t);
            real_source = true;
        }
    }
    if (int t = uart_timeout_ms(); t >= 0) {
        shorten(t);
        real_source = true;
    }
    // On the virtual clock the appointment's moment comes only when delay() is called, never
    // by waiting.
    if (appointment && !clock_is_virtual()) {
        int t = clock_appointment_ms();
        if (t >= 0) {
            shorten(t);
            real_source = true;
        }
    }
    if (hook)
        shorten(HOOK_WAIT_MS);
    if (clock_is_virtual() && !real_source)
        timeout = 0;   // tests on the virtual clock never sleep for nothing
    if (!real_source)
        shorten(BARE_WAIT_MS);
    if (poll(fds, n, timeout) < 0 && errno != EINTR)
        timeout = 0;
    drain_wake_pipe();
    if (appointment)
        clock_appointment_kept();
    if (presenter && (presenter_slot < 0 || fds[presenter_slot].revents != 0))
        presenter->pump_input();
    vpc_service();
}

// Reads what a person typed at the presenter, without waiting: a line that never goes quiet
// keeps the idle wait from ever running, and the keys (Ctrl-Break first) must come in all the
// same. A key script is left to the idle wait: its lines run when the program waits for input.
void machine_poll_input()
{
    if (!presenter)
        return;
    int fd = presenter->input_fd();
    if (fd < 0)
        return;
    struct pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 0) > 0)
        presenter->pump_input();
}

// --- Presenters ---------------------------------------------------------------------------------

Presenter *machine_presenter() { return presenter; }

bool machine_input_possible() { return presenter && presenter->input_possible(); }

bool machine_shows_pixels() { return pixel_monitor || (presenter && presenter->shows_pixels()); }

void vpc_pixel_monitor(bool on) { pixel_monitor = on; }

int vpc_present(const char *name, char *err, size_t errlen)
{
    vpc_unpresent();
    delete retired;
    retired = nullptr;
    if (strcmp(name, "none") == 0)
        return 0;
    const PresenterKind *kind = presenter_kind(name);
    if (!kind) {
        snprintf(err, errlen, "unknown display '%s' (use %s)", name, presenter_names());
        return -1;
    }
    Presenter *p = kind->make();
    if (!p) {
        snprintf(err, errlen, "the %s display is not available in this build", name);
        return -1;
    }
    if (!p->start(err, errlen)) {
        delete p;
        return -1;
    }
    presenter = p;
    refreshed_generation = ~0u;
    machine_refresh(true);
    return 0;
}

// Also called from crash-signal handlers: only stops, frees nothing.
void vpc_unpresent()
{
    Presenter *p = presenter;
    if (!p)
        return;
    presenter = nullptr;
    retired = p;
    p->stop();
}

// --- The tests' idle hook ------------------------------------------------------------------------

void vpc_set_idle_hook(vpc_idle_fn fn, void *ctx)
{
    hook = fn;
    hook_ctx = ctx;
}

bool machine_has_hook() { return hook != nullptr; }

bool machine_call_hook()
{
    if (!hook || in_hook)
        return false;
    size_t keys = keyboard_queued();
    unsigned long activity = line_activity();
    in_hook = true;
    hook(hook_ctx);
    in_hook = false;
    return keyboard_queued() != keys || keyboard_break_pending() || line_activity() != activity;
}

// --- Diagnostics -------------------------------------------------------------------------------

// A message longer than the buffer (a whole screen, say) is formatted again at its own size.
void vpc_diag(const char *fmt, ...)
{
    char buf[DIAGMAX];
    va_list ap, again;
    va_start(ap, fmt);
    va_copy(again, ap);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    std::string big;
    const char *text = buf;
    if (n >= DIAGMAX) {
        big.resize(static_cast<size_t>(n) + 1);
        vsnprintf(big.data(), big.size(), fmt, again);
        text = big.c_str();
    }
    va_end(again);
    if (n < 0)
        return;
    for (size_t done = 0, len = static_cast<size_t>(n); done < len;) {
        ssize_t w = write(2, text + done, len - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            break;
        done += static_cast<size_t>(w);
    }
}
