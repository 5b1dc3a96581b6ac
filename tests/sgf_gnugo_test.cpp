// SGF files shared with GNU Go, an SGF program written elsewhere: every file saved here loads
// there with the stones of our own replay, and the files it writes (FF[4], passes as empty
// values, comments, set-up stones) load here along their main line, as it reads them too.
#include <algorithm>
#include <set>
#include "tests/sgffixture.h"
#include "games/gameclock.h"

namespace {

const char *const GNUGO = "/usr/games/gnugo";
const char *const COLUMNS = "ABCDEFGHJKLMNOPQRST";

typedef std::set<std::pair<int, int>> Stones;   // (x, y) as the board array has them

struct Reply {
    bool ok;
    std::string text;
};

std::string runcommand(const std::string &cmd)
{
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// GNU Go over GTP with these commands, one a line, in the directory of the test: its replies
// in order.
std::vector<Reply> gtp(const TempDir &dir, const std::string &commands)
{
    std::ofstream(dir.file("gtp.txt")) << commands << "quit\n";
    const std::string out = runcommand(std::string(GNUGO) + " --mode gtp --quiet --gtp-input " +
                                       dir.file("gtp.txt") + " 2>/dev/null </dev/null");
    std::vector<Reply> replies;
    size_t p = 0;
    while (p < out.size()) {
        size_t e = out.find("\n\n", p);
        if (e == std::string::npos)
            e = out.size();
        const std::string block = out.substr(p, e - p);
        p = e + 2;
        if (block.empty() || (block[0] != '=' && block[0] != '?'))
            continue;
        std::string text = block.substr(1);
        if (!text.empty() && text[0] == ' ')
            text.erase(0, 1);
        replies.push_back({block[0] == '=', text});
    }
    return replies;
}

// "Q16 D4" on a board of size: the points.
Stones vertices(const std::string &text, int size)
{
    Stones s;
    std::istringstream in(text);
    for (std::string v; in >> v;) {
        const char *col = strchr(COLUMNS, v[0]);
        if (col)
            s.insert({(int)(col - COLUMNS), size - std::stoi(v.substr(1))});
    }
    return s;
}

// GNU Go's move history ("white C3\nblack PASS", the last move first) as our records.
Records history(const std::string &text, int size)
{
    Records r;
    std::istringstream in(text);
    for (std::string colour, v; in >> colour >> v;) {
        const std::string who = colour == "black" ? "B " : "W ";
        if (v == "PASS") {
            r.push_back(who + "tt");
        } else {
            const Stones p = vertices(v, size);
            r.push_back(who + char('a' + p.begin()->first) + char('a' + p.begin()->second));
        }
    }
    std::reverse(r.begin(), r.end());
    return r;
}

Stones ourstones(int colour, int size)
{
    Stones s;
    for (int x = 0; x < size; x++)
        for (int y = 0; y < size; y++)
            if (board[x][y] == colour)
                s.insert({x, y});
    return s;
}

// What GNU Go makes of a file: its stones, its move history and its komi.
struct Reading {
    bool loaded = false;
    Stones black, white;
    Records moves;
    std::string komi;
};

Reading gnugoreads(const TempDir &dir, const std::string &file, int size)
{
    const auto r = gtp(dir, "loadsgf " + file + "\nlist_stones black\nlist_stones white\n"
                            "move_history\nget_komi\n");
    Reading g;
    if (r.size() < 5)                 // and the reply to "quit"
        return g;
    g.loaded = r[0].ok;
    g.black = vertices(r[1].text, size);
    g.white = vertices(r[2].text, size);
    g.moves = history(r[3].text, size);
    g.komi = r[4].text.substr(r[4].text.find_first_not_of(' '));
    return g;
}

// The moves of a record list: no handicap record, no empty record (GNU Go keeps the empty
// node that closes a file saved here as a node, and plays on after it).
Records movesonly(Records r)
{
    r.erase(std::remove_if(r.begin(), r.end(),
                           [](const std::string &m) { return m[0] == 'H' || m == "-"; }),
            r.end());
    return r;
}

class SgfGnuGoTest : public SgfTest {
protected:
    void SetUp() override
    {
        SgfTest::SetUp();
        if (access(GNUGO, X_OK) != 0)
            GTEST_SKIP() << "GNU Go is not installed (" << GNUGO << ", Debian package gnugo)";
    }
};

struct SavedCase {
    int size, handicap, count;
    float komi;
    const char *komitext;   // as GNU Go reports it
    bool samestones = true;
};

const SavedCase savedcases[] = {
    {19, 0, 0, 5.5f, "5.5"},       // the root alone
    {19, 0, 2, 5.5f, "5.5"},
    {19, 2, 120, 0.5f, "0.5"},
    {19, 9, 200, 0.5f, "0.5"},
    {19, 0, 499, 6.5f, "6.5"},     // a full move list
    {9, 4, 80, 0.5f, "0.5"},       // small boards fill up: captures and passes
    {9, 0, 150, 7.5f, "7.5"},
    {13, 5, 150, -2.5f, "-2.5"},
    {19, 1, 10, 0.5f, "0.5"},      // a handicap of 1 places no stone
    // No handicap lines on 7: the board places no stones, and the file lists none under AB.
    // GNU Go then puts handicap stones of its own choice for HA, so only loading is compared.
    {7, 3, 40, 0.5f, "0.5", false},
};

}  // namespace

TEST_F(SgfGnuGoTest, EveryFileSavedHereLoadsThereWithOurStones)
{
    for (const SavedCase &c : savedcases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + " handicap " +
                     std::to_string(c.handicap) + " moves " + std::to_string(c.count));
        setgame("alice", "3d", "bob", "2k", c.handicap, c.komi, c.size);
        initboard(c.size);
        const Records game = handicapgame(c.size, c.handicap, c.count, 11);
        setrecords(game);
        construct(maxmove, clock_figures());
        unlink("ours.sgf");
        localsave("ours.sgf");

        const Reading g = gnugoreads(dir, "ours.sgf", c.size);
        ASSERT_TRUE(g.loaded) << readfile("ours.sgf");
        if (!c.samestones)
            continue;
        EXPECT_EQ(g.black, ourstones(1, c.size));
        EXPECT_EQ(g.white, ourstones(2, c.size));
        EXPECT_EQ(g.moves, movesonly(game));
        EXPECT_EQ(g.komi, c.komitext);
    }
}

