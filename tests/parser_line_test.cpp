// The message reader end to end: server bytes into the test line in COM2 (opened by init_com),
// getmessage results and record fields out. Realistic output from the stand-in's transcripts,
// the lines undo and restored-game handling read themselves, and hostile input.
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "board/movecode.h"
#include "control/zavik.h"
#include "display/video.h"
#include "parser/parse.h"
#include "platform/present/escape.h"
#include "serial/serial.h"
#include "tests/harness.h"
#include "tests/parser_support.h"

namespace {

const std::string transcripts = std::string(ZAVIK_FIXTURES) + "/transcripts/";

// The bytes a transcript's send or raw text stands for.
std::string unescaped(const std::string &s)
{
    std::string out, why;
    EXPECT_TRUE(unescape(s, &out, &why)) << s << ": " << why;
    return out;
}

// The lines of a block file as the server sends them.
std::string block(const std::string &name)
{
    std::ifstream f(transcripts + name);
    EXPECT_TRUE(f.good()) << name;
    std::string l, out;
    while (std::getline(f, l)) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        out += l + "\r\n";
    }
    return out;
}

// What a transcript sends outside its rules (the answers to commands are left out), in order.
std::string transcript(const std::string &name)
{
    std::ifstream f(transcripts + name);
    EXPECT_TRUE(f.good()) << name;
    std::string l, out;
    bool inrule = false;
    while (std::getline(f, l)) {
        size_t b = l.find_first_not_of(" \t");
        if (b == std::string::npos || l[b] == '#')
            continue;
        l = l.substr(b);
        std::string word = l.substr(0, l.find(' '));
        std::string arg = l.size() > word.size() ? l.substr(word.size() + 1) : "";
        if (word == "on")
            inrule = true;
        else if (word == "end")
            inrule = false;
        else if (inrule)
            continue;
        else if (word == "send")
            out += unescaped(arg) + "\r\n";
        else if (word == "raw")
            out += unescaped(arg);
        else if (word == "block")
            out += block(arg);
    }
    return out;
}

class LineParser : public VpcTest {
protected:
    ServerMessage *m = nullptr;
    void SetUp() override
    {
        VpcTest::SetUp();
        m = mesg = newrecord();
        boardsize = 19;
        init_com();
    }
    void TearDown() override
    {
        EXPECT_EQ(recordfault(m), nullptr);
        vpc_set_idle_hook(nullptr, nullptr);
        close_com(0);
        free(m);
        mesg = nullptr;
        VpcTest::TearDown();
    }
    void feed(const std::string &bytes) { vpc_line_feed(2, bytes); }

    // The next result of getmessage other than 0; 0 once the line has nothing more to give.
    // A call that takes a line into a block also gives 0, and up to two buffers of bytes may
    // still wait in the program when the line has handed over its last one: a long run of
    // zeros after that means nothing is left.
    int next()
    {
        int quiet = 0;
        for (long i = 0; i < 10000000; i++) {
            int r = getmessage(m, 0);
            if (r != 0)
                return r;
            if (vpc_line_pending(2) == 0 && ++quiet > 10000)
                return 0;
        }
        ADD_FAILURE() << "getmessage never settles";
        return 0;
    }
    // The kinds of every message until the line has nothing more.
    std::vector<int> kinds()
    {
        std::vector<int> k;
        while (next() == 1)
            k.push_back(m->kind);
        return k;
    }
};

TEST_F(LineParser, BytesBecomeLinesAndMessages)
{
    feed("1 ");
    EXPECT_EQ(next(), 0);   // a line is delivered only with its line feed
    feed("5\r\n19 *bob*: hi, ali");
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, PROMPT);
    EXPECT_EQ(m->prompt, 5);
    feed("ce\r\n\r\n24 *bob*: \xe9t\xe9\r\n");
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, SAY);
    EXPECT_STREQ(m->text, "*bob*: hi, alice");
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, PLAIN);
    EXPECT_STREQ(m->text, "");
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, TELL);
    EXPECT_STREQ(m->text, "*bob*: iti");   // the line is 7-bit
    EXPECT_EQ(next(), 0);
}

