// The SGF writer: the bytes of a saved game, the handicap lines, which records become moves,
// the overwrite question, and the names it refuses or can't open.
#include <regex>
#include "platform/dos.h"
#include "tests/sgffixture.h"

namespace {

// The root node before the date line, with the names, ranks, size and komi of the two-move
// game below.
const char *const rootbefore =
    "(\n"
    ";\n"
    "EVent [A game on the Internet Go Server]\n"
    "USer [Recorded by ZAVIK]\n"
    "GaMe [1]\n"
    "VieW[]\n"
    "PlayerBlack [bob]\n"
    "BlackRank [2k]\n"
    "PlayerWhite [alice]\n"
    "WhiteRank [3d]\n"
    "SiZe [19]\n"
    "KoMi [5.500000]\n"
    "GameName [(ZAVIK) alice [3d\\] (W) vs bob [2k\\] (B)]\n";

// The file without its date line, and the date line itself.
void splitdate(const std::string &file, std::string *rest, std::string *date)
{
    const size_t p = file.find("DaTe [");
    ASSERT_NE(p, std::string::npos) << file;
    const size_t e = file.find('\n', p);
    *date = file.substr(p, e - p);
    *rest = file.substr(0, p) + file.substr(e + 1);
}

std::string dateline(const struct date &d)
{
    char buf[40];
    snprintf(buf, sizeof buf, "DaTe [%4d-%02d-%02d]", d.da_year, d.da_mon, d.da_day);
    return buf;
}

}  // namespace

TEST_F(SgfTest, TwoMoveGameIsWrittenByteForByte)
{
    setgame("alice", "3d", "bob", "2k", 0, 5.5f, 19);
    initboard(19);
    setrecords({"B pd", "W tt"});
    struct date before, after;
    getdate(&before);
    localsave("game.sgf");
    getdate(&after);

    std::string rest, date;
    splitdate(readfile("game.sgf"), &rest, &date);
    EXPECT_EQ(rest, std::string(rootbefore) + ";\nB [pd]\n;\nW [tt]\n;\n)\n");
    EXPECT_TRUE(date == dateline(before) || date == dateline(after)) << date;
    EXPECT_TRUE(std::regex_match(date, std::regex(R"(DaTe \[\d{4}-\d\d-\d\d\])"))) << date;
    EXPECT_EQ(readfile("game.sgf").find('\r'), std::string::npos);   // the host's line ends
    EXPECT_TRUE(messages().empty());                                 // success is silent
}

TEST_F(SgfTest, EmptyListAndNoGameGiveTheRootAlone)
{
    // Before the first game: empty names, size 0, no board.
    localsave("empty.sgf");
    std::string rest, date;
    splitdate(readfile("empty.sgf"), &rest, &date);
    EXPECT_EQ(rest, "(\n;\nEVent [A game on the Internet Go Server]\nUSer [Recorded by ZAVIK]\n"
                    "GaMe [1]\nVieW[]\nPlayerBlack []\nBlackRank []\nPlayerWhite []\n"
                    "WhiteRank []\nSiZe [0]\nKoMi [0.000000]\n"
                    "GameName [(ZAVIK)  [\\] (W) vs  [\\] (B)]\n;\n)\n");
}

struct HandicapCase {
    int size;            // board shown (-1: none) ...
    int gamesize;        // ... and the game record's size
    int handicap;
    const char *lines;   // what follows the date line up to the first move node
};

const HandicapCase handicapcases[] = {
    {19, 19, 0, ""},
    {19, 19, 1, "HA [1]\n"},
    {19, 19, 2, "HA [2]\nAB [pd][dp]\n"},
    {19, 19, 3, "HA [3]\nAB [dd][pd][dp]\n"},
    {19, 19, 4, "HA [4]\nAB [pp][dd][pd][dp]\n"},
    {19, 19, 5, "HA [5]\nAB [jj][pp][dd][pd][dp]\n"},
    {19, 19, 6, "HA [6]\nAB [pj][dj][pp][dd][pd][dp]\n"},
    {19, 19, 7, "HA [7]\nAB [pj][dj][jj][pp][dd][pd][dp]\n"},
    {19, 19, 8, "HA [8]\nAB [jd][jp][pj][dj][pp][dd][pd][dp]\n"},
    {19, 19, 9, "HA [9]\nAB [jd][jp][pj][dj][jj][pp][dd][pd][dp]\n"},
    {19, 19, 10, "HA [10]\n"},
    {9, 9, 4, "HA [4]\nAB [gg][cc][gc][cg]\n"},
    {13, 13, 2, "HA [2]\nAB [jd][dj]\n"},
    // No handicap lines for 7: the board places no stones, and no point is listed.
    {7, 7, 3, "HA [3]\n"},
    // The points follow the board shown, not the game record ...
    {9, 19, 2, "HA [2]\nAB [gc][cg]\n"},
    // ... and the game record's size while no board is up.
    {-1, 13, 2, "HA [2]\nAB [jd][dj]\n"},
};

