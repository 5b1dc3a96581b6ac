// The graphics page in a terminal that shows sixel: what the terminal is asked at start-up and
// what its answers decide, the page drawn whole and then by the tiles that change, drawn again
// whole on Ctrl-L and after a resize, the size notice where it does not fit, clicks mapped
// back to the page, and the terminal given back without the picture.
#include <gtest/gtest.h>
#include <csignal>
#include <string>
#include "platform/conio.h"
#include "platform/graphics.h"
#include "platform/present/raster.h"
#include "tests/harness.h"
#include "tests/picture.h"
#include "tests/term_pty.h"

namespace {

bool has(const std::string &out, const std::string &what)
{
    return out.find(what) != std::string::npos;
}

constexpr char ATTRIBUTES[] = "\033[c";
constexpr char GRAPHICS[] = "\033[?2;1;0S";

// xterm 379 started with -ti vt340 in a window of 120x45 cells of 6x13 pixels, as it answers.
TermAnswers xterm_answers(const char *mouse = "\033[?1016;2$y")
{
    return {{"\033[c", "\033[?63;1;2;4;6;9;15;16;22;28c"},
            {"\033[?2;1;0S", "\033[?2;0;720;585S"},
            {"\033[?1016$p", mouse}};
}

uint32_t as_rgb(unsigned rgb, void *) { return rgb; }

// The graphics page as the headless dump shows it.
Picture page_picture()
{
    int w = 0, h = 0;
    vpc_graphics(&w, &h);
    uint32_t colours[16];
    raster_colours(colours, true, as_rgb, nullptr);
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    raster_page(RasterTarget{px.data(), static_cast<size_t>(w), 1}, VpcRect{0, 0, w, h}, colours);
    Picture p = canvas(static_cast<unsigned>(w), static_cast<unsigned>(h), 0);
    for (size_t i = 0; i < px.size(); i++) p.px[i] = static_cast<int>(px[i]);
    return p;
}

// The top left w x h of a picture.
Picture crop(const Picture &p, unsigned w, unsigned h)
{
    Picture c = canvas(w, h, 0);
    for (unsigned y = 0; y < h; y++)
        for (unsigned x = 0; x < w; x++) c.px[y * w + x] = p.at(static_cast<int>(x), static_cast<int>(y));
    return c;
}

class TermSixelPage : public VpcTest {
protected:
    void SetUp() override
    {
        VpcTest::SetUp();
        vpc_pixel_monitor(true);   // initgraph asks the machine, which has no presenter here
    }
    // A VGA page: a yellow board with a black stone.
    static void vga_page()
    {
        int driver = VGA, mode = VGAHI;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), grOk);
        setfillstyle(SOLID_FILL, 7);
        bar(0, 0, 639, 479);
        setfillstyle(SOLID_FILL, 14);
        bar(40, 40, 400, 400);
        setfillstyle(SOLID_FILL, 0);
        setcolor(0);
        fillellipse(100, 100, 7, 7);
    }
};

}  // namespace

