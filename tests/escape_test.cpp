// The escape dialect of key scripts and transcripts: every escape, and the texts that are errors.
#include <gtest/gtest.h>
#include <string>
#include "platform/present/escape.h"

// Runs unescape over two tables, texts that must decode and texts that must be refused, comparing
// the bytes or the exact error message.
TEST(Escape, EveryEscapeAndItsByte)
{
    const struct {
        const char *text;
        // A std::string with its length, since a decoded NUL would end a C string: X\0Y must give
        // three bytes.
        std::string bytes;
    } cases[] = {
        {"plain text", "plain text"},
        {"a\\\\b", "a\\b"},
        {"\\r\\n\\t\\b", "\r\n\t\b"},
        {"\\e[1m", "\x1b[1m"},
        {"Login:\\s", "Login: "},
        {"X\\0Y", std::string("X\0Y", 3)},
        {"\\xff\\xFB\\x01", "\xff\xfb\x01"},
        {"\\x41BC", "ABC"},   // two hex digits, no more
        {"", ""},
    };
    for (const auto &c : cases) {
        // Starts non-empty to show that unescape appends: the empty text must leave just "kept:".
        std::string out = "kept:", why;
        EXPECT_TRUE(unescape(c.text, &out, &why)) << c.text << ": " << why;
        EXPECT_EQ(out, "kept:" + c.bytes) << c.text;
    }
}

TEST(Escape, Errors)
{
    const struct {
        const char *text, *why;
    } cases[] = {
        {"bad\\q", "unknown escape \\q"},
        {"\\a", "unknown escape \\a"},
        {"trailing\\", "backslash at the end of the line"},
        {"\\x4", "\\x needs two hex digits"},
        {"\\xg0", "\\x needs two hex digits"},
        {"\\x", "\\x needs two hex digits"},
    };
    for (const auto &c : cases) {
        std::string out, why;
        EXPECT_FALSE(unescape(c.text, &out, &why)) << c.text;
        // The wording must match exactly; what a failed call leaves in out is not checked.
        EXPECT_EQ(why, c.why) << c.text;
    }
}
