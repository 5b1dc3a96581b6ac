// Who and games list sorting: the comparators the dispatcher hands to qsort, their choice by
// keyword, and the rearrangement of a sorted who list into two columns.
//
// The who comparators read fixed positions of a who entry (one column of a server who line):
//   2       status flag ("X" and "!" are told apart)
//   9, 10   game number, right-aligned; "-" at 10 when the player is in no game
//   12..22  login name
//   23..25  idle time: a number from 23, its unit letter at 25 ("h", "m", or smaller units)
//   29..32  rank: a number and a class letter ("d", "k", ...), perhaps followed by "*"
#include "games/stgmsort.h"
#include <cctype>
#include <cstdlib>
#include <cstring>

sortfunc whosort = nullptr;
sortfunc gamessort = nullptr;

namespace {

constexpr int FLAGPOS = 2;
constexpr int GAMEPOS = 9;        // two characters
constexpr int NAMEPOS = 12;
constexpr int NAMELEN = 11;
constexpr int IDLEPOS = 23;
constexpr int IDLEUNITPOS = 25;
constexpr int RANKPOS = 29;       // the number of a starred rank
constexpr int RANKEND = 32;       // the class letter, or the star

// A pointer to an element of whoptr gives its entry.
const char *entry(const void *p) { return *static_cast<char *const *>(p); }

int sign(long d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// The sign of the first difference of two names, letters compared without regard to case.
int namecmp(const char *a, const char *b)
{
    for (int i = 0; i < NAMELEN; i++) {
        int ca = tolower((unsigned char)a[i]);
        int cb = tolower((unsigned char)b[i]);
        if (ca != cb)
            return sign(ca - cb);
        if (ca == '\0')
            return 0;
    }
    return 0;
}

int byname(const char *a, const char *b) { return namecmp(a + NAMEPOS, b + NAMEPOS); }

struct Rank {
    char cls;   // 'd', 'k', 'R', '?' or another letter
    long num;
};

Rank rankof(const char *e)
{
    if (e[RANKEND] == '*')
        return {e[RANKEND - 1], atol(e + RANKPOS)};
    return {e[RANKEND], atol(e + RANKPOS + 1)};
}

int byrank(const char *a, const char *b)
{
    // 1. An entry with "2" where the class letter goes sorts first.
    if (a[RANKEND] == '2')
        return -1;
    if (b[RANKEND] == '2')
        return 1;
    // 2. Read both ranks.
    Rank ra = rankof(a), rb = rankof(b);
    // 3. Different classes: other letters first, then dan, kyu, "R" and "?" last.
    if (ra.cls != rb.cls) {
        static constexpr char later[] = {'?', 'R', 'k', 'd'};
        for (char c : later) {
            if (ra.cls == c)
                return 1;
            if (rb.cls == c)
                return -1;
        }
        return byname(a, b);
    }
    // 4. The same class: higher dan grades first, lower kyu numbers first.
    if (ra.cls == 'R' || ra.cls == '?')
        return byname(a, b);
    long d = ra.num - rb.num;
    if (ra.cls == 'k')
        d = -d;
    if (d > 0)
        return -1;
    if (d < 0)
        return 1;
    return byname(a, b);
}

bool hasgame(const char *e) { return e[GAMEPOS + 1] != '-'; }

int bygame(const char *a, const char *b)
{
    // 1. Both in games: by the two characters of the game number.
    if (hasgame(a) && hasgame(b)) {
        int d = memcmp(a + GAMEPOS, b + GAMEPOS, 2);
        return d != 0 ? sign(d) : byrank(a, b);
    }
    // 2. Only one in a game: that one first.
    if (hasgame(a))
        return -1;
    if (hasgame(b))
        return 1;
    // 3. Neither: "X" first, "!" last.
    char fa = a[FLAGPOS], fb = b[FLAGPOS];
    if (fa == fb)
        return byrank(a, b);
    if (fa == 'X')
        return -1;
    if (fb == 'X')
        return 1;
    if (fa == '!')
        return 1;
    if (fb == '!')
        return -1;
    return byrank(a, b);
}

int byidle(const char *a, const char *b)
{
    // 1. Hours before minutes before smaller units.
    char ua = a[IDLEUNITPOS], ub = b[IDLEUNITPOS];
    if (ua != ub) {
        if (ua == 'h')
            return -1;
        if (ub == 'h')
            return 1;
        if (ua == 'm')
            return -1;
        if (ub == 'm')
            return 1;
    }
    // 2. The same unit: the longer idle time first.
    long d = atol(b + IDLEPOS) - atol(a + IDLEPOS);
    return d != 0 ? sign(d) : byname(a, b);
}

// --- Choosing by keyword -----------------------------------------------------------------

struct SortWord {
    const char *word;
    sortfunc fn;   // nullptr: no sorting
};

constexpr SortWord whowords[] = {
    {whosortwords[0], namesort}, {whosortwords[1], ranksort}, {whosortwords[2], gamesort},
    {whosortwords[3], idlesort}, {whosortwords[4], nullptr},
};
constexpr SortWord gameswords[] = {{gamesortwords[0], gamenumsort}, {gamesortwords[1], nullptr}};

template <size_t N>
int choose(const SortWord (&words)[N], const char *word, sortfunc *chosen)
{
    if (!word)
        return 1;
    for (const SortWord &w : words) {
        if (strcmp(w.word, word) == 0) {
            *chosen = w.fn;
            return 0;
        }
    }
    return 1;
}

// The keyword of the sort in use; "none" when the list is not sorted.
template <size_t N>
const char *chosen(const SortWord (&words)[N], sortfunc fn)
{
    for (const SortWord &w : words)
        if (w.fn == fn)
            return w.word;
    return "none";
}

constexpr int WEAVEMAX = MAXWHO;   // the scratch array of weave: every pointer of whoptr

}  // namespace

int choosesort(const char *word) { return choose(whowords, word, &whosort); }
int choosegamesort(const char *word) { return choose(gameswords, word, &gamessort); }
const char *whosortname(void) { return chosen(whowords, whosort); }
const char *gamesortname(void) { return chosen(gameswords, gamessort); }

// --- Who comparators ---------------------------------------------------------------------

int namesort(const void *a, const void *b) { return byname(entry(a), entry(b)); }
int ranksort(const void *a, const void *b) { return byrank(entry(a), entry(b)); }
int gamesort(const void *a, const void *b) { return bygame(entry(a), entry(b)); }
int idlesort(const void *a, const void *b) { return byidle(entry(a), entry(b)); }

// --- Games comparator --------------------------------------------------------------------

int gamenumsort(const void *a, const void *b)
{
    int16_t ia = *static_cast<const int16_t *>(a);
    int16_t ib = *static_cast<const int16_t *>(b);
    return mesg->games[ia].num > mesg->games[ib].num ? 1 : -1;
}

// --- Two columns -------------------------------------------------------------------------

// The display puts element 2i on the left and 2i + 1 on the right: the sorted order runs down
// the left column and on down the right one. With an odd count the pointer after the last
// entry (a free slot's) is woven in too and lands at position nwho, where it is not shown.
void weave(void)
{
    static_assert(WEAVEMAX >= MAXWHO, "the scratch array holds every pointer");
    int c = (mesg->nwho + 1) / 2;
    static char *scratch[WEAVEMAX];
    memcpy(scratch, mesg->whoptr, sizeof(char *) * 2 * c);
    for (int i = 0; i < c; i++) {
        mesg->whoptr[2 * i] = scratch[i];
        mesg->whoptr[2 * i + 1] = scratch[c + i];
    }
}
