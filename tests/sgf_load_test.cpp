// The SGF reader: its routines one by one (what each returns and what it leaves unread), files
// and what they load, the load sequence on the screen, round trips through the writer, the
// files it refuses with the board as it was, and hostile files.
#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include "serial/serial.h"
#include "tests/goref.h"
#include "tests/sgffixture.h"
#include "games/gameclock.h"

using Rows = std::vector<std::string>;

namespace {

// A stream holding text, read from its start.
FILE *stream(const std::string &text)
{
    FILE *f = tmpfile();
    fwrite(text.data(), 1, text.size(), f);
    rewind(f);
    return f;
}

std::string rest(FILE *f)
{
    std::string s;
    for (int c; (c = getc(f)) != EOF;)
        s += (char)c;
    return s;
}

struct RoutineCase {
    const char *routine;   // id, name (room of a name), rank (room of a rank), num, real, skip
    const char *input;
    const char *result;
    const char *left;      // what the routine leaves unread
};

const RoutineCase routinecases[] = {
    {"id", "PlayerBlack [x]", "PB", "[x]"},
    {"id", "KoMi[5]", "KM", "[5]"},
    {"id", " \r\n\tB[aa]", "B", "[aa]"},
    {"id", "A1B2[", "A1", "["},          // a digit only in second place
    {"id", "1AB[", "AB", "["},
    {"id", "ab[x]", "", "[x]"},          // no capitals: an empty identifier, still a property
    {"id", "[x]", "", "[x]"},
    {"id", "ABC", "AB", ""},
    {"id", "  ;B[aa]", "none", ";B[aa]"},
    {"id", "(", "none", "("},
    {"id", ")", "none", ")"},
    {"id", "  ", "none", ""},
    {"name", "[bob]x", "bob", "x"},
    {"name", " \n [a\\]b]", "a]b", ""},
    {"name", "[a\\\\b]", "a\\b", ""},
    {"name", "[abcdefghijklmn]z", "abcdefghij", "z"},
    {"name", "[]", "", ""},
    {"name", "x[bob]", "", "x[bob]"},    // no value: the field is emptied
    {"name", "[no end", "no end", ""},
    {"name", "[end in escape\\", "end in esc", ""},
    {"rank", "[12345678]", "12345", ""},
    {"num", "[19]", "19", ""},
    {"num", "[ -3 ]x", "-3", "x"},
    {"num", "[\n+7]", "7", ""},
    {"num", "[]", "-7", ""},
    {"num", "[x5]", "-7", ""},
    {"num", "[-]", "-7", ""},
    {"num", "[1.5]", "-7", ""},
    {"num", "[1e9]", "-7", ""},
    {"num", "[19", "19", ""},            // a file that ends in the value
    {"num", "[5\\]6]", "-7", "6]"},      // no escapes inside a number
    {"num", "[32767]", "32767", ""},
    {"num", "[99999999999999999999]", "32767", ""},
    {"num", "[-99999999999999999999]", "-32768", ""},
    {"num", ";B[aa]", "-7", ";B[aa]"},
    {"real", "[5.5]", "5.5", ""},
    {"real", "[ -0.5]z", "-0.5", "z"},
    {"real", "[6]", "6", ""},
    {"real", "[.5]", "0.5", ""},
    {"real", "[5.500000]", "5.5", ""},
    {"real", "[abc]", "-7", ""},
    {"real", "[nan]", "-7", ""},
    {"real", "[inf]", "-7", ""},
    {"real", "[1e308]", "-7", ""},
    {"real", "[5.5.5]", "-7", ""},
    {"real", "[1000000000000000000000000000000000000000000000000]", "-7", ""},
    {"real", "PB", "-7", "PB"},
    {"skip", "[a][b] \n[c\\]d]x[e]", "", "x[e]"},
    {"skip", "  ;", "", ";"},
    {"skip", "[a\\", "", ""},
};

std::string runroutine(const char *routine, FILE *f)
{
    const std::string r = routine;
    if (r == "id") {
        char id[SGFIDSIZE] = "zz";
        return parse_prop_id(f, id) ? std::string(id) : "none";
    }
    if (r == "name" || r == "rank") {
        char field[NAMESIZE] = "old";
        parse_text(f, field, r == "name" ? NAMESIZE : RANKSIZE);
        return field;
    }
    // The old value a value that is no number leaves: -7.
    if (r == "num")
        return std::to_string(parse_num(f, -7));
    if (r == "real") {
        char buf[40];
        snprintf(buf, sizeof buf, "%g", (double)parse_float(f, -7));
        return buf;
    }
    parse_prop_val(f);
    return "";
}

}  // namespace

