// The board model: the capture rule, deep groups, handicap placement, the replay of the move
// list to a move, board set-up and status boards.
#include <cstring>
#include <string>
#include <vector>
#include "tests/boardfixture.h"

using Rows = std::vector<std::string>;

// --- Capture rule ---------------------------------------------------------------------------

struct CaptureCase {
    const char *name;
    // Rows run down the board and columns across, so a stone at x, y is character x of row y. 'X'
    // is black (1) and 'O' is white (2).
    Rows before;
    int x, y;
    uint8_t color;
    Rows after;
    // Stones each colour loses through this one move. The test adds them to the counts it starts
    // from, so they are differences and not totals.
    int16_t blacktaken, whitetaken;
};

// In "two groups at once", black at (3, 1) fills the last liberty shared by the white pairs on
// either side, so four stones go. Two cases fix the order of the rule: a move at (2, 0) with no
// liberty of its own still takes the white stone at (1, 0), while a black group that fills itself
// and captures nothing is left standing.
const CaptureCase capturecases[] = {
    {"corner stone",
     {"OX.......", "........."}, 0, 1, 1,
     {".X.......", "X........"}, 0, 1},
    {"stone in the middle, by white",
     {".........", "....O....", "...OX....", "....O...."}, 5, 2, 2,
     {".........", "....O....", "...O.O...", "....O...."}, 1, 0},
    {"two groups at once",
     {".XX.XX...", "XOO.OOX..", ".XX.XX..."}, 3, 1, 1,
     {".XX.XX...", "X..X..X..", ".XX.XX..."}, 0, 4},
    {"suicide-looking move stays",
     {".O.......", "O........"}, 0, 0, 1,
     {"XO.......", "O........"}, 0, 0},
    {"a move without liberties that captures keeps the capture",
     {"XO.O.....", "XXOO.....", "........."}, 2, 0, 1,
     {"X.XO.....", "XXOO.....", "........."}, 0, 1},
    {"own group filled, nothing to capture: every stone stays",
     {"X.O......", "OXO......", ".O......."}, 1, 0, 1,
     {"XXO......", "OXO......", ".O......."}, 0, 0},
    {"eight stones on the edge",
     {"OOOOOOOO.", "XXXXXXXXX", "........."}, 8, 0, 1,
     {"........X", "XXXXXXXXX", "........."}, 0, 8},
    {"large group",
     {"OOOOOOOO.", "OOOOOOOOO", "OOOOOOOOO", "XXXXXXXXX"}, 8, 0, 1,
     {"........X", ".........", ".........", "XXXXXXXXX"}, 0, 26},
};

TEST_F(BoardTest, CaptureRuleTable)
{
    for (const CaptureCase &c : capturecases) {
        SCOPED_TRACE(c.name);
        initboard(9);
        goref::setdiagram(board, c.before);
        // Two different non-zero counts reveal both a counter that is overwritten and a pair that
        // is swapped: "corner stone" must end at 2 and 4.
        prisoners[0] = 2;           // the counts add to what was there
        prisoners[1] = 3;
        placeStone(board, prisoners, c.x, c.y, c.color);
        Rows want = c.after;
        // The table gives only the top rows of a position. The rest are empty and have to be
        // added, because the diagram of the board has nine rows.
        want.resize(9, ".........");
        EXPECT_EQ(goref::diagram(board, 9), want);
        EXPECT_EQ(prisoners[0], 2 + c.blacktaken);
        EXPECT_EQ(prisoners[1], 3 + c.whitetaken);
    }
}

TEST_F(BoardTest, TryKillAndAliveAnswers)
{
    initboard(9);
    goref::setdiagram(board, {"OX.......", "X........", "....OX..."});
    // The white corner stone has black on both its neighbours, (1, 0) and (0, 1), so it has no
    // liberty left.
    EXPECT_EQ(alive(board, 0, 0), 0);
    EXPECT_EQ(alive(board, 4, 2), 1);
    EXPECT_EQ(alive(board, 8, 8), 1);               // an empty point is its own liberty
    // The last argument is the colour that captures. The same stone is refused here for white and
    // taken below for black.
    EXPECT_EQ(tryKill(board, prisoners, 0, 0, 2), 0);   // own colour
    EXPECT_EQ(tryKill(board, prisoners, 4, 2, 1), 0);   // has liberties
    EXPECT_EQ(tryKill(board, prisoners, 8, 8, 1), 0);   // empty
    // Column 9 is off a 9 x 9 board yet still inside the 19 x 19 array, so the bound that counts
    // is the current size and not the storage.
    EXPECT_EQ(tryKill(board, prisoners, 9, 0, 1), 0);   // off the board
    EXPECT_EQ(tryKill(board, prisoners, -1, 0, 1), 0);
    EXPECT_EQ(prisoners[1], 0);
    // The successful kill comes last because it empties the point that the first refusal depends
    // on, and the zero count just above shows that no refusal counted a stone.
    EXPECT_EQ(tryKill(board, prisoners, 0, 0, 1), 1);
    EXPECT_EQ(board[0][0], 0);
    EXPECT_EQ(prisoners[1], 1);
}

