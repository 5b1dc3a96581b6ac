// scan reads the parsers' formats exactly as the C library's sscanf does: realistic lines,
// every prefix of them (input running out at each point) and single-character changes, each
// read with every format.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "parser/parsepriv.h"
#include "tests/parser_support.h"

namespace {

const char *const realistic[] = {
    "Kibitz ziggy0 [ 5k*]: Game zaggy vs ziggy0 [12]",
    "zaggy undid the last move (Q16).",
    "zaggy undid the last move (Pass).",
    "zaggy undid the last move (Handicap 3).",
    "Undo in game 12: zaggy vs ziggy0:  Q16",
    " 42(W): Q16",
    "  0(B): Handicap 4",
    "  7(B): Pass",
    "Game 12: ziggy0 (1 587 -1) vs zaggy (2 592 12)",
    "Game 1 I: bob (0 599 -1) vs alice (0 598 -1)",
    "Game 7 I: bob (1234567890 2 -1) vs alice (0 +98765 -1)",
    "[ 5]        Dwarf [ 3k*] vs.        zaggy [12k ] (135   19  2  0.5 10  I) (  1)",
    "18: 2222222222222222222",
    "ziggy0  5k* 3 587 25 T 5.5 0",
    "ziggy0 (W:O): 185.5 to zaggy (B:#): 175.0",
    "Set the komi to 0.5.",
    "Komi is now set to -6.5",
    "Set the komi to 123456789012345678901234567890123456789012345.5.",
    "Match [19x19] in 10 minutes requested with ziggy0 as White.",
    "Match [12] with zaggy in 10 accepted.",
    "Creating match [15] with zaggy.",
    "Removing @ K9",
    "15 Game 12 I: ziggy0 (1 587 -1) vs zaggy (2 592 12)",
    "{zaggy has connected.}",
    "{Game 40: ziggy0 vs zaggy : W 73.5 B 80.0}",
    "Game 99999999999999999999999: a (-99999999999999999999 1e5 inf) vs b (+7 - 8)",
    "[+12]\tab [] vs.cd [x] (-1\n2\v3\f1e)",
    "  \t  ",
    "",
};

std::vector<std::string> variants(const std::string &s)
{
    std::vector<std::string> v;
    for (size_t n = 0; n <= s.size(); n++)
        v.push_back(s.substr(0, n));
    static const char swaps[] = " \tx(:-9]+.e";
    for (size_t i = 0; i < s.size(); i++)
        for (const char *c = swaps; *c; c++) {
            std::string t = s;
            t[i] = *c;
            v.push_back(t);
        }
    return v;
}

TEST(Scan, ReadsEveryFormatAsTheLibraryDoes)
{
    size_t nformats;
    const FormatCall *calls = formatcalls(&nformats);
    int compared = 0;
    for (const char *r : realistic) {
        for (const std::string &in : variants(r)) {
            for (size_t f = 0; f < nformats; f++) {
                const char *bad = scandiffers(calls[f], in.c_str());
                ASSERT_EQ(bad, nullptr) << "format " << bad << " on \"" << in << "\"";
                compared++;
            }
        }
    }
    EXPECT_GT(compared, 10000);
}

// Where the fast paths for moves and headers answer, the formats read the same values.
TEST(Scan, FastPathsReadMovesAndHeadersAsTheFormatsDo)
{
    int answered = 0;
    for (const char *r : realistic) {
        for (const std::string &in : variants(r)) {
            const char *bad = plaindiffers(in.c_str(), &answered);
            ASSERT_EQ(bad, nullptr) << bad << " on \"" << in << "\"";
        }
    }
    EXPECT_GT(answered, 300);   // the comparison is not empty
}

struct Counted {
    const char *fmt;
    const char *in;
    int result;
};

// The rules the parsers lean on, and the numbers the library leaves undefined.
TEST(Scan, CountsAndLimits)
{
    long a = 0, b = 0;
    short h = 0;
    char w[8];
    EXPECT_EQ(scan("Match [5x19]", "Match [%ld]", &a), 1);          // literal after the last
    EXPECT_EQ(scan("", "%ld", &a), EOF);
    EXPECT_EQ(scan("5", "%*d:"), EOF);                               // nothing stored
    EXPECT_EQ(scan("x", "%ld", &a), 0);
    EXPECT_EQ(scan("1234", "%3hd%ld", &h, &b), 2);
    EXPECT_EQ(h, 123);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(scan("abcdefgh", "%5[^)]", w), 1);
    EXPECT_STREQ(w, "abcde");
    EXPECT_EQ(scan("99999999", "%hd", &h), 1);
    EXPECT_EQ(h, 32767);                                             // held at the end
    EXPECT_EQ(scan("-99999999999999999999999", "%ld", &a), 1);
    EXPECT_EQ(a, LONG_MIN);
    int i = 0;
    EXPECT_EQ(scan("-4000000000", "%d", &i), 1);
    EXPECT_EQ(i, INT_MIN);
    EXPECT_EQ(scan("b-d", "%[a-c]", w), 1);
    EXPECT_STREQ(w, "b");
}

}  // namespace