struct WrittenCase {
    int size, handicap, level;
    unsigned seed;
};

const WrittenCase writtencases[] = {
    {9, 0, 1, 3},
    {9, 3, 1, 5},
    {13, 2, 1, 7},
};

// GNU Go plays a game on from a few moves saved here and writes it out with its moves, passes
// as empty values, a comment and the result.
TEST_F(SgfGnuGoTest, GamesGnuGoWritesLoadHere)
{
    for (const WrittenCase &c : writtencases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + " handicap " + std::to_string(c.handicap));
        setgame("wolf", "2d", "bear", "3k", c.handicap, 6.5f, c.size);
        initboard(c.size);
        setrecords(handicapgame(c.size, c.handicap, 4, c.seed));
        unlink("start.sgf");
        localsave("start.sgf");
        unlink("played.sgf");
        runcommand(std::string(GNUGO) + " --quiet --score finish --level " +
                   std::to_string(c.level) + " --seed " + std::to_string(c.seed) + " -l " +
                   dir.file("start.sgf") + " -o " + dir.file("played.sgf") +
                   " >/dev/null 2>&1 </dev/null");
        const std::string played = readfile("played.sgf");
        ASSERT_NE(played.find("FF[4]"), std::string::npos) << played;

        setgame("", "", "", "", 0, 0, 19);
        initboard(19);
        localload("played.sgf");
        const Reading g = gnugoreads(dir, "played.sgf", c.size);
        ASSERT_TRUE(g.loaded);
        EXPECT_GT(g.moves.size(), 4u);
        EXPECT_EQ(movesonly(records()), g.moves) << played;
        // The empty node our file ended with, which GNU Go played on from, takes no record:
        // the records are the moves, numbered as GNU Go numbers them.
        EXPECT_EQ(maxmove, (int)g.moves.size() + (c.handicap > 0 ? 1 : 0)) << played;
        construct(maxmove, clock_figures());
        EXPECT_EQ(ourstones(1, c.size), g.black) << played;
        EXPECT_EQ(ourstones(2, c.size), g.white) << played;
        EXPECT_EQ(curgame.size, c.size);
        EXPECT_EQ(curgame.handicap, c.handicap);
        EXPECT_FLOAT_EQ(curgame.komi, 6.5f);
        EXPECT_STREQ(curgame.bname, "bear");
        EXPECT_STREQ(curgame.wname, "wolf");
        EXPECT_EQ(messages().back(), std::to_string(maxmove) + " moves read");
    }
}