TEST_F(BoardTest, PointsOutsideTheSizeNeverChange)
{
    initboard(9);
    // The first two points lie just past the edge and (18, 18) is the last cell of the array, so a
    // write there would land in real storage. The negative ones and 99, the coordinate of a pass,
    // lie outside the array altogether.
    struct { int x, y; } outside[] = {{9, 0}, {0, 9}, {-1, 4}, {4, -1}, {18, 18}, {99, 99}};
    for (auto p : outside) {
        EXPECT_EQ(inRange(p.x, p.y), 0) << p.x << "," << p.y;
        placeStone(board, prisoners, p.x, p.y, 1);
        removeStones(board, prisoners, p.x, p.y);
    }
    EXPECT_EQ(inRange(0, 0), 1);
    EXPECT_EQ(inRange(8, 8), 1);
    Board empty = {};
    // The whole array is compared, not just the 9 x 9 part, so a stray stone beyond the edge would
    // show.
    EXPECT_EQ(memcmp(board, empty, sizeof board), 0);
}

// A whole 19 x 19 board of one colour but one point: the searches run as deep as a board allows.
TEST_F(BoardTest, BoardSizedGroupsAreSearchedAndRemoved)
{
    initboard(19);
    // A byte fill works because each point is a single uint8_t.
    memset(board, 1, sizeof board);
    // The only liberty is in the corner opposite the starting point (0, 0), so the search has to
    // cross the whole board to find it.
    board[18][18] = 0;
    EXPECT_EQ(alive(board, 0, 0), 1);
    board[18][18] = 1;
    EXPECT_EQ(alive(board, 0, 0), 0);
    board[18][18] = 0;
    placeStone(board, prisoners, 18, 18, 2);       // fills the last liberty of 360 stones
    EXPECT_EQ(prisoners[0], 360);
    EXPECT_EQ(prisoners[1], 0);
    int left = 0;
    for (auto &col : board)
        for (uint8_t v : col)
            left += v;
    EXPECT_EQ(left, 2);                            // the white stone alone
    memset(board, 2, sizeof board);
    removeGroup(9, 9);
    // The full 19 x 19 = 361 stones are added to a white count that the check above found to be 0.
    EXPECT_EQ(prisoners[1], 361);
}

// A one-stone-wide snake through the whole board: the longest path a group can make.
TEST_F(BoardTest, SnakeGroupIsFoundWhole)
{
    initboard(19);
    memset(board, 2, sizeof board);
    // Each odd row keeps one black stone that joins the full black rows above and below it: at x =
    // 18 in rows 1, 5, 9, 13 and 17, at x = 0 in rows 3, 7, 11 and 15. The alternating ends force
    // the path to run the length of each row.
    for (int y = 1; y < 19; y += 2)                // gaps of white between the rows of black
        for (int x = 0; x < 19; x++)
            board[x][y] = (y % 4 == 1 ? x < 18 : x > 0) ? 2 : 1;
    for (int y = 0; y < 19; y += 2)
        for (int x = 0; x < 19; x++)
            board[x][y] = 1;
    // No point on the board is empty, so the group can have no liberty.
    EXPECT_EQ(alive(board, 0, 0), 0);
    removeStones(board, prisoners, 0, 0);
    int black = 0;
    for (auto &col : board)
        for (uint8_t v : col)
            black += v == 1;
    EXPECT_EQ(black, 0);
    // Ten full black rows of 19 plus the nine joining stones make 199.
    EXPECT_EQ(prisoners[0], 10 * 19 + 9);
}

TEST_F(BoardTest, RemovingStatusMarksOrEmptyPointsCountsNothing)
{
    initboard(9);
    goref::setdiagram(board, {"444X.....", "4O4X.....", "333X....."});
    removeGroup(4, 4);                             // empty: nothing changes
    // The removal spreads through equal values only: from (0, 0) it reaches the 4 at (2, 1) by way
    // of the top row, while the white stone at (1, 1) in between stays.
    removeGroup(0, 0);                             // black territory: cleared, not counted
    removeGroup(0, 2);                             // dame
    Rows want = {"...X.....", ".O.X.....", "...X....."};
    want.resize(9, ".........");
    EXPECT_EQ(goref::diagram(board, 9), want);
    EXPECT_EQ(prisoners[0], 0);
    EXPECT_EQ(prisoners[1], 0);
}

