// Loading a saved game of 499 moves and showing its first move: the file read, the move list
// filled, the board set up and drawn on the text screen with its titles, komi and status line.
// And saving the same game.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include "board/board.h"
#include "control/zavik.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/stgmsort.h"
#include "parser/parse.h"
#include "platform/vpc.h"
#include "sgf/sgfinter.h"
#include "tests/goref.h"

namespace {

std::string dir;

// The files and their directory go when the benchmarks end.
struct RemoveDir {
    ~RemoveDir()
    {
        if (dir.empty() || dir == "/tmp")
            return;
        for (const char *f : {"/game19.sgf", "/game9.sgf"})
            unlink((dir + f).c_str());
        rmdir(dir.c_str());
    }
} removedir;

// A 499-move game on the text board in client mode, saved to a file; its name.
std::string savedgame(int size)
{
    static ServerMessage record;
    vpc_reset();
    mesg = &record;
    d_mode = 1;
    board_disp_mode = 1;
    if (dir.empty()) {
        char tmpl[] = "/tmp/zavik-bench-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    }
    curgame = GameRecord{"alice", "3d", "bob", "2k", 0, 6.5f, (int16_t)size};
    initboard(size);
    const goref::Game g = goref::makegame(size, LASTMOVE, 42);
    for (int k = 1; k <= LASTMOVE; k++) {
        const goref::Move &m = g.moves[k - 1];
        makemove(m.x, m.y, k, m.color, -1, -1, -1, -1);
    }
    const std::string name = dir + "/game" + std::to_string(size) + ".sgf";
    unlink(name.c_str());
    localsave(name.c_str());
    return name;
}

void BM_LoadAndShowMoveOne(benchmark::State &state)
{
    const std::string name = savedgame((int)state.range(0));
    for (auto _ : state) {
        localload(name.c_str());
        vpc_service();                 // the monitor takes the screen
        benchmark::DoNotOptimize(board[0][0]);
    }
    if (maxmove != LASTMOVE || movenum != 1)
        state.SkipWithError("the game did not load");
    state.SetLabel("499 moves");
}
BENCHMARK(BM_LoadAndShowMoveOne)->Arg(19)->Arg(9)->Unit(benchmark::kMicrosecond);

void BM_Save(benchmark::State &state)
{
    const std::string name = savedgame(19);
    for (auto _ : state) {
        unlink(name.c_str());
        localsave(name.c_str());
    }
    state.SetLabel("499 moves");
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

}  // namespace