TEST_F(LineParser, WhoListOf120)
{
    feed(block("blocks/who-120.txt") + "1 5\r\n");
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, WHO);
    EXPECT_EQ(m->nwho, 120);
    EXPECT_EQ(m->lines, 62);
    EXPECT_NE(strstr(m->whoheader, "Info       Name"), nullptr);
    EXPECT_NE(strstr(m->whotrailer, "******"), nullptr);
    EXPECT_EQ(std::string(m->whoptr[0]).substr(12, 10), "Anroleeze ");
    EXPECT_EQ(std::string(m->whoptr[1]).substr(12, 8), "haanma29");
    for (int i = 0; i < 120; i++)
        EXPECT_EQ(strlen(m->whoptr[i]), 34u) << i;
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, PROMPT);
}

TEST_F(LineParser, GamesListOf40HeldUntilThePrompt)
{
    feed(block("blocks/games-40.txt"));
    EXPECT_EQ(next(), 0);
    feed("1 5\r\n");
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, GAMES);
    EXPECT_EQ(m->ngames, 40);
    EXPECT_EQ(m->lines, 41);
    EXPECT_EQ(strncmp(m->text, "[##]", 4), 0);
    EXPECT_EQ(m->games[0].num, 1);
    EXPECT_STREQ(m->games[0].wname, "elnekimvan");
    EXPECT_STREQ(m->games[0].wrank, "1d*");
    EXPECT_STREQ(m->games[0].brank, "20k");
    EXPECT_EQ(m->games[0].handicap, 9);
    EXPECT_FLOAT_EQ(m->games[0].komi, 0.5f);
    EXPECT_STREQ(m->games[1].brank, " NR");   // right-aligned in four: one blank dropped
    bool sizes[20] = {}, big = false;
    for (int i = 0; i < 40; i++) {
        if (m->games[i].size > 0 && m->games[i].size < 20)
            sizes[m->games[i].size] = true;
        big |= m->games[i].num == 112;
        EXPECT_EQ(m->gameorder[i], i);
    }
    EXPECT_TRUE(sizes[9] && sizes[13] && sizes[19]);
    EXPECT_TRUE(big);
}

TEST_F(LineParser, ObservedGameMoveList)
{
    feed(block("blocks/game12-moves.txt") + "1 8\r\n");
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, PLAIN);   // the header, older form
    EXPECT_EQ(m->wcap, 1);
    EXPECT_EQ(m->wtime, 883);
    EXPECT_EQ(m->bcap, 7);
    EXPECT_EQ(m->btime, 858);
    int passes = 0;
    for (int i = 1; i <= 150; i++) {
        ASSERT_EQ(next(), 1);
        ASSERT_EQ(m->kind, MOVE) << m->text;
        EXPECT_EQ(m->moveno, i);
        EXPECT_EQ(m->gamenum, 12);
        EXPECT_EQ(m->color, i % 2 ? 1 : 2);
        if (m->x == 99) {
            passes++;
            EXPECT_EQ(m->y, 99);
        } else {
            EXPECT_TRUE(m->x >= 0 && m->x < 19 && m->y >= 0 && m->y < 19) << m->text;
        }
        if (i == 1) {
            EXPECT_EQ(m->x, 14);   // P3
            EXPECT_EQ(m->y, 16);
        }
    }
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, PROMPT);
    EXPECT_EQ(m->prompt, 8);
}