// --- Handicap -------------------------------------------------------------------------------

// Which of the lines low, middle, high each stone of n stands on, [x] then [y].
struct HcapStone {
    char x, y;
};
// Indexed by the number of stones. From four stones up, the odd counts are the even count before
// them plus the centre point, so 6 and 8 leave the centre empty.
const std::vector<HcapStone> hcapstones[10] = {
    {}, {},
    {{'H', 'L'}, {'L', 'H'}},
    {{'H', 'L'}, {'L', 'H'}, {'L', 'L'}},
    {{'H', 'L'}, {'L', 'H'}, {'L', 'L'}, {'H', 'H'}},
    {{'H', 'L'}, {'L', 'H'}, {'L', 'L'}, {'H', 'H'}, {'M', 'M'}},
    {{'H', 'L'}, {'L', 'H'}, {'L', 'L'}, {'H', 'H'}, {'H', 'M'}, {'L', 'M'}},
    {{'H', 'L'}, {'L', 'H'}, {'L', 'L'}, {'H', 'H'}, {'H', 'M'}, {'L', 'M'}, {'M', 'M'}},
    {{'H', 'L'}, {'L', 'H'}, {'L', 'L'}, {'H', 'H'}, {'H', 'M'}, {'L', 'M'}, {'M', 'L'},
     {'M', 'H'}},
    {{'H', 'L'}, {'L', 'H'}, {'L', 'L'}, {'H', 'H'}, {'H', 'M'}, {'L', 'M'}, {'M', 'L'},
     {'M', 'H'}, {'M', 'M'}},
};

TEST_F(BoardTest, HandicapStonesByTheTable)
{
    // On 9 lines, two stones stand at (6, 2) and (2, 6); on 19 lines, at (15, 3) and (3, 15).
    struct { int size, low, mid, high; } sizes[] = {{9, 2, 4, 6}, {13, 3, 6, 9}, {19, 3, 9, 15}};
    for (auto s : sizes)
        for (int n = 2; n <= 9; n++) {
            SCOPED_TRACE("size " + std::to_string(s.size) + " handicap " + std::to_string(n));
            // sethandicap is given only a board and a count, so the size that selects the lines
            // has to be set first.
            initboard(s.size);
            Board b = {};
            sethandicap(b, n);
            Board want = {};
            auto line = [&](char r) { return r == 'L' ? s.low : r == 'M' ? s.mid : s.high; };
            for (HcapStone st : hcapstones[n])
                want[line(st.x)][line(st.y)] = 1;
            // Compared over 19 lines at each size, so that a stone placed outside a smaller board
            // is noticed too.
            EXPECT_EQ(goref::diagram(b, 19), goref::diagram(want, 19));
        }
}

// The same through the replay of a handicap record, on 19 lines by the points' names.
TEST_F(BoardTest, HandicapRecordOnNineteenLines)
{
    auto named = [](const char *pt) {
        int x = pt[0] - 'A' - (pt[0] > 'I' ? 1 : 0);
        return std::pair<int, int>(x, 19 - atoi(pt + 1));
    };
    const char *pts[10][9] = {
        {}, {},
        {"Q16", "D4"},
        {"Q16", "D4", "D16"},
        {"Q16", "D4", "D16", "Q4"},
        {"Q16", "D4", "D16", "Q4", "K10"},
        {"Q16", "D4", "D16", "Q4", "Q10", "D10"},
        {"Q16", "D4", "D16", "Q4", "Q10", "D10", "K10"},
        {"Q16", "D4", "D16", "Q4", "Q10", "D10", "K16", "K4"},
        {"Q16", "D4", "D16", "Q4", "Q10", "D10", "K16", "K4", "K10"},
    };
    for (int n = 2; n <= 9; n++) {
        SCOPED_TRACE(n);
        initboard(19);
        // A handicap record carries its stone count as 100 + n in both coordinates, so 104 stands
        // for four stones.
        makemove(100 + n, 100 + n, 1, 1, -1, -1, -1, -1);
        Board want = {};
        // Shorter lists are filled up with null pointers, which the test below passes over.
        for (const char *p : pts[n])
            if (p) {
                auto [x, y] = named(p);
                want[x][y] = 1;
            }
        EXPECT_EQ(goref::diagram(board, 19), goref::diagram(want, 19));
        // The handicap takes a move number of its own, so the first stone played after it is move
        // 2.
        EXPECT_EQ(movenum, 1);
    }
}

