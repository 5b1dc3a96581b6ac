// The field parsers on the texts of their lines: moves, headers, who and games lists, status
// boards, scores, information lines, shouts and notices.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "control/zavik.h"
#include "display/video.h"
#include "games/list.h"
#include "parser/parse.h"
#include "tests/parserfixture.h"
#include "tests/parser_support.h"
#include "tests/tempdir.h"

namespace {

class Fields : public RecordTest {};

struct MoveCase {
    const char *text;
    int x, y, moveno, color;
};

TEST_F(Fields, MoveHandicapAndPassLines)
{
    const MoveCase cases[] = {
        {"  0(B): J1", 8, 18, 1, 1},      // no letter I: J is the ninth column
        {"  5(W): A19", 0, 0, 6, 2},
        {" 12(B): T1", 18, 18, 13, 1},
        {"  3(B): H5", 7, 14, 4, 1},
        {"  1(X): K10", 9, 9, 2, 1},      // any colour but W is black
        {"999(W): Q16", 15, 3, 1000, 2},
        {"  2(B): Handicap 4", 104, 104, 3, 1},
        {" 57(W): Pass", 99, 99, 58, 2},
        {"  4(B): Q 99999", 15, 19 - 32767, 5, 1},
        {"  0(B): Handicap 99999", 32767, 32767, 1, 1},
    };
    line("15 Game 31 I: ziggy0 (0 600 -1) vs zaggy (0 600 -1)");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsemove(m, c.text), 0);
        EXPECT_EQ(m->x, c.x);
        EXPECT_EQ(m->y, c.y);
        EXPECT_EQ(m->moveno, c.moveno);
        EXPECT_EQ(m->color, c.color);
        EXPECT_EQ(m->gamenum, 31);
    }
    boardsize = 9;
    EXPECT_EQ(parsemove(m, "  8(W): E5"), 0);
    EXPECT_EQ(m->x, 4);
    EXPECT_EQ(m->y, 4);
}

struct HeaderCase {
    const char *text;
    int game;
    int16_t clocks[6];   // wcap wtime wbyo bcap btime bbyo; 77 = left as it was
};

