// The who and games lists as the client loop assembles them: two entries to a row, the order
// of a sort, the bounded buffers, the pager while a board is shown, and the debug log lines of
// the first allocation.
#include <cstdlib>
#include "tests/clientfixture.h"

namespace {

const std::string WHOHEADER =
    "27  Info       Name      Idle   Rank  |  Info       Name      Idle   Rank ";
const std::string WHOTRAILER = "27                 ******** 5 Players 0 Total Games ********";

// A who list of five players, in the server's order dave, alice, erin, bob, carol.
std::string who5()
{
    return lines({WHOHEADER,
                  "27      --   - dave       1m     3d*  |      --   - alice      2m     2k* ",
                  "27      --   - erin       3m     1k   |      --   - bob        4m     5k  ",
                  "27      --   - carol      5m     4d* ", WHOTRAILER});
}

// The entry whose login name is name, as the record holds it.
std::string entry(const char *name)
{
    for (int i = 0; i < mesg->nwho; i++)
        if (std::string(mesg->whoptr[i]).find(name) == 12)
            return mesg->whoptr[i];
    return "?";
}

int descending(const void *a, const void *b)
{
    return *(const int16_t *)b - *(const int16_t *)a;
}

}  // namespace

class ClientLists : public ClientTest {};

// Unsorted, the server's order runs left to right: entries 0 | 1, 2 | 3, and 4 alone.
TEST_F(ClientLists, WhoListOfFiveInThreeRows)
{
    feedraw(who5() + lines({"1 5"}));
    run();
    ASSERT_NE(wout, nullptr);
    const std::string want = WHOHEADER.substr(3) + "\n" + entry("dave") + " | " +
                             entry("alice") + "\n" + entry("erin") + " | " + entry("bob") +
                             "\n" + entry("carol") + "\n" + WHOTRAILER.substr(3) + "\n";
    EXPECT_EQ(std::string(wout), want);
    const std::string s = screen();
    EXPECT_TRUE(has(s, entry("dave") + " | " + entry("alice"))) << s;
    EXPECT_TRUE(has(s, "******** 5 Players"));
}

// Sorted by name, the list runs down the left column and on down the right one.
TEST_F(ClientLists, SortedWhoListRunsDownTheColumns)
{
    if (!games_built())
        GTEST_SKIP() << "needs the list sorting of the games functions";
    ASSERT_EQ(choosesort("name"), 0);
    feedraw(who5());
    run();
    ASSERT_NE(wout, nullptr);
    const std::string want = WHOHEADER.substr(3) + "\n" + entry("alice") + " | " +
                             entry("dave") + "\n" + entry("bob") + " | " + entry("erin") +
                             "\n" + entry("carol") + "\n" + WHOTRAILER.substr(3) + "\n";
    EXPECT_EQ(std::string(wout), want);
}

TEST_F(ClientLists, GamesListInTheServersOrderOrSorted)
{
    feedraw(block("games-40.txt") + lines({"1 5"}));
    step([] {
        ASSERT_NE(gout, nullptr);
        std::string want = std::string(mesg->text);
        for (int i = 0; i < 40; i++)
            want += mesg->gamelines[i];
        EXPECT_EQ(std::string(gout), want);
        gamessort = descending;
    });
    feedraw(block("games-40.txt") + lines({"1 5"}));
    run();
    std::string want = std::string(mesg->text);
    for (int i = 39; i >= 0; i--)
        want += mesg->gamelines[i];
    EXPECT_EQ(std::string(gout), want);
    EXPECT_GE(mores, 2);   // 41 lines without a board pause with "-more-"
}

