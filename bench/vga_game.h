// The game both graphics benchmarks draw: an observed 19x19 game of `shown` moves on the VGA
// board in client mode, the colours as start-up sets them, on a board opened anew each time.
#ifndef ZAVIK_BENCH_VGA_GAME_H
#define ZAVIK_BENCH_VGA_GAME_H

#include "board/board.h"
#include "control/zavik.h"
#include "display/graph.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/stgmsort.h"
#include "parser/parse.h"
#include "platform/vpc.h"
#include "tests/goref.h"

// The moves of the game made; `shown` of them are played onto the board. The page's changes are
// watched from here on (vpc_pixel_monitor).
inline goref::Game vga_game(int shown, int last)
{
    static ServerMessage record;
    if (asciiinit)
        clear_board_state();   // the board of the last run down, so that this one opens anew
    vpc_reset();
    vpc_pixel_monitor(true);
    mesg = &record;
    mesg->btime = mesg->wtime = 300;
    mesg->bbyo = mesg->wbyo = -1;
    init_stat();
    color_set(0);
    tog_brd_col(1);
    tog_gry_back(1);
    d_mode = 1;
    set_vga_mode();
    initboard(19);
    boardtitle("Kaori (4d*)", "Ruy (5d*)");
    showkomi(6.5);
    displaygamenumber(12);
    boardon = 1;
    goref::Game g = goref::makegame(19, last, 42);
    for (int k = 1; k <= shown; k++) {
        const goref::Move &m = g.moves[k - 1];
        makemove(m.x, m.y, k, m.color, 300, -1, 300, -1);
    }
    return g;
}

#endif