// The clocks of an observed game follow every move header, in the form with the status letter.
TEST_F(LineParser, LiveMovesAndUndoOfAnObservedGame)
{
    feed(block("blocks/game12-live2.txt"));
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, PLAIN);
    EXPECT_EQ(m->btime, 600);
    EXPECT_EQ(m->bbyo, 24);
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, MOVE);
    EXPECT_EQ(m->moveno, 151);
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->wtime, 878);
    feed("28 Undo in game 12\r\n");
    std::vector<int> k = kinds();
    ASSERT_FALSE(k.empty());
    EXPECT_EQ(k.back(), UNDO);
    EXPECT_EQ(m->gamenum, 12);
}

TEST_F(LineParser, MatchWithHandicapKomiAndUndo)
{
    feed(transcript("match-5.txt"));
    const int want[] = {MATCHSTART, INFO, PROMPT, PLAIN, MOVE, KOMI, PLAIN, MOVE, PROMPT,
                        PLAIN, MOVE, SAY, PLAIN, MOVE, PROMPT, PLAIN, MOVE, UNDO, PROMPT,
                        PLAIN, MOVE, PLAIN, MOVE, PROMPT, PLAIN, MOVE};
    std::vector<std::string> texts;
    std::vector<int> got;
    int handicap = 0, undomove = 0;
    while (next() == 1) {
        got.push_back(m->kind);
        if (m->kind == MATCHSTART) {
            EXPECT_EQ(m->gamenum, 5);
        }
        if (m->kind == KOMI) {
            EXPECT_FLOAT_EQ(m->komi, 0.5f);
        }
        if (m->kind == MOVE && m->x >= 100)
            handicap = m->x;
        if (m->kind == UNDO)
            undomove = (int)got.size();
        if (m->kind == MOVE)
            texts.push_back(m->text);
    }
    EXPECT_EQ(got, std::vector<int>(std::begin(want), std::end(want)));
    EXPECT_EQ(handicap, 103);
    EXPECT_EQ(undomove, 18);
    // The three lines after the undo were dropped: the move after it is O3, not R6 again.
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[5], "  4(B): O3");
    EXPECT_EQ(m->moveno, 7);
    EXPECT_EQ(m->gamenum, 5);
}

// Both players pass, dead stones are removed and the removal undone, and the score arrives held
// until the prompt; the notice of the game on display ends it even with game notices off.
TEST_F(LineParser, PassesScoringAndTheEndOfTheGame)
{
    ingame = 5;
    boardon = 1;
    setshowgame(0);
    feed(transcript("scoring.txt"));
    const int want[] = {PLAIN, MOVE, PROMPT, PLAIN, MOVE, INFO, PROMPT, REMOVESTONE, PROMPT,
                        BOARDRESTORED, PROMPT, REMOVESTONE, PROMPT, INFO, SHOUT, SCORE};
    std::vector<int> got;
    while (next() == 1) {
        got.push_back(m->kind);
        if (m->kind == MOVE) {
            EXPECT_EQ(m->x, 99);
            EXPECT_EQ(m->y, 99);
        }
        if (m->kind == REMOVESTONE) {
            EXPECT_EQ(m->x, 9);
            EXPECT_EQ(m->y, 9);
        }
        if (m->kind == PROMPT && got.size() > 6) {
            EXPECT_EQ(m->prompt, 7);
        }
    }
    EXPECT_EQ(got, std::vector<int>(std::begin(want), std::end(want)));
    EXPECT_EQ(ingame, -1);
    EXPECT_STREQ(m->wname, "alice");
    EXPECT_STREQ(m->bname, "bob");
    EXPECT_FLOAT_EQ(m->wscore, 75.5f);
    EXPECT_FLOAT_EQ(m->bscore, 60.0f);
}