TEST(SgfReader, RoutinesTable)
{
    for (const RoutineCase &c : routinecases) {
        SCOPED_TRACE(std::string(c.routine) + " on \"" + c.input + "\"");
        FILE *f = stream(c.input);
        EXPECT_EQ(runroutine(c.routine, f), c.result);
        EXPECT_EQ(rest(f), c.left);
        fclose(f);
    }
}

struct FileCase {
    const char *file;
    Records records;
    const char *bname, *wname;
    int handicap;
};

// Before each file: names "B0" and "W0", no handicap, size 19. The names are the file's only:
// a file without them loads none.
const FileCase filecases[] = {
    {"(;GM[1]SZ[19];B[aa](;W[bb];B[cc])(;W[dd]))", {"B aa", "W bb", "B cc"}, "", "", 0},
    {"(;GM[1](;B[aa];W[bb])(;B[cc]))", {"B aa", "W bb"}, "", "", 0},
    {"(;PlayerBlack [x];B[aa])", {"B aa"}, "x", "", 0},
    {"(;PB  [x];B[aa])", {"B aa"}, "x", "", 0},
    {"(;SZ[9];Black[ee])", {"B ee"}, "", "", 0},
    {"(;SZ[19];B[tt];W[ta])", {"B tt", "W tt"}, "", "", 0},
    {"(;SZ[19];B[pd]C[nice]BL[300]LB[pd:A])", {"B pd"}, "", "", 0},
    {"(;AB[dd][pp]PW[x];B[aa])", {"B aa"}, "", "x", 0},
    // Text before the game, blanks and line ends anywhere between its parts.
    {"Saved on Monday.\r\n( ;\r\n SZ [9]\r\n ;\r\n B [cc]\r\n ;\r\n)\r\n", {"B cc"}, "", "", 0},
    // Nodes without a move take no record: the records are the file's moves in order.
    {"(;SZ[9];;B[cc];C[x];W[dd];)", {"B cc", "W dd"}, "", "", 0},
    {"(;SZ[9];B[cc](;)(;W[dd]))", {"B cc"}, "", "", 0},
    {"(;SZ[9];B[cc];;;C[x]LB[cc:A];W[dd];W ;B[ee])", {"B cc", "W dd", "B ee"}, "", "", 0},
    // Empty values are passes, as other programs write them.
    {"(;SZ[9];B[];W[])", {"B tt", "W tt"}, "", "", 0},
    // A point off the board, or half a point, ends the reading: the moves before it are the
    // game loaded.
    {"(;SZ[9];B[jj];W[cc];B[c];W[aj];B[ja];W[dd])", {}, "", "", 0},
    {"(;SZ[9];B[cc];W[dd];B[c];W[aj])", {"B cc", "W dd"}, "", "", 0},
    {"(;SZ[9];B[cc];W[zz])", {"B cc"}, "", "", 0},
    {"(;SZ[9];B[cc]W[zz];W[dd])", {}, "", "", 0},
    // A move without its brackets changes nothing.
    {"(;SZ[9];B[cc]W ;W[dd])", {"B cc", "W dd"}, "", "", 0},
    // ";" does not end an identifier: "W;W" is WW, a property passed over.
    {"(;SZ[9];B[cc]W;W[dd])", {"B cc"}, "", "", 0},
    // Handicaps: the root's becomes record 1; values the board can't place are no handicap.
    {"(;SZ[9]HA[4];W[cc])", {"H4", "W cc"}, "", "", 4},
    {"(;SZ[9]HA[1];W[cc])", {"H1", "W cc"}, "", "", 1},
    {"(;SZ[9]HA[0];B[cc])", {"B cc"}, "", "", 0},
    {"(;SZ[9]HA[-3];B[cc])", {"B cc"}, "", "", 0},
    {"(;SZ[9]HA[12];B[cc])", {"B cc"}, "", "", 0},
    {"(;SZ[9]HA[3]HA[0];B[cc])", {"B cc"}, "", "", 0},
    // A handicap in a node is a record there; the game's handicap stays.
    {"(;SZ[9];HA[2];W[cc];HA[0])", {"H2", "W cc"}, "", "", 0},
    // Files that end early load what was read.
    {"(;SZ[9];B[aa];W[b", {"B aa"}, "", "", 0},
    {"(;SZ[9];B[aa];W[bb", {"B aa", "W bb"}, "", "", 0},
    {"(;SZ[9];B[aa];W[bb]", {"B aa", "W bb"}, "", "", 0},
    {"(;SZ[9]PB[bo", {}, "bo", "", 0},
    {"(;", {}, "", "", 0},
    // Names and ranks are cut to their fields.
    {"(;PB[abcdefghijklmnop]PW[a\\]b];B[aa])", {"B aa"}, "abcdefghij", "a]b", 0},
};