TEST_F(BoardTest, HandicapThatHasNoPoints)
{
    // The first four cases have a count that places no stones, on sizes that do have handicap
    // lines; the last three have a valid count on a size without them.
    struct { int size, n; } cases[] = {{9, 1}, {9, 10}, {9, 0}, {19, -3}, {7, 4}, {15, 9}, {2, 2}};
    for (auto c : cases) {
        initboard(c.size);
        Board b = {};
        sethandicap(b, c.n);
        Board empty = {};
        EXPECT_EQ(memcmp(b, empty, sizeof b), 0) << c.size << " " << c.n;
    }
    // A record of x 100 is no handicap and no point.
    initboard(9);
    moves[1] = {100, 100, 1};
    // The record was put into the list directly, so maxmove must be raised by hand; otherwise
    // construct would see an empty list and show nothing for that reason alone.
    maxmove = 1;
    construct(1, NOCLOCKS);
    EXPECT_EQ(goref::diagram(board, 9), Rows(9, "........."));
}

// --- Replay ---------------------------------------------------------------------------------

TEST_F(BoardTest, ConstructClampsToTheRecordedMoves)
{
    initboard(9);
    const goref::Game g = goref::makegame(9, 30, 7);
    feed(g, 1, 30);
    // Requests below 1 give move 1 and requests past the end give move 30. The jumps go both ways,
    // so each position must come out right whatever was shown before it.
    struct { int asked, shown; } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {17, 17}, {30, 30},
                                            {31, 30}, {32767, 30}};
    for (auto c : cases) {
        EXPECT_EQ(construct(c.asked, NOCLOCKS), c.shown) << c.asked;
        EXPECT_EQ(movenum, c.shown);
        EXPECT_EQ(shown(9), after(g, c.shown)) << c.asked;
        // pris is indexed by the move number itself, whereas g.moves starts at 0 for move 1.
        EXPECT_EQ(prisoners[0], g.pris[c.shown][0]);
        EXPECT_EQ(prisoners[1], g.pris[c.shown][1]);
    }
}

// Records the replay must pass over: no colour, points off the board, undone moves.
TEST_F(BoardTest, ReplaySkipsRecordsThatHoldNoPointOnTheBoard)
{
    initboard(9);
    const MoveRecord recs[] = {
        {},               // record 0 is never replayed
        {4, 4, 1},        // 1: E5
        {9, 0, 2},        // 2: column 9 of a 9 x 9 board
        {0, 9, 2},        // 3
        {-1, 3, 2},       // 4
        {3, 3, 0},        // 5: colour 0, no move
        {3, 3, NOMOVE},   // 6
        {3, 3, 7},        // 7: no colour either
        {99, 99, 2},      // 8: a pass
        {2, 2, 1},        // 9: C7
    };
    memcpy(moves, recs, sizeof recs);
    // A playable black stone in slot 0 would appear in the top left corner if the replay started
    // one record too early.
    moves[0] = {0, 0, 1};
    maxmove = 9;
    construct(9, NOCLOCKS);
    // Only records 1 and 9 leave a stone, at (4, 4) and (2, 2).
    EXPECT_EQ(shown(9), (Rows{".........", ".........", "..X......", ".........", "....X....",
                              ".........", ".........", ".........", "........."}));
    // An empty list shows the empty board, even with an undone record still in slot 1.
    maxmove = 0;
    // With no moves recorded the lower limit of 1 gives way, and the move shown is 0.
    EXPECT_EQ(construct(5, NOCLOCKS), 0);
    EXPECT_EQ(movenum, 0);
    EXPECT_EQ(shown(9), Rows(9, "........."));
}

// --- Set-up ---------------------------------------------------------------------------------

