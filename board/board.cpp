// Board, move list and capture rules.
//
// The position on the screen is never changed stone by stone from outside: every change of the
// displayed move goes through construct, which replays the move list from move 1 on a scratch
// board and then redraws only the points that differ from the screen.
#include "board/board.h"
#include <cstring>
#include "display/video.h"
#include "parser/parse.h"

Board board;
Board startpos;
int16_t prisoners[2];
MoveRecord moves[MAXMOVES];
int movenum = 0;
int maxmove = 0;
int cursize = -1;
int lasti = -1, lastj = -1;

// Handicap lines (low, middle, high) by board size. Only 9, 13, 19, 21 and 25 have entries; the
// SGF writer lists its handicap points from the same table.
const int16_t verts[3][26] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 3, 0, 0, 0, 4},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 6, 0, 0, 0, 0, 0, 9, 0, 10, 0, 0, 0, 12},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 9, 0, 0, 0, 0, 0, 15, 0, 17, 0, 0, 0, 20},
};

static Board scratch;          // construct's replay board
static int16_t scratchpris[2];

// ============================================================================================
// Setup
// ============================================================================================

void clearboard(Board b, int16_t counts[2])
{
    counts[0] = counts[1] = 0;
    for (int x = 0; x < cursize; x++)
        for (int y = 0; y < cursize; y++)
            b[x][y] = 0;
}

// Sizes 1 to 19 reach the board; anything else is refused before a single point changes, so a
// hostile games list or file cannot make the model index past its 19 x 19 arrays.
static int sizeok(int size)
{
    if (size < 0)
        size = -size;
    if (size > MAXBOARD) {
        putstr("%Boardsize too big.\n", txt_cols[1]);
        return 0;
    }
    if (size < 1) {
        putstr("%Boardsize too small.\n", txt_cols[1]);
        return 0;
    }
    return 1;
}

int initboard(int size)
{
    if (!sizeok(size))
        return 0;
    int newsize = size < 0 ? -size : size;
    initAscii(0);
    clearboard(board, prisoners);        // with the size in use before the call
    unhighlight(lasti, lastj);
    lasti = lastj = -1;
    showhcap(0);
    initBoardAscii(newsize);
    cursize = newsize;
    if (size > 0) {                      // a negative size keeps the records just loaded
        movenum = 0;
        maxmove = 0;
        clear_moves();
        memset(startpos, 0, sizeof startpos);
    }
    return 1;
}

int reinitboard(int size)
{
    if (!sizeok(size))
        return 0;
    initAscii(0);
    unhighlight(lasti, lastj);
    lasti = lastj = -1;
    showhcap(0);
    clearboard(board, prisoners);
    reinitboardascii();
    cursize = size < 0 ? -size : size;
    return 1;
}

int inRange(int x, int y)
{
    return x >= 0 && x < cursize && y >= 0 && y < cursize;
}

void clear_moves(void)
{
    for (MoveRecord &m : moves)
        m.color = NOMOVE;
}

// ============================================================================================
// Captures
//
// alive and removeStones are depth-first recursions, one frame per point they enter. A point
// is marked (visited, or emptied) before the recursion goes on from it, so no point is entered
// twice and the depth is at most the 361 points of a 19 x 19 board plus one frame for a
// neighbour that fails at once: a few tens of kilobytes of stack at most.
// ============================================================================================

typedef uint8_t Seen[MAXBOARD][MAXBOARD];

static int searchlib(Board b, Seen seen, int x, int y, uint8_t c)
{
    if (b[x][y] != 0 && b[x][y] != c)    // a stone of another value: this branch fails
        return 0;
    if (seen[x][y])
        return 0;
    seen[x][y] = 1;
    if (b[x][y] == 0)                    // a liberty
        return 1;
    return (inRange(x, y + 1) && searchlib(b, seen, x, y + 1, c)) ||
           (inRange(x + 1, y) && searchlib(b, seen, x + 1, y, c)) ||
           (inRange(x - 1, y) && searchlib(b, seen, x - 1, y, c)) ||
           (inRange(x, y - 1) && searchlib(b, seen, x, y - 1, c));
}

int alive(Board b, int x, int y)
{
    if (!inRange(x, y))
        return 0;
    Seen seen = {};
    return searchlib(b, seen, x, y, b[x][y]);
}

static void fill(Board b, int16_t counts[2], int x, int y, uint8_t c)
{
    if (b[x][y] != c)
        return;
    b[x][y] = 0;
    if (b == board)   // the position on the screen: the point is drawn empty with it
        drawStone(x, y, 0);
    if (c == 1 || c == 2)                // status marks are cleared without counting
        counts[c - 1]++;
    if (inRange(x, y + 1))
        fill(b, counts, x, y + 1, c);
    if (inRange(x + 1, y))
        fill(b, counts, x + 1, y, c);
    if (inRange(x - 1, y))
        fill(b, counts, x - 1, y, c);
    if (inRange(x, y - 1))
        fill(b, counts, x, y - 1, c);
}

void removeStones(Board b, int16_t counts[2], int x, int y)
{
    if (!inRange(x, y) || b[x][y] == 0)  // a fill from an empty point does nothing
        return;
    fill(b, counts, x, y, b[x][y]);
}

