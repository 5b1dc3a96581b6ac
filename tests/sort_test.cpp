// Who and games list sorting: the comparators over who entries and games, the choice of a sort
// by keyword, and the weave of a sorted who list into two columns.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "games/stgmsort.h"
#include "parser/parse.h"
#include "tests/parser_support.h"

namespace {

// A who entry of 34 characters: the status flag at 2, the game at 9 and 10, the name from 12,
// the idle time at 23 to 25 and the rank at 29 to 32.
std::string who(const char *name, const char *rank, const char *game = "--",
                const char *idle = " 1m", char flag = ' ')
{
    // The widths fix the columns: the name is padded to 11 so the idle time starts at 23, and the
    // rank is right-aligned in 4, so "3k" lands at 31 and 32. They are minimum widths, so a name
    // over 11 characters pushes the idle time and rank out of place.
    char e[64];
    snprintf(e, sizeof e, "  %c %2s   %2s %-11s%3s   %4s ", flag, "--", game, name, idle, rank);
    return e;
}

// The sign qsort would see for a against b.
int cmp(sortfunc f, const std::string &a, const std::string &b)
{
    // qsort hands a comparator the addresses of array elements, and the elements here are char
    // pointers, hence &pa and &pb rather than the text itself.
    const char *pa = a.c_str(), *pb = b.c_str();
    return f(&pa, &pb);
}

struct Pair {
    const char *what;
    std::string a, b;
    int sign;          // a against b; b against a gives the opposite
};

// Every pair is compared both ways round, so a comparator that gives the same sign for both orders
// fails. The match is exact: a raw difference such as -3 fails where -1 is expected.
void check(sortfunc f, const std::vector<Pair> &pairs)
{
    for (const Pair &p : pairs) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(cmp(f, p.a, p.b), p.sign);
        EXPECT_EQ(cmp(f, p.b, p.a), -p.sign);
    }
}

TEST(WhoSort, EntriesHaveTheLayoutTheComparatorsRead)
{
    std::string e = who("ziggy", "3k*", "12", " 4m", 'X');
    ASSERT_EQ(e.size(), 34u);
    EXPECT_EQ(e[2], 'X');
    EXPECT_EQ(e.substr(9, 2), "12");
    EXPECT_EQ(e.substr(12, 5), "ziggy");
    EXPECT_EQ(e[25], 'm');
    EXPECT_EQ(e.substr(29, 4), " 3k*");
}

TEST(WhoSort, NamesCompareWithoutRegardToCase)
{
    // In the last pair the names fill their field, so the idle digits follow at once
    // ("abcdefghijk12m" against "abcdefghijk 3m"). A comparison that ran on past column 22 would
    // not give 0.
    check(namesort, {
        {"abc before abd", who("abc", "1k"), who("abd", "1k"), -1},
        {"case does not count", who("ABC", "1k"), who("abd", "1k"), -1},
        {"same name", who("Ziggy", "1k"), who("zIGGY", "9d"), 0},
        {"a prefix first", who("tob", "1k"), who("tobo", "1k"), -1},
        {"eleven characters only", who("abcdefghijk", "1k", "--", "12m"),
         who("abcdefghijk", "1k", "--", " 3m"), 0},
    });
}

TEST(WhoSort, RanksStrongestFirst)
{
    // Many pairs give the stronger rank the later name (z against a), so a comparator that fell
    // through to the name too early would return the opposite sign. The star is ignored even when
    // it fills the field, as in "12k*" against " 2k*".
    check(ranksort, {
        {"5d before 3d", who("b", "5d"), who("a", "3d"), -1},
        {"1k before 5k", who("b", "1k"), who("a", "5k"), -1},
        {"3k before 12k", who("b", "3k"), who("a", "12k"), -1},
        {"a star does not count", who("b", "1k*"), who("a", "5k"), -1},
        {"starred both", who("b", "12k*"), who("a", "2k*"), 1},
        {"dan before kyu", who("z", "1d"), who("a", "1k"), -1},
        {"weak dan before strong kyu", who("z", "1d*"), who("a", "1k*"), -1},
        {"R after kyu", who("a", "NR"), who("z", "30k"), 1},
        {"? after R", who("a", "?"), who("z", "NR"), 1},
        {"? after dan", who("a", "?"), who("z", "1d"), 1},
        {"professional before dan", who("z", "1p"), who("a", "9d"), -1},
        {"equal ranks by name", who("Abe", "3k"), who("bob", "3k"), -1},
        {"equal ranks by name, other case", who("abe", "3k*"), who("BOB", "3k"), -1},
        {"two NR by name", who("kaya", "NR"), who("Hikaru", "NR"), 1},
        {"two ? by name", who("kaya", "?"), who("hikaru", "?"), 1},
        {"same rank, same name", who("kaya", "2d"), who("KAYA", "2d"), 0},
        {"a 2 in the last place comes first", who("z", "12"), who("a", "9d"), -1},
    });
}