// What the terminal is asked and what its answers decide.
TEST(TermSixel, AnswersDecide)
{
    struct Case {
        const char *name;
        const char *term;
        TermAnswers answers;
        const char *choice;
        bool on;
        int cell_w, cell_h;
        bool pixel_mouse;
        bool asked_graphics;
    };
    const Case cases[] = {
        {"tmux 3.3: no sixel", "tmux-256color", tmux_answers(), "", false, 0, 0, false, false},
        {"xterm -ti vt340", "xterm-256color", xterm_answers(), "", true, 6, 13, true, true},
        {"xterm -ti vt340 described without SGR mouse reports", "tmux-256color",
         xterm_answers(), "", true, 6, 13, false, true},
        {"a terminal whose pixel mouse is off for good", "xterm-256color",
         xterm_answers("\033[?1016;4$y"), "", true, 6, 13, false, true},
        {"a terminal that reports its cells", "xterm-256color",
         {{"\033[c", "\033[?62;4c"}, {"\033[16t", "\033[6;20;10t"},
          {"\033[?1016$p", "\033[?1016;0$y"}},
         "", true, 10, 20, false, true},
        {"forced off", "xterm-256color", xterm_answers(), "off", false, 0, 0, false, false},
        {"forced on where nothing answers but the attributes", "xterm-256color", tmux_answers(),
         "on", true, 0, 0, false, true},
        {"a terminal that never answers", "xterm-256color", {}, "", false, 0, 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TermRig rig(c.term, 120, 45, c.answers, c.choice);
        ASSERT_TRUE(rig.started) << rig.err;
        TermSixel s = rig.p.sixel();
        EXPECT_EQ(s.on, c.on);
        EXPECT_EQ(rig.p.shows_pixels(), c.on);
        EXPECT_EQ(s.cell_w, c.cell_w);
        EXPECT_EQ(s.cell_h, c.cell_h);
        EXPECT_EQ(s.pixel_mouse, c.pixel_mouse);
        std::string out = rig.pty.take_output();
        EXPECT_EQ(has(out, ATTRIBUTES), strcmp(c.choice, "off") != 0);
        EXPECT_EQ(has(out, GRAPHICS), c.asked_graphics);
    }
}

// Keys typed while the terminal was being asked are not lost, nor taken for answers.
TEST(TermSixel, KeysTypedMeanwhileArrive)
{
    TermRig rig("xterm-256color", 120, 45,
                {{"\033[c", "\033[?62;4c"}, {"\033[?2;1;0S", "ab\033OP"}});
    ASSERT_TRUE(rig.started) << rig.err;
    EXPECT_TRUE(rig.p.shows_pixels());
    EXPECT_EQ(rig.rec.events, (std::vector<std::string>{"key 97 1E", "key 98 30", "key 0 3B"}));
}

// A terminal that answers after the wait (a slow link) gets no sixel, and its answer is not
// taken for keys typed.
TEST(TermSixel, ALateAnswerIsNotTyped)
{
    TermRig rig("xterm-256color", 120, 45, {});
    ASSERT_TRUE(rig.started) << rig.err;
    EXPECT_FALSE(rig.p.shows_pixels());
    EXPECT_EQ(rig.decode("\033[?63;1;2;4;6c" "a\033OP"),
              (std::vector<std::string>{"key 97 1E", "key 0 3B"}));
    EXPECT_EQ(rig.decode("\033OP"), std::vector<std::string>{"key 0 3B"}) << "keys as ever";
}

// The answers among other bytes: each kind taken, anything else given back, an answer cut
// short given back as it stands.
TEST(TermSixel, RepliesAmongOtherBytes)
{
    struct Case {
        const char *bytes;
        bool attributes, sixel;
        int geometry_w, cell_w, pixel_mouse;
        const char *rest;
    };
    const Case cases[] = {
        {"\033[?62;4;22c", true, true, 0, 0, 0, ""},
        {"\033[?4;1c", true, false, 0, 0, 0, ""},   // 4 as the class is not sixel
        {"x\033[?2;0;800;600Sy", false, false, 800, 0, 0, "xy"},
        {"\033[?2;3;0S", false, false, 0, 0, 0, ""},   // a refusal
        {"\033[6;16;8t\033[?1016;1$y", false, false, 0, 8, 1, ""},
        {"\033[A\033[?62;4", false, false, 0, 0, 0, "\033[A\033[?62;4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        TermReplies r{};
        char rest[64];
        size_t n = term_replies(c.bytes, strlen(c.bytes), &r, rest, sizeof rest);
        EXPECT_EQ(r.attributes, c.attributes);
        EXPECT_EQ(r.sixel, c.sixel);
        EXPECT_EQ(r.geometry_w, c.geometry_w);
        EXPECT_EQ(r.cell_w, c.cell_w);
        EXPECT_EQ(r.pixel_mouse, c.pixel_mouse);
        EXPECT_EQ(std::string(rest, n), c.rest);
    }
    char small[2];
    TermReplies r{};
    EXPECT_EQ(term_replies("abcdef", 6, &r, small, sizeof small), 2u) << "rest is bounded";
}

// The largest whole factor that leaves a row spare below the page.
TEST(TermSixel, ScaleFitsTheTerminal)
{
    struct Case {
        int cell_w, cell_h, cols, rows, w, h, k;
        int max_w = 0, max_h = 0;
    };
    const Case cases[] = {
        {6, 13, 120, 45, 640, 480, 1},
        {6, 13, 240, 90, 640, 480, 2},
        {6, 13, 120, 37, 640, 480, 0},   // 36 rows under a row spare: 468 pixels
        {6, 13, 120, 38, 640, 480, 1},
        {6, 13, 106, 45, 640, 480, 0},   // 636 pixels wide
        {10, 20, 300, 200, 640, 350, 4},
        {40, 80, 300, 200, 640, 480, 8},  // never above eight
        {0, 0, 80, 25, 720, 348, 1},     // cells not known: native size
        {6, 13, 240, 90, 640, 480, 1, 1000, 1000},   // xterm's largest picture
        {6, 13, 120, 45, 640, 480, 0, 600, 585},
    };
    for (const Case &c : cases) {
        TermSixel s{true, c.cell_w, c.cell_h, false, c.max_w, c.max_h, false};
        EXPECT_EQ(term_sixel_scale(s, c.cols, c.rows, c.w, c.h), c.k)
            << c.cols << "x" << c.rows << " of " << c.cell_w << "x" << c.cell_h;
    }
}

// The page drawn whole, then only what changed, whole again on Ctrl-L and after a resize,
// the size notice while it does not fit, and the text screen back without the picture.
TEST_F(TermSixelPage, WholeThenChangedTiles)
{
    TermRig rig("xterm-256color", 120, 45, xterm_answers());
    ASSERT_TRUE(rig.started) << rig.err;
    rig.pty.take_output();
    vga_page();
    rig.p.refresh();
    std::string full = rig.pty.take_output();
    EXPECT_TRUE(has(full, "\033[?1016h")) << "the mouse in pixels while the page shows";
    Picture shown = canvas(720, 585, 0x123456);
    std::string why;
    ASSERT_EQ(sixel_decode(full, &shown, &why), 1) << why;
    EXPECT_EQ(picture_diff(crop(shown, 640, 480), page_picture()), "");

    rig.p.refresh();
    EXPECT_EQ(rig.pty.take_output(), "") << "nothing changed, nothing sent";

    setfillstyle(SOLID_FILL, 15);
    fillellipse(200, 200, 7, 7);
    rig.p.refresh();
    std::string move = rig.pty.take_output();
    EXPECT_LT(move.size() * 4, full.size()) << "one stone costs a small part of the page";
    ASSERT_EQ(sixel_decode(move, &shown, &why), 1) << why;
    EXPECT_EQ(picture_diff(crop(shown, 640, 480), page_picture()), "") << "the stone added";

    EXPECT_EQ(rig.decode("\x0c"), std::vector<std::string>{"key 12 26"}) << "the program's too";
    std::string again = rig.pty.take_output();
    EXPECT_GT(again.size() * 2, full.size()) << "Ctrl-L sends the whole page";
    Picture fresh = canvas(720, 585, 0x123456);
    ASSERT_EQ(sixel_decode(again, &fresh, &why), 1) << why;
    EXPECT_EQ(picture_diff(crop(fresh, 640, 480), page_picture()), "");

    rig.pty.resize(80, 25);
    raise(SIGWINCH);   // a pty not in our session does not signal us itself
    rig.decode("");
    std::string small = rig.pty.take_output();
    EXPECT_TRUE(has(small, "zavik needs a terminal of 107x38 for the graphics page")) << small;
    EXPECT_FALSE(has(small, "\033P")) << "no picture that would scroll the screen";
    rig.pty.resize(120, 45);
    raise(SIGWINCH);
    rig.decode("");
    std::string back = rig.pty.take_output();
    EXPECT_GT(back.size() * 2, full.size()) << "the whole page after the resize";
    raise(SIGCONT);   // back from a stop: the shell had the terminal meanwhile
    rig.decode("");
    std::string resumed = rig.pty.take_output();
    EXPECT_GT(resumed.size() * 2, full.size()) << "the whole page after a stop";
    EXPECT_TRUE(has(resumed, "\033[?1016h")) << "the mouse in pixels again";

    closegraph();
    textattr(0x1F);
    cputs("text again");
    rig.p.refresh();
    std::string text = rig.pty.take_output();
    EXPECT_TRUE(has(text, "\033[?1016l")) << "the mouse in cells again";
    EXPECT_TRUE(has(text, "\033[H\033[2J")) << "the picture cleared away";
    EXPECT_TRUE(has(text, "text again"));

    rig.p.stop();
    std::string restore = rig.pty.take_output();
    EXPECT_TRUE(has(restore, "\033[H\033[2J")) << "no picture left on the terminal";
    EXPECT_TRUE(has(restore, "\033[?1016l"));
}

// Clicks on the page: in pixels where the terminal reports them, else the cell's middle
// through the cell size; at scale 2 both halve.
TEST_F(TermSixelPage, ClicksMapToThePage)
{
    struct Case {
        const char *name;
        TermAnswers answers;
        int cols, rows;
        const char *press;
        const char *release;
        const char *at;
    };
    const Case cases[] = {
        {"pixels", xterm_answers(), 120, 45, "\033[<0;301;201M", "\033[<0;301;201m", "300 200"},
        {"pixels at 2", xterm_answers(), 240, 90, "\033[<0;301;201M", "\033[<0;301;201m",
         "150 100"},
        {"cells", xterm_answers("\033[?1016;0$y"), 120, 45, "\033[<0;51;21M", "\033[<0;51;21m",
         "303 266"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TermAnswers answers = c.answers;
        if (c.cols == 240) answers[1].second = "\033[?2;0;1440;1170S";
        TermRig rig("xterm-256color", c.cols, c.rows, answers);
        ASSERT_TRUE(rig.started) << rig.err;
        vga_page();
        rig.p.refresh();
        std::string at = c.at;
        EXPECT_EQ(rig.decode(c.press), std::vector<std::string>{"mouse " + at + " 1"});
        EXPECT_EQ(rig.decode(c.release), std::vector<std::string>{"mouse " + at + " 0"});
        // A quick click, its press and release read at once, as a tool's click comes.
        EXPECT_EQ(rig.decode(std::string(c.press) + c.release),
                  (std::vector<std::string>{"mouse " + at + " 1", "mouse " + at + " 0"}));
        closegraph();
    }
}