// Observing game 12 from the stand-in: the moves so far, live moves with their clocks, a kibitz,
// an undo by the players and the resignation.
TEST_F(LineParser, ObservingAGame)
{
    ingame = 12;
    observing = 1;
    feed(transcript("session-client.txt") + block("blocks/game12-entry.txt") + "1 5\r\n" +
         transcript("observe-12.txt"));
    int moves = 0, lastmove = 0;
    std::vector<int> others;
    while (next() == 1) {
        if (m->kind == MOVE) {
            moves++;
            lastmove = m->moveno;
            EXPECT_EQ(m->gamenum, 12);
        } else if (m->kind != PLAIN) {
            others.push_back(m->kind);
        }
        if (m->kind == KIBITZ) {
            EXPECT_STREQ(m->kibitzer, "carol [ 1k*]");
            EXPECT_STREQ(m->kibitztext, "nice move");
        }
    }
    EXPECT_EQ(others,
              (std::vector<int>{PROMPT, GAMES, PROMPT, KIBITZ, UNDO, SHOUT, PROMPT}));
    EXPECT_EQ(moves, 1 + 1 + 4);
    EXPECT_EQ(lastmove, 154);
    EXPECT_EQ(ingame, -1);
    EXPECT_EQ(observing, 0);
}

// The lines after an undo may still be on their way: the reader waits for them.
TEST_F(LineParser, UndoWaitsForItsThreeLines)
{
    struct Later {
        int calls = 0;
        std::string rest;
    } later;
    later.rest = "15 Game 5 I: alice (0 571 -1) vs bob (0 570 -1)\r\n15   3(W): R6\r\n";
    vpc_set_idle_hook(
        [](void *p) {
            auto *l = static_cast<Later *>(p);
            if (++l->calls == 20)
                vpc_line_feed(2, l->rest + "\r\n1 6\r\n");
        },
        &later);
    const char *undos[] = {"28 bob undid the last move (R9).\r\n",
                           "28 alice undid the last move (Pass).\r\n"};
    for (const char *u : undos) {
        SCOPED_TRACE(u);
        later.calls = 0;
        feed(u);
        EXPECT_EQ(next(), 1);
        EXPECT_EQ(m->kind, UNDO);
        EXPECT_GE(later.calls, 20);
        EXPECT_EQ(next(), 1);
        EXPECT_EQ(m->kind, PROMPT);
    }
    // Other forms read nothing further.
    feed("28 bob undid the last move (Handicap 3).\r\n28 bob undid the last move (Pas).\r\n"
         "1 6\r\n");
    EXPECT_EQ(kinds(), (std::vector<int>{UNDO, PROMPT}));
}

// An undo that leaves no move standing is followed by the header and the empty line alone: the
// line after them is a message of its own.
TEST_F(LineParser, UndoOfTheOnlyMoveEndsAtTheEmptyLine)
{
    const char *undos[] = {"28 me undid the last move (E5).\r\n",
                           "28 me undid the last move (Pass).\r\n"};
    const struct {
        const char *after;
        std::vector<int> want;
    } cases[] = {
        {"1 6\r\n", {UNDO, PROMPT}},
        {"15 Game 2 I: gnugo (0 599 -1) vs me (0 600 -1)\r\n15   0(W): D4\r\n",
         {UNDO, PLAIN, MOVE}},
    };
    for (const char *u : undos)
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(u) + c.after);
            feed(std::string(u) + "15 Game 2 I: gnugo (0 600 -1) vs me (0 600 -1)\r\n\r\n" +
                 c.after);
            EXPECT_EQ(kinds(), c.want);
        }
}

