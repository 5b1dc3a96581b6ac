// The headless presenter: a key script drives a small program on the virtual PC, and the
// screen comes out as text and as a PNG picture.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "tests/harness.h"
#include "tests/picture.h"
#include "tests/pipe_line.h"
#include "tests/text.h"

namespace {

// One INT 33h call. The return value is BX, and AX, CX and DX come back through the pointers. For
// function 5 that means BX is the count of presses since the last asking, AX the buttons held now,
// and CX and DX the place of the last press.
int mouse_fn(int ax, int bx, int *out_ax, int *cx, int *dx)
{
    REGS r{};
    r.x.ax = static_cast<unsigned short>(ax);
    r.x.bx = static_cast<unsigned short>(bx);
    int86(0x33, &r, &r);
    *out_ax = r.x.ax;
    *cx = r.x.cx;
    *dx = r.x.dx;
    return r.x.bx;
}

// Polls the mouse driver as the client loop does until a left click has been pressed and let
// go; cx and dx are where it was pressed.
void poll_click(int *cx, int *dx)
{
    int ax, held = 0;
    // The reset forgets earlier presses, so it must come before the text that lets the script
    // click.
    mouse_fn(0, 0, &ax, cx, dx);
    // The bound keeps a click that fails to arrive from hanging the test; the caller's checks on
    // the position then fail instead.
    for (int polls = 0; polls < 100000; polls++) {
        // The key itself is not wanted here: looking at the keyboard is what lets the script move
        // on to its click.
        bioskey(1);
        // Asking clears the press count, so a press is reported by one poll and has to be
        // remembered in held. The place is kept, so the later poll that sees the release still
        // gives where the button went down.
        if (mouse_fn(5, 0, &ax, cx, dx))
            held = 1;
        if (held && ax == 0)
            break;
    }
}


}  // namespace

class Headless : public VpcTest {
protected:
    void SetUp() override
    {
        VpcTest::SetUp();
        // mkdtemp writes the chosen name over the Xs, so this must be a writable array, and dir is
        // copied from it afterwards.
        char tmpl[] = "/tmp/zavik-headless-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        // The presenter goes first, while the directory with its script and dumps still exists.
        vpc_unpresent();
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
        // The environment belongs to the whole process, so a setting left here would reach the
        // next test.
        unsetenv("ZAVIK_KEYS");
        unsetenv("ZAVIK_FONT");
        VpcTest::TearDown();
    }
    // Starts the headless presenter on a script; "" when it started, else its message.
    std::string present(const std::string &script)
    {
        std::string path = dir + "/keys";
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the presenter reads it.
        std::ofstream(path) << script;
        setenv("ZAVIK_KEYS", path.c_str(), 1);
        char err[300] = "";
        if (vpc_present("headless", err, sizeof err) != 0)
            return err;
        return "";
    }
    std::string dir;
};