TEST(WhoSort, PlayersInGamesFirstByGame)
{
    // The game number decides first, then the rank within one game. Without a game the flag
    // decides: X comes first, ! last, and a flag such as Q counts like a blank, which leaves 5d
    // before 3d to the rank.
    check(gamesort, {
        {"game 3 before game 12", who("z", "1k", " 3"), who("a", "1k", "12"), -1},
        {"in a game before none", who("z", "30k", "12"), who("a", "9d", "--"), -1},
        {"the same game by rank", who("z", "5d", "12"), who("a", "3d", "12"), -1},
        {"no game: X first", who("z", "30k", "--", " 1m", 'X'), who("a", "9d"), -1},
        {"no game: ! last", who("a", "9d", "--", " 1m", '!'), who("z", "30k"), 1},
        {"no game: X before !", who("z", "1k", "--", " 1m", 'X'),
         who("a", "1k", "--", " 1m", '!'), -1},
        {"no game: other flags by rank", who("z", "5d", "--", " 1m", 'Q'), who("a", "3d"), -1},
        {"no game, same flag, by rank", who("a", "2k", "--", " 1m", 'X'),
         who("z", "1k", "--", " 1m", 'X'), 1},
    });
}

TEST(WhoSort, MostIdleFirst)
{
    // The unit outweighs the number, so 1h precedes 59m. A unit outside h, m and s has no place in
    // that order: 7s against 2x is settled by 7 being larger than 2.
    check(idlesort, {
        {"hours before minutes", who("z", "1k", "--", " 1h"), who("a", "1k", "--", "59m"), -1},
        {"12m before 3m", who("z", "1k", "--", "12m"), who("a", "1k", "--", " 3m"), -1},
        {"minutes before seconds", who("z", "1k", "--", " 1m"), who("a", "1k", "--", "59s"),
         -1},
        {"30s before 5s", who("z", "1k", "--", "30s"), who("a", "1k", "--", " 5s"), -1},
        {"equal times by name", who("Abe", "1k", "--", " 4m"), who("bob", "9d", "--", " 4m"),
         -1},
        {"other units by number", who("z", "1k", "--", " 7s"), who("a", "1k", "--", " 2x"), -1},
    });
}

TEST(WhoSort, QsortPutsAListInRankOrder)
{
    std::vector<std::string> list = {
        who("nr", "NR"), who("k12", "12k"), who("d5", "5d*"), who("q", "?"),
        who("k1", "1k"), who("d1", "1d"),   who("k3b", "3k"), who("K3a", "3k*"),
    };
    std::vector<const char *> ptrs;
    for (const std::string &e : list)
        ptrs.push_back(e.c_str());
    // No two entries tie on both rank and name, so the result does not depend on how qsort places
    // equal elements. The two 3k entries are settled by name without case, K3a before k3b.
    qsort(ptrs.data(), ptrs.size(), sizeof(char *), ranksort);
    std::string order;
    for (const char *p : ptrs)
        order += std::string(p + 12, 3) + ",";
    EXPECT_EQ(order, "d5 ,d1 ,k1 ,K3a,k3b,k12,nr ,q  ,");
}

TEST(WhoSort, KeywordsChooseTheComparatorExactly)
{
    // The cases run in order and share whosort. A rejected word must leave the last choice
    // standing, so "rank" is chosen again after "none": the failures that follow can then be told
    // from a reset to null.
    struct Case {
        const char *word;
        int result;
        sortfunc chosen;   // what whosort is afterwards
    } cases[] = {
        {"rank", 0, ranksort}, {"name", 0, namesort}, {"game", 0, gamesort},
        {"idle", 0, idlesort}, {"none", 0, nullptr},  {"rank", 0, ranksort},
        {"Rank", 1, ranksort}, {"ranks", 1, ranksort}, {"", 1, ranksort},
        {" rank", 1, ranksort}, {nullptr, 1, ranksort}, {"number", 1, ranksort},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word ? c.word : "(null)");
        EXPECT_EQ(choosesort(c.word), c.result);
        EXPECT_EQ(whosort, c.chosen);
    }
}

TEST(GamesSort, KeywordsChooseTheComparatorExactly)
{
    // As with whosort, a rejected word keeps the previous choice. "name" is valid for the who list
    // but not here.
    struct Case {
        const char *word;
        int result;
        sortfunc chosen;
    } cases[] = {
        {"number", 0, gamenumsort}, {"none", 0, nullptr},       {"number", 0, gamenumsort},
        {"Number", 1, gamenumsort}, {"num", 1, gamenumsort},    {"name", 1, gamenumsort},
        {nullptr, 1, gamenumsort},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word ? c.word : "(null)");
        EXPECT_EQ(choosegamesort(c.word), c.result);
        EXPECT_EQ(gamessort, c.chosen);
    }
}

// Each test gets its own record through the global mesg, which weave and gamenumsort work on. It
// is released with free and set to null, so no test sees another's lists.
class Lists : public ::testing::Test {
protected:
    void SetUp() override { mesg = newrecord(); }
    void TearDown() override
    {
        free(mesg);
        mesg = nullptr;
    }
};

