// Lines as the server writes them: move headers, moves, games list lines, status blocks.
#include <cstdio>
#include "practice/server.h"

namespace {

// A clock as the header and the status block show it: seconds left, and the byo-yomi stones
// left or -1 before byo-yomi.
void clock_parts(const Clock &k, int *seconds, int *stones)
{
    *stones = k.stones;
    long long ms = k.stones < 0 ? k.main_ms : k.period_ms;
    *seconds = static_cast<int>(ms < 0 ? 0 : ms / 1000);
}

}  // namespace

// "Game 1 I: bob (0 600 -1) vs alice (0 600 -1)": white first, each with the stones it has
// captured, its seconds left and its byo-yomi stones.
std::string Server::header(const Game &g) const
{
    auto part = [&g](Stone c) {
        int seconds, stones;
        clock_parts(g.player(c).clock, &seconds, &stones);
        return g.player(c).name + " (" + std::to_string(g.board.captured(c)) + " " +
               std::to_string(seconds) + " " + std::to_string(stones) + ")";
    };
    return "Game " + std::to_string(g.number) + " I: " + part(WHITE) + " vs " + part(BLACK);
}

// "  0(B): D4", "  7(W): Pass", "  0(B): Handicap 2"
std::string Server::move_line(const Game &g, size_t index) const
{
    const Move &m = g.moves[index];
    std::string what = m.kind == MV_PASS       ? "Pass"
                       : m.kind == MV_HANDICAP ? "Handicap " + std::to_string(m.stones)
                                               : point_name(m.p, g.size);
    char buf[48];
    snprintf(buf, sizeof buf, "%3d(%c): %s", static_cast<int>(index), m.colour == BLACK ? 'B' : 'W',
             what.c_str());
    return buf;
}

std::string Server::rank_field(const std::string &rank) const
{
    char buf[16];
    snprintf(buf, sizeof buf, "%-4.4s", rank.c_str());
    return buf;
}

std::string Server::players(const Game &g) const { return g.white.name + " vs " + g.black.name; }

// "[ 1]         bob [2k* ] vs.       alice [3k* ] (  6   19  0  0.5  0  I) (  2)"
std::string Server::games_line(const Game &g) const
{
    char buf[160];
    snprintf(buf, sizeof buf, "[%2d] %11.11s [%s] vs. %11.11s [%s] (%3d %4d %2d %4.1f %2d %2s) (%3d)",
             g.number, g.white.name.c_str(), rank_field(g.white.rank).c_str(),
             g.black.name.c_str(), rank_field(g.black.rank).c_str(),
             static_cast<int>(g.moves.size()), g.size, g.handicap, static_cast<double>(g.komi),
             g.byo_min, "I", g.observed ? 1 : 0);
    return buf;
}

// White's line, black's line, then one line per column from A, each from the top row down:
// 0 black, 1 white, 2 empty, and at the end 3 dame, 4 white's and 5 black's territory.
void Server::status_block(const Game &g, const GoBoard &counted, bool final_cells)
{
    for (Stone c : {WHITE, BLACK}) {
        int seconds, stones;
        clock_parts(g.player(c).clock, &seconds, &stones);
        char buf[96];
        snprintf(buf, sizeof buf, "%s %s %2d %d %d T %.1f %d", g.player(c).name.c_str(),
                 g.player(c).rank.c_str(), counted.captured(c), seconds, stones,
                 static_cast<double>(g.komi), g.handicap);
        line(22, buf);
    }
    std::array<std::array<int, MAXSIZE>, MAXSIZE> cells{};
    int black, white;
    counted.territory(cells, &black, &white);
    for (int x = 0; x < g.size; x++) {
        char buf[32];
        int n = snprintf(buf, sizeof buf, "%2d: ", x);
        for (int y = 0; y < g.size && n < static_cast<int>(sizeof buf) - 1; y++) {
            int cell = cells[x][y];
            if (!final_cells && cell > CELL_EMPTY)
                cell = CELL_EMPTY;
            buf[n++] = static_cast<char>('0' + cell);
        }
        buf[n] = '\0';
        line(22, buf);
    }
}