TEST_F(Headless, ScriptDrivesAProgramAndDumpsTheScreen)
{
    // The doubled backslashes leave the escapes for the script reader to decode. The typed bytes
    // are G, o, 9B, backspace, n and carriage return.
    std::string script =
        "# a login, two extended keys and a click\n"
        "waitfor 5000 Name?\n"
        "type Go\\x9B\\bn\\r\n"
        "key F3 Alt-X\n"
        "click 11 6\n"
        "waitfor 5000 clicked\n"
        "dump text " + dir + "/screen.txt\n"
        "dump png " + dir + "/screen.png\n"
        "dump time " + dir + "/moments\n"
        "dump time " + dir + "/moments\n"
        "wait 20\n"
        "quit\n";
    const auto ns = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    // Taken before the presenter starts, so that it is a lower bound for both moments.
    const long long before = ns();
    ASSERT_EQ(present(script), "");
    textattr(0x1E);
    cputs("Name? ");
    std::string name;
    // The backspace removes the 9B before it, which leaves "Gon".
    for (int c; (c = getch()) != '\r';)
        if (c == '\b')
            name.pop_back();
        else
            name += static_cast<char>(c);
    cputs(name.c_str());
    EXPECT_EQ(name, std::string("Gon"));
    // An extended key takes two calls of getch: a 0, then the scan code, 3D for F3 and 2D for
    // Alt-X.
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), 0x3D);
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), 0x2D);
    int cx, dx;
    poll_click(&cx, &dx);
    // The script counts cells from 1 and the mouse driver counts in steps of 8: (11 - 1) * 8 = 80
    // and (6 - 1) * 8 = 40.
    EXPECT_EQ(cx, 80);
    EXPECT_EQ(dx, 40);
    gotoxy(1, 2);
    textattr(0x4F);
    cputs("clicked \xC9\xCD\xBB");
    // The -1 comes once the script has reached its quit, so the dumps before it are written by
    // then.
    while (bioskey(1) != -1) {
    }
    std::string text = slurp(dir + "/screen.txt");
    EXPECT_EQ(text, vpc_screen_utf8());
    EXPECT_EQ(text.substr(0, 6), "Name? ");
    EXPECT_NE(text.find("clicked ╔═╗"), std::string::npos);
    // The moments, one a line, appended: on the clock of this process, as they came.
    long long first = 0, second = 0;
    // Two numbers are read only if the second dump was added to the file; had it replaced the
    // first, sscanf would return 1.
    ASSERT_EQ(sscanf(slurp(dir + "/moments").c_str(), "%lld\n%lld\n", &first, &second), 2);
    EXPECT_LE(before, first);
    EXPECT_LE(first, second);
    EXPECT_LE(second, ns());

    Picture pic = read_png(dir + "/screen.png");
    // 80 columns of 8 pixels and 25 rows of 16 give 640 by 400.
    EXPECT_EQ(pic.width, 640u);
    ASSERT_EQ(pic.height, 400u);
    // The cell "N" (1, 1): blue background and yellow glyph pixels somewhere in it.
    auto pixel = [&pic](int x, int y) { return pic.at(x, y); };
    EXPECT_EQ(pixel(0, 0), 0x0000AA);
    bool yellow = false, red_bg = false;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 8; x++)
            yellow |= pixel(x, y) == 0xFFFF55;
    // Row 2 begins at y = 16, and one scan line of its first cell is enough to find the
    // background.
    for (int x = 0; x < 8; x++)
        red_bg |= pixel(x, 16) == 0xAA0000;   // "clicked" on row 2: red background
    EXPECT_TRUE(yellow);
    EXPECT_TRUE(red_bg);
}

TEST_F(Headless, TheEndOfTheScriptIsCtrlBreakAndThenNoMoreKeys)
{
    ASSERT_EQ(present("type a\n"), "");
    EXPECT_EQ(getch(), 'a');
    int r;
    while ((r = bioskey(1)) == 0) {
    }
    EXPECT_EQ(r, -1);
    // The death test runs getch in a child process, so the test program itself survives.
    EXPECT_DEATH(getch(), "no presenter takes input");
}

TEST_F(Headless, LinesAreServedWhileGetchWaits)
{
    // The writer sleeps in real time, so the script's wait has to run on the real clock too.
    vpc_virtual_clock(false);
    pipe_received().clear();
    PipeLine *line = plug_pipe_line();
    int far_end = line->fds[1];
    std::thread writer([far_end] {
        usleep(20000);
        ssize_t n = write(far_end, "while", 5);
        (void)n;
    });
    // The key comes after 150 ms and the bytes after about 20, so they arrive while getch is still
    // waiting.
    ASSERT_EQ(present("wait 150\ntype k\n"), "");
    EXPECT_EQ(getch(), 'k');
    writer.join();
    EXPECT_EQ(pipe_received(), "while");
}