void removeGroup(int x, int y)
{
    removeStones(board, prisoners, x, y);
}

int tryKill(Board b, int16_t counts[2], int x, int y, uint8_t color)
{
    if (!inRange(x, y) || b[x][y] == 0 || b[x][y] == color)
        return 0;
    if (alive(b, x, y))
        return 0;
    removeStones(b, counts, x, y);
    return 1;
}

// The capture rule. The stone's own group is never examined: a move that leaves it without
// liberties stays on the board (judging legality is the server's business).
void placeStone(Board b, int16_t counts[2], int x, int y, uint8_t color)
{
    if (!inRange(x, y))
        return;
    b[x][y] = color;
    tryKill(b, counts, x, y - 1, color);
    tryKill(b, counts, x, y + 1, color);
    tryKill(b, counts, x - 1, y, color);
    tryKill(b, counts, x + 1, y, color);
}

// ============================================================================================
// Handicap
// ============================================================================================

// n black stones on the handicap lines of the size in use. Sizes without entries in verts
// (all but 9, 13 and 19 among the sizes the board holds) get no stones: the table would put
// them all on the corner point, which no server means.
void sethandicap(Board b, int n)
{
    if (n < 2 || n > 9 || cursize < 1 || cursize > MAXBOARD)
        return;
    const int L = verts[0][cursize], M = verts[1][cursize], H = verts[2][cursize];
    if (L == 0 && M == 0 && H == 0)
        return;
    b[H][L] = 1;                         // 2 and up: two opposite corners
    b[L][H] = 1;
    if (n >= 3)
        b[L][L] = 1;
    if (n >= 4)
        b[H][H] = 1;
    if (n >= 6) {                        // the two side points of the middle row
        b[H][M] = 1;
        b[L][M] = 1;
    }
    if (n >= 8) {                        // the two side points of the middle column
        b[M][L] = 1;
        b[M][H] = 1;
    }
    if (n % 2 == 1 && n >= 5)            // 5, 7 and 9 add the centre
        b[M][M] = 1;
}

// ============================================================================================
// Replay and redraw
// ============================================================================================

static int ismove(const MoveRecord &m)
{
    return m.color == 1 || m.color == 2;
}

// Shows the position after move n, its move marked with the clocks c, and returns the move
// shown. An empty list shows the empty board as move 0: the records above maxmove are undone
// or stale and are never replayed.
int construct(int n, const Clocks &c, bool marks)
{
    // 1. Clamp to the recorded moves.
    if (n > maxmove)
        n = maxmove;
    if (n < 1)
        n = maxmove > 0 ? 1 : 0;
    // 2. A scratch board with the position before move 1.
    clearboard(scratch, scratchpris);
    for (int x = 0; x < cursize; x++)
        for (int y = 0; y < cursize; y++)
            scratch[x][y] = startpos[x][y];
    // 3. Take the last-move marks off.
    if (marks) {
        unhighlight(lasti, lastj);
        lasti = lastj = -1;
    }
    // 4. Replay moves 1 to n with the capture rule, drawing nothing: the scratch board is
    // not the one on the screen.
    for (int i = 1; i <= n; i++) {
        const MoveRecord &m = moves[i];
        if (!ismove(m))
            continue;
        if (m.x > HANDICAPMOVE) {
            sethandicap(scratch, m.x - HANDICAPMOVE);
        } else if (m.x == PASSMOVE) {
            // a pass changes nothing
        } else if (inRange(m.x, m.y)) {  // points outside the board are skipped
            placeStone(scratch, scratchpris, m.x, m.y, m.color);
            scratch[m.x][m.y] = m.color;
        }
    }
    // 5. Redraw only the points that changed.
    for (int x = 0; x < cursize; x++)
        for (int y = 0; y < cursize; y++)
            if (board[x][y] != scratch[x][y]) {
                drawStone(x, y, scratch[x][y]);
                board[x][y] = scratch[x][y];
            }
    // 6. The capture counts of the position.
    prisoners[0] = scratchpris[0];
    prisoners[1] = scratchpris[1];
    // 7. Mark the move shown, with the clocks handed in.
    if (marks && n > 0 && ismove(moves[n])) {
        const MoveRecord &m = moves[n];
        highlight(m.x, m.y, n, m.color, c.btime, c.bbyo, c.wtime, c.wbyo);
        lasti = m.x;
        lastj = m.y;
        drawpris(prisoners);
    }
    // 8. The move shown is the move on display.
    movenum = n;
    return n;
}

// A status board: the server's marks of dame and territory drawn over the game, point by point
// where they differ. The move list, movenum and prisoners stay for the game to come back.
void showboard(const uint8_t st[19][19])
{
    for (int x = 0; x < cursize; x++)
        for (int y = 0; y < cursize; y++)
            if (board[x][y] != st[x][y]) {
                drawStone(x, y, st[x][y]);
                board[x][y] = st[x][y];
            }
}

void unmark(void)
{
    unhighlight(lasti, lastj);
    lasti = lastj = -1;
}

void unpiecemark(void)
{
    unmarkascii(lasti, lastj);
}