// The undo record says which move stands last and what the clocks are: the players' form from
// the lines that follow it (the number is the list's, one above the server's), the observers'
// form not at all.
TEST_F(LineParser, UndoNamesTheMoveThatStandsLastAndTheClocks)
{
    const std::string header = "15 Game 9 I: alice (0 580 -1) vs bob (0 585 -1)\r\n";
    const struct {
        std::string lines;
        int moveno, x, y, colour, game, wtime;
    } cases[] = {
        {"28 alice undid the last move (Pass).\r\n" + header + "15   2(B): Pass\r\n\r\n", 3,
         PASSMOVE, PASSMOVE, 1, 9, 580},
        {"28 bob undid the last move (R9).\r\n" + header + "15   5(W): C3\r\n\r\n", 6, 2, 16,
         2, 9, 580},
        {"28 bob undid the last move (E5).\r\n" + header + "\r\n", 0, -1, -1, -1, 9, 580},
        {"28 Undo in game 7: carol vs dave:  G5\r\n", -1, -1, -1, -1, 7, 111},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        boardsize = 19;
        m->wtime = 111;
        m->x = m->y = m->color = -1;
        feed(c.lines + "1 6\r\n");
        EXPECT_EQ(next(), 1);
        EXPECT_EQ(m->kind, UNDO);
        EXPECT_EQ(m->moveno, c.moveno);
        EXPECT_EQ(m->x, c.x);
        EXPECT_EQ(m->y, c.y);
        EXPECT_EQ(m->color, c.colour);
        EXPECT_EQ(m->gamenum, c.game);
        EXPECT_EQ(m->wtime, c.wtime);
        EXPECT_EQ(next(), 1);
        EXPECT_EQ(m->kind, PROMPT);
    }
}

TEST_F(LineParser, RestoredGameNamesTheGame)
{
    feed(transcript("restore-5.txt") + "1 6\r\n");
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, LOAD);
    EXPECT_EQ(m->gamenum, 5);
    EXPECT_STREQ(m->text, "bob has restored your old game.");
    EXPECT_EQ(next(), 1);   // the three lines after it were taken
    EXPECT_EQ(m->kind, PROMPT);

    feed("9 bob has restored your old game.\r\n1 6\r\n"
         "15 Game 31 I: alice (0 555 -1) vs bob (0 549 -1)\r\n15   6(B): F3\r\n");
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, LOAD);
    EXPECT_EQ(m->gamenum, 31);
    EXPECT_EQ(next(), 0);
}

TEST_F(LineParser, StatusBoards)
{
    feed(block("blocks/status-12.txt"));
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, STATUS);
    EXPECT_EQ(m->stsize, 19);

    feed(block("blocks/status-21.txt"));
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, STATUS);
    EXPECT_EQ(m->stsize, 9);
    EXPECT_STREQ(m->wname, "Jun");
    EXPECT_STREQ(m->bname, "Mika");
    EXPECT_EQ(m->wbyo, -1);
    EXPECT_EQ(m->bbyo, 17);
    EXPECT_EQ(m->stboard[0][0], 4);   // "5": black territory
    EXPECT_EQ(m->stboard[0][5], 1);   // "0": black stone

    feed(block("blocks/status-33.txt"));
    EXPECT_EQ(next(), 0);
    feed("1 5\r\n");
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, STATUSHELD);
    EXPECT_EQ(m->stsize, 13);
}

