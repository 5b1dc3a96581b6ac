// The practice server's board: moves, captures, ko and counting.
#include "practice/goboard.h"
#include <cctype>
#include <cstdlib>

namespace {

constexpr const char *COLUMNS = "ABCDEFGHJKLMNOPQRST";
constexpr Point NEIGHBOURS[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

bool on_board(int x, int y, int size) { return x >= 0 && y >= 0 && x < size && y < size; }

}  // namespace

// ============================================================================================
// Point names
// ============================================================================================

std::string point_name(Point p, int size)
{
    return std::string(1, COLUMNS[p.x]) + std::to_string(size - p.y);
}

Point parse_point(const std::string &text, int size)
{
    if (text.size() < 2 || text.size() > 3)
        return Point{};
    char letter = static_cast<char>(toupper(static_cast<unsigned char>(text[0])));
    int x = -1;
    for (int i = 0; COLUMNS[i]; i++)
        if (COLUMNS[i] == letter)
            x = i;
    for (size_t i = 1; i < text.size(); i++)
        if (!isdigit(static_cast<unsigned char>(text[i])))
            return Point{};
    int number = atoi(text.c_str() + 1);
    if (x < 0 || x >= size || number < 1 || number > size)
        return Point{};
    return Point{x, size - number};
}

// ============================================================================================
// Handicap
// ============================================================================================

namespace {

// The handicap points of the sizes that have them, on the low, middle and high lines, in the
// order the stones are placed; the client places them the same way.
struct HandicapLines {
    int size, low, mid, high;
};
constexpr HandicapLines HANDICAP_LINES[] = {{9, 2, 4, 6}, {13, 3, 6, 9}, {19, 3, 9, 15}};

}  // namespace

std::vector<Point> handicap_points(int size, int n)
{
    std::vector<Point> pts;
    for (const HandicapLines &h : HANDICAP_LINES) {
        if (h.size != size)
            continue;
        const int L = h.low, M = h.mid, H = h.high;
        pts = {{H, L}, {L, H}};
        if (n >= 3)
            pts.push_back({L, L});
        if (n >= 4)
            pts.push_back({H, H});
        if (n >= 6) {
            pts.push_back({H, M});
            pts.push_back({L, M});
        }
        if (n >= 8) {
            pts.push_back({M, L});
            pts.push_back({M, H});
        }
        if (n % 2 == 1 && n >= 5)
            pts.push_back({M, M});
    }
    return pts;
}


// ============================================================================================
// Setup
// ============================================================================================

void GoBoard::clear(int size)
{
    size_ = size < 1 ? 1 : size > MAXSIZE ? MAXSIZE : size;
    for (auto &column : cells_)
        for (Stone &s : column)
            s = EMPTY;
    ko_ = Point{};
    bcap_ = wcap_ = 0;
}

// ============================================================================================
// Groups and captures
// ============================================================================================

// The stones of the group at p into stones (a board holds at most MAXSIZE^2, so the array is
// enough); free says whether it has a liberty. The number of stones.
int GoBoard::group(Point p, std::array<Point, MAXSIZE * MAXSIZE> &stones, bool *free) const
{
    bool seen[MAXSIZE][MAXSIZE] = {};
    Stone c = at(p);
    int n = 0;
    stones[n++] = p;
    seen[p.x][p.y] = true;
    *free = false;
    for (int i = 0; i < n; i++) {
        for (Point d : NEIGHBOURS) {
            int x = stones[i].x + d.x, y = stones[i].y + d.y;
            if (!on_board(x, y, size_) || seen[x][y])
                continue;
            if (cells_[x][y] == EMPTY)
                *free = true;
            else if (cells_[x][y] == c) {
                seen[x][y] = true;
                stones[n++] = Point{x, y};
            }
        }
    }
    return n;
}

int GoBoard::remove_group(Point p)
{
    if (at(p) == EMPTY)
        return 0;
    std::array<Point, MAXSIZE * MAXSIZE> stones;
    bool free;
    int n = group(p, stones, &free);
    for (int i = 0; i < n; i++)
        set(stones[i], EMPTY);
    return n;
}

bool GoBoard::play(Stone c, Point p)
{
    // 1. The point must be on the board, empty and not the ko point.
    if (!p.valid() || p.x >= size_ || p.y >= size_ || at(p) != EMPTY)
        return false;
    if (ko_.valid() && ko_.x == p.x && ko_.y == p.y)
        return false;
    // 2. The stone goes down; neighbouring groups of the other colour without a liberty are
    //    taken off.
    set(p, c);
    int taken = 0;
    Point last_taken{};
    std::array<Point, MAXSIZE * MAXSIZE> stones;
    for (Point d : NEIGHBOURS) {
        Point q{p.x + d.x, p.y + d.y};
        if (!on_board(q.x, q.y, size_) || at(q) != other(c))
            continue;
        bool free;
        int n = group(q, stones, &free);
        if (free)
            continue;
        for (int i = 0; i < n; i++)
            set(stones[i], EMPTY);
        taken += n;
        last_taken = q;
    }
    // 3. A stone whose own group then has no liberty is suicide: nothing changes.
    bool free;
    int own = group(p, stones, &free);
    if (!free) {
        set(p, EMPTY);
        return false;
    }
    // 4. One stone taken by a single stone in atari makes a ko for the next move.
    ko_ = Point{};
    if (taken == 1 && own == 1) {
        int liberties = 0;
        for (Point d : NEIGHBOURS) {
            int x = p.x + d.x, y = p.y + d.y;
            if (on_board(x, y, size_) && cells_[x][y] == EMPTY)
                liberties++;
        }
        if (liberties == 1)
            ko_ = last_taken;
    }
    add_captured(c, taken);
    return true;
}

// ============================================================================================
// Counting
// ============================================================================================

void GoBoard::territory(std::array<std::array<int, MAXSIZE>, MAXSIZE> &cells, int *black,
                        int *white) const
{
    *black = *white = 0;
    bool seen[MAXSIZE][MAXSIZE] = {};
    for (int x = 0; x < size_; x++)
        for (int y = 0; y < size_; y++)
            cells[x][y] = cells_[x][y] == BLACK ? CELL_BLACK
                          : cells_[x][y] == WHITE ? CELL_WHITE : CELL_EMPTY;
    std::array<Point, MAXSIZE * MAXSIZE> region;
    for (int x = 0; x < size_; x++)
        for (int y = 0; y < size_; y++) {
            if (cells_[x][y] != EMPTY || seen[x][y])
                continue;
            // One empty region and the colours around it.
            int n = 0;
            bool by_black = false, by_white = false;
            region[n++] = Point{x, y};
            seen[x][y] = true;
            for (int i = 0; i < n; i++)
                for (Point d : NEIGHBOURS) {
                    int nx = region[i].x + d.x, ny = region[i].y + d.y;
                    if (!on_board(nx, ny, size_))
                        continue;
                    Stone s = cells_[nx][ny];
                    if (s == BLACK)
                        by_black = true;
                    else if (s == WHITE)
                        by_white = true;
                    else if (!seen[nx][ny]) {
                        seen[nx][ny] = true;
                        region[n++] = Point{nx, ny};
                    }
                }
            int cell = by_black == by_white ? CELL_DAME
                       : by_black ? CELL_BLACK_AREA : CELL_WHITE_AREA;
            for (int i = 0; i < n; i++)
                cells[region[i].x][region[i].y] = cell;
            if (cell == CELL_BLACK_AREA)
                *black += n;
            else if (cell == CELL_WHITE_AREA)
                *white += n;
        }
}
