// The keyboard: a bounded queue of BIOS keystrokes filled by presenters and tests, Ctrl-Break,
// and the console library's and BIOS's ways of reading it. Reading with nothing queued serves
// the machine and waits (see machine_wait), so the serial line keeps running meanwhile.
#include <csignal>
#include <cstdlib>
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/hw/keys.h"
#include "platform/hw/vpc_internal.h"
#include "platform/vpc.h"

namespace {

// Far more than the BIOS's 15 slots, so that a test or a pasted line never loses keys; a key
// arriving at a full queue is dropped, as the BIOS drops it.
constexpr size_t KEYQUEUE = 1024;

struct Keyboard {
    BiosKey queue[KEYQUEUE];
    size_t head, count;
    int pending_scan;        // getch: the scan code that follows a 0 just returned; -1 none
    bool reported;           // bioskey(1) has told of the key at the head of the queue
    bool brk;                // Ctrl-Break pressed and not yet reported
    int (*brk_handler)(void);
};

Keyboard kb;
volatile sig_atomic_t signal_break = 0;

// A signal's Ctrl-Break becomes an ordinary one at the next look at the keyboard.
bool break_pending()
{
    if (signal_break) {
        signal_break = 0;
        kb.brk = true;
    }
    return kb.brk;
}

BiosKey pop_key()
{
    BiosKey k = kb.queue[kb.head];
    kb.head = (kb.head + 1) % KEYQUEUE;
    kb.count--;
    kb.reported = false;
    return k;
}

// Ctrl-Break while the program waits for a key: the handler installed with ctrlbrk() decides;
// returning 0, or no handler at all, ends the program as DOS does.
void break_while_waiting()
{
    kb.brk = false;
    if (kb.brk_handler && kb.brk_handler() != 0)
        return;
    exit(1);
}

// Waits for a keystroke. With no presenter that could ever deliver one, an idle hook that
// gives nothing means nothing ever will: fail loudly instead of hanging.
BiosKey wait_key(const char *what)
{
    for (;;) {
        vpc_service();
        if (break_pending()) {
            break_while_waiting();
            continue;
        }
        if (kb.count > 0)
            return pop_key();
        bool hooked = machine_has_hook();
        bool acted = machine_call_hook();
        if (kb.count > 0 || break_pending())
            continue;
        if (!machine_input_possible() && (!hooked || !acted)) {
            vpc_diag("zavik: %s waits for a key, but no key can arrive: no presenter takes "
                     "input%s\n", what, hooked ? " and the idle hook gave none" :
                     " and no idle hook is set");
            abort();
        }
        machine_wait(-1);
    }
}

// The serial interrupts delivered and the program's looks for clicks when the last look at
// the keyboard ended, and how many looks in a row have brought no line byte.
unsigned long look_ended = 0;
unsigned long look_polls = 0;
int quiet_looks = 0;
// A program looks at the keyboard between other work too. The line reader looks once it has
// moved the receive ring into a buffer of its own, with lines still to cut from it, and again
// when it has used them all; only after that second look does it know that nothing is left
// (and whether the line is gone). So a look sleeps only after this many looks without a byte.
constexpr int QUIET_LOOKS = 2;

// bioskey(1) and kbhit: a look at the queue. After QUIET_LOOKS quiet looks, and unless the
// program is taking queued clicks (one change a pass: a press and its release that came
// together), finding nothing it waits in machine_wait until a key, a line byte, a signal, a
// timer or the program's appointment. A key that has been reported and is still not read counts
// as nothing new: a loop that keeps asking whether a key waits without reading it sleeps as one
// with no key would. The scan code getch still holds after the 0 of an extended key counts for
// kbhit only: the BIOS queue no longer holds it. While the line keeps the look from sleeping,
// the presenter's input is read all the same, so that Ctrl-Break gets through.
bool poll_key(bool scan_counts)
{
    unsigned long before = interrupts_delivered();
    const unsigned long line_before = line_activity();
    if (before != look_ended)
        quiet_looks = 0;
    bool taking_clicks = mouse_events_queued() > 0 && mouse_polls() != look_polls;
    look_polls = mouse_polls();
    vpc_service();
    bool found = (kb.count > 0 && !kb.reported) || (scan_counts && kb.pending_scan >= 0) ||
                 break_pending();
    if (!found) {
        machine_call_hook();
        vpc_service();
        found = (kb.count > 0 && !kb.reported) || break_pending();
    }
    // The carrier going down during the look is no interrupt, but the program must see it.
    bool calm = interrupts_delivered() == before && !interrupts_backlog() &&
                line_activity() == line_before;
    if (!found && calm && !taking_clicks && quiet_looks >= QUIET_LOOKS)
        machine_wait(-1, true);
    else if (!found && !calm)
        machine_poll_input();
    look_ended = interrupts_delivered();
    quiet_looks = look_ended == before ? quiet_looks + 1 : 0;
    return found || kb.count > 0 || break_pending();
}

}  // namespace

void keyboard_reset()
{
    look_ended = look_polls = 0;
    quiet_looks = 0;
    kb.head = kb.count = 0;
    kb.pending_scan = -1;
    kb.reported = false;
    kb.brk = false;
    kb.brk_handler = nullptr;
    signal_break = 0;
}

size_t keyboard_queued() { return kb.count; }
bool keyboard_break_pending() { return break_pending(); }

void keyboard_note_signal_break()
{
    signal_break = 1;
    machine_signal_wake();
}

// --- Presenters and tests --------------------------------------------------------------------

void vpc_key(int ascii, int scan)
{
    if (kb.count == KEYQUEUE)
        return;
    kb.queue[(kb.head + kb.count) % KEYQUEUE] =
        BiosKey{static_cast<unsigned char>(ascii), static_cast<unsigned char>(scan)};
    kb.count++;
}

void vpc_keys(const char *text)
{
    for (; *text; text++) {
        BiosKey k = key_for_char(static_cast<unsigned char>(*text));
        vpc_key(k.ascii, k.scan);
    }
}

void vpc_ctrl_break() { kb.brk = true; }

bool vpc_key_waiting() { return kb.count > 0; }

// --- The program's side ------------------------------------------------------------------------

int getch(void)
{
    if (kb.pending_scan >= 0) {
        int scan = kb.pending_scan;
        kb.pending_scan = -1;
        return scan;
    }
    BiosKey k = wait_key("getch()");
    if (k.ascii == 0) {
        kb.pending_scan = k.scan;
        return 0;
    }
    return k.ascii;
}

// The second half of an extended key is a scan code, not a character: it is not echoed.
int getche(void)
{
    bool scan = kb.pending_scan >= 0;
    int c = getch();
    if (c != 0 && !scan)
        putch(c);
    return c;
}

int kbhit(void)
{
    if (!poll_key(true))
        return 0;
    if (kb.count > 0)
        kb.reported = true;
    return kb.count > 0 || kb.pending_scan >= 0;
}

int bioskey(int cmd)
{
    switch (cmd) {
    case 0: {
        BiosKey k = wait_key("bioskey(0)");
        return k.scan << 8 | k.ascii;
    }
    case 1:
        if (!poll_key(false))
            return 0;
        if (break_pending()) {
            kb.brk = false;
            return -1;
        }
        if (kb.count == 0)
            return 0;
        kb.reported = true;
        return kb.queue[kb.head].scan << 8 | kb.queue[kb.head].ascii;
    case 2:
        return 0;
    default:
        return 0;
    }
}

void ctrlbrk(int (*handler)(void)) { kb.brk_handler = handler; }
