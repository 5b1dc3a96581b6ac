// Fuzz target for the SGF reader: the input is written to a file and loaded with localload on
// the character board. Whatever loads must stay inside the move list and the board; and the
// moves loaded, saved with localsave and loaded again, must come back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>
#include "board/board.h"
#include "control/zavik.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/stgmsort.h"
#include "parser/parse.h"
#include "platform/vpc.h"
#include "sgf/sgfinter.h"

namespace {

std::string dir;
std::string infile, outfile;

void cleanup()
{
    unlink(infile.c_str());
    unlink(outfile.c_str());
    rmdir(dir.c_str());
}

void start()
{
    vpc_reset();
    vpc_virtual_clock(true);
    mesg = new ServerMessage{};
    d_mode = 1;                // client mode with the character board
    board_disp_mode = 1;
    char tmpl[] = "/tmp/fuzz-sgf-XXXXXX";
    if (!mkdtemp(tmpl))
        abort();
    dir = tmpl;
    infile = dir + "/in.sgf";
    outfile = dir + "/out.sgf";
    atexit(cleanup);
}

[[noreturn]] void fault(const char *what)
{
    fprintf(stderr, "fuzz_sgfload: %s\n", what);
    abort();
}

// The stones and passes of records 1 to maxmove, in order.
std::vector<MoveRecord> playedmoves()
{
    std::vector<MoveRecord> out;
    for (int i = 1; i <= maxmove; i++) {
        const MoveRecord &m = moves[i];
        if ((m.color == 1 || m.color == 2) && m.x <= HANDICAPMOVE)
            out.push_back(m);
    }
    return out;
}

void checkbounds()
{
    if (maxmove < 0 || maxmove > LASTMOVE)
        fault("maxmove outside the move list");
    if (cursize < 1 || cursize > MAXBOARD)
        fault("board size outside the board");
    for (const MoveRecord &m : playedmoves())
        if (m.x != PASSMOVE && (m.x < 0 || m.x >= cursize || m.y < 0 || m.y >= cursize))
            fault("a move off the board was stored");
}

bool same(const std::vector<MoveRecord> &a, const std::vector<MoveRecord> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].color != b[i].color)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = false;
    if (!started) {
        start();
        started = true;
    }
    // A fresh game each time, shown on a 19 x 19 board.
    curgame = GameRecord{};
    initboard(19);
    FILE *f = fopen(infile.c_str(), "wb");
    if (!f)
        abort();
    fwrite(data, 1, size, f);
    fclose(f);

    maxmove = 0;
    localload(infile.c_str());
    if (maxmove == 0)
        return 0;
    checkbounds();
    const std::vector<MoveRecord> first = playedmoves();
    unlink(outfile.c_str());
    localsave(outfile.c_str());
    localload(outfile.c_str());
    checkbounds();
    if (!same(first, playedmoves()))
        fault("the moves loaded, saved and loaded again differ");
    return 0;
}