// Every client gets the final board of every game that ends, closed by the game's notice,
// which then comes again as a shout. The notice is no player line: the next status board
// still has white's line first. It is shown once: as the shout, or, for the game on display,
// at once (which ends following it) and not again.
TEST_F(LineParser, AGamesEndNoticeClosesItsStatusBlock)
{
    const std::string end = block("blocks/end-2.txt");
    const std::string notice = "{Game 2: frank vs erin : Black resigns. W 6.5 B 0.0}";
    struct Case {
        int ingame;
        int kind22, kind21;   // the notice from the block and as the shout
        int after;            // ingame afterwards
    } cases[] = {{5, PLAIN, SHOUT, 5}, {2, SHOUT, PLAIN, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE("game on display " + std::to_string(c.ingame));
        ingame = c.ingame;
        feed(end);
        EXPECT_EQ(next(), 1);
        EXPECT_EQ(m->kind, STATUS);
        EXPECT_EQ(m->stsize, 9);
        EXPECT_STREQ(m->wname, "frank");
        EXPECT_STREQ(m->bname, "erin");
        EXPECT_EQ(next(), 1);
        EXPECT_EQ(m->kind, c.kind22);
        EXPECT_EQ(m->text, notice);
        EXPECT_EQ(m->stblack, 0);
        EXPECT_EQ(next(), 1);
        EXPECT_EQ(m->kind, c.kind21);
        EXPECT_EQ(ingame, c.after);
        EXPECT_EQ(next(), 0);
        feed(block("blocks/status-21.txt"));
        EXPECT_EQ(next(), 1);
        EXPECT_STREQ(m->wname, "Jun");
        EXPECT_STREQ(m->bname, "Mika");
    }
}

TEST_F(LineParser, ChatterKinds)
{
    setshowlogin(2);
    feed(transcript("chatter.txt"));
    const int want[] = {SHOUT, SHOUT, SHOUT, SHOUT, SHOUT, SHOUT, SHOUT, TELL, SAY, KIBITZ,
                        BEEP, BEEPTEXT, INFO, INFO, ERROR, PROMPT};
    EXPECT_EQ(kinds(), std::vector<int>(std::begin(want), std::end(want)));
}

TEST_F(LineParser, FileBlocks)
{
    feed("8 File\r\n" + block("blocks/help.txt") + "8 File\r\n");
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, 8);
    EXPECT_EQ(m->lines, 14);   // 13 lines, one of them of 84 characters in two pieces
    EXPECT_EQ(strncmp(m->text, "                         Commands of the server\n", 48), 0);

    feed("9 File\r\n" + block("blocks/news.txt") + "9 File\r\n");
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, INFO);
    EXPECT_EQ(m->lines, 6 + 267 / 79);
    std::string text = m->text;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        EXPECT_LE(end - at, 79u);
    }

    feed("8 File\r\n" + block("blocks/tilde-help.txt") + "8 File\r\n");
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, 8);

    feed(transcript("logout.txt"));
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, DISCONNECT);
    EXPECT_NE(strstr(m->text, "Thank you for playing"), nullptr);

    feed(transcript("disconnect.txt"));
    EXPECT_EQ(kinds(), (std::vector<int>{PLAIN, PLAIN, INFO, DISCONNECT}));
}

// A line that dies while undo or restored-game handling waits for its lines: the failure is
// passed up, and a block that was being collected is still there afterwards.
TEST_F(LineParser, LostLineWhileWaitingForLines)
{
    char buf[LINEMAX];
    int r = pollserver(buf, 0);   // the carrier is seen up
    ASSERT_EQ(r, 0);

    const char *waits[] = {"28 bob undid the last move (R9).\r\n",
                           "9 bob has restored your old game.\r\n1 6\r\n"};
    for (const char *w : waits) {
        SCOPED_TRACE(w);
        char err[200];
        vpc_unplug(2);
        ASSERT_EQ(vpc_plug(2, "test", err, sizeof err), 0) << err;
        feed(block("blocks/games-40.txt") + w + "15 Game 5 I: alice (0 571 -1) vs bob (0 5 -1)\r\n");
        vpc_line_hangup(2);
        r = next();
        EXPECT_LT(r, 0);
        EXPECT_NE(r, -33);
        vpc_unplug(2);
        ASSERT_EQ(vpc_plug(2, "test", err, sizeof err), 0) << err;
        feed("1 5\r\n");
        EXPECT_EQ(next(), 1);
        EXPECT_EQ(m->kind, GAMES);
        EXPECT_EQ(m->ngames, 40);
    }
}

