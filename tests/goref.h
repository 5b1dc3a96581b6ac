// Test support for the board: a plain replay of a game written independently of the program's
// capture code (breadth-first over an explicit queue), a generator of legal games, and text
// diagrams of positions. Shared by the board tests and the board benchmark.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace goref {

constexpr int N = 19;
typedef std::array<std::array<uint8_t, N>, N> Pos;   // [x][y] as the program's board

struct Move {
    int x, y;       // 99 pass; 100 + n a handicap of n stones
    uint8_t color;  // 1 black, 2 white
};

// The stones of the group at (x, y) and whether it has a liberty.
inline bool grouphaslib(const Pos &p, int size, int x, int y, std::vector<int> *stones)
{
    const uint8_t c = p[x][y];
    std::vector<int> queue{x * N + y};
    std::vector<bool> seen(N * N);
    seen[x * N + y] = true;
    bool lib = false;
    for (size_t i = 0; i < queue.size(); i++) {
        const int px = queue[i] / N, py = queue[i] % N;
        const int nb[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
        for (const auto &q : nb) {
            if (q[0] < 0 || q[0] >= size || q[1] < 0 || q[1] >= size)
                continue;
            const uint8_t v = p[q[0]][q[1]];
            if (v == 0)
                lib = true;
            else if (v == c && !seen[q[0] * N + q[1]]) {
                seen[q[0] * N + q[1]] = true;
                queue.push_back(q[0] * N + q[1]);
            }
        }
    }
    if (stones)
        *stones = queue;
    return lib;
}

// Plays a stone: opponent groups left without liberties go; the stone itself always stays.
// Returns the number of stones captured.
inline int play(Pos &p, int16_t pris[2], int size, int x, int y, uint8_t color)
{
    p[x][y] = color;
    int taken = 0;
    const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto &q : nb) {
        if (q[0] < 0 || q[0] >= size || q[1] < 0 || q[1] >= size)
            continue;
        const uint8_t v = p[q[0]][q[1]];
        if (v == 0 || v == color)
            continue;
        std::vector<int> stones;
        if (grouphaslib(p, size, q[0], q[1], &stones))
            continue;
        for (int s : stones)
            p[s / N][s % N] = 0;
        pris[v - 1] += (int16_t)stones.size();
        taken += (int)stones.size();
    }
    return taken;
}

// A game of `count` moves, black first, each a point where the stone keeps a liberty after its
// captures and that does not retake a single-stone ko at once; a pass now and then, and when
// no such point is left. positions[k] (and pris[k]) is the position after move k.
struct Game {
    int size;
    std::vector<Move> moves;        // moves[k - 1] is move k
    std::vector<Pos> positions;     // positions[0] is the empty board
    std::vector<std::array<int16_t, 2>> pris;
    int captures = 0;               // moves that captured something
};

inline Game makegame(int size, int count, unsigned seed)
{
    Game g;
    g.size = size;
    Pos p{};
    std::array<int16_t, 2> pr{0, 0};
    g.positions.push_back(p);
    g.pris.push_back(pr);
    std::mt19937 rng(seed);
    int kox = -1, koy = -1;
    for (int k = 1; k <= count; k++) {
        const uint8_t color = k % 2 ? 1 : 2;
        Move m{99, 99, color};
        if (rng() % 50 != 0) {
            std::vector<int> empty;
            for (int x = 0; x < size; x++)
                for (int y = 0; y < size; y++)
                    if (p[x][y] == 0 && !(x == kox && y == koy))
                        empty.push_back(x * N + y);
            std::shuffle(empty.begin(), empty.end(), rng);
            for (int e : empty) {
                Pos t = p;
                int16_t tp[2] = {pr[0], pr[1]};
                const int taken = play(t, tp, size, e / N, e % N, color);
                if (!grouphaslib(t, size, e / N, e % N, nullptr))
                    continue;   // suicide: not a legal move
                m = Move{e / N, e % N, color};
                kox = koy = -1;
                if (taken == 1) {   // the captured point may not be retaken at once
                    for (int x = 0; x < size; x++)
                        for (int y = 0; y < size; y++)
                            if (p[x][y] != 0 && t[x][y] == 0)
                                kox = x, koy = y;
                }
                if (taken)
                    g.captures++;
                p = t;
                pr = {tp[0], tp[1]};
                break;
            }
        }
        if (m.x == 99)
            kox = koy = -1;
        g.moves.push_back(m);
        g.positions.push_back(p);
        g.pris.push_back(pr);
    }
    return g;
}

// The position after a list of moves (points and passes) from the empty board.
inline Pos replay(int size, const std::vector<Move> &list)
{
    Pos p{};
    int16_t pris[2] = {0, 0};
    for (const Move &m : list)
        if (m.x >= 0 && m.x < size && m.y >= 0 && m.y < size)
            play(p, pris, size, m.x, m.y, m.color);
    return p;
}

// A position as text, one string per row from the top: '.' empty, 'X' black, 'O' white, and
// the digits 3 to 5 for status marks.
inline std::vector<std::string> diagram(const uint8_t (*b)[N], int size)
{
    std::vector<std::string> rows;
    for (int y = 0; y < size; y++) {
        std::string r;
        for (int x = 0; x < size; x++)
            r += b[x][y] == 0 ? '.' : b[x][y] == 1 ? 'X' : b[x][y] == 2 ? 'O' : char('0' + b[x][y]);
        rows.push_back(r);
    }
    return rows;
}

inline std::vector<std::string> diagram(const Pos &p, int size)
{
    uint8_t b[N][N];
    for (int x = 0; x < N; x++)
        for (int y = 0; y < N; y++)
            b[x][y] = p[x][y];
    return diagram(b, size);
}

// Sets b from rows of text as diagram writes them; points outside the rows become empty.
inline void setdiagram(uint8_t (*b)[N], const std::vector<std::string> &rows)
{
    for (int x = 0; x < N; x++)
        for (int y = 0; y < N; y++)
            b[x][y] = 0;
    for (size_t y = 0; y < rows.size(); y++)
        for (size_t x = 0; x < rows[y].size(); x++) {
            const char c = rows[y][x];
            b[x][y] = c == 'X' ? 1 : c == 'O' ? 2 : c >= '3' && c <= '5' ? uint8_t(c - '0') : 0;
        }
}

}  // namespace goref
