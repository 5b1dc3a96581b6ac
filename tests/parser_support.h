// Support for the message reader's tests, fuzz target and benchmark: a record set up the way
// start-up sets it, a check that every string field of the record ends within its size, and
// generators of realistic server output.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "parser/parse.h"

// A zero-filled record whose who pointers name the entries in order, as start-up leaves it.
inline ServerMessage *newrecord()
{
    auto *m = static_cast<ServerMessage *>(calloc(1, sizeof(ServerMessage)));
    for (int i = 0; i < MAXWHO; i++)
        m->whoptr[i] = m->whoentries[i];
    return m;
}

// The first field of the record that breaks its bounds (a string not terminated within its
// size, a count beyond its table, a who pointer outside the entries), or nullptr.
inline const char *recordfault(const ServerMessage *m)
{
    auto ends = [](const char *s, size_t n) { return memchr(s, 0, n) != nullptr; };
    if (!ends(m->text, sizeof m->text))
        return "text";
    if (!ends(m->wname, sizeof m->wname) || !ends(m->bname, sizeof m->bname))
        return "name";
    if (!ends(m->wrank, sizeof m->wrank) || !ends(m->brank, sizeof m->brank))
        return "rank";
    if (!ends(m->kibitzer, sizeof m->kibitzer))
        return "kibitzer";
    if (!ends(m->kibitztext, sizeof m->kibitztext))
        return "kibitztext";
    if (!ends(m->whoheader, sizeof m->whoheader))
        return "whoheader";
    if (!ends(m->whotrailer, sizeof m->whotrailer))
        return "whotrailer";
    if (m->nwho < 0 || m->nwho > MAXWHO)
        return "nwho";
    if (m->ngames < 0 || m->ngames > MAXGAMES)
        return "ngames";
    if (m->lines < 0)
        return "lines";
    // The slots the lists can have written since the last look: those below the counts, and
    // the one at the games count, which holds a line that did not parse. The tables hold
    // thousands of entries; checking only these keeps a look cheap enough to make after every
    // message.
    const int games = m->ngames < MAXGAMES ? m->ngames + 1 : MAXGAMES;
    const int who = m->nwho < MAXWHO ? m->nwho + 1 : MAXWHO;
    for (int i = 0; i < games; i++) {
        const GameEntry &g = m->games[i];
        if (!ends(g.wname, sizeof g.wname) || !ends(g.bname, sizeof g.bname) ||
            !ends(g.wrank, sizeof g.wrank) || !ends(g.brank, sizeof g.brank))
            return "games";
        if (!ends(m->gamelines[i], GAMELINESIZE))
            return "gamelines";
    }
    static const char zeros[WHOENTRYSIZE] = {};
    for (int i = 0; i < who; i++) {
        const char *p = m->whoptr[i];
        if (p < m->whoentries[0] || p > m->whoentries[MAXWHO - 1] ||
            (p - m->whoentries[0]) % WHOENTRYSIZE != 0)
            return "whoptr";
        if (memcmp(p + 34, zeros, WHOENTRYSIZE - 34) != 0)
            return "whoentries";
    }
    return nullptr;
}

// ---- Realistic server output ------------------------------------------------------------
// Each line as the server sends it in client mode, with its kind number, ending in "\r\n".

inline std::string igsline(const std::string &s) { return s + "\r\n"; }

inline std::string playername(int i)
{
    static const char *const stem[] = {"ziggy", "tobo", "Dwarf", "kaya", "MrMoyo", "hikaru",
                                       "guest", "shusaku", "yuki", "bobo"};
    return std::string(stem[i % 10]) + std::to_string(i / 10);
}

inline std::string playerrank(int i)
{
    static const char *const ranks[] = {"NR", "3k*", "12k", "1d*", "5k*", "2d", "25k", "7k*"};
    return ranks[i % 8];
}