// Input no server should send: the record stays whole and the reader goes on.
TEST_F(LineParser, HostileInput)
{
    std::string huge(100000, 'w');
    feed("21 " + huge + "\r\n1 5\r\n");
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, SHOUT);
    EXPECT_EQ(strlen(m->text), (size_t)LINEMAX - 1 - 3);
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, PROMPT);

    std::string who = "27 header\r\n";
    for (int i = 0; i < 2500; i++)
        who += "27 " + whoentrytext(2 * i) + " | " + whoentrytext(2 * i + 1) + "\r\n";
    feed(who + "27 ****** 5000 players ******\r\n");
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, WHO);
    EXPECT_EQ(m->nwho, MAXWHO);
    ASSERT_EQ(recordfault(m), nullptr);

    std::string games = "7 [##] header\r\n";
    for (int i = 0; i < 1000; i++)
        games += gamesline(i % 90) + "\r\n";
    feed(games + "1 5\r\n");
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, GAMES);
    EXPECT_EQ(m->ngames, MAXGAMES);
    EXPECT_EQ(m->lines, MAXGAMES + 1);

    // An unterminated file block swallows everything, up to the size of the text.
    std::string lots = "9 File\r\n";
    for (int i = 0; i < 400; i++)
        lots += "1 5\r\n15 Game 99999: a (70000 -70000 99999999999) vs b (1 2 3)\r\n";
    feed(lots);
    EXPECT_EQ(next(), 0);
    EXPECT_EQ(strlen(m->text), (size_t)TEXTSIZE - 1);
    feed("9 File\r\n15 Game 99999: a (70000 -70000 99999999999) vs b (1 2 3)\r\n");
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, INFO);
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->kind, PLAIN);
    EXPECT_EQ(m->wcap, 32767);
    EXPECT_EQ(m->wtime, -32768);
    EXPECT_EQ(m->wbyo, 32767);
    feed("15  0(B): D4\r\n");
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(m->gamenum, 32767);
}

}  // namespace

// News of the followed game is seen among the lines received and not yet read, wherever they
// wait (the ring, the reader's buffer, the line under assembly), and the lines stay for the
// reader.
TEST_F(LineParser, NewsOfAGameIsSeenAheadOfTheReader)
{
    static int game;
    auto news = [] { return lineahead([](const char *l) { return gamenews(l, game); }); };
    struct Case {
        const char *lines;
        int game;
        int news;
    } cases[] = {
        {"21 {carol [ 5k ] has connected.}\r\n15 Game 9 I: alice (0 600 -1) vs bob (0 591 -1)\r\n",
         9, 1},
        {"15 Game 19 I: alice (0 600 -1) vs bob (0 591 -1)\r\n", 9, 0},
        {"15   0(B): E5\r\n", 9, 0},
        {"21 {Game 9: alice vs bob : Black resigns.}\r\n", 9, 1},
        {"9 {Game 9: alice vs bob : Black resigns.}\r\n", 9, 1},
        {"22 {Game 9: alice vs bob : W 6.5 B 0.0}\r\n", 9, 1},
        {"21 {Game 10: frank vs erin : Black resigns.}\r\n", 9, 0},
        {"21 {Match 9: bob [2k* ] vs. alice [3d* ] }\r\n", 9, 0},
        {"24 *bob*: {Game 9: alice vs bob : Black resigns.}\r\n", 9, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        game = c.game;
        feed(c.lines);
        vpc_service();
        EXPECT_EQ(news(), c.news);
        while (next() > 0) {
        }
        EXPECT_EQ(news(), 0) << "read once";
    }
    // A line the reader has already moved out of the ring into its own buffer.
    game = 9;
    feed("24 *bob*: hi\r\n15 Game 9 I: alice (0 600 -1) vs bob (0 591 -1)\r\n15   0(B): E5\r\n");
    ASSERT_EQ(next(), 1);
    EXPECT_EQ(m->kind, TELL);
    EXPECT_EQ(news(), 1);
    while (next() > 0 && m->kind != MOVE) {
    }
    EXPECT_EQ(m->kind, MOVE);
    EXPECT_EQ(m->gamenum, 9);
    // A header still without its line end is no news yet.
    feed("15 Game 9 I: alice (0 600 -1) vs bob (0 591 -1)");
    EXPECT_EQ(next(), 0);
    EXPECT_EQ(news(), 0);
    feed("\r\n");
    vpc_service();
    EXPECT_EQ(news(), 1);
}
