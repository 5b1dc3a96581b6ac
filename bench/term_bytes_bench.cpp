// Bytes the terminal presenter writes to the host terminal per screen update, measured on a
// pty: what a user on a slow link (ssh over a modem, a serial console) pays for each update.
// The "bytes" counter is per update; the time includes the pty round trip.
#include <benchmark/benchmark.h>
#include <cstdio>
#include "tests/term_pty.h"

namespace {

// The client screen while a game is observed: the board with stones, titles and clocks, the
// last move line, the server text on the right, the status line.
TermFrame game_screen()
{
    TermFrame f = term_frame(' ', 0x70);
    term_put(&f, 1, 2, " 12  Black: someone (5k)   10:00      ", 0x70);
    term_put(&f, 1, 3, "     White: another (4k*)   9:58      ", 0x70);
    char label[4];
    for (int y = 0; y < 19; y++) {
        snprintf(label, sizeof label, "%2d", 19 - y);
        term_put(&f, 2, y + 5, label, 0x70);
        for (int x = 0; x < 19; x++) {
            const char *pt = (x * 7 + y * 3) % 11 == 0  ? "\x02"   // black
                             : (x * 5 + y) % 13 == 0 ? "\x01"   // white
                                                     : "\xf9";
            term_put(&f, 2 * x + 5, y + 5, pt, pt[0] == '\x01' ? 0x6F : 0x60);
            if (x < 18) term_put(&f, 2 * x + 6, y + 5, " ", 0x60);
        }
        term_put(&f, 43, y + 5, label, 0x70);
    }
    term_put(&f, 5, 4, "A B C D E F G H J K L M N O P Q R S T", 0x70);
    term_put(&f, 5, 24, "A B C D E F G H J K L M N O P Q R S T", 0x70);
    term_put(&f, 1, 25, "White #56 at Q16    Captured \x02: 3  \x01: 1", 0x70);
    // Server text: lines that differ all along, as kibitzes and shouts do.
    static const char *const words[] = {"the", "hane", "at", "ko", "threat", "is", "big",
                                        "why", "not", "cut", "here", "first", "ladder"};
    for (int row = 2; row <= 22; row++) {
        char text[40];
        snprintf(text, sizeof text, "player%d: %s %s %s %s %s", row, words[row % 13],
                 words[(row * 5) % 13], words[(row * 7 + 3) % 13], words[(row * 3 + 1) % 13],
                 words[(row * 11 + 2) % 13]);
        term_put(&f, 47, row, text, 0x07);
    }
    f.col = 47;
    f.row = 23;
    return f;
}

// One observed move: Black plays D4, the marks move from the last move to it, the clocks tick,
// the arrow changes sides, the last-move line and one line of server text are written.
TermFrame after_move(const TermFrame &before)
{
    TermFrame f = before;
    term_put(&f, 11, 20, "\x02", 0x60);                    // the stone at D4
    term_put(&f, 10, 20, ">", 0x60);                       // marks beside it
    term_put(&f, 12, 20, "<", 0x60);
    term_put(&f, 4, 20, ">", 0x60);                        // edge marks
    term_put(&f, 42, 20, "<", 0x60);
    term_put(&f, 11, 4, "!", 0x70);
    term_put(&f, 11, 24, "!", 0x70);
    term_put(&f, 5, 2, "->", 0x70);                        // turn arrow
    term_put(&f, 5, 3, "  ", 0x70);
    term_put(&f, 28, 2, " 9:41", 0x70);                    // Black's clock
    term_put(&f, 1, 25, "Black #57 at D4 ", 0x70);         // last move
    term_put(&f, 47, 23, "another: nice move, I did not see it", 0x07);
    return f;
}

// Bytes written for each show() of the frames in turn.
void measure(benchmark::State &state, const TermFrame &a, const TermFrame &b)
{
    TermRig rig;
    if (!rig.started) {
        state.SkipWithError(rig.err);
        return;
    }
    rig.p.show(a);
    rig.pty.take_output();
    double bytes = 0;
    bool flip = false;
    for (auto _ : state) {
        rig.p.show(flip ? a : b);
        bytes += static_cast<double>(rig.pty.take_output().size());
        flip = !flip;
    }
    state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
}

void BM_TermObservedMove(benchmark::State &state)
{
    TermFrame a = game_screen();
    measure(state, a, after_move(a));
}
BENCHMARK(BM_TermObservedMove);

// Every cell different: as much as one update can cost.
void BM_TermFullRepaint(benchmark::State &state)
{
    TermFrame a = game_screen();
    TermFrame b = term_frame('.', 0x1E);
    measure(state, a, b);
}
BENCHMARK(BM_TermFullRepaint);

// The server window beside the board scrolls one line: a rectangle the terminal cannot scroll.
void BM_TermServerWindowScroll(benchmark::State &state)
{
    TermFrame a = game_screen();
    TermFrame b = a;
    for (int row = 2; row <= 22; row++)
        for (int col = 47; col <= 80; col++)
            b.cells[(row - 1) * VPC_COLS + col - 1] = a.cells[row * VPC_COLS + col - 1];
    measure(state, a, b);
}
BENCHMARK(BM_TermServerWindowScroll);

}  // namespace
