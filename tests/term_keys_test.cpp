// The terminal presenter's keys: what terminals send (as tmux and xterm do) decoded through
// curses and the key table into BIOS keystrokes, clicks into mouse driver state.
#include <gtest/gtest.h>
#include <cstdlib>
#include "platform/hw/keys.h"
#include "platform/present/term_keys.h"
#include "tests/tempdir.h"
#include "tests/term_pty.h"

namespace {

struct KeyCase {
    const char *what;
    const char *bytes;
    const char *expect;   // "key ASCII SCAN" or "break"
};

// The sequences of a tmux pane (TERM=tmux-256color) with the keypad in application mode.
const KeyCase tmux_keys[] = {
    {"F1", "\033OP", "key 0 3B"},
    {"F2", "\033OQ", "key 0 3C"},
    {"F3", "\033OR", "key 0 3D"},
    {"F4", "\033OS", "key 0 3E"},
    {"F5", "\033[15~", "key 0 3F"},
    {"F7", "\033[18~", "key 0 41"},
    {"F8", "\033[19~", "key 0 42"},
    {"F10", "\033[21~", "key 0 44"},
    {"Shift-F1", "\033[1;2P", "key 0 54"},
    {"Ctrl-F1", "\033[1;5P", "key 0 5E"},
    {"Alt-F1", "\033[1;3P", "key 0 68"},
    {"Ctrl-F10", "\033[21;5~", "key 0 67"},
    {"Alt-F10", "\033[21;3~", "key 0 71"},
    {"Alt-X", "\033x", "key 0 2D"},
    {"Alt-Shift-X", "\033X", "key 0 2D"},
    {"Alt-Q", "\033q", "key 0 10"},
    {"Alt-Z", "\033z", "key 0 2C"},
    {"Alt-C", "\033c", "key 0 2E"},
    {"Alt-S", "\033s", "key 0 1F"},
    {"Alt-T", "\033t", "key 0 14"},
    {"Alt-A", "\033a", "key 0 1E"},
    {"Alt-1", "\0331", "key 0 78"},
    {"Up", "\033OA", "key 0 48"},
    {"Down", "\033OB", "key 0 50"},
    {"Right", "\033OC", "key 0 4D"},
    {"Left", "\033OD", "key 0 4B"},
    {"Up, normal cursor mode", "\033[A", "key 0 48"},
    {"Left, normal cursor mode", "\033[D", "key 0 4B"},
    {"PgUp", "\033[5~", "key 0 49"},
    {"PgDn", "\033[6~", "key 0 51"},
    {"Ctrl-PgUp", "\033[5;5~", "key 0 84"},
    {"Ctrl-PgDn", "\033[6;5~", "key 0 76"},
    {"Ctrl-Home", "\033[1;5H", "key 0 77"},
    {"Ctrl-End", "\033[1;5F", "key 0 75"},
    {"Home", "\033[1~", "key 0 47"},
    {"End", "\033[4~", "key 0 4F"},
    {"Ins", "\033[2~", "key 0 52"},
    {"Del", "\033[3~", "key 0 53"},
    {"Shift-Tab", "\033[Z", "key 0 0F"},
    {"Keypad 0", "\033Op", "key 48 52"},
    {"Keypad 5", "\033Ou", "key 53 4C"},
    {"Keypad 8", "\033Ox", "key 56 48"},
    {"Keypad 9", "\033Oy", "key 57 49"},
    {"Keypad .", "\033On", "key 46 53"},
    {"Keypad Enter", "\033OM", "key 13 1C"},
    {"Enter", "\r", "key 13 1C"},
    {"Backspace (DEL)", "\x7f", "key 8 0E"},
    {"Backspace (^H)", "\x08", "key 8 0E"},
    {"Tab", "\t", "key 9 0F"},
    {"Ctrl-C is a key", "\x03", "key 3 2E"},
    {"Ctrl-S is a key", "\x13", "key 19 1F"},
    {"Ctrl-Q is a key", "\x11", "key 17 10"},
    {"Ctrl-Z is a key", "\x1a", "key 26 2C"},
    {"Ctrl-L", "\x0c", "key 12 26"},
    {"Ctrl-U", "\x15", "key 21 16"},
    {"Ctrl-Break (Ctrl-\\)", "\x1c", "break"},
    {"a", "a", "key 97 1E"},
    {"A", "A", "key 65 1E"},
    {"1", "1", "key 49 02"},
    {"!", "!", "key 33 02"},
    {"space", " ", "key 32 39"},
    {"~", "~", "key 126 29"},
    {"?", "?", "key 63 35"},
    {",", ",", "key 44 33"},
};

TEST(TermKeys, TmuxSequencesBecomeBiosKeystrokes)
{
    TermRig rig("tmux-256color");
    ASSERT_TRUE(rig.started) << rig.err;
    for (const KeyCase &k : tmux_keys) {
        std::vector<std::string> got = rig.decode(k.bytes);
        ASSERT_EQ(got.size(), 1u) << k.what << (got.empty() ? "" : ": " + got[0]);
        EXPECT_EQ(got[0], k.expect) << k.what;
    }
}

// The same keys where the terminal's description differs (xterm's Home and End in
// application mode), and keys typed in one burst.
TEST(TermKeys, XtermSequencesAndBursts)
{
    TermRig rig("xterm-256color");
    ASSERT_TRUE(rig.started) << rig.err;
    const KeyCase xterm_keys[] = {
        {"Home", "\033OH", "key 0 47"},
        {"End", "\033OF", "key 0 4F"},
        {"Ctrl-PgDn", "\033[6;5~", "key 0 76"},
        {"Alt-F1", "\033[1;3P", "key 0 68"},
        {"Alt-X", "\033x", "key 0 2D"},
        {"F1", "\033OP", "key 0 3B"},
    };
    for (const KeyCase &k : xterm_keys) {
        std::vector<std::string> got = rig.decode(k.bytes);
        ASSERT_EQ(got.size(), 1u) << k.what;
        EXPECT_EQ(got[0], k.expect) << k.what;
    }
    std::vector<std::string> burst = rig.decode("ob 12\r\033[6;5~\033xq");
    std::vector<std::string> want = {"key 111 18", "key 98 30", "key 32 39", "key 49 02",
                                     "key 50 03", "key 13 1C", "key 0 76", "key 0 2D",
                                     "key 113 10"};
    EXPECT_EQ(burst, want);
}

// A character of the host keyboard beyond ASCII is the PC character with that glyph.
TEST(TermKeys, TypedUnicodeBecomesTheCp437Character)
{
    setenv("LC_ALL", "C.UTF-8", 1);
    TermRig rig;
    ASSERT_TRUE(rig.started) << rig.err;
    EXPECT_EQ(rig.decode("\xc3\xa9"), std::vector<std::string>{"key 130 00"});   // e acute
    EXPECT_EQ(rig.decode("\xc3\xb1"), std::vector<std::string>{"key 164 00"});   // n tilde
    EXPECT_EQ(rig.decode("\xe2\x82\xac"), std::vector<std::string>{});          // euro: none
}

// Esc on its own arrives once the terminal has sent nothing more for a moment.
TEST(TermKeys, LoneEscapeIsEsc)
{
    TermRig rig;
    ASSERT_TRUE(rig.started) << rig.err;
    rig.pty.type("\033");
    rig.pump_until(1);
    ASSERT_EQ(rig.rec.events.size(), 1u);
    EXPECT_EQ(rig.rec.events[0], "key 27 01");
}

// Every row names a key of the key table, and two rows give the same keystroke only when they
// are other ways of sending the same key.
TEST(TermKeys, TableRowsAgreeOnEachKey)
{
    BiosKey keys[512];
    ASSERT_LE(term_key_count, 512);
    for (int i = 0; i < term_key_count; i++)
        ASSERT_TRUE(key_by_name(term_key_rows[i].name, &keys[i])) << term_key_rows[i].name;
    for (int i = 0; i < term_char_count; i++)
        if (!term_char_rows[i].ctrl_break) {
            BiosKey k;
            EXPECT_TRUE(key_by_name(term_char_rows[i].name, &k)) << term_char_rows[i].name;
        }
    for (int i = 0; i < term_key_count; i++) {
        for (int j = i + 1; j < term_key_count; j++) {
            const TermKeyRow &a = term_key_rows[i], &b = term_key_rows[j];
            if (keys[i].ascii == keys[j].ascii && keys[i].scan == keys[j].scan) {
                EXPECT_STREQ(a.name, b.name) << "rows " << i << " and " << j;
            }
            if (a.code) {
                EXPECT_NE(a.code, b.code) << a.name << " and " << b.name;
            }
        }
    }
}

// X10 mouse reports (tmux's mode 1000): presses and releases at a cell, buttons as the
// driver's bits (1 left, 2 right, 4 middle), positions in its 8x8 grid, clamped to the screen.
TEST(TermKeys, MouseReportsBecomeDriverState)
{
    TermRig rig("tmux-256color", 100, 30);
    ASSERT_TRUE(rig.started) << rig.err;
    auto report = [](int button, int col, int row) {
        return std::string("\033[M") + static_cast<char>(32 + button) +
               static_cast<char>(32 + col) + static_cast<char>(32 + row);
    };
    struct {
        const char *what;
        std::string bytes;
        const char *expect;
    } const cases[] = {
        {"left press at column 10, row 5", report(0, 10, 5), "mouse 72 32 1"},
        {"release", report(3, 10, 5), "mouse 72 32 0"},
        {"right press", report(2, 1, 1), "mouse 0 0 2"},
        {"release", report(3, 1, 1), "mouse 0 0 0"},
        {"middle press", report(1, 80, 25), "mouse 632 192 4"},
        {"release", report(3, 80, 25), "mouse 632 192 0"},
        {"press beyond the screen", report(0, 95, 28), "mouse 632 192 1"},
        {"release", report(3, 95, 28), "mouse 632 192 0"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> got = rig.decode(c.bytes);
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_EQ(got[0], c.expect) << c.what;
    }
}

// SGR mouse reports (mode 1006) on a terminal whose description asks for them.
TEST(TermKeys, SgrMouseReports)
{
    // The terminal's description: tmux's with SGR mouse reports, compiled into a directory of
    // its own that TERMINFO points to.
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    FILE *src = fopen(dir.file("sgr.ti").c_str(), "w");
    ASSERT_TRUE(src);
    fputs("tmux-256color-sgr|tmux with SGR mouse reports,\n"
          "\tkmous=\\E[<, XM=\\E[?1006;1000%?%p1%{1}%=%th%el%;, use=tmux-256color,\n",
          src);
    fclose(src);
    std::string tic = "tic -x -o " + dir.file("ti") + " " + dir.file("sgr.ti") + " 2>/dev/null";
    ASSERT_EQ(system(tic.c_str()), 0);
    setenv("TERMINFO", dir.file("ti").c_str(), 1);
    {
        TermRig rig("tmux-256color-sgr");
        ASSERT_TRUE(rig.started) << rig.err;
        rig.p.show(term_frame());
        EXPECT_NE(rig.pty.take_output().find("\033[?1006;1000h"), std::string::npos);
        const KeyCase cases[] = {
            {"left press", "\033[<0;10;5M", "mouse 72 32 1"},
            {"right press too", "\033[<2;10;5M", "mouse 72 32 3"},
            {"left release", "\033[<0;12;6m", "mouse 88 40 2"},
            {"right release", "\033[<2;12;6m", "mouse 88 40 0"},
        };
        for (const KeyCase &k : cases) {
            std::vector<std::string> got = rig.decode(k.bytes);
            ASSERT_EQ(got.size(), 1u) << k.what;
            EXPECT_EQ(got[0], k.expect) << k.what;
        }
        rig.p.stop();
        EXPECT_NE(rig.pty.take_output().find("\033[?1006;1000l"), std::string::npos)
            << "reports off as the terminal's description says";
    }
    unsetenv("TERMINFO");
}

}  // namespace