TEST_F(SgfTest, HandicapLinesTable)
{
    for (const HandicapCase &c : handicapcases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + " handicap " + std::to_string(c.handicap));
        if (c.size > 0)
            initboard(c.size);
        else
            endAscii();
        setgame("w", "1d", "b", "1k", c.handicap, 0.5f, c.gamesize);
        // The handicap record is never written as a move: its stones are under AB.
        setrecords(c.handicap > 0 ? Records{"H" + std::to_string(c.handicap), "W cc"}
                                  : Records{"B cc"});
        unlink("h.sgf");
        localsave("h.sgf");
        const std::string file = readfile("h.sgf");
        const size_t p = file.find('\n', file.find("DaTe ["));
        const std::string move = c.handicap > 0 ? ";\nW [cc]\n" : ";\nB [cc]\n";
        EXPECT_EQ(file.substr(p + 1), c.lines + move + ";\n)\n");
    }
}

TEST_F(SgfTest, OnlyRecordsThatHoldMovesAreWritten)
{
    setgame("w", "1d", "b", "1k", 0, 6.5f, 19);
    initboard(19);
    setrecords({"B aa", "-", "W ss", "B tt", "H3", "W ab"});
    moves[7] = MoveRecord{100, 100, 1};      // a handicap of none, as "Handicap: 0" would give
    moves[8] = MoveRecord{25, 3, 2};         // a point off the board arrays
    moves[9] = MoveRecord{4, 4, 0};          // colour 0 holds no move
    moves[10] = MoveRecord{3, 3, 1};         // beyond maxmove
    maxmove = 9;
    movenum = 2;                             // whatever move the board shows
    localsave("r.sgf");
    const std::string file = readfile("r.sgf");
    const size_t p = file.find('\n', file.find("DaTe ["));
    EXPECT_EQ(file.substr(p + 1), ";\nB [aa]\n;\nW [ss]\n;\nB [tt]\n;\nW [ab]\n;\n)\n");
}

TEST_F(SgfTest, BracketsAndBackslashesInNamesAreEscaped)
{
    setgame("a]b", "1\\d", "c", "2k", 0, 0.5f, 9);
    localsave("n.sgf");
    const std::string file = readfile("n.sgf");
    EXPECT_NE(file.find("PlayerWhite [a\\]b]\nWhiteRank [1\\\\d]\n"), std::string::npos);
    EXPECT_NE(file.find("GameName [(ZAVIK) a\\]b [1\\\\d\\] (W) vs c [2k\\] (B)]\n"),
              std::string::npos);
}

// Control characters in names (a server's, or a file's read back) never reach the file: white
// space becomes a blank and the rest is dropped, so that showing the file on a terminal cannot
// retitle it or ring its bell. The file reads back to names without them.
TEST_F(SgfTest, ControlCharactersInNamesAreNotWritten)
{
    setgame("a\x1b]0;x\x07", "1\td", "\x1b[2J", "2\x7fk", 0, 0.5f, 9);
    localsave("c.sgf");
    const std::string file = readfile("c.sgf");
    for (unsigned char c : file)
        EXPECT_TRUE(c >= ' ' || c == '\n' || c == '\r') << "byte " << (int)c;
    EXPECT_NE(file.find("PlayerWhite [a\\]0;x]\nWhiteRank [1 d]\n"), std::string::npos) << file;
    EXPECT_NE(file.find("PlayerBlack [[2J]\nBlackRank [2k]\n"), std::string::npos) << file;
    EXPECT_NE(file.find("GameName [(ZAVIK) a\\]0;x [1 d\\] (W) vs [2J [2k\\] (B)]\n"),
              std::string::npos)
        << file;
    localload("c.sgf");
    EXPECT_STREQ(curgame.wname, "a]0;x");
    EXPECT_STREQ(curgame.brank, "2k");
}