TEST_F(BoardTest, InitboardEmptiesOrKeepsTheList)
{
    initboard(19);
    const goref::Game g = goref::makegame(19, 12, 3);
    feed(g, 1, 12);
    ASSERT_EQ(maxmove, 12);
    // Set by hand so that the reset is visible even if these twelve moves captured nothing.
    prisoners[0] = 4;

    // A negative size asks for a board of that many lines without clearing the move list; the
    // board and the prisoner counts are reset all the same.
    EXPECT_EQ(initboard(-13), 1);                  // keeps the records (a file loaded first)
    EXPECT_EQ(cursize, 13);
    EXPECT_EQ(maxmove, 12);
    EXPECT_EQ(moves[12].x, g.moves[11].x);
    EXPECT_EQ(moves[12].color, g.moves[11].color);
    EXPECT_EQ(prisoners[0], 0);
    Board empty = {};
    EXPECT_EQ(memcmp(board, empty, sizeof board), 0);   // the old 19 x 19 points are gone too

    // Slot 13 is beyond the twelve recorded moves. Its point is set to show that emptying the list
    // resets the colours and nothing else in a record.
    moves[13].x = 5;
    moves[13].y = 6;
    EXPECT_EQ(initboard(13), 1);
    EXPECT_EQ(maxmove, 0);
    EXPECT_EQ(movenum, 0);
    for (const MoveRecord &m : moves)
        ASSERT_EQ(m.color, NOMOVE);
    EXPECT_EQ(moves[13].x, 5);                     // clear_moves leaves the points
    EXPECT_EQ(moves[13].y, 6);
}

TEST_F(BoardTest, SizesTheBoardCannotHoldAreRefused)
{
    initboard(9);
    const goref::Game g = goref::makegame(9, 20, 5);
    feed(g, 1, 20);
    // Looking back at move 10 of 20 keeps movenum and maxmove apart, so a refusal that disturbed
    // either of them would be caught.
    construct(10, NOCLOCKS);
    // The negative form, which keeps the list, has the same limits. -32768 is the awkward one: its
    // positive counterpart does not fit in 16 bits.
    for (int size : {20, -20, 25, 0, 32767, -32768}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(initboard(size), 0);
        EXPECT_EQ(reinitboard(size), 0);
        EXPECT_EQ(cursize, 9);
        EXPECT_EQ(maxmove, 20);
        EXPECT_EQ(movenum, 10);
        EXPECT_EQ(shown(9), after(g, 10));
    }
}

TEST_F(BoardTest, ReinitboardKeepsTheGameForTheNextConstruct)
{
    initboard(9);
    const goref::Game g = goref::makegame(9, 40, 11);
    feed(g, 1, 40);
    // Move 25 is not the end of the game, so a movenum that was reset to 0 or to maxmove would
    // show.
    construct(25, NOCLOCKS);
    EXPECT_EQ(reinitboard(9), 1);
    EXPECT_EQ(shown(9), Rows(9, "........."));
    EXPECT_EQ(prisoners[0] + prisoners[1], 0);
    EXPECT_EQ(maxmove, 40);
    EXPECT_EQ(movenum, 25);
    // The stones come back from the move list alone, which is why reinitboard must leave both the
    // list and movenum as they are.
    construct(movenum, NOCLOCKS);
    EXPECT_EQ(shown(9), after(g, 25));
}

// A status board replaces the points that differ and leaves the game to come back.
TEST_F(BoardTest, StatusBoardOverTheGame)
{
    initboard(9);
    const goref::Game g = goref::makegame(9, 40, 13);
    feed(g, 1, 40);
    const int16_t p0 = prisoners[0], p1 = prisoners[1];
    Board st = {};
    const Rows marks = {"X44O55...", "X44O55...", "333333333"};
    goref::setdiagram(st, marks);
    showboard(st);
    Rows want = marks;
    // The rows not drawn are empty in the status board, so the game's stones there must disappear
    // as well.
    want.resize(9, ".........");
    EXPECT_EQ(shown(9), want);
    EXPECT_EQ(maxmove, 40);
    EXPECT_EQ(movenum, 40);
    EXPECT_EQ(prisoners[0], p0);
    EXPECT_EQ(prisoners[1], p1);
    // The replay has to clear the territory and dame marks too, since they are part of no move.
    construct(movenum, NOCLOCKS);
    EXPECT_EQ(shown(9), after(g, 40));
}

TEST_F(BoardTest, MarksOfTheLastMoveFollowTheReplay)
{
    initboard(9);
    makemove(2, 3, 1, 1, -1, -1, -1, -1);
    EXPECT_EQ(lasti, 2);
    EXPECT_EQ(lastj, 3);
    makemove(99, 99, 2, 2, -1, -1, -1, -1);
    EXPECT_EQ(lasti, 99);
    unmark();
    EXPECT_EQ(lasti, -1);
    EXPECT_EQ(lastj, -1);
    // The final false plays the move without marking it, so lasti keeps the -1 that unmark left.
    makemove(4, 4, 3, 1, -1, -1, -1, -1, false);   // replayed without marks
    EXPECT_EQ(lasti, -1);
    // Replaying the same move with marks sets them again, this time to its column, 4.
    construct(3, NOCLOCKS);
    EXPECT_EQ(lasti, 4);
}
