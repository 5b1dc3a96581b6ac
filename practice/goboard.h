// The practice server's own board: the rules it checks every move against, whoever plays it,
// and the counting at the end. GNU Go keeps a board of its own; this one decides.
#pragma once
#include <array>
#include <string>
#include <vector>

constexpr int MAXSIZE = 19;
constexpr int MINSIZE = 5;

enum Stone : unsigned char { EMPTY = 0, BLACK = 1, WHITE = 2 };

inline Stone other(Stone c) { return c == BLACK ? WHITE : BLACK; }

struct Point {
    int x = -1, y = -1;   // x the column from the left, y the row from the top
    bool valid() const { return x >= 0; }
};

// Points as the server names them: a column letter without I, the row counted from the bottom.
std::string point_name(Point p, int size);
// "E5", "e5": the point; invalid for anything else or a point off the board.
Point parse_point(const std::string &text, int size);

// The handicap stones of n on a board of 9, 13 or 19 lines, where the client puts them too;
// empty for other sizes.
std::vector<Point> handicap_points(int size, int n);

// Territory as the status block writes it.
enum Cell { CELL_BLACK = 0, CELL_WHITE = 1, CELL_EMPTY = 2, CELL_DAME = 3,
            CELL_WHITE_AREA = 4, CELL_BLACK_AREA = 5 };

class GoBoard {
public:
    explicit GoBoard(int size = 9) { clear(size); }
    void clear(int size);
    int size() const { return size_; }
    Stone at(Point p) const { return cells_[p.x][p.y]; }
    void set(Point p, Stone c) { cells_[p.x][p.y] = c; }

    // The capture rule: the stone goes down, opposing groups without liberties are removed
    // and counted; a move that leaves its own group without liberties (suicide) or retakes a
    // single stone at once (ko) is illegal and changes nothing. false when illegal.
    bool play(Stone c, Point p);
    void pass() { ko_ = Point{}; }
    // Removes the group at p (a dead group at the end); the number of stones.
    int remove_group(Point p);
    int captured(Stone by) const { return by == BLACK ? bcap_ : wcap_; }
    void add_captured(Stone by, int n) { (by == BLACK ? bcap_ : wcap_) += n; }

    // Each empty region bordered only by one colour is that colour's territory, any other
    // is dame. Fills cells (indexed [x][y]) and counts the territories.
    void territory(std::array<std::array<int, MAXSIZE>, MAXSIZE> &cells, int *black,
                   int *white) const;

private:
    int group(Point p, std::array<Point, MAXSIZE * MAXSIZE> &stones, bool *free) const;

    int size_ = 9;
    Stone cells_[MAXSIZE][MAXSIZE] = {};
    Point ko_;   // the point a single capture may not be retaken at, for one move
    int bcap_ = 0, wcap_ = 0;
};
