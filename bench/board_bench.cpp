// Stepping one move forward or back through a 499-move game: every step replays the list from
// move 1 and redraws the points that changed, on the text board of the virtual PC.
#include <benchmark/benchmark.h>
#include "board/board.h"
#include "control/zavik.h"
#include "display/statline.h"
#include "platform/vpc.h"
#include "tests/goref.h"

namespace {

constexpr Clocks SHOWN = {300, -1, 300, -1};   // the clocks each shown move is marked with

// A 499-move game on the text board in client mode, shown at move `at`.
void setupgame(int size, int at)
{
    vpc_reset();
    d_mode = 1;
    board_disp_mode = 1;
    initboard(size);
    const goref::Game g = goref::makegame(size, LASTMOVE, 42);
    for (int k = 1; k <= LASTMOVE; k++) {
        const goref::Move &m = g.moves[k - 1];
        makemove(m.x, m.y, k, m.color, 300, -1, 300, -1);
    }
    construct(at, SHOWN);
}

// One step back and one forward per pair of iterations, around move `at`.
void BM_StepBackAndForward(benchmark::State &state)
{
    const int size = (int)state.range(0);
    const int at = (int)state.range(1);
    setupgame(size, at);
    int back = 1;
    for (auto _ : state) {
        if (back)
            backward(1, SHOWN);
        else
            forward(1, SHOWN);
        back = !back;
        benchmark::DoNotOptimize(board[0][0]);
    }
    state.SetLabel("per step");
}
BENCHMARK(BM_StepBackAndForward)->Args({19, LASTMOVE})->Args({19, 250})->Args({9, LASTMOVE})
    ->Unit(benchmark::kMicrosecond);

// The replay alone, without drawing: construct on a board whose marks are off.
void BM_ReplayOnly(benchmark::State &state)
{
    setupgame(19, LASTMOVE);
    d_mode = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(construct(LASTMOVE, SHOWN, false));
}
BENCHMARK(BM_ReplayOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
