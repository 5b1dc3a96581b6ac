// scan: sscanf for the field parsers' own formats, without the cost of a string stream per
// call. It follows the C library's rules for the directives the formats use, so that every
// format reads exactly as it would with sscanf:
//   - a white-space directive skips any run of white space (also none);
//   - an ordinary character must match the next input character;
//   - %d, %s and %f skip white space first, %c and %[ do not;
//   - a width bounds the characters a conversion takes (the sign of %d counts, skipped white
//     space does not); %s and %[ store their characters and a terminating zero;
//   - %*... reads and stores nothing, and is not counted;
//   - the result is the number of conversions stored; running out of input before anything
//     is stored gives EOF, a character that does not match ends the scan with the count so far.
// Directives: white space, ordinary characters, %d (with h or l), %c, %s, %[set] (with ^ and
// ranges), %f. Numbers that do not fit their type are held at its nearest end (the library
// leaves them undefined); %f is handed to the library itself (a plain decimal to strtof, which
// reads it the same way), so floats read exactly as there.
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "parser/parsepriv.h"

namespace {

// White space as the C library's "C" locale has it; server bytes are 7-bit.
inline bool space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool digit(unsigned char c) { return c >= '0' && c <= '9'; }

// The set of a %[ conversion: the characters between "[" (after a "^") and the closing "]",
// a "]" right at the start being one of them, "a-z" a range.
struct ScanSet {
    const char *begin = nullptr, *end = nullptr;
    bool negate = false;

    // Reads the set from f, just after the "["; returns where the format goes on.
    const char *read(const char *f)
    {
        negate = *f == '^';
        if (negate)
            f++;
        begin = f;
        if (*f == ']')
            f++;
        while (*f && *f != ']')
            f++;
        end = f;
        return *f ? f + 1 : f;
    }
    bool has(unsigned char c) const
    {
        if (c == 0)
            return false;   // the end of the text is in no set
        bool in = false;
        for (const char *p = begin; p < end && !in; p++) {
            unsigned char lo = (unsigned char)*p;
            if (p + 2 < end && p[1] == '-' && (unsigned char)p[2] >= lo) {
                in = c >= lo && c <= (unsigned char)p[2];
                p += 2;
            } else {
                in = c == lo;
            }
        }
        return in != negate;
    }
};

// One numeric conversion: an optional sign and decimal digits, at most max characters; false
// when no digit follows. Too large a number is held at the end of long.
bool readnumber(const unsigned char **in, long max, long *value)
{
    const unsigned char *p = *in;
    long used = 0;
    bool neg = false;
    if (*p == '+' || *p == '-') {
        neg = *p == '-';
        p++;
        used++;
    }
    if (used >= max || !digit(*p))
        return false;
    const unsigned long big = (unsigned long)LONG_MAX + 1;
    unsigned long v = 0;
    while (used < max && digit(*p)) {
        v = v <= (ULONG_MAX - 9) / 10 ? v * 10 + (unsigned long)(*p - '0') : ULONG_MAX;
        p++;
        used++;
    }
    *in = p;
    if (v > big)
        v = big;
    *value = neg ? (v == big ? LONG_MIN : -(long)v) : (v == big ? LONG_MAX : (long)v);
    return true;
}

// A %s or %[ conversion: the characters of its set, at most max, into d (when given) with a
// terminating zero. Returns how many it took.
long readrun(const unsigned char **in, long max, const ScanSet *set, char *d)
{
    const unsigned char *p = *in;
    long n = 0;
    if (set && set->negate && set->end - set->begin == 1) {
        // The common "%[^x]": everything up to one character.
        unsigned char stop = (unsigned char)*set->begin;
        while (n < max && p[n] && p[n] != stop)
            n++;
    } else if (set) {
        while (n < max && set->has(p[n]))
            n++;
    } else {
        while (n < max && p[n] && !space(p[n]))
            n++;
    }
    if (d && n > 0) {
        memcpy(d, p, (size_t)n);
        d[n] = 0;
    }
    *in = p + n;
    return n;
}

// A plain decimal as the server writes komi and scores ("6.5", "-0.5", "185"): an optional
// sign, digits, perhaps a point and more digits, and after it nothing that could carry a number
// on (a letter or another point). strtof reads that exactly as %f does, without the cost of a
// string stream. Its length, with the value in *value, or 0 for any other shape, which is then
// left to the library's %f.
int plaindecimal(const unsigned char *s, float *value)
{
    const unsigned char *p = s;
    if (*p == '+' || *p == '-')
        p++;
    const unsigned char *digits = p;
    while (digit(*p))
        p++;
    if (p == digits)
        return 0;
    if (*p == '.')
        for (p++; digit(*p); p++) {
        }
    if (isalnum(*p) || *p == '.')
        return 0;
    char *end;
    float v = strtof((const char *)s, &end);
    if ((const unsigned char *)end != p)
        return 0;   // a decimal point other than "." in the locale
    *value = v;
    return (int)(p - s);
}

}  // namespace

