// Client mode as the user feels it, with a 19x19 board of an observed game on the text screen.
//   MoveLineToStone: a move line of the observed game fed to the line until its stone is on
//                    the virtual screen, through the UART, the line reader, the parser, the
//                    dispatch and the board.
// What client mode costs while nothing happens is measured on the real binary (idle.sh: its
// ticks and wake-ups): in here, the hook that drives the program would make the idle wait
// look every few milliseconds, which the program's own wait does not.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "board/board.h"
#include "control/zavik.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/list.h"
#include "games/stgmsort.h"
#include "parser/parse.h"
#include "platform/vpc.h"
#include "serial/serial.h"
#include "tests/goref.h"

namespace {

constexpr int PORT = 2;
constexpr int GAME = 12;

// The program's defaults in a scratch directory, the port open on the test line, and game 12
// observed on a 19x19 text board.
bool setup(benchmark::State &state, bool virtualclock, std::string *home)
{
    vpc_reset();
    vpc_virtual_clock(virtualclock);
    char err[200] = "";
    if (vpc_plug(PORT, "test", err, sizeof err) != 0) {
        state.SkipWithError(err);
        return false;
    }
    char dir[] = "/tmp/zavik-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no scratch directory");
        return false;
    }
    *home = dir;
    setenv("ZAVIK_HOME", dir, 1);
    initialize();
    init_com();
    d_mode = 1;
    board_disp_mode = 1;
    curgame.size = 19;
    initboard(19);
    boardon = 1;
    ingame = GAME;
    observing = 1;
    return true;
}

void teardown(const std::string &home)
{
    vpc_set_idle_hook(nullptr, nullptr);
    closelistfile();
    close_com(1);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    unsetenv("ZAVIK_HOME");
}

// --- A move line to the stone on the screen ------------------------------------------------------

struct Moves {
    benchmark::State *state;
    goref::Game game;
    int next = 1;          // the move fed next
    int waiting = 0;       // the move fed last, until its stone is drawn
    bool stop = false;
};

// The cell of point (x, y) on the 19x19 text board.
VpcCell point(int x, int y) { return vpc_cell(2 * x + 5, y + 5); }

void feed_move(Moves *m)
{
    if (m->next > (int)m->game.moves.size()) {
        // The game is over: a new one on an empty board, outside the timing.
        m->state->PauseTiming();
        initboard(19);
        m->next = 1;
        m->state->ResumeTiming();
    }
    const goref::Move &mv = m->game.moves[m->next - 1];
    char line[80];
    if (mv.x == PASSMOVE)
        snprintf(line, sizeof line, "15 %3d(%c): Pass\r\n", m->next - 1, mv.color == 1 ? 'B' : 'W');
    else
        snprintf(line, sizeof line, "15 %3d(%c): %c%d\r\n", m->next - 1, mv.color == 1 ? 'B' : 'W',
                 xAxisChars[mv.x], 19 - mv.y);
    m->waiting = m->next++;
    vpc_line_feed(PORT, line);
}

bool drawn(const Moves *m)
{
    if (maxmove < m->waiting)
        return false;
    const goref::Move &mv = m->game.moves[m->waiting - 1];
    return mv.x == PASSMOVE || point(mv.x, mv.y).ch == chars[mv.color];
}

void move_hook(void *ctx)
{
    Moves *m = static_cast<Moves *>(ctx);
    if (m->stop || (m->waiting && !drawn(m)))
        return;
    if (!m->state->KeepRunning()) {
        m->stop = true;
        d_mode = 0;
        return;
    }
    feed_move(m);
}

void BM_MoveLineToStone(benchmark::State &state)
{
    std::string home;
    if (!setup(state, true, &home))
        return;
    Moves m{&state, goref::makegame(19, 300, 7)};
    // The header line names the game; every move line after it belongs to game 12.
    vpc_line_feed(PORT, "15 Game 12 I: Ruy (0 600 -1) vs Kaori (0 600 -1)\r\n");
    vpc_set_idle_hook(move_hook, &m);
    client_mode();
    state.SetLabel("per move");
    teardown(home);
}
BENCHMARK(BM_MoveLineToStone)->Unit(benchmark::kMicrosecond);

}  // namespace