// Today's servers list hundreds of games at busy hours: 500 games of the longest lines a slot
// keeps are kept, sorted as a whole and shown whole; a line beyond them is not kept.
TEST_F(ClientLists, GamesListOfFiveHundredLongLinesIsSortedAndShownWhole)
{
    std::string bytes = lines({"7 [##]  white name [ rk ]      black name [ rk ] (Move size H "
                               "Komi BY FR) (###)"});
    for (int g = 1; g <= MAXGAMES + 1; g++) {
        char line[80];
        snprintf(line, sizeof line, "7 [%3d]  alice [ 3d*] vs.  bob [ 2k*] (12 19 0 5.5 10 I) ",
                 (g * 37) % 997);
        bytes += std::string(line) + std::string(400, 'x') + "\r\n";
    }
    step([] { gamessort = gamenumsort; });
    feedraw(bytes + lines({"1 5"}));
    run();
    ASSERT_EQ(mesg->ngames, MAXGAMES);
    const std::string got(gout);
    EXPECT_EQ(count_of(got, "alice [ 3d*]"), MAXGAMES);
    EXPECT_EQ(got.back(), '\n');
    int last = -1, ordered = 1;
    for (size_t at = got.find("\n[") + 2; at != std::string::npos + 2 && at < got.size();
         at = got.find("\n[", at) + 2) {
        int num = atoi(got.c_str() + at);
        ordered = ordered && num > last;
        last = num;
    }
    EXPECT_TRUE(ordered) << "the whole list is sorted";
    EXPECT_EQ(count_of(got, "[ 68]"), 0) << "the 501st game is not kept";
}

// 2000 players, sorted by name as a whole: the list runs down the left column and on down the
// right one, every entry once, and ends with its trailer.
TEST_F(ClientLists, WhoListOfTwoThousandIsSortedAndShownWhole)
{
    if (!games_built())
        GTEST_SKIP() << "needs the list sorting of the games functions";
    ASSERT_EQ(choosesort("name"), 0);
    auto player = [](int i) {
        char e[40];
        snprintf(e, sizeof e, "     --   - p%04d      1m     3d*", (i * 7919) % MAXWHO);
        return std::string(e);
    };
    std::string bytes = lines({WHOHEADER});
    for (int i = 0; i < MAXWHO; i += 2)
        bytes += lines({"27 " + player(i) + "  | " + player(i + 1)});
    feedraw(bytes + lines({"27                 ******** 2000 Players 9 Total Games ********"}));
    run();
    ASSERT_EQ(mesg->nwho, MAXWHO);
    const std::string got(wout);
    EXPECT_EQ(got.substr(got.size() - 61),
              "                ******** 2000 Players 9 Total Games ********\n");
    // Row k holds the k-th name and the (1000 + k)-th.
    auto row = [&got](const char *name) {
        size_t at = got.find(name);
        size_t from = got.rfind('\n', at) + 1;
        return got.substr(from, got.find('\n', at) - from);
    };
    EXPECT_TRUE(has(row("p0000"), "p1000")) << row("p0000");
    EXPECT_TRUE(has(row("p0999"), "p1999")) << row("p0999");
    EXPECT_EQ(row("p0000").find("p0000"), 12u) << "the left column";
    EXPECT_EQ(count_of(got, " - p"), MAXWHO);
}

TEST_F(ClientLists, ListsGoToThePagerWhileABoardIsShown)
{
    putgame(12, 1);
    pages(2);
    feedraw(block("games-40.txt") + lines({"1 5"}));
    run();
    ASSERT_EQ(pagescreens.size(), 2u);
    EXPECT_TRUE(has(pagescreens[0], "white name")) << pagescreens[0];
    EXPECT_TRUE(has(pagescreens[1], mesg->games[39].wname)) << pagescreens[1];
    EXPECT_EQ(boardon, 1);
}

// The buffers are allocated once, the first time each list arrives; the log tells so.
TEST_F(ClientLists, FirstAllocationIsLoggedOnce)
{
    blah = tmpfile();
    ASSERT_NE(blah, nullptr);
    DEBUG = 1;
    feedraw(who5() + who5() + block("games-40.txt") + lines({"1 5"}) + block("games-40.txt") +
            lines({"1 5"}));
    run();
    fflush(blah);
    rewind(blah);
    std::string log;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, blah)) > 0)
        log.append(buf, n);
    EXPECT_EQ(count_of(log, "farcoreleft after who allocation: "), 1);
    EXPECT_EQ(count_of(log, "farcoreleft after games allocation: "), 1);
    EXPECT_TRUE(has(log, " wout = "));
    EXPECT_TRUE(has(log, " gout = "));
}

