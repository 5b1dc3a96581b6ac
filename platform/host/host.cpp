// The host process around the virtual PC: signals, the presenter, the COM ports' devices, the
// standard streams, and the way back to the host terminal however the program ends.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <termios.h>
#include <unistd.h>
#include "platform/host/host.h"
#include "platform/hw/vpc_internal.h"
#include "platform/line/line.h"
#include "platform/present/presenter.h"
#include "platform/vpc.h"

namespace {

constexpr int EXIT_NO_DISPLAY = 2;
constexpr int ERRMAX = 300;

bool restored = false;

// Normal end, exit() from anywhere (atexit), or a crash: give the terminal back, then the
// text the program printed last.
void restore_host()
{
    if (restored)
        return;
    restored = true;
    vpc_capture_stdio(false);
    vpc_unpresent();
    capture_flush_exit_text();
}

// SIGINT, SIGTERM and SIGHUP are Ctrl-Break: the program takes its own way out.
void on_break_signal(int) { keyboard_note_signal_break(); }

// A signal that ends the process: the far ends the program started are ended and the
// terminal is given back first, then the signal does what it always does (a core dump
// included).
void on_ending_signal(int sig)
{
    line_kill_far_groups();
    vpc_unpresent();
    signal(sig, SIG_DFL);
    raise(sig);
}

// The signals whose default action ends the process, besides those that stand for
// Ctrl-Break or are ignored: crashes, and whatever else may be sent (SIGQUIT, SIGUSR1, the
// timers and limits, the real-time signals).
constexpr int ending_signals[] = {
    SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGUSR1,
    SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT,
};

// Installed before any presenter starts, so that a terminal library leaves them alone.
void install_signals()
{
    machine_wake_fd();
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_break_signal;
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &sa, nullptr);
    sa.sa_handler = on_ending_signal;
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int sig : ending_signals)
        sigaction(sig, &sa, nullptr);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++)
        sigaction(sig, &sa, nullptr);
    // A line whose far end went away, and a file grown past the size limit, report it as an
    // error of the write, which the program handles.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

// Each port gets the device its variable names, opened when the program opens that port: a
// device the program never uses is never connected to. A name that stands for no device
// leaves its port empty: nothing arrives, the carrier is low. Returns how many ports could not
// be plugged (each told on stderr).
int plug_ports()
{
    int failed = 0;
    for (int com = 1; com <= VPC_COM_PORTS; com++) {
        char var[16];
        snprintf(var, sizeof var, "ZAVIK_COM%d", com);
        const char *device = getenv(var);
        if (!device || !*device)
            device = "modem";
        char err[ERRMAX] = "";
        if (vpc_plug_on_open(com, device, err, sizeof err) != 0) {
            fprintf(stderr, "zavik: COM%d (%s): %s; the port stays empty\n", com, device, err);
            failed++;
        }
    }
    return failed;
}

// On a terminal the display is about to take the screen over: the messages above would be gone
// before anyone could read them, so they stay until the user has seen them.
void confirm_messages()
{
    if (!isatty(0) || !isatty(2))
        return;
    fputs("Press Enter to go on.\n", stderr);
    tcflush(0, TCIFLUSH);
    char line[64];
    if (!fgets(line, sizeof line, stdin))
        clearerr(stdin);
}

// The display given by $ZAVIK_DISPLAY, or the terminal when stdin and stdout are one, or a
// window when there is a display to put one on, or headless when a key script drives it;
// nullptr when there is none of them.
const char *chosen_display()
{
    const char *name = getenv("ZAVIK_DISPLAY");
    if (name && *name)
        return name;
    if (isatty(0) && isatty(1))
        return "term";
    for (const char *var : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char *v = getenv(var); v && *v)
            return "window";
    if (const char *keys = getenv("ZAVIK_KEYS"); keys && *keys)
        return "headless";
    return nullptr;
}

// A display that cannot start says why and gives way to the next one the table names: a window
// to the terminal, the terminal to the headless display (only when a key script can drive it).
// The terminal is tried only on one.
bool start_display(const char *name)
{
    bool tty = isatty(0) && isatty(1);
    char err[ERRMAX] = "";
    const char *keys = getenv("ZAVIK_KEYS");
    while (vpc_present(name, err, sizeof err) != 0) {
        const PresenterKind *next = presenter_kind(name);
        do
            next = next && next->gives_way_to ? presenter_kind(next->gives_way_to) : nullptr;
        while (next && next->needs_terminal && !tty);
        // The headless display without a key script could neither be seen nor used: the
        // program ends with the reason instead.
        if (next && strcmp(next->name, "headless") == 0 && (!keys || !*keys))
            next = nullptr;
        if (!next) {
            fprintf(stderr, "zavik: %s\n", err);
            return false;
        }
        fprintf(stderr, "zavik: %s; using the %s display\n", err, next->what);
        if (next->needs_terminal)
            confirm_messages();
        name = next->name;
    }
    return true;
}

}  // namespace

int vpc_run(int argc, char **argv, int (*program)(int, char **))
{
    install_signals();
    vpc_reset();
    const char *display = chosen_display();
    if (!display) {
        fprintf(stderr, "zavik: nothing to show the screen on: standard %s is not a terminal "
                "and there is no display (DISPLAY is not set)\n", isatty(0) ? "output" : "input");
        return EXIT_NO_DISPLAY;
    }
    if (plug_ports() > 0 && strcmp(display, "term") == 0)
        confirm_messages();
    if (!start_display(display))
        return EXIT_NO_DISPLAY;
    atexit(restore_host);
    vpc_capture_stdio(true);
    int status = program(argc, argv);
    restore_host();
    return status;
}