int scan(const char *s, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    const unsigned char *in = (const unsigned char *)s;
    const char *f = fmt;
    int stored = 0;
    int result = -2;   // set when the scan ends early

    while (*f && result == -2) {
        if (*f != '%' && !space((unsigned char)*f)) {
            // An ordinary character.
            if (*in == 0)
                result = stored ? stored : EOF;
            else if (*in != (unsigned char)*f)
                result = stored;
            else
                in++, f++;
            continue;
        }
        if (*f != '%') {
            while (space((unsigned char)*f))
                f++;
            while (space(*in))
                in++;
            continue;
        }

        f++;
        bool suppress = *f == '*';
        if (suppress)
            f++;
        long width = 0;
        while (digit((unsigned char)*f))
            width = width * 10 + (*f++ - '0');
        char size = 0;
        if (*f == 'h' || *f == 'l')
            size = *f++;
        char conv = *f++;
        long max = width > 0 ? width : LONG_MAX;

        if (conv == 'd' || conv == 's' || conv == 'f')
            while (space(*in))
                in++;
        if (*in == 0) {
            result = stored ? stored : EOF;
            continue;
        }

        if (conv == 'd') {
            long value;
            if (!readnumber(&in, max, &value)) {
                result = stored;
            } else if (!suppress) {
                if (size == 'h') {
                    long c = value < SHRT_MIN ? SHRT_MIN : value > SHRT_MAX ? SHRT_MAX : value;
                    *va_arg(ap, short *) = (short)c;
                } else if (size == 'l') {
                    *va_arg(ap, long *) = value;
                } else {
                    long c = value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value;
                    *va_arg(ap, int *) = (int)c;
                }
                stored++;
            }
        } else if (conv == '[' || conv == 's') {
            ScanSet set;
            if (conv == '[')
                f = set.read(f);
            char *d = suppress ? nullptr : va_arg(ap, char *);
            if (readrun(&in, max, conv == '[' ? &set : nullptr, d) == 0)
                result = stored;
            else if (d)
                stored++;
        } else if (conv == 'c') {
            long n = width > 0 ? width : 1;
            char *d = suppress ? nullptr : va_arg(ap, char *);
            for (long i = 0; i < n && *in; i++, in++)
                if (d)
                    d[i] = (char)*in;
            if (d)
                stored++;
        } else if (conv == 'f') {
            float v;
            int used = plaindecimal(in, &v);
            int r = used > 0 ? 1 : sscanf((const char *)in, "%f%n", &v, &used);
            if (r != 1) {
                result = r == EOF ? (stored ? stored : EOF) : stored;
            } else {
                in += used;
                if (!suppress) {
                    *va_arg(ap, float *) = v;
                    stored++;
                }
            }
        } else {
            result = stored;   // not a directive of the parsers' formats
        }
    }
    va_end(ap);
    return result == -2 ? stored : result;
}

// ---- Fast paths for moves and their headers -------------------------------------------------
// While a game is followed the server sends little but move lines and their headers, and
// reading those two through the general scanner costs most of the reader's time. These read
// the plain shape of the two lines directly. They store nothing and give false for any other
// shape, which the field parser then reads with its format; where they give true, the format
// stores the same values (the tests check this against the C library on every line they try).

namespace {

// A number as %ld reads it: white space, an optional sign and the digits. At most nine digits,
// so that it cannot overflow; a longer number is left to the format.
bool plainnumber(const unsigned char **in, long *value)
{
    const unsigned char *p = *in;
    while (space(*p))
        p++;
    bool neg = *p == '-';
    if (*p == '+' || *p == '-')
        p++;
    long v = 0;
    int n = 0;
    while (digit(*p) && n < 9) {
        v = v * 10 + (*p++ - '0');
        n++;
    }
    if (n == 0 || digit(*p))
        return false;
    *value = neg ? -v : v;
    *in = p;
    return true;
}

// " %*[^(](%ld %ld %ld)": white space, a name (anything up to the bracket, at least one
// character), and three numbers in brackets.
bool plaingroup(const unsigned char **in, long *v)
{
    const unsigned char *p = *in;
    while (space(*p))
        p++;
    const unsigned char *open = (const unsigned char *)strchr((const char *)p, '(');
    if (open == nullptr || open == p)
        return false;
    p = open + 1;
    for (int i = 0; i < 3; i++)
        if (!plainnumber(&p, &v[i]))
            return false;
    if (*p != ')')
        return false;
    *in = p + 1;
    return true;
}

}  // namespace

bool plainmove(const char *text, int16_t *moveno, char *colour, char *letter, long *row)
{
    // "%3hd(%c): %c%ld" with a move number of one to three digits and the row right after the
    // column letter.
    const unsigned char *p = (const unsigned char *)text;
    while (space(*p))
        p++;
    int n = 0, num = 0;
    while (n < 3 && digit(p[n])) {
        num = num * 10 + (p[n] - '0');
        n++;
    }
    if (n == 0 || p[n] != '(')
        return false;
    p += n + 1;
    unsigned char c = p[0];
    if (c == 0 || p[1] != ')' || p[2] != ':')
        return false;
    p += 3;
    while (space(*p))
        p++;
    unsigned char l = p[0];
    long r;
    if (l == 0 || !digit(p[1]))
        return false;
    p++;
    if (!plainnumber(&p, &r))
        return false;
    *moveno = (int16_t)num;
    *colour = (char)c;
    *letter = (char)l;
    *row = r;
    return true;
}

bool plainheader(const char *text, long v[7])
{
    // "Game %ld: ..." or, with today's status letter, "Game %ld %*[^: ]: ...", then the two
    // players' groups.
    if (strncmp(text, "Game ", 5) != 0)
        return false;
    const unsigned char *p = (const unsigned char *)text + 5;
    long w[7];
    if (!plainnumber(&p, &w[0]))
        return false;
    if (space(*p)) {
        while (space(*p))
            p++;
        const unsigned char *word = p;
        while (*p && *p != ':' && *p != ' ')
            p++;
        if (p == word)
            return false;
    }
    if (*p++ != ':' || !plaingroup(&p, w + 1))
        return false;
    while (space(*p))
        p++;
    if (p[0] != 'v' || p[1] != 's')
        return false;
    p += 2;
    if (!plaingroup(&p, w + 4))
        return false;
    memcpy(v, w, sizeof w);
    return true;
}
