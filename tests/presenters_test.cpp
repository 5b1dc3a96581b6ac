// The presenters by name, what each can show, and the window presenter on SDL's stand-in
// drivers: it starts without a screen to show it on, draws both modes and plays the speaker
// (or says why it cannot), and refuses clearly where there is no display at all.
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/present/presenter.h"
#include "tests/harness.h"

namespace {

// The tests choose SDL's drivers through environment variables, which belong to the whole process,
// so whatever a test sets has to be undone before the next one runs.
class Presenters : public VpcTest {
protected:
    void TearDown() override
    {
        vpc_unpresent();
        for (const char *v : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "ZAVIK_SCALE"})
            unsetenv(v);
        VpcTest::TearDown();
    }
    // Starts a presenter; "" when it started, else its message.
    static std::string present(const char *name)
    {
        // The conversion to std::string copies the message before err goes out of scope.
        char err[300] = "";
        return vpc_present(name, err, sizeof err) == 0 ? "" : err;
    }
};

}  // namespace

TEST_F(Presenters, OnlyTheTerminalCannotShowPixels)
{
    // These presenters are only made and asked, never started, so the test needs no display.
    std::unique_ptr<Presenter> term(make_term_presenter());
    std::unique_ptr<Presenter> window(make_window_presenter());
    std::unique_ptr<Presenter> headless(make_headless_presenter());
    EXPECT_FALSE(term->shows_pixels());
    EXPECT_TRUE(window->shows_pixels());
    EXPECT_TRUE(headless->shows_pixels());
    EXPECT_EQ(presenter_kind("window")->make, &make_window_presenter);
    EXPECT_EQ(presenter_kind("tv"), nullptr);
    EXPECT_EQ(present("tv"), "unknown display 'tv' (use term, window or headless)");
}

TEST_F(Presenters, AWindowNeedsADisplay)
{
    // The value is copied because the pointer from getenv may not survive the unsetenv below.
    const char *display = getenv("DISPLAY");
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(present("window"), "no window: there is no display (DISPLAY is not set)");
    setenv("SDL_VIDEODRIVER", "nosuchdriver", 1);
    std::string err = present("window");
    // Only the prefix is compared, since the rest of the message depends on the failure; rfind
    // from position 0 matches at the start alone.
    EXPECT_EQ(err.rfind("no window: ", 0), 0u) << err;
    if (!saved.empty())
        setenv("DISPLAY", saved.c_str(), 1);
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grNotDetected) << "no presenter shows pixels";
}

TEST_F(Presenters, TheWindowOnSdlsStandInDriversDrawsAndSounds)
{
    // SDL reads these variables when it initialises, so they must be set before the presenter
    // starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ZAVIK_SCALE", "2", 1);
    ASSERT_EQ(present("window"), "");
    // 0x1E is background 1 (blue) with foreground 14 (yellow).
    textattr(0x1E);
    cputs("text mode");
    vpc_service();
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    setfillstyle(SOLID_FILL, 14);
    bar(10, 10, 100, 100);
    vpc_service();
    sound(440);
    delay(30);
    nosound();
    vpc_capture_stdio(true);
    printf("\a");   // the bell of console output
    // Without the flush the bell could stay in stdout's buffer until capturing is off again.
    fflush(stdout);
    vpc_capture_stdio(false);
    closegraph();
    vpc_service();
    EXPECT_EQ(bioskey(1), 0) << "nothing typed; the window idles once";
    // One tone is the 440 Hz sound, the other the bell; nosound adds none.
    EXPECT_EQ(vpc_tones().size(), 2u);
}

TEST_F(Presenters, WithoutSoundTheWindowSaysSoAndGoesOn)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "nosuchaudio", 1);
    ASSERT_EQ(present("window"), "");
    // Capturing starts after the presenter does, so the message checked below comes from the sound
    // calls.
    testing::internal::CaptureStderr();
    sound(660);
    nosound();
    sound(440);
    nosound();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("zavik: no sound ("), std::string::npos) << said;
    EXPECT_NE(said.find("the speaker stays silent"), std::string::npos) << said;
    // The inner find gives the first "no sound"; searching from one character later must find no
    // second, although two tones were played.
    EXPECT_EQ(said.find("no sound", said.find("no sound") + 1), std::string::npos)
        << "told once: " << said;
    ASSERT_EQ(vpc_tones().size(), 2u) << "the speaker itself still works";
}