// A position GNU Go prints: set-up stones (AB, AW) and no moves. They are the position the game
// starts from, with the handicap as its record; saved here, GNU Go reads the same position back.
TEST_F(SgfGnuGoTest, PositionGnuGoPrintsIsTheStartingPosition)
{
    gtp(dir, "boardsize 9\nkomi 6.5\nfixed_handicap 3\nlist_stones black\ngenmove w\n"
             "genmove b\nplay w pass\nprintsgf " + dir.file("pos.sgf") + "\n");
    const std::string pos = readfile("pos.sgf");
    ASSERT_NE(pos.find("AB["), std::string::npos) << pos;
    ASSERT_NE(pos.find("AW["), std::string::npos) << pos;
    setgame("", "", "", "", 0, 0, 19);
    localload("pos.sgf");
    EXPECT_EQ(messages().back(), "1 moves read");
    EXPECT_EQ(records(), Records{"H3"});
    EXPECT_EQ(curgame.size, 9);
    EXPECT_EQ(curgame.handicap, 3);
    EXPECT_FLOAT_EQ(curgame.komi, 6.5f);
    const Reading g = gnugoreads(dir, "pos.sgf", 9);
    ASSERT_TRUE(g.loaded);
    EXPECT_EQ(ourstones(1, 9), g.black) << pos;
    EXPECT_EQ(ourstones(2, 9), g.white);
    EXPECT_EQ(g.black.size(), 4u);   // the handicap and black's move
    EXPECT_EQ(g.white.size(), 1u);
    unlink("again.sgf");
    localsave("again.sgf");
    const Reading back = gnugoreads(dir, "again.sgf", 9);
    ASSERT_TRUE(back.loaded) << readfile("again.sgf");
    EXPECT_EQ(back.black, g.black) << readfile("again.sgf");
    EXPECT_EQ(back.white, g.white);
}

struct HandWrittenCase {
    const char *file;
    int size;
    Records mainline;
    Stones setupblack, setupwhite;   // the root's set-up stones, which both place
};

TEST_F(SgfGnuGoTest, HandWrittenFilesLoadAlongTheirMainLine)
{
    const HandWrittenCase cases[] = {
        {"variations.sgf", 9, {"B ee", "W cc", "B gc", "W gg", "B tt", "W cg"}, {{0, 0}}, {{8, 8}}},
        {"handicap.sgf", 19,
         {"H4", "W qf", "B nc", "W rd", "B qc", "W qi", "B cn", "W fq", "B dr", "W pq"}, {}, {}},
    };
    for (const HandWrittenCase &c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(ZAVIK_FIXTURES) + "/sgf/" + c.file;
        setgame("", "", "", "", 0, 0, 19);
        localload(path.c_str());
        EXPECT_EQ(records(), c.mainline);
        construct(maxmove, clock_figures());
        const Reading g = gnugoreads(dir, path, c.size);
        ASSERT_TRUE(g.loaded);
        EXPECT_EQ(g.moves, movesonly(c.mainline));
        const Stones black = ourstones(1, c.size), white = ourstones(2, c.size);
        EXPECT_EQ(g.black, black);
        EXPECT_EQ(g.white, white);
        for (const auto &p : c.setupblack)
            EXPECT_EQ(black.count(p), 1u);
        for (const auto &p : c.setupwhite)
            EXPECT_EQ(white.count(p), 1u);
    }
    EXPECT_STREQ(curgame.bname, "kuro");
}
