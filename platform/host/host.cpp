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

void on_crash_signal(int sig)
{
    vpc_unpresent();
    signal(sig, SIG_DFL);
    raise(sig);
}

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
    sa.sa_handler = on_crash_signal;
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        sigaction(sig, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);   // a line whose far end went away reports it as an error
}

// A port whose device cannot be opened stays empty: nothing arrives, the carrier is low.
// Returns how many ports could not be plugged (each told on stderr).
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
        if (vpc_plug(com, device, err, sizeof err) != 0) {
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
// window when there is a display to put one on, or headless.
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
    return "headless";
}

// A display that cannot start says why and gives way to the next one the table names: a window
// to the terminal, the terminal to the headless display. The terminal is tried only on one.
bool start_display(const char *name)
{
    bool tty = isatty(0) && isatty(1);
    char err[ERRMAX] = "";
    while (vpc_present(name, err, sizeof err) != 0) {
        const PresenterKind *next = presenter_kind(name);
        do
            next = next && next->gives_way_to ? presenter_kind(next->gives_way_to) : nullptr;
        while (next && next->needs_terminal && !tty);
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