struct OverwriteCase {
    const char *name;
    int ascii, scan;     // the key pressed
    bool written;
};

const OverwriteCase overwritecases[] = {
    {"y", 'y', 0x15, true},
    {"Y", 'Y', 0x15, true},
    {"n", 'n', 0x31, false},
    {"Enter", '\r', 0x1C, false},
    {"an extended key", 0, 0x48, false},
};

TEST_F(SgfTest, ExistingFileIsOverwrittenOnlyAfterY)
{
    setgame("w", "1d", "b", "1k", 0, 0.5f, 19);
    for (const OverwriteCase &c : overwritecases) {
        SCOPED_TRACE(c.name);
        writefile("old.sgf", "old");
        messages();
        vpc_key(c.ascii, c.scan);
        localsave("old.sgf");
        EXPECT_EQ(messages(), std::vector<std::string>{"File exists, do you want to overwrite? "
                                                       "(y/n)\n"});
        EXPECT_EQ(readfile("old.sgf") != "old", c.written);
        EXPECT_FALSE(vpc_key_waiting());     // an arrow's scan code is not left behind
    }
}

TEST_F(SgfTest, NamesThatCantBeUsed)
{
    setgame("w", "1d", "b", "1k", 0, 0.5f, 19);
    // A file that can't be opened for writing.
    localsave("nodir/x.sgf");
    EXPECT_EQ(messages(),
              std::vector<std::string>{"error opening sgf file: No such file or directory"});
    EXPECT_NE(logtext().find("File name: 'nodir/x.sgf'-'nodir/x.sgf'\n"), std::string::npos);

    // 127 characters fit the name buffer, 128 don't. A backslash is kept as it is.
    const std::string fits = std::string(123, 'f') + "\\.sg";
    const std::string toolong = fits + "f";
    localsave(fits.c_str());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(access(fits.c_str(), 0), 0);
    localsave(toolong.c_str());
    EXPECT_EQ(messages(), std::vector<std::string>{"%File name too long (at most 127 characters)\n"});
    EXPECT_NE(access(toolong.c_str(), 0), 0);
}

// The result read from the server's notice of the game's end, as the file's RE writes it: a
// resignation, a loss on time, a scored game (announced as a resignation with both scores),
// which players know by their scoring and watchers by the two passes that ended play.
TEST_F(SgfTest, TheResultComesFromTheNoticeOfTheGamesEnd)
{
    struct Case {
        const char *notice;
        bool scoring;
        Records moves;
        const char *result;   // "" none
    } cases[] = {
        {"{Game 9: alice vs bob : Black resigns.}", false, {"B ee"}, "W+R"},
        {"{Game 9: alice vs bob : Black resigns. W 6.5 B 0.0}", false, {"B ee"}, "W+R"},
        {"{Game 4: frank vs erin : Black forfeits on time.}", false, {"B ee"}, "W+T"},
        {"{Game 9: alice vs bob : White resigns. W 28.5 B 36.0}", true, {"B ee", "W tt"}, "B+7.5"},
        {"{Game 9: alice vs bob : White resigns. W 36.5 B 9.0}", false,
         {"B ee", "W tt", "B tt"}, "W+27.5"},
        {"{Game 9: alice vs bob : White resigns. W 6.5 B 6.5}", true, {"B tt", "W tt"}, "0"},
        {"{Game 9: alice vs bob : White resigns. W nan B 6.5}", true, {"B tt", "W tt"}, "B+R"},
        {"{Game 1: bob vs alice : has adjourned.}", false, {"B ee"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.notice);
        setgame("alice", "3d", "bob", "2k", 0, 5.5f, 9);
        initboard(9);
        setrecords(c.moves);
        gameresult[0] = '\0';
        scoring = c.scoring;
        noteresult(c.notice);
        EXPECT_STREQ(gameresult, c.result);
        localsave("game.sgf");
        const std::string file = readfile("game.sgf");
        EXPECT_EQ(file.find("RE["), c.result[0] ? file.find(std::string("RE[") + c.result + "]\n")
                                                : std::string::npos)
            << file;
        unlink("game.sgf");
    }
    scoring = 0;
}