// One who entry of 34 characters: flags, observed and played game, name at column 12, idle
// time and rank.
inline std::string whoentrytext(int i)
{
    char e[64];
    char obs[8], play[8], idle[8];
    snprintf(obs, sizeof obs, "%s", i % 7 == 0 ? std::to_string(i % 90).c_str() : "--");
    snprintf(play, sizeof play, "%s", i % 3 == 0 ? std::to_string(i % 77).c_str() : "--");
    snprintf(idle, sizeof idle, "%d%c", i % 59 + 1, i % 2 ? 's' : 'm');
    snprintf(e, sizeof e, " %-2s%3s %4s %-10s %4s %5s ", i % 5 == 0 ? "Q" : "", obs, play,
             playername(i).c_str(), idle, playerrank(i).c_str());
    return e;
}

// A who list of n players: header, two entries a line, and the closing line.
inline std::string wholist(int n)
{
    std::string s = igsline("27  Info       Name       Idle   Rank |  Info       Name       "
                            "Idle   Rank");
    for (int i = 0; i < n; i += 2) {
        std::string l = "27 " + whoentrytext(i);
        if (i + 1 < n)
            l += " | " + whoentrytext(i + 1);
        s += igsline(l);
    }
    s += igsline("27                 ******** " + std::to_string(n) + " Players " +
                 std::to_string(n / 3) + " Total Games ********");
    return s;
}

// A rank as the games list prints it: right-aligned in four places, a starred rank to the
// edge, any other followed by a blank ("[ 3k*]", "[12k ]", "[ NR ]").
inline std::string bracketrank(const std::string &r)
{
    char b[16];
    if (!r.empty() && r.back() == '*')
        snprintf(b, sizeof b, "[%4s]", r.c_str());
    else
        snprintf(b, sizeof b, "[%3s ]", r.c_str());
    return b;
}

inline std::string gamesline(int i)
{
    char l[160];
    snprintf(l, sizeof l, "7 [%2d] %11s %s vs. %11s %s (%3d   %2d  %d  %3.1f 10  I) (%3d)",
             i + 1, playername(2 * i).c_str(), bracketrank(playerrank(2 * i)).c_str(),
             playername(2 * i + 1).c_str(), bracketrank(playerrank(2 * i + 1)).c_str(),
             (i * 37) % 300,
             i % 4 == 3 ? 9 : 19, i % 5 == 4 ? 2 : 0, i % 5 == 4 ? 0.5 : 6.5, i % 11);
    return l;
}

// A games list of n games with its header, as the answer to "games", and the prompt.
inline std::string gameslist(int n)
{
    std::string s = igsline("7 [##]  white name [ Rk ] black name [ Rk ] (Move size H Komi BY FR) "
                            "(###)");
    for (int i = 0; i < n; i++)
        s += igsline(gamesline(i));
    return s + igsline("1 5");
}

// The point of move i of a made-up game on a 19 board, as the server writes it.
inline std::string movepoint(int i)
{
    static const char cols[] = "ABCDEFGHJKLMNOPQRST";
    return std::string(1, cols[(i * 7 + 3) % 19]) + std::to_string((i * 11 + 5) % 19 + 1);
}

// The move list of an observed game of n moves, a header line before each move as the server
// sends them while a game is observed.
inline std::string observedgame(int game, int n)
{
    std::string s;
    for (int i = 0; i < n; i++) {
        char h[120], mv[40];
        snprintf(h, sizeof h, "15 Game %d I: %s (%d %d -1) vs %s (%d %d -1)", game,
                 playername(1).c_str(), i / 20, 600 - i, playername(2).c_str(), i / 25,
                 600 - i / 2);
        snprintf(mv, sizeof mv, "15 %3d(%c): %s", i, i % 2 ? 'W' : 'B', movepoint(i).c_str());
        s += igsline(h) + igsline(mv);
    }
    return s + igsline("1 8");
}

// ---- The parsers' formats, for comparing scan with the C library's sscanf ---------------
#include "parser/formats.h"

// Every conversion of a format stores into one of these.
struct ScanOut {
    long l[8];
    short h[4];
    char c[4];
    float f[4];
    char s[4][SCRATCHSIZE];
};
using ScanFn = int (*)(const char *, const char *, ...);

struct FormatCall {
    const char *name;
    int (*call)(ScanFn fn, const char *in, ScanOut &o);
};