TEST_F(SgfTest, FilesAndWhatTheyLoad)
{
    for (const FileCase &c : filecases) {
        SCOPED_TRACE(c.file);
        setgame("W0", "", "B0", "", 0, 0, 19);
        const std::vector<std::string> shown = load(c.file);
        EXPECT_EQ(records(), c.records);
        EXPECT_STREQ(curgame.bname, c.bname);
        EXPECT_STREQ(curgame.wname, c.wname);
        EXPECT_EQ(curgame.handicap, c.handicap);
        ASSERT_FALSE(shown.empty());
        const auto kept = std::count_if(c.records.begin(), c.records.end(),
                                        [](const std::string &r) { return r != "-"; });
        EXPECT_EQ(shown.back(), std::to_string(kept) + " moves read");
    }
}

// A file that stops short of a whole game says where: a move off the board (not read, nor
// anything after it) or a file cut off. The moves before are loaded all the same.
TEST_F(SgfTest, LoadSaysWhereTheGameStopsShort)
{
    struct Case {
        const char *file;
        std::vector<std::string> shown;
    } cases[] = {
        {"(;SZ[9];B[cc];W[dd];B[ee];W[zz];B[ff])",
         {"%Move 4 is off the board: not read, nor what follows\n", "3 moves read"}},
        {"(;SZ[9];B[cc];W[d])", {"%Move 2 is off the board: not read, nor what follows\n",
                                 "1 moves read"}},
        {"(;SZ[9];B[cc];W[dd];B[e", {"%The file is cut off before the game's end\n",
                                     "2 moves read"}},
        {"(;SZ[9];B[cc];W[dd]", {"%The file is cut off before the game's end\n",
                                 "2 moves read"}},
        {"(;SZ[9];B[cc];W[dd])", {"2 moves read"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        setgame("W0", "", "B0", "", 0, 0, 19);
        EXPECT_EQ(load(c.file), c.shown);
    }
}

TEST_F(SgfTest, LoadShowsTheGameAtItsFirstRecord)
{
    setgame("W0", "1k", "B0", "2k", 0, 0, 19);
    observing = 1;
    ingame = 12;
    xcur = ycur = 0;
    const auto said = load("(;SZ[13]KM[6.5]PB[bob]BR[3k]PW[alice]WR[1d]HA[2]"
                           ";W[dd];B[jj];W[cc])");
    EXPECT_EQ(said, std::vector<std::string>{"4 moves read"});
    EXPECT_EQ(observing, 0);
    EXPECT_EQ(ingame, -1);
    EXPECT_EQ(boardon, 1);
    EXPECT_EQ(xcur, 6);
    EXPECT_EQ(ycur, 6);
    EXPECT_EQ(boardsize, 13);
    EXPECT_EQ(maxmove, 4);
    EXPECT_EQ(movenum, 1);
    EXPECT_EQ(curgame.size, 13);
    EXPECT_FLOAT_EQ(curgame.komi, 6.5f);
    EXPECT_STREQ(curgame.brank, "3k");
    EXPECT_STREQ(curgame.wrank, "1d");
    // The handicap stones of record 1 are on the board, and nothing after them.
    Rows want(13, std::string(13, '.'));
    want[3][9] = 'X';    // (9, 3) and (3, 9), as [y][x] rows
    want[9][3] = 'X';
    EXPECT_EQ(shown(13), want);
    const std::string screen = vpc_screen_utf8();
    EXPECT_NE(screen.find("bob (3k)"), std::string::npos) << screen;
    EXPECT_NE(screen.find("alice (1d)"), std::string::npos) << screen;
    // Stepping on replays the records read.
    forward(3, clock_figures());
    want[2][2] = 'O';
    want[3][3] = 'O';
    want[9][9] = 'X';
    EXPECT_EQ(shown(13), want);
}

// Set-up stones of the root (AB, AW, points or rectangles) are the position the game starts
// from: shown before the first move, captured like any stone, kept when the file's size comes
// after them, written back by localsave and read again the same.
TEST_F(SgfTest, SetUpStonesAreTheStartingPositionAndAreSavedAgain)
{
    setgame("W0", "", "B0", "", 0, 0, 19);
    EXPECT_EQ(load("(;AB[ab][cc][gc:gd][kk]AW[aa][ee]SZ[9];B[ba];W[dd])"),
              std::vector<std::string>{"2 moves read"});
    EXPECT_EQ(records(), (Records{"B ba", "W dd"}));
    // Move 1 takes the white set-up stone at aa; kk is off the board.
    Rows want = {".X.......", "X........", "..X...X..", "......X..", "....O....",
                 ".........", ".........", ".........", "........."};
    EXPECT_EQ(shown(9), want);
    EXPECT_EQ(prisoners[1], 1);
    construct(2, clock_figures());
    want[3][3] = 'O';
    EXPECT_EQ(shown(9), want);
    unlink("set.sgf");
    localsave("set.sgf");
    const std::string saved = readfile("set.sgf");
    EXPECT_NE(saved.find("AB [ab][cc][gc][gd]\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("AW [aa][ee]\n"), std::string::npos) << saved;
    load("(;SZ[9];B[aa])");                          // a game without set-up clears it
    EXPECT_EQ(shown(9), Rows({"X........", ".........", ".........", ".........", ".........",
                              ".........", ".........", ".........", "........."}));
    localload("set.sgf");
    construct(2, clock_figures());
    EXPECT_EQ(shown(9), want);
    // A root of set-up alone shows its position.
    EXPECT_EQ(load("(;SZ[9]AB[ee];)"), std::vector<std::string>{"0 moves read"});
    EXPECT_EQ(shown(9)[4], "....X....");
    // Taking back the only move leaves the set-up.
    load("(;SZ[9]AB[ee];W[ef])");
    EXPECT_EQ(shown(9)[5], "....O....");
    undo(clock_figures());
    EXPECT_EQ(shown(9)[4], "....X....");
    EXPECT_EQ(shown(9)[5], ".........");
}

// A file has no clocks and only its own names, ranks, komi and handicap: nothing of the game
// shown before stays in the titles. A notice about the file stays on the screen.
TEST_F(SgfTest, NothingOfTheGameBeforeStaysAndNoticesStay)
{
    setgame("bob", "2k*", "alice", "3d*", 2, 6.5f, 9);
    clock_start(Clocks{300, -1, 420, -1});   // the game's figures, as its last move gave them
    initboard(9);
    showtitles();
    construct(0, clock_figures());
    EXPECT_EQ(load("(;SZ[9];B[cc];W[dd])"), std::vector<std::string>{"2 moves read"});
    EXPECT_STREQ(curgame.bname, "");
    EXPECT_STREQ(curgame.wrank, "");
    EXPECT_FLOAT_EQ(curgame.komi, 0);
    EXPECT_EQ(curgame.handicap, 0);
    EXPECT_EQ(clock_figures().btime, -1);
    const std::string screen = vpc_screen_utf8();
    EXPECT_EQ(screen.find("alice"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("5:00"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("7:00"), std::string::npos) << screen;
    std::string many = "(;SZ[19]";
    for (int i = 1; i <= 600; i++)
        many += i % 2 ? ";B[aa]" : ";W[bb]";
    load(many + ")");
    EXPECT_NE(vpc_screen_utf8().find("The move list is full"), std::string::npos)
        << vpc_screen_utf8();
    EXPECT_NE(vpc_screen_utf8().find("499 moves read"), std::string::npos);
}

TEST_F(SgfTest, LoadEndsFollowingTheServerGame)
{
    init_com();
    line_end = nl;
    // Observing (the stop-observing command goes out), and playing: not refused either.
    const int states[][2] = {{1, 12}, {0, 5}, {0, -1}};
    for (const auto &st : states) {
        SCOPED_TRACE(st[0] ? "observing" : st[1] >= 0 ? "playing" : "no game");
        observing = st[0];
        ingame = st[1];
        vpc_line_sent(2);
        EXPECT_EQ(load("(;SZ[9];B[cc])"), std::vector<std::string>{"1 moves read"});
        EXPECT_EQ(vpc_line_sent(2), st[0] ? "unobserve\n" : "");
        EXPECT_EQ(observing, 0);
        EXPECT_EQ(ingame, -1);
    }
}

TEST_F(SgfTest, RootWithoutMovesLoadsAnEmptyBoard)
{
    initboard(19);
    setrecords({"B aa", "W bb"});
    construct(2, clock_figures());
    EXPECT_EQ(load("(;GM[1]SZ[9]PB[x])"), std::vector<std::string>{"0 moves read"});
    EXPECT_EQ(maxmove, 0);
    EXPECT_EQ(shown(9), Rows(9, "........."));
    EXPECT_EQ(records(), Records{});
}

// A status board covered the game shown before the file: the next key shows the file's game,
// not the old one.
TEST_F(SgfTest, LoadOverAStatusBoardKeepsTheFilesGame)
{
    setgame("W0", "1k", "B0", "2k", 0, 0, 19);
    initboard(19);
    boardon = 1;
    setrecords({"B aa", "W bb", "B cc", "W dd"});
    construct(4, clock_figures());
    needrestore = 1;                   // a status board of the same size over it
    savemaxmoves();
    EXPECT_EQ(load("(;SZ[19];B[jj];W[kk])"), std::vector<std::string>{"2 moves read"});
    restgame();
    endgame(clock_figures());
    EXPECT_EQ(records(), (Records{"B jj", "W kk"}));
    EXPECT_EQ(movenum, 2);
    EXPECT_EQ(board[0][0], 0);
}

TEST_F(SgfTest, SizeOfTheGameShownBeforeOrNineteen)
{
    // No game yet (size 0): SGF's default.
    load("(;B[aa])");
    EXPECT_EQ(curgame.size, 19);
    EXPECT_EQ(boardsize, 19);
    curgame.size = 9;
    load("(;B[aa])");
    EXPECT_EQ(curgame.size, 9);
    EXPECT_EQ(boardsize, 9);
}

TEST_F(SgfTest, RoundTripOfAHandicapGame)
{
    const Records game = handicapgame(19, 2, 100, 7);
    setgame("alice", "3d", "bob", "12k*", 2, 0.5f, 19);
    initboard(19);
    setrecords(game);
    construct(maxmove, clock_figures());
    localsave("g.sgf");

    setgame("x", "x", "y", "y", 0, 9.5f, 9);
    initboard(9);
    localload("g.sgf");
    EXPECT_EQ(messages().back(), "101 moves read");
    EXPECT_EQ(records(), game);
    EXPECT_STREQ(curgame.wname, "alice");
    EXPECT_STREQ(curgame.wrank, "3d");
    EXPECT_STREQ(curgame.bname, "bob");
    EXPECT_STREQ(curgame.brank, "12k*");
    EXPECT_EQ(curgame.handicap, 2);
    EXPECT_FLOAT_EQ(curgame.komi, 0.5f);
    EXPECT_EQ(curgame.size, 19);
}

struct TripCase {
    int size, handicap, count;
    float komi;
};

const TripCase tripcases[] = {
    {19, 0, 0, 5.5f}, {19, 0, 499, -3.5f}, {19, 9, 498, 0.5f}, {19, 1, 20, 0.0f},
    {9, 4, 60, 7.25f}, {13, 5, 80, 100.5f}, {5, 0, 30, 2.5f}, {1, 0, 3, 0.5f},
};

TEST_F(SgfTest, RoundTripsTable)
{
    for (const TripCase &c : tripcases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + " handicap " +
                     std::to_string(c.handicap) + " moves " + std::to_string(c.count));
        const Records game = handicapgame(c.size, c.handicap, c.count, 3);
        setgame("w", "2d", "b", "5k", c.handicap, c.komi, c.size);
        initboard(c.size);
        setrecords(game);
        unlink("t.sgf");
        localsave("t.sgf");
        setgame("", "", "", "", 0, 0, 19);
        initboard(19);
        localload("t.sgf");
        EXPECT_EQ(messages().back(), std::to_string(game.size()) + " moves read");
        EXPECT_EQ(records(), game);
        EXPECT_EQ(curgame.handicap, c.handicap);
        EXPECT_EQ(curgame.komi, c.komi);
        EXPECT_EQ(curgame.size, c.size);
    }
}

TEST_F(SgfTest, MovesPastTheListAreDropped)
{
    auto nodes = [](int n, const char *root = "") {
        std::string s = std::string("(;SZ[19]") + root;
        for (int i = 1; i <= n; i++)
            s += i % 2 ? ";B[aa]" : ";W[bb]";
        return s;
    };
    // 499 moves and the closing empty node fit.
    auto shown = load(nodes(499) + ";)");
    EXPECT_EQ(shown, std::vector<std::string>{"499 moves read"});
    EXPECT_EQ(maxmove, 499);
    // Beyond that the nodes are read and their moves dropped, with a notice.
    const std::vector<std::string> full = {"%The move list is full: moves after 499 not read\n",
                                           "499 moves read"};
    EXPECT_EQ(load(nodes(3000) + ";)"), full);
    EXPECT_EQ(maxmove, 499);
    EXPECT_EQ(recordtext(moves[499]), "B aa");
    // With the handicap record, 498 moves fit and the 499th does not.
    EXPECT_EQ(load(nodes(498, "HA[2]") + ")"), std::vector<std::string>{"499 moves read"});
    EXPECT_EQ(load(nodes(499, "HA[2]") + ")"), full);
    EXPECT_EQ(recordtext(moves[1]), "H2");
    EXPECT_EQ(recordtext(moves[499]), "W bb");
    // Records past the list are never touched: the move list is all there is.
    EXPECT_EQ(maxmove, 499);
}

// Files that are refused: the game shown stays on the board as it was.
struct RefusedCase {
    const char *name;
    const char *file;     // nullptr: no such file
    const char *message;
    bool recordsemptied;  // the records marked empty as the root was begun
};

const RefusedCase refusedcases[] = {
    {"no file", nullptr, "File not found\n", false},
    {"no parenthesis", "PB[x];B[aa]", "File is not a SGF file\n", false},
    {"empty", "", "File is not a SGF file\n", false},
    {"no node", "( PB[x];B[aa])", "File is not a SGF file\n", true},
    {"size too large", "(;SZ[25]PB[x];B[aa])",
     "%Board size 25 in the file: sizes 1 to 19 can be loaded\n", false},
    {"size 0", "(;SZ[0];B[aa])", "%Board size 0 in the file: sizes 1 to 19 can be loaded\n",
     false},
    {"negative size", "(;SZ[-9];B[aa])",
     "%Board size -9 in the file: sizes 1 to 19 can be loaded\n", false},
    {"size past 16 bits", "(;SZ[65555];B[aa])",
     "%Board size 32767 in the file: sizes 1 to 19 can be loaded\n", false},
    {"not Go", "(;GM[2]PB[x];B[aa])", "%File is not a game of Go\n", false},
    {"GM without value", "(;GM;B[aa])", "%File is not a game of Go\n", false},
};

TEST_F(SgfTest, RefusedFilesLeaveTheBoardAsItWas)
{
    for (const RefusedCase &c : refusedcases) {
        SCOPED_TRACE(c.name);
        setgame("alice", "3d", "bob", "2k", 2, 5.5f, 9);
        initboard(9);
        const Records game = {"H2", "W cc", "B dd", "W tt"};
        setrecords(game);
        construct(3, clock_figures());
        boardon = 1;
        observing = 1;
        ingame = 7;
        std::vector<std::string> boardrows;
        for (int row = 2; row <= 25; row++)
            boardrows.push_back(screen_text(1, row, 44));
        const Rows before = shown(9);

        unlink("in.sgf");
        messages();
        std::vector<std::string> said;
        if (c.file) {
            said = load(c.file);
        } else {
            localload("in.sgf");
            said = messages();
            EXPECT_NE(logtext().find("File name: 'in.sgf'-'in.sgf'\n"), std::string::npos);
        }
        EXPECT_EQ(said, std::vector<std::string>{c.message});
        EXPECT_EQ(shown(9), before);
        for (int row = 2; row <= 25; row++)
            EXPECT_EQ(screen_text(1, row, 44), boardrows[row - 2]) << "row " << row;
        EXPECT_EQ(maxmove, 4);
        EXPECT_EQ(movenum, 3);
        EXPECT_EQ(observing, 1);
        EXPECT_EQ(ingame, 7);
        EXPECT_STREQ(curgame.bname, "bob");
        EXPECT_EQ(curgame.handicap, 2);
        EXPECT_EQ(curgame.size, 9);
        EXPECT_EQ(records(), c.recordsemptied ? Records(4, "-") : game);
    }
}

TEST_F(SgfTest, NamesThatCantBeLoaded)
{
    const std::string toolong(128, 'f');
    localload(toolong.c_str());
    EXPECT_EQ(messages(), std::vector<std::string>{"%File name too long (at most 127 characters)\n"});
    // A directory exists but is no file to read.
    mkdir("adir", 0700);
    localload("adir");
    const auto said = messages();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0] == "File can't be opened\n" || said[0] == "File is not a SGF file\n")
        << said[0];
}

// Hostile files: each loads what its game holds, with nothing stored outside the list or the
// board and nothing read beyond the file.
struct HostileCase {
    const char *name;
    std::function<std::string()> make;
    int records;
};

const HostileCase hostilecases[] = {
    {"10 MB comment", [] { return "(;SZ[19];B[aa]C[" + std::string(10 << 20, 'x') + "];W[bb])"; }, 2},
    {"10 MB name", [] { return "(;PB[" + std::string(10 << 20, 'n') + "];B[aa])"; }, 1},
    {"10 MB of escapes", [] { return "(;C[" + std::string(10 << 20, '\\') + "];B[aa])"; }, 1},
    {"10 MB number", [] { return "(;SZ[" + std::string(10 << 20, '9') + "];B[aa])"; }, -1},
    {"10 MB komi", [] { return "(;KM[0." + std::string(10 << 20, '5') + "];B[aa])"; }, 1},
    {"10 MB move", [] { return "(;B[" + std::string(10 << 20, 'c') + "];W[dd])"; }, 1},
    {"10 MB identifier", [] { return "(;" + std::string(10 << 20, 'Q') + "[x];B[aa])"; }, 1},
    {"deep parentheses", [] { return "(;;B[aa]" + std::string(100000, '(') + ";W[bb])"; }, 2},
    {"closing parentheses", [] { return "(;;B[aa]" + std::string(100000, ')'); }, 1},
    {"many variations",
     [] {
         std::string s = "(;SZ[9]";
         for (int i = 0; i < 20000; i++)
             s += "(;B[cc]";
         return s;
     },
     499},
    {"empty nodes", [] { return "(;" + std::string(100000, ';') + "B[aa])"; }, 1},
    {"values without properties", [] { return "(;;B[aa]" + std::string(100000, '[') + ")"; }, 1},
    {"binary", [] {
         std::string s = "(;";
         for (int i = 0; i < 100000; i++)
             s += (char)(i * 7919 % 256);
         return s;
     }, -2},
};

TEST_F(SgfTest, HostileFiles)
{
    for (const HostileCase &c : hostilecases) {
        SCOPED_TRACE(c.name);
        setgame("W0", "", "B0", "", 0, 0, 19);
        initboard(19);
        const std::vector<std::string> said = load(c.make());
        ASSERT_FALSE(said.empty());
        if (c.records >= 0) {
            EXPECT_EQ(said.back(), std::to_string(c.records) + " moves read");
        } else if (c.records == -1) {
            EXPECT_EQ(said.back(), "%Board size 32767 in the file: sizes 1 to 19 can be loaded\n");
        }
        EXPECT_LE(maxmove, LASTMOVE);
        EXPECT_LE(strlen(curgame.bname), 10u);
        for (int i = 1; i <= maxmove; i++) {
            const MoveRecord &m = moves[i];
            if (m.color != 1 && m.color != 2)
                continue;
            EXPECT_TRUE(m.x == PASSMOVE || m.x > HANDICAPMOVE ||
                        (m.x >= 0 && m.x < curgame.size && m.y >= 0 && m.y < curgame.size))
                << i;
        }
    }
}

TEST_F(SgfTest, EveryTruncationOfASavedFileLoads)
{
    setgame("alice", "3d", "bob", "2k", 3, 6.5f, 9);
    initboard(9);
    const Records game = handicapgame(9, 3, 12, 5);
    setrecords(game);
    localsave("full.sgf");
    const std::string full = readfile("full.sgf");
    for (size_t n = 0; n <= full.size(); n++) {
        SCOPED_TRACE(n);
        setgame("W0", "", "B0", "", 0, 0, 9);
        initboard(9);
        load(full.substr(0, n));
        EXPECT_LE(maxmove, (int)game.size());
        for (int i = 1; i <= maxmove; i++)
            EXPECT_TRUE(records()[i - 1] == game[i - 1] || records()[i - 1] == "-") << i;
    }
    EXPECT_EQ(records(), game);
}

// Figures that are no finite number in range keep the value they had (the game shown before's
// size; a file's komi starts at 0), and "N moves read" counts the moves kept: a move off a
// board of size 1 has its record but is no move.
TEST_F(SgfTest, FiguresThatAreNoNumbersKeepTheOldValue)
{
    struct Case {
        const char *file;
        int size;
        float komi;
        const char *said;
    };
    const Case cases[] = {
        {"(;SZ[1e9];B[aa])", 13, 0, "1 moves read"},
        {"(;SZ[9.5];B[aa])", 13, 0, "1 moves read"},
        {"(;SZ[1];B[aa];W[bb];B[cc];W[dd])", 1, 0, "1 moves read"},
        {"(;SZ[9]KM[nan];B[aa])", 9, 0, "1 moves read"},
        {"(;SZ[9]KM[1e308];B[aa])", 9, 0, "1 moves read"},
        {"(;SZ[9]KM[6.5]KM[inf];B[aa])", 9, 6.5f, "1 moves read"},
        {"(;SZ[9]KM[5000];B[aa])", 9, 0, "1 moves read"},
        {"(;SZ[9]KM[-999.5];B[aa])", 9, -999.5f, "1 moves read"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        setgame("W0", "", "B0", "", 0, 3.5f, 13);
        const std::vector<std::string> said = load(c.file);
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.back(), c.said);
        EXPECT_EQ(curgame.size, c.size);
        EXPECT_FLOAT_EQ(curgame.komi, c.komi);
        EXPECT_EQ(maxmove >= 1 && moves[1].color == 1, true);
    }
    // What is kept is what localsave writes.
    load("(;SZ[9]KM[6.5]KM[nan];B[aa])");
    localsave("out.sgf");
    EXPECT_NE(readfile("out.sgf").find("KoMi [6.500000]\n"), std::string::npos)
        << readfile("out.sgf");
}
