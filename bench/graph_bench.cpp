// The graphics board on the VGA page: a full redraw of a 19x19 board in the middle of a game,
// and one observed move, as the program draws them and as the window then puts the changed
// tiles on the screen. The counters say how much of the page each one touched.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>
#include "bench/vga_game.h"
#include "platform/present/raster.h"

namespace {

constexpr int MOVES = 200;      // the game shown: mid-game, captures included
constexpr int LAST = 499;       // the moves an observed game may bring

// A 19x19 game of `shown` moves on the VGA board in client mode.
goref::Game setupgame(int shown)
{
    return vga_game(shown, LAST);
}

// The pixels and tiles drawn since the last look.
void touched(long *tiles, long *pixels)
{
    std::vector<VpcRect> changes;
    vpc_graphics_changes(&changes);
    for (const VpcRect &r : changes) {
        *tiles += r.w / 16 + (r.w % 16 != 0);
        *pixels += static_cast<long>(r.w) * r.h;
    }
}

void report(benchmark::State &state, long tiles, long pixels)
{
    const double n = static_cast<double>(state.iterations());
    state.counters["tiles"] = static_cast<double>(tiles) / n;
    state.counters["page%"] = 100.0 * static_cast<double>(pixels) / n / (640.0 * 480.0);
}

// The redraw of Ctrl-L and the faces keys: the board surface, labels, grid, every stone, the
// annotations and the server window.
void BM_RedrawBoardVGA(benchmark::State &state)
{
    setupgame(MOVES);
    long tiles = 0, pixels = 0;
    for (auto _ : state) {
        redrawboard(0);
        touched(&tiles, &pixels);
    }
    report(state, tiles, pixels);
}
BENCHMARK(BM_RedrawBoardVGA)->Unit(benchmark::kMicrosecond);

// The full redraw of a colour switch (F7): the stone images rebuilt, the page cleared, all of
// it drawn again.
void BM_FullRedrawVGA(benchmark::State &state)
{
    setupgame(MOVES);
    long tiles = 0, pixels = 0;
    for (auto _ : state) {
        full_redraw(1, 1);
        touched(&tiles, &pixels);
    }
    report(state, tiles, pixels);
}
BENCHMARK(BM_FullRedrawVGA)->Unit(benchmark::kMicrosecond);

// One move of an observed game as the server sends it: recorded, replayed from move 1, the
// points that changed drawn, the last move marked.
void BM_ObservedMoveVGA(benchmark::State &state)
{
    goref::Game g = setupgame(MOVES);
    std::vector<VpcRect> setup;
    vpc_graphics_changes(&setup);
    int k = MOVES;
    long tiles = 0, pixels = 0;
    for (auto _ : state) {
        if (k == LAST) {
            state.PauseTiming();
            g = setupgame(MOVES);
            k = MOVES;
            vpc_graphics_changes(&setup);   // the set-up's drawing is not the move's
            state.ResumeTiming();
        }
        const goref::Move &m = g.moves[k];
        k++;
        mesg->btime = mesg->wtime = 900 - k;   // the clocks the move's header brought
        makemove(m.x, m.y, k, m.color, mesg->btime, -1, mesg->wtime, -1);
        touched(&tiles, &pixels);
    }
    report(state, tiles, pixels);
}
BENCHMARK(BM_ObservedMoveVGA)->Unit(benchmark::kMicrosecond);

// What the window does with one observed move: the changed tiles through the colours into its
// picture (at scale 1 and 2).
void BM_WindowDrawsAMove(benchmark::State &state)
{
    const int k2 = static_cast<int>(state.range(0));
    goref::Game g = setupgame(MOVES);
    std::vector<uint32_t> canvas(static_cast<size_t>(640 * k2) * 480 * k2);
    RasterTarget t{canvas.data(), static_cast<size_t>(640 * k2), k2};
    uint32_t colours[16];
    raster_colours(colours, true, [](unsigned rgb, void *) { return static_cast<uint32_t>(rgb); },
                   nullptr);
    std::vector<VpcRect> changes;
    vpc_graphics_changes(&changes);
    int k = MOVES;
    for (auto _ : state) {
        state.PauseTiming();
        if (k == LAST) {
            g = setupgame(MOVES);
            vpc_graphics_changes(&changes);
            k = MOVES;
        }
        const goref::Move &m = g.moves[k];
        k++;
        mesg->btime = mesg->wtime = 900 - k;
        makemove(m.x, m.y, k, m.color, mesg->btime, -1, mesg->wtime, -1);
        state.ResumeTiming();
        vpc_graphics_changes(&changes);
        for (const VpcRect &r : changes)
            raster_page(t, r, colours);
        benchmark::DoNotOptimize(canvas.data());
    }
}
BENCHMARK(BM_WindowDrawsAMove)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
