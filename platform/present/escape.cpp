// The escape dialect of key scripts and transcripts.
#include "platform/present/escape.h"

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The byte a one-letter escape stands for, or -1.
int escaped(char c)
{
    switch (c) {
    case '\\': return '\\';
    case 'r': return '\r';
    case 'n': return '\n';
    case 't': return '\t';
    case 'b': return '\b';
    case 'e': return 0x1B;
    case 's': return ' ';
    // NUL is a valid result, which is why failure is -1 and the caller tests for c < 0.
    case '0': return 0;
    default: return -1;
    }
}

}  // namespace

// Decodes from left to right straight into *out, so after an error the bytes decoded before it are
// still there.
bool unescape(const std::string &text, std::string *out, std::string *why)
{
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '\\') {
            *out += text[i];
            continue;
        }
        if (++i == text.size()) {
            *why = "backslash at the end of the line";
            return false;
        }
        if (text[i] == 'x') {
            // A digit past the end of the text counts as -1, so a cut-off \x4 is refused like a
            // wrong digit.
            int hi = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
            int lo = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                *why = "\\x needs two hex digits";
                return false;
            }
            *out += static_cast<char>(hi << 4 | lo);
            // i stands on the x; this moves it to the second digit and the loop's i++ passes that.
            // For \x1B, hi 1 and lo 11 give 27.
            i += 2;
            continue;
        }
        int c = escaped(text[i]);
        if (c < 0) {
            *why = std::string("unknown escape \\") + text[i];
            return false;
        }
        *out += static_cast<char>(c);
    }
    return true;
}