// The move header in its older form and with today's status letter, and what is left alone
// when only part of it matches.
TEST_F(Fields, MoveHeaderFillsGameAndClocks)
{
    const HeaderCase cases[] = {
        {"Game 12: ziggy0 (1 587 -1) vs zaggy (2 592 12)", 12, {1, 587, -1, 2, 592, 12}},
        {"Game 1 I: bob (0 599 -1) vs alice (0 598 -1)", 1, {0, 599, -1, 0, 598, -1}},
        {"Game 7 O: bob [5k*] (3 10 4) vs alice [2d] (6 20 -1)", 7, {3, 10, 4, 6, 20, -1}},
        {"Game 8: bob (3 10 4) vs alice", 8, {3, 10, 4, 77, 77, 77}},
        {"Game 9: nothing more", 9, {77, 77, 77, 77, 77, 77}},
        {"Game 4 I O: two words (1 2 3) vs x (4 5 6)", 4, {77, 77, 77, 77, 77, 77}},
        {"Game 3 I: bob (5 70000 -1) vs alice (0 -70000 -1)", 3, {5, 32767, -1, 0, -32768, -1}},
        {"Game 99999: a (1 1 1) vs b (1 1 1)", 32767, {1, 1, 1, 1, 1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        m->wcap = m->wtime = m->wbyo = m->bcap = m->btime = m->bbyo = 77;
        EXPECT_EQ(parsemove(m, c.text), 1);
        const int16_t got[6] = {m->wcap, m->wtime, m->wbyo, m->bcap, m->btime, m->bbyo};
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(got[i], c.clocks[i]) << "clock field " << i;
        parsemove(m, "  0(B): D4");
        EXPECT_EQ(m->gamenum, c.game);
    }
    // Lines that are neither moves nor headers leave the game number alone.
    for (const char *t : {"1000(B): Q16", "  5(B)", "", "Welcome"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(parsemove(m, t), 1);
        parsemove(m, "  0(B): D4");
        EXPECT_EQ(m->gamenum, 32767);
    }
}

TEST_F(Fields, MoveBeforeAnyHeaderHasNoGame)
{
    EXPECT_EQ(line("15   0(B): Q16"), 1);
    EXPECT_EQ(m->kind, MOVE);
    EXPECT_EQ(m->gamenum, -1);
}

TEST_F(Fields, WhoLinesOfOneAndTwoEntries)
{
    std::string two = whoentrytext(0) + " | " + whoentrytext(1) + "    ";   // 75 characters
    std::string forty = whoentrytext(2) + "      ";                        // 40 characters
    ASSERT_EQ(two.size(), 75u);
    EXPECT_EQ(parsewho(m, " Info       Name       Idle   Rank |  Info       Name"), 0);
    EXPECT_EQ(parsewho(m, two.c_str()), 0);
    EXPECT_EQ(parsewho(m, forty.c_str()), 0);
    EXPECT_EQ(parsewho(m, "short"), 0);
    EXPECT_EQ(parsewho(m, "               ******** 3 Players 1 Total Games ********"), 1);
    EXPECT_EQ(m->nwho, 4);
    EXPECT_EQ(std::string(m->whoptr[0]), two.substr(0, 34));
    EXPECT_EQ(std::string(m->whoptr[1]), two.substr(37, 34));
    EXPECT_EQ(std::string(m->whoptr[2]), whoentrytext(2));
    EXPECT_STREQ(m->whoptr[3], "short");
    EXPECT_STREQ(m->whoheader, " Info       Name       Idle   Rank |  Info       Name");
    EXPECT_STREQ(m->whotrailer, "               ******** 3 Players 1 Total Games ********");
    EXPECT_EQ(m->lines, 5);
    EXPECT_EQ(std::string(m->text).find(two), std::string(m->text).find('\n') + 1);
}

TEST_F(Fields, WhoListThroughTheReader)
{
    std::string list = wholist(120);
    int results = 0, done = 0;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find("\r\n", at);
        int r = line(list.substr(at, end - at));
        results += r == 1;
        done = r;
        at = end + 2;
    }
    EXPECT_EQ(results, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(m->kind, WHO);
    EXPECT_EQ(m->nwho, 120);
    EXPECT_EQ(m->lines, 62);
    EXPECT_EQ(std::string(m->whoptr[119]), whoentrytext(119));
    char name[16];
    snprintf(name, sizeof name, "%-10s ", playername(57).c_str());
    EXPECT_EQ(std::string(m->whoptr[57]).substr(12, 11), name);   // where "user" looks
}

// A list far longer than the table keeps its first MAXWHO entries, overwrites nothing and still
// ends on its closing line; the next list starts afresh in the slots the pointers name.
TEST_F(Fields, WhoListBeyondTheTable)
{
    std::string sentinel(m->whotrailer, sizeof m->whotrailer);
    parsewho(m, "header");
    for (int i = 0; i < 5000; i += 2) {
        std::string l = whoentrytext(i) + " | " + whoentrytext(i + 1);
        ASSERT_EQ(parsewho(m, l.c_str()), 0);
    }
    EXPECT_EQ(m->nwho, MAXWHO);
    EXPECT_EQ(m->lines, 1 + MAXWHO / 2);
    EXPECT_EQ(std::string(m->whoptr[MAXWHO - 1]), whoentrytext(MAXWHO - 1));
    EXPECT_EQ(std::string(m->whotrailer, sizeof m->whotrailer), sentinel);
    EXPECT_EQ(parsewho(m, "******** 5000 Players ********"), 1);
    EXPECT_EQ(m->lines, 2 + MAXWHO / 2);

    // Sorting permutes the pointers; a new list fills the slots in that order.
    std::swap(m->whoptr[0], m->whoptr[1]);
    parsewho(m, "header");
    parsewho(m, "first entry");
    EXPECT_EQ(m->nwho, 1);
    EXPECT_STREQ(m->whoentries[1], "first entry");
}

TEST_F(Fields, GamesLines)
{
    parsegame(m, "[##]  white name [ Rk ] black name [ Rk ] (Move size H Komi BY FR) (###)");
    parsegame(m, "[ 5]        Dwarf [ 3k*] vs.        zaggy [12k ] (135   19  2  0.5 10  I) (  1)");
    parsegame(m, "[12]  averylongname12 [ 3k*] vs. zaggy [ 1d*] (  0   19  0  6.5 10  I) (  0)");
    parsegame(m, "[99] nonsense");
    parsegame(m, "[123] ziggy0 [10k*] vs. b [ NR ] (999 9 0 -3.5 10 I) (0)");
    EXPECT_EQ(m->ngames, 2);
    EXPECT_EQ(m->lines, 5);
    EXPECT_STREQ(m->text, "[##]  white name [ Rk ] black name [ Rk ] (Move size H Komi BY FR) "
                          "(###)\n");
    const GameEntry &a = m->games[0];
    EXPECT_EQ(a.num, 5);
    EXPECT_STREQ(a.wname, "Dwarf");
    EXPECT_STREQ(a.wrank, "3k*");   // the leading blank of a right-aligned rank is dropped
    EXPECT_STREQ(a.bname, "zaggy");
    EXPECT_STREQ(a.brank, "12k ");
    EXPECT_EQ(a.movecount, 135);
    EXPECT_EQ(a.size, 19);
    EXPECT_EQ(a.handicap, 2);
    EXPECT_FLOAT_EQ(a.komi, 0.5f);
    const GameEntry &b = m->games[1];
    EXPECT_EQ(b.num, 123);
    EXPECT_STREQ(b.wrank, "10k*");
    EXPECT_EQ(b.size, 9);
    EXPECT_FLOAT_EQ(b.komi, -3.5f);
    // The unparsed long-name line sat in slot 1 until the next game line took it.
    EXPECT_EQ(std::string(m->gamelines[1]),
              "[123] ziggy0 [10k*] vs. b [ NR ] (999 9 0 -3.5 10 I) (0)\n");
    EXPECT_EQ(m->gameorder[1], 1);
}

TEST_F(Fields, GamesListOfFortyAndBeyond)
{
    parsegame(m, "[##] header");
    GameEntry before[MAXGAMES];
    for (int i = 0; i < 1000; i++) {
        if (i == MAXGAMES)
            memcpy(before, m->games, sizeof before);
        std::string l = gamesline(i).substr(2);
        parsegame(m, l.c_str());
    }
    EXPECT_EQ(m->ngames, MAXGAMES);
    EXPECT_EQ(m->lines, 1 + MAXGAMES);
    EXPECT_EQ(memcmp(before, m->games, sizeof before), 0);
    EXPECT_EQ(std::string(m->gamelines[MAXGAMES - 1]), gamesline(MAXGAMES - 1).substr(2) + "\n");
    EXPECT_EQ(m->games[39].num, 40);
    EXPECT_STREQ(m->games[39].wname, playername(78).c_str());
    // A new header starts the next list.
    parsegame(m, "[##] header");
    EXPECT_EQ(m->ngames, 0);
    EXPECT_EQ(m->lines, 1);

    // A line of any length stays in its slot with its line end.
    std::string huge(5000, 'g');
    parsegame(m, huge.c_str());
    EXPECT_EQ(strlen(m->gamelines[0]), (size_t)GAMELINESIZE - 1);
    EXPECT_EQ(m->gamelines[0][GAMELINESIZE - 2], '\n');
}

TEST_F(Fields, StatusBoardCells)
{
    // Every digit and a foreign character, which stores nothing but takes its place.
    memset(m->stboard, 9, sizeof m->stboard);
    EXPECT_EQ(parsestatus(m, " 2: 0123456x0"), 0);
    const uint8_t want[9] = {1, 2, 0, 3, 5, 4, 0, 9, 1};
    for (int p = 0; p < 9; p++)
        EXPECT_EQ(m->stboard[2][p], want[p]) << "position " << p;
    EXPECT_EQ(m->stsize, 3);

    // Lines and positions past 19 are not stored; stsize still follows the index.
    std::string wide = " 0: " + std::string(40, '0');
    parsestatus(m, wide.c_str());
    EXPECT_EQ(m->stboard[0][18], 1);
    EXPECT_EQ(m->stboard[1][0], 9);
    EXPECT_EQ(parsestatus(m, "25: 0000000000000000000000000"), 0);
    EXPECT_EQ(m->stsize, 26);
    EXPECT_EQ(parsestatus(m, "99999: 0"), 0);
    EXPECT_EQ(m->stsize, 32767);
    EXPECT_EQ(parsestatus(m, "4:"), 0);   // shorter than the index field
    EXPECT_EQ(m->stsize, 5);

    // A 19 board completes on line 18 with 19 characters.
    std::string last = "18: " + std::string(19, '2');
    EXPECT_EQ(parsestatus(m, last.c_str()), 1);
    EXPECT_EQ(m->stsize, 19);
}

TEST_F(Fields, StatusPlayerLines)
{
    parsestatus(m, "ziggy0 5k* 3 587 25 T 5.5 0");
    parsestatus(m, "averyveryverylongname 100kyu 70000 592 12 F 6.5 0");
    EXPECT_STREQ(m->wname, "ziggy0");
    EXPECT_STREQ(m->wrank, "5k*");
    EXPECT_EQ(m->wcap, 3);
    EXPECT_EQ(m->wtime, 587);
    EXPECT_EQ(m->wbyo, 25);
    EXPECT_STREQ(m->bname, "averyveryv");   // cut to the field
    EXPECT_STREQ(m->brank, "100ky");
    EXPECT_EQ(m->bcap, 32767);
    EXPECT_EQ(m->bbyo, -1);                 // flag F: not in byo-yomi
    EXPECT_FLOAT_EQ(m->komi, 6.5f);
    EXPECT_EQ(m->stblack, 0);
    // A line that does not read whole is dropped: nothing stored, the sides stay. The notice
    // of a game's end is told apart.
    EXPECT_EQ(parsestatus(m, "kaya0 2d"), 0);
    EXPECT_EQ(parsestatus(m, "kaya0 2d 1 300 -1 T 6.5"), 0);
    EXPECT_EQ(parsestatus(m, "{Game 2: frank vs erin : Black resigns. W 6.5 B 0.0}"),
              STATUSNOTICE);
    EXPECT_STREQ(m->wname, "ziggy0");
    EXPECT_STREQ(m->wrank, "5k*");
    EXPECT_EQ(m->wcap, 3);
    EXPECT_FLOAT_EQ(m->komi, 6.5f);
    EXPECT_EQ(m->stblack, 0);
}

TEST_F(Fields, ScoreLine)
{
    EXPECT_EQ(line("20 ziggy0 (W:O): 185.5 to zaggy (B:#): 175.0"), 0);
    EXPECT_STREQ(m->wname, "ziggy0");
    EXPECT_STREQ(m->bname, "zaggy");
    EXPECT_FLOAT_EQ(m->wscore, 185.5f);
    EXPECT_FLOAT_EQ(m->bscore, 175.0f);
    EXPECT_EQ(line("1 5"), 1);
    EXPECT_EQ(m->kind, SCORE);
}

struct InfoCase {
    const char *line;
    int kind;
    int gamenum;   // -7: not set
    float komi;    // NAN: not set
    int x, y;      // -7: not set
};

TEST_F(Fields, InformationForms)
{
    const InfoCase cases[] = {
        {"9 Set the komi to 0.5.", KOMI, -7, 0.5f, -7, -7},
        {"9 Komi is now set to 6.5", KOMI, -7, 6.5f, -7, -7},
        {"9 Match [19x19] in 10 minutes requested with ziggy0 as White.", INFO, -7, NAN, -7, -7},
        {"9 Match [12] with zaggy in 10 accepted.", MATCHSTART, 12, NAN, -7, -7},
        {"9 Creating match [15] with zaggy.", MATCHSTART, 15, NAN, -7, -7},
        {"9 Match [99999] with zaggy in 10 accepted.", MATCHSTART, 32767, NAN, -7, -7},
        {"9 Removing @ K9", REMOVESTONE, -7, NAN, 9, 10},
        {"9 Removing @ A19", REMOVESTONE, -7, NAN, 0, 0},
        {"9 Removing game 12 from observation list.", INFO, -7, NAN, -7, -7},
        {"9 Board is restored to what it was when you started scoring", BOARDRESTORED, -7, NAN,
         -7, -7},
        {"9 Board is restore", INFO, -7, NAN, -7, -7},
        {"9 Set the komi", INFO, -7, NAN, -7, -7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        m->gamenum = m->x = m->y = -7;
        m->komi = NAN;
        EXPECT_EQ(line(c.line), 1);
        EXPECT_EQ(m->kind, c.kind);
        EXPECT_STREQ(m->text, c.line + 2);
        EXPECT_EQ(m->gamenum, c.gamenum);
        if (std::isnan(c.komi))
            EXPECT_TRUE(std::isnan(m->komi));
        else
            EXPECT_FLOAT_EQ(m->komi, c.komi);
        EXPECT_EQ(m->x, c.x);
        EXPECT_EQ(m->y, c.y);
    }
}

TEST_F(Fields, KibitzFieldsAreCut)
{
    std::string who = "Kibitz " + std::string(100, 'k') + ": Game x vs y [1]";
    EXPECT_EQ(parsekibitz(m, who.c_str()), 1);
    EXPECT_EQ(std::string(m->kibitzer), std::string(39, 'k'));
    std::string text = "\t  " + std::string(1000, 't');
    EXPECT_EQ(parsekibitz(m, text.c_str()), 0);
    EXPECT_EQ(std::string(m->kibitztext), std::string(299, 't'));
}

struct ShoutCase {
    int showlogin, showshout, showgame;
    const char *line;
    int kind;
};

// The three filters, the friends list behind the login filter, and "!!" always shown.
TEST_F(Fields, ShoutFilters)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    openlistfile();
    addlist("zaggy");
    const ShoutCase cases[] = {
        {1, 1, 1, "21 {zaggy has connected.}", SHOUT},
        {1, 1, 1, "21 {zaggy has disconnected}", SHOUT},
        {1, 1, 1, "21 {ziggy0 has connected.}", PLAIN},
        {1, 1, 1, "21 {zag has connected.}", PLAIN},       // a whole word, not a prefix
        {1, 1, 1, "21 reconnected somewhere", PLAIN},      // no brace: no name
        {0, 1, 1, "21 {zaggy has connected.}", PLAIN},
        {2, 1, 1, "21 {ziggy0 has connected.}", SHOUT},
        {1, 1, 1, "21 !ziggy0!: anyone for a game?", SHOUT},
        {1, 0, 1, "21 !ziggy0!: anyone for a game?", PLAIN},
        {1, 0, 0, "21 !!admin!!: server going down", SHOUT},
        {1, 1, 1, "21 {Game 40: ziggy0 vs zaggy : W 73.5 B 80.0}", SHOUT},
        {1, 1, 0, "21 {Game 40: ziggy0 vs zaggy : W 73.5 B 80.0}", PLAIN},
        {1, 1, 0, "21 {Match 41: ziggy0 [ 5k*] vs. zaggy [ 5k*] }", PLAIN},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        setshowlogin(c.showlogin);
        setshowshout(c.showshout);
        setshowgame(c.showgame);
        EXPECT_EQ(line(c.line), 1);
        EXPECT_EQ(m->kind, c.kind);
    }
    closelistfile();
}

TEST_F(Fields, NoticeOfTheGameOnDisplayEndsIt)
{
    setshowgame(0);
    ingame = 12;
    observing = 1;
    boardon = 1;
    EXPECT_EQ(line("21 {Game 13: ziggy0 vs zaggy : Black resigns.}"), 1);
    EXPECT_EQ(m->kind, PLAIN);
    EXPECT_EQ(ingame, 12);
    EXPECT_EQ(line("21 {Game 12: ziggy0 vs zaggy : W 73.5 B 80.0}"), 1);
    EXPECT_EQ(m->kind, SHOUT);
    EXPECT_EQ(ingame, -1);
    EXPECT_EQ(observing, 0);
}

}  // namespace