TEST_F(Lists, GamesSortInRisingGameNumber)
{
    const int nums[] = {3, 12, 7, 1, 40};
    const int n = 5;
    for (int i = 0; i < n; i++) {
        mesg->games[i].num = (int16_t)nums[i];
        mesg->gameorder[i] = (int16_t)i;
    }
    mesg->ngames = n;
    // gameorder holds indices into games, so the comparator has to look the numbers up. Indices 1
    // and 2 stand for games 12 and 7, which gives 1 where comparing the bare indices would give
    // -1.
    EXPECT_EQ(gamenumsort(&mesg->gameorder[0], &mesg->gameorder[1]), -1);
    EXPECT_EQ(gamenumsort(&mesg->gameorder[1], &mesg->gameorder[2]), 1);
    qsort(mesg->gameorder, 3, sizeof(int16_t), gamenumsort);
    EXPECT_EQ(mesg->gameorder[0], 0);   // 3
    EXPECT_EQ(mesg->gameorder[1], 2);   // 7
    EXPECT_EQ(mesg->gameorder[2], 1);   // 12
    qsort(mesg->gameorder, n, sizeof(int16_t), gamenumsort);
    std::vector<int> got;
    for (int i = 0; i < n; i++)
        got.push_back(mesg->games[mesg->gameorder[i]].num);
    EXPECT_EQ(got, (std::vector<int>{1, 3, 7, 12, 40}));
}

TEST_F(Lists, WeaveRunsTheSortedListDownTheLeftColumnThenTheRight)
{
    // The left column takes the first half, rounded up, at even positions, and the right column
    // the rest at odd ones. With 5 entries the left column is 0, 1, 2 and the right 3, 4; the last
    // right-hand slot then holds entry 5, one past the list.
    struct Case {
        int nwho;
        std::vector<int> order;   // the entries at positions 0 .. nwho (one more when odd)
    } cases[] = {
        {5, {0, 3, 1, 4, 2, 5}},
        {4, {0, 2, 1, 3}},
        {6, {0, 3, 1, 4, 2, 5}},
        {1, {0, 1}},
        {2, {0, 1}},
        {0, {}},
        {7, {0, 4, 1, 5, 2, 6, 3, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nwho);
        for (int i = 0; i < MAXWHO; i++)
            mesg->whoptr[i] = mesg->whoentries[i];
        mesg->nwho = (int16_t)c.nwho;
        weave();
        for (size_t i = 0; i < c.order.size(); i++)
            EXPECT_EQ(mesg->whoptr[i], mesg->whoentries[c.order[i]]) << "position " << i;
        for (int i = (int)c.order.size(); i < MAXWHO; i++)
            ASSERT_EQ(mesg->whoptr[i], mesg->whoentries[i]) << "untouched beyond";
    }
}

TEST_F(Lists, AFullListWeavesEveryPointerOnce)
{
    // The pointers start in reverse, so the test fails if weave rebuilds the list from whoentries
    // instead of rearranging whoptr.
    for (int i = 0; i < MAXWHO; i++)
        mesg->whoptr[i] = mesg->whoentries[MAXWHO - 1 - i];
    mesg->nwho = MAXWHO;
    weave();
    std::vector<bool> seen(MAXWHO);
    for (int i = 0; i < MAXWHO; i++) {
        // The entries lie in one block, so the distance from the first must be a whole number of
        // entry sizes. With as many positions as entries, seeing every entry also rules out
        // duplicates.
        long k = mesg->whoptr[i] - mesg->whoentries[0];
        ASSERT_TRUE(k % WHOENTRYSIZE == 0 && k / WHOENTRYSIZE < MAXWHO);
        seen[k / WHOENTRYSIZE] = true;
    }
    for (int i = 0; i < MAXWHO; i++)
        EXPECT_TRUE(seen[i]) << i;
    // Position 1 is the top of the right column and takes the pointer that stood at MAXWHO / 2
    // before the weave.
    EXPECT_EQ(mesg->whoptr[1], mesg->whoentries[MAXWHO - 1 - MAXWHO / 2]);
}

TEST_F(Lists, SortedAndWovenWhoListReadsDownTheColumns)
{
    const char *names[] = {"eve", "bob", "Dan", "alice", "carl"};
    for (int i = 0; i < 5; i++)
        snprintf(mesg->whoentries[i], WHOENTRYSIZE, "%s", who(names[i], "1k").c_str());
    mesg->nwho = 5;
    ASSERT_EQ(choosesort("name"), 0);
    // whoptr is not filled in here, so newrecord must already have pointed it at the entries.
    // Sorted, the list is alice, bob, carl, Dan, eve; the left column gets the first three.
    qsort(mesg->whoptr, mesg->nwho, sizeof(char *), whosort);
    weave();
    std::string rows;
    for (int i = 0; i < 5; i++)
        rows += std::string(mesg->whoptr[i] + 12, 5) + (i % 2 ? "\n" : "|");
    EXPECT_EQ(rows, "alice|Dan  \nbob  |eve  \ncarl |");
}

}  // namespace