TEST_F(Headless, ScriptErrors)
{
    const struct {
        const char *script, *message;
    } cases[] = {
        {"type ok\nfrobnicate\n", "line 2: unknown command 'frobnicate'"},
        {"key F3 Hyper-Q\n", "line 1: unknown key 'Hyper-Q'"},
        {"wait soon\n", "wait needs milliseconds"},
        {"waitfor 100\n", "waitfor needs milliseconds and a text"},
        {"click 81 3\n", "click needs a column"},
        {"clickat 2000 3\n", "clickat needs x and y"},
        {"clickat 1 2 thumb\n", "the button is left, right or middle"},
        {"dump jpeg x\n", "dump needs text, png or time"},
        {"type bad\\q\n", "bad escape"},
    };
    // Each script must be refused at the start, before a key is asked for; the message is searched
    // for as a part of the whole error.
    for (const auto &c : cases) {
        std::string err = present(c.script);
        EXPECT_NE(err.find(c.message), std::string::npos) << c.script << " -> " << err;
    }
    unsetenv("ZAVIK_KEYS");
    char err[200] = "";
    // Set by hand because present() would write a script file of its own.
    setenv("ZAVIK_KEYS", "/nonexistent/keys", 1);
    EXPECT_EQ(vpc_present("headless", err, sizeof err), -1);
    EXPECT_NE(std::string(err).find("/nonexistent/keys"), std::string::npos);
}

TEST_F(Headless, WaitforTimesOutWithTheScreen)
{
    ASSERT_EQ(present("waitfor 30 never there\n"), "");
    // Written before the death statement, so the child's screen holds it when the wait runs out.
    cputs("something else");
    EXPECT_EXIT(
        {
            for (;;)
                bioskey(1);
        },
        ::testing::ExitedWithCode(3), "timed out waiting for \"never there\"(.|\n)*something else");
}

// The whole screen is told, however much of it there is: the last row too.
TEST_F(Headless, AWaitforThatFailsShowsTheWholeScreen)
{
    ASSERT_EQ(present("waitfor 30 never there\n"), "");
    for (int row = 1; row <= 25; row++) {
        gotoxy(1, row);
        // The character C4 takes three bytes in UTF-8, so a screen full of them is longer in bytes
        // than in cells.
        cprintf("row %02d \xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4"
                "\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4 end", row);
    }
    EXPECT_EXIT(
        {
            for (;;)
                bioskey(1);
        },
        ::testing::ExitedWithCode(3), "row 01(.|\n)*row 24(.|\n)*row 25 ");
}

TEST_F(Headless, PngDumpNeedsTheFont)
{
    setenv("ZAVIK_FONT", "/nonexistent/font.psf.gz", 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(vpc_dump_png((dir + "/x.png").c_str()));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("/nonexistent/font.psf.gz is missing"), std::string::npos) << said;
    // A failed dump must not leave a file behind.
    EXPECT_NE(access((dir + "/x.png").c_str(), F_OK), 0);
}

// A graphics mode: the script waits for the texts drawn on the page, clicks at its pixels, and
// the dumps are the page: its texts, and its pixels at its own size.
TEST_F(Headless, GraphicsPagesAreWaitedForClickedAndDumped)
{
    std::string script = "waitfor 5000 Board Display\n"
                         "clickat 300 200\n"
                         "waitfor 5000 clicked\n"
                         "dump text " + dir + "/page.txt\n"
                         "dump png " + dir + "/page.png\n"
                         "quit\n";
    // The presenter must be up before initgraph, which needs a display that shows pixels.
    ASSERT_EQ(present(script), "");
    int driver = EGA, mode = EGAHI;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk) << "the headless display shows pixels";
    setfillstyle(SOLID_FILL, 4);
    // The bar covers rows 0 to 11, so the pixel at y = 0 is red and the one at y = 20 is still
    // background.
    bar(0, 0, 639, 11);
    setcolor(15);
    outtextxy(8, 2, "Board Display");
    int cx, dx;
    poll_click(&cx, &dx);
    // clickat takes pixels, which arrive unscaled, unlike the cells of click.
    EXPECT_EQ(cx, 300);
    EXPECT_EQ(dx, 200);
    outtextxy(0, 100, "clicked");
    while (bioskey(1) != -1) {
    }
    // The text at x = 8 stands one 8-pixel column in and gets one leading space. The empty space
    // between y = 2 and y = 100 gives no blank lines.
    EXPECT_EQ(slurp(dir + "/page.txt"), " Board Display\nclicked\n");
    Picture pic = read_png(dir + "/page.png");
    EXPECT_EQ(pic.width, 640u);
    ASSERT_EQ(pic.height, 350u);
    EXPECT_EQ(pic.at(0, 0), 0xAA0000) << "red through the palette";
    EXPECT_EQ(pic.at(0, 20), 0);
    closegraph();
}