inline const FormatCall *formatcalls(size_t *n)
{
    static const FormatCall calls[] = {
        {"kibitz", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, KIBITZFORMAT, o.s[0]); }},
        {"undostone", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, UNDOSTONEFORMAT, &o.c[0], &o.l[0]); }},
        {"undopass", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, UNDOPASSFORMAT, o.s[0], &o.c[0]); }},
        {"undohcap", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, UNDOHCAPFORMAT, &o.l[0]); }},
        {"undogame", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, UNDOGAMEFORMAT, &o.l[0]); }},
        {"move", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, MOVEFORMAT, &o.h[0], &o.c[0], &o.c[1], &o.l[0]); }},
        {"handicap", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, HANDICAPFORMAT, &o.h[0], &o.c[0], &o.l[0]); }},
        {"header", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, HEADERFORMAT, &o.l[0], &o.l[1], &o.l[2], &o.l[3], &o.l[4], &o.l[5],
                       &o.l[6]); }},
        {"letterhead", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, LETTERHEADFORMAT, &o.l[0], &o.l[1], &o.l[2], &o.l[3], &o.l[4],
                       &o.l[5], &o.l[6]); }},
        {"games", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, GAMESFORMAT, &o.h[0], o.s[0], o.s[1], o.s[2], o.s[3], &o.h[1],
                       &o.l[0], &o.l[1], &o.f[0]); }},
        {"boardline", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, BOARDLINEFORMAT, &o.l[0]); }},
        {"player", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, PLAYERFORMAT, o.s[0], o.s[1], &o.l[0], &o.l[1], &o.l[2], &o.c[0],
                       &o.f[0], &o.l[3]); }},
        {"score", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, SCOREFORMAT, o.s[0], &o.f[0], o.s[1], &o.f[1]); }},
        {"setkomi", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, SETKOMIFORMAT, &o.f[0]); }},
        {"komiset", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, KOMISETFORMAT, &o.f[0]); }},
        {"matchsize", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, MATCHSIZEFORMAT, &o.l[0], &o.l[1]); }},
        {"match", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, MATCHFORMAT, &o.l[0]); }},
        {"creating", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, CREATINGFORMAT, &o.l[0]); }},
        {"removing", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, REMOVINGFORMAT, &o.c[0], &o.l[0]); }},
        {"restored", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, RESTOREDFORMAT, &o.l[0]); }},
        {"login", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, LOGINFORMAT, o.s[0]); }},
        {"gamenote", [](ScanFn fn, const char *in, ScanOut &o) {
             return fn(in, GAMENOTEFORMAT, &o.l[0]); }},
    };
    *n = sizeof calls / sizeof calls[0];
    return calls;
}

// Reads in with one format through scan and through sscanf; the name of the format when the
// two disagree, in the result or in anything stored.
inline const char *scandiffers(const FormatCall &fc, const char *in)
{
    static ScanOut a, b;
    memset(&a, 0x5A, sizeof a);
    memset(&b, 0x5A, sizeof b);
    int ra = fc.call(scan, in, a);
    int rb = fc.call(sscanf, in, b);
    if (ra != rb || memcmp(&a, &b, sizeof a) != 0)
        return fc.name;
    return nullptr;
}

// The fast paths for move lines and move headers against the C library: where one of them
// answers, sscanf with its format (for a header, the older form and then the one with the
// status letter, as the move parser tries them) must store the same values. The name of the
// one that differs, or nullptr; *answered counts the lines a fast path answered.
inline const char *plaindiffers(const char *in, int *answered)
{
    int16_t moveno;
    char colour, letter;
    long row;
    if (plainmove(in, &moveno, &colour, &letter, &row)) {
        ++*answered;
        short h;
        char c, l;
        long r;
        if (sscanf(in, MOVEFORMAT, &h, &c, &l, &r) != 4 || h != moveno || c != colour ||
            l != letter || r != row)
            return "plainmove";
    }
    long v[7];
    if (plainheader(in, v)) {
        ++*answered;
        long w[7];
        int n = sscanf(in, HEADERFORMAT, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6]);
        if (n == 1)
            n = sscanf(in, LETTERHEADFORMAT, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6]);
        if (n != 7 || memcmp(v, w, sizeof v) != 0)
            return "plainheader";
    }
    return nullptr;
}
