// The terminal presenter's output: only changed cells are written, the size notice on a small
// terminal, resizing, and the host terminal given back as it was.
#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <termios.h>
#include "tests/term_pty.h"

namespace {

bool has(const std::string &out, const std::string &what)
{
    return out.find(what) != std::string::npos;
}

// A screen of the kind the client shows: grey text area, a board of brown cells with stones,
// a status line.
TermFrame client_screen()
{
    TermFrame f = term_frame(' ', 0x70);
    for (int row = 5; row <= 23; row++) {
        for (int col = 5; col <= 41; col++) term_put(&f, col, row, col % 2 ? "+" : " ", 0x60);
    }
    term_put(&f, 1, 25, " Observing game 12       Client mode ", 0x1F);
    term_put(&f, 47, 3, "Welcome to the server.", 0x07);
    return f;
}

TEST(TermPresenter, WritesOnlyWhatChanged)
{
    TermRig rig;
    ASSERT_TRUE(rig.started) << rig.err;
    TermFrame f = client_screen();
    rig.p.show(f);
    std::string full = rig.pty.take_output();
    EXPECT_TRUE(has(full, "Welcome to the server.")) << "the first frame is drawn whole";
    EXPECT_GT(full.size(), 2000u);

    rig.p.show(f);
    EXPECT_EQ(rig.pty.take_output(), "") << "an unchanged frame writes nothing";

    term_put(&f, 11, 7, "X", 0x60);
    rig.p.show(f);
    std::string one = rig.pty.take_output();
    EXPECT_TRUE(has(one, "\033[7;11H\033[30m\033[43mX")) << "addressed, coloured, written";
    EXPECT_LT(one.size(), 48u) << "one cell, its colours and the cursor back";

    term_put(&f, 11, 7, "X", 0x6F);
    rig.p.show(f);
    std::string colour = rig.pty.take_output();
    EXPECT_TRUE(has(colour, "\033[97m\033[43mX")) << "bright white on the brown board";

    f.col = 30;
    f.row = 10;
    rig.p.show(f);
    EXPECT_EQ(rig.pty.take_output(), "\033[10;30H") << "the cursor alone moves";
}

// CP437 glyphs reach a UTF-8 terminal as their Unicode characters.
TEST(TermPresenter, GlyphsInUnicode)
{
    setenv("LC_ALL", "C.UTF-8", 1);
    TermRig rig;
    ASSERT_TRUE(rig.started) << rig.err;
    TermFrame f = term_frame(' ', 0x70);
    term_put(&f, 5, 5, "\x02 \x01 \xf9 \xb0\xb2", 0x60);
    term_put(&f, 17, 5, "\x01", 0x6F);
    term_put(&f, 6, 3, "\xc9\xcd\xbb", 0x74);
    rig.p.show(f);
    std::string out = rig.pty.take_output();
    EXPECT_TRUE(has(out, "\u25CF \u25CB \u2219 \u2591\u2593")) << "round stones";
    EXPECT_TRUE(has(out, "\033[97m\033[43m\u25CF")) << "a white stone, white on the board";
    EXPECT_TRUE(has(out, "\u2554\u2550\u2557"));

    f.faces = true;   // the cells are the same: the faces alone make the screen drawn again
    rig.p.show(f);
    out = rig.pty.take_output();
    EXPECT_TRUE(has(out, "\u263B")) << "the black face";
    EXPECT_TRUE(has(out, "\u263A")) << "the white face";
    EXPECT_FALSE(has(out, "\u25CF")) << "no round stone left";
}

// Palette register 6 recolours every cell drawn in colour 6 and nothing else; blinking text
// blinks on a terminal that can.
TEST(TermPresenter, PaletteAndBlink)
{
    TermRig rig;
    ASSERT_TRUE(rig.started) << rig.err;
    TermFrame f = client_screen();
    rig.p.show(f);
    std::string full = rig.pty.take_output();

    f.palette[6] = 0x06;
    rig.p.show(f);
    std::string pal = rig.pty.take_output();
    EXPECT_TRUE(has(pal, "\033[48;5;142m")) << "the board becomes dark yellow";
    EXPECT_FALSE(has(pal, "Welcome")) << "text in other colours is not rewritten";
    EXPECT_LT(pal.size(), full.size());

    term_put(&f, 28, 21, "Press any key to continue", 0xF0);
    rig.p.show(f);
    std::string blink = rig.pty.take_output();
    EXPECT_TRUE(has(blink, "5m")) << "blink attribute";
    EXPECT_TRUE(has(blink, "\033[47mPress any key")) << "on light grey";
}

// Scrolling a block of text is sent as a scroll of the terminal, not as every line again.
TEST(TermPresenter, ScrolledTextIsCheap)
{
    TermRig rig;
    ASSERT_TRUE(rig.started) << rig.err;
    TermFrame f = term_frame(' ', 0x17);
    char line[81];
    for (int row = 1; row <= 24; row++) {
        // Lines that differ all along, as server text does.
        for (int i = 0; i < 60; i++)
            line[i] = static_cast<char>('a' + (row * 7 + i * 3 + i * i * row) % 26);
        line[60] = '\0';
        term_put(&f, 1, row, line, 0x17);
    }
    rig.p.show(f);
    std::string full = rig.pty.take_output();
    memmove(f.cells, f.cells + VPC_COLS, sizeof(VpcCell) * VPC_COLS * 23);
    for (int col = 1; col <= VPC_COLS; col++) term_put(&f, col, 24, " ", 0x17);
    term_put(&f, 1, 24, "a new line", 0x17);
    rig.p.show(f);
    std::string scrolled = rig.pty.take_output();
    EXPECT_TRUE(has(scrolled, "a new line"));
    EXPECT_LT(scrolled.size() * 4, full.size()) << "a scroll, not a repaint";
}

TEST(TermPresenter, SmallTerminalShowsTheSizeNeededUntilResized)
{
    TermRig rig("tmux-256color", 60, 20);
    ASSERT_TRUE(rig.started) << rig.err;
    TermFrame f = client_screen();
    rig.p.show(f);
    std::string small = rig.pty.take_output();
    EXPECT_TRUE(rig.p.too_small());
    EXPECT_TRUE(has(small, "zavik needs a terminal of 80x25"));
    EXPECT_TRUE(has(small, "(this one is 60x20)"));
    EXPECT_FALSE(has(small, "Welcome")) << "the screen is not shown";

    // Clicks mean nothing while the screen is not shown.
    EXPECT_EQ(rig.decode("\033[M *%"), std::vector<std::string>{});

    rig.pty.resize(100, 30);
    raise(SIGWINCH);   // a pty not in our session does not signal us itself
    term_put(&f, 47, 4, "more text", 0x07);
    rig.p.show(f);     // frames keep coming meanwhile
    struct pollfd pf = {rig.p.input_fd(), POLLIN, 0};
    ASSERT_EQ(poll(&pf, 1, 10000), 1) << "the resize wakes the idle wait";
    rig.p.pump_input();
    std::string big = rig.pty.take_output();
    EXPECT_FALSE(rig.p.too_small());
    EXPECT_TRUE(has(big, "Welcome to the server.")) << "the whole screen is back";
    EXPECT_TRUE(has(big, "more text"));

    rig.pty.resize(80, 24);
    raise(SIGWINCH);
    ASSERT_EQ(poll(&pf, 1, 10000), 1);
    rig.p.pump_input();
    EXPECT_TRUE(has(rig.pty.take_output(), "(this one is 80x24)"));
    EXPECT_TRUE(rig.p.too_small());
}

bool same_modes(const termios &a, const termios &b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(TermPresenter, StopGivesTheTerminalBackOnce)
{
    TermPty pty;
    ASSERT_TRUE(pty.ok());
    termios before{};
    ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
    TermRecord rec;
    TermSink sink{TermRecord::key, TermRecord::brk, TermRecord::mouse, &rec};
    TermOptions o;
    o.in_fd = o.out_fd = pty.slave();
    o.term = "tmux-256color";
    o.sink = &sink;
    TermPresenter p(o);
    char err[200];
    ASSERT_TRUE(p.start(err, sizeof err)) << err;
    p.show(client_screen());
    termios during{};
    tcgetattr(pty.slave(), &during);
    EXPECT_FALSE(during.c_lflag & (ISIG | ICANON | ECHO)) << "raw while running";
    pty.take_output();

    p.stop();
    termios after{};
    tcgetattr(pty.slave(), &after);
    EXPECT_TRUE(same_modes(before, after));
    std::string out = pty.take_output();
    EXPECT_TRUE(has(out, "\033[?1000l")) << "mouse reports off";
    EXPECT_TRUE(has(out, "\033[?1l\033>")) << "keypad back in normal mode";
    EXPECT_TRUE(has(out, "\033[?25h")) << "cursor visible";
    EXPECT_TRUE(has(out, "\033[?1049l")) << "the host's screen back";

    p.stop();
    p.show(client_screen());
    p.refresh();
    p.bell();
    p.pump_input();
    EXPECT_EQ(pty.take_output(), "") << "nothing after the first stop";
    EXPECT_EQ(p.input_fd(), -1);
}

// A terminal type curses does not know, or one that cannot place the cursor (TERM=dumb, which
// could show nothing of the screen): start fails with a message that says why, and the
// terminal is left as it was.
TEST(TermPresenter, UnknownTerminalTypeDoesNotStart)
{
    const struct {
        const char *term, *message;
    } cases[] = {
        {"no-such-terminal", "no-such-terminal"},
        {"dumb", "\"dumb\" cannot place the cursor"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.term);
        TermPty pty;
        ASSERT_TRUE(pty.ok());
        termios before{}, after{};
        tcgetattr(pty.slave(), &before);
        TermOptions o;
        o.in_fd = o.out_fd = pty.slave();
        o.term = c.term;
        TermPresenter p(o);
        char err[200] = "";
        EXPECT_FALSE(p.start(err, sizeof err));
        EXPECT_NE(std::string(err).find(c.message), std::string::npos) << err;
        tcgetattr(pty.slave(), &after);
        EXPECT_TRUE(same_modes(before, after));
        EXPECT_EQ(p.input_fd(), -1);
    }
}

// The terminal's description may ask for delays ("$<2>" on a vt100); the bytes that give the
// terminal back never carry them as text.
TEST(TermPresenter, TheRestoreStringCarriesNoDelays)
{
    TermPty pty;
    ASSERT_TRUE(pty.ok());
    TermOptions o;
    o.in_fd = o.out_fd = pty.slave();
    o.term = "vt100";
    TermPresenter p(o);
    char err[200] = "";
    ASSERT_TRUE(p.start(err, sizeof err)) << err;
    p.show(client_screen());
    pty.take_output();
    p.stop();
    std::string out = pty.take_output();
    EXPECT_FALSE(has(out, "$<")) << out;
    EXPECT_TRUE(has(out, "\033[m")) << "the attributes are still reset";
}

// A sound rings the bell once when it begins; a bell rings each time.
TEST(TermPresenter, SpeakerRingsTheBell)
{
    TermRig rig;
    ASSERT_TRUE(rig.started) << rig.err;
    rig.p.show(term_frame());
    rig.pty.take_output();
    rig.p.tone(440);
    rig.p.tone(880);
    rig.p.tone(0);
    EXPECT_EQ(rig.pty.take_output(), "\a");
    rig.p.bell();
    rig.p.bell();
    EXPECT_EQ(rig.pty.take_output(), "\a\a");
}

}  // namespace