// Without memory for a list buffer the list is not shown; the next list tries again.
TEST_F(ClientLists, NoMemoryForTheListsIsShownAndTriedAgain)
{
    step([] { vpc_far_refuse(2); });
    feedraw(who5() + block("games-40.txt") + lines({"1 5"}));
    step([] {
        EXPECT_EQ(wout, nullptr);
        EXPECT_EQ(gout, nullptr);
        EXPECT_EQ(colour_of("OUT OF MEMORY FOR WHO"), txt_cols[7]) << screen();
        EXPECT_EQ(colour_of("OUT OF MEMORY FOR GAMES"), txt_cols[7]);
        EXPECT_FALSE(has(screen(), "5 Players"));
    });
    feedraw(who5());
    run();
    ASSERT_NE(wout, nullptr);
    EXPECT_TRUE(has(screen(), "******** 5 Players")) << screen();
}

// A list the server never closed is not shown again at the head of the next one: a who header
// starts a new list.
TEST_F(ClientLists, AWhoListWithoutItsTrailerLeavesNothingBehind)
{
    std::string cut = WHOHEADER + "\r\n";
    for (int i = 0; i < 150; i++)
        cut += "27      --   - stale" + std::to_string(100 + i) +
               "   1m     3d*  |      --   - stale" + std::to_string(400 + i) +
               "   2m     2k* \r\n";
    feedraw(cut + lines({"1 5"}) + who5() + lines({"1 5"}));
    run();
    EXPECT_EQ(mesg->nwho, 5);
    ASSERT_NE(wout, nullptr);
    EXPECT_FALSE(has(wout, "stale")) << wout;
    EXPECT_TRUE(has(wout, entry("dave") + " | " + entry("alice"))) << wout;
}

// A list whose closing line never comes is shown when the next prompt arrives, as far as it
// came, and the prompt after it is a prompt again.
TEST_F(ClientLists, AWhoListWithoutItsTrailerIsShownAtThePrompt)
{
    feedraw(lines({WHOHEADER,
                   "27      --   - dave       1m     3d*  |      --   - alice      2m     2k* ",
                   "27      --   - erin       3m     1k   ", "1 5"}));
    step([] {
        ASSERT_NE(wout, nullptr);
        EXPECT_EQ(mesg->nwho, 3);
        EXPECT_TRUE(has(wout, entry("dave") + " | " + entry("alice"))) << wout;
        EXPECT_TRUE(has(screen(), entry("erin"))) << screen();
    });
    feedraw(lines({"1 8"}));
    step([] {
        EXPECT_EQ(mesg->kind, PROMPT);
        EXPECT_EQ(mesg->prompt, 8);
    });
    run();
}

// A line that is no part of a games list, arriving while the list waits for its prompt, is
// shown, and the list keeps its header.
TEST_F(ClientLists, ALineInsideAGamesListLeavesItsHeader)
{
    const std::string header =
        "[##]  white name [ rk ]      black name [ rk ] (Move size H Komi BY FR) (###)";
    feedraw(lines({"7 " + header,
                   "7 [ 1]         bob [2k* ] vs.       alice [3k* ] (  6   19  0  0.5  0  I) "
                   "(  2)",
                   "21 !carol!: anyone for a game?",
                   "7 [ 2]        dave [ 1d ] vs.        erin [ 2d ] ( 40   19  0  5.5 10  I) "
                   "(  0)",
                   "1 5"}));
    run();
    ASSERT_NE(gout, nullptr);
    EXPECT_EQ(std::string(gout).substr(0, header.size() + 1), header + "\n") << gout;
    EXPECT_FALSE(has(gout, "carol")) << gout;
    EXPECT_EQ(mesg->lines, 3);
    EXPECT_TRUE(has(screen(), "!carol!: anyone for a game?"));
}
