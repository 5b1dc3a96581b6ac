// Bytes the terminal presenter writes for the graphics page as sixel, measured on a pty that
// answers as xterm -ti vt340 does: an observed move (the changed tiles only), the board redrawn
// by Ctrl-L in the program, and the whole page that a resize or the presenter's Ctrl-L sends.
// What a user of ssh over a slow link pays; the "bytes" counter is per iteration.
#include <benchmark/benchmark.h>
#include <vector>
#include "bench/vga_game.h"
#include "tests/term_pty.h"

namespace {

constexpr int MOVES = 200;   // the game shown: mid-game, captures included
constexpr int LAST = 499;

TermAnswers xterm_vt340()
{
    return {{"\033[c", "\033[?63;1;2;4;6;9;15;16;22;28c"},
            {"\033[?2;1;0S", "\033[?2;0;720;585S"},
            {"\033[?1016$p", "\033[?1016;2$y"}};
}

// The VGA board of an observed game of `shown` moves, and the page shown whole on the rig.
goref::Game setup(TermRig *rig, int shown)
{
    goref::Game g = vga_game(shown, LAST);
    rig->p.refresh();
    rig->pty.take_output();
    return g;
}

// Whether the rig started and its terminal shows pixels as sixel; the benchmark is skipped if not.
bool shows_sixel(TermRig &rig, benchmark::State &state)
{
    if (rig.started && rig.p.shows_pixels())
        return true;
    state.SkipWithError("no sixel terminal on the pty");
    return false;
}

void report(benchmark::State &state, double bytes)
{
    state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
}

// One move of an observed game: recorded, drawn, the changed tiles sent.
void BM_SixelObservedMove(benchmark::State &state)
{
    TermRig rig("xterm-256color", 120, 45, xterm_vt340());
    if (!shows_sixel(rig, state))
        return;
    goref::Game g = setup(&rig, MOVES);
    int k = MOVES;
    double bytes = 0;
    for (auto _ : state) {
        if (k == LAST) {
            state.PauseTiming();
            g = setup(&rig, MOVES);
            k = MOVES;
            state.ResumeTiming();
        }
        const goref::Move &m = g.moves[k];
        k++;
        mesg->btime = mesg->wtime = 900 - k;
        makemove(m.x, m.y, k, m.color, mesg->btime, -1, mesg->wtime, -1);
        rig.p.refresh();
        bytes += static_cast<double>(rig.pty.take_output().size());
    }
    report(state, bytes);
}
BENCHMARK(BM_SixelObservedMove)->Unit(benchmark::kMicrosecond);

// The program's Ctrl-L: the board area drawn again and sent as its tiles.
void BM_SixelRedrawBoard(benchmark::State &state)
{
    TermRig rig("xterm-256color", 120, 45, xterm_vt340());
    if (!shows_sixel(rig, state))
        return;
    setup(&rig, MOVES);
    double bytes = 0;
    for (auto _ : state) {
        redrawboard(0);
        rig.p.refresh();
        bytes += static_cast<double>(rig.pty.take_output().size());
    }
    report(state, bytes);
}
BENCHMARK(BM_SixelRedrawBoard)->Unit(benchmark::kMicrosecond);

// The whole page, as after a resize or Ctrl-L typed at the terminal: at scale 1 (120x45 cells
// of 6x13) and 2 (240x90).
void BM_SixelWholePage(benchmark::State &state)
{
    const int k = static_cast<int>(state.range(0));
    TermAnswers answers = xterm_vt340();
    answers[1].second = k == 1 ? "\033[?2;0;720;585S" : "\033[?2;0;1440;1170S";
    TermRig rig("xterm-256color", 120 * k, 45 * k, answers);
    if (!shows_sixel(rig, state))
        return;
    setup(&rig, MOVES);
    double bytes = 0;
    for (auto _ : state) {
        rig.decode("\x0c");
        bytes += static_cast<double>(rig.pty.take_output().size());
    }
    report(state, bytes);
}
BENCHMARK(BM_SixelWholePage)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
