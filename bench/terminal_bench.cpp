// Terminal mode as the user feels it: the whole program runs on the virtual PC and the idle
// hook times each pass of its terminal loop.
//   LineByteToScreen: a byte from the far end until it is on the virtual screen.
//   KeystrokeToLine:  a key pressed until its byte is on the line.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "control/mode.h"
#include "control/zavik.h"
#include "platform/vpc.h"

namespace {

constexpr int PORT = 2;
constexpr int SC_ALT_X = 0x2D;
const char HINT[] = "Use F3 to enter client mode";

struct Run {
    benchmark::State *state;
    enum { SPLASH, STARTING, TIMING, QUITTING } phase = SPLASH;
    bool (*done)(Run *);      // the last thing sent has arrived
    void (*next)(void);       // send the next thing
    unsigned generation = 0;
};

// One idle wait of the program: the previous byte or key has gone all the way through once
// the program waits again; then the next one starts.
void hook(void *ctx)
{
    Run *r = static_cast<Run *>(ctx);
    switch (r->phase) {
    case Run::SPLASH:
        vpc_keys("x");
        r->phase = Run::STARTING;
        return;
    case Run::STARTING:
        if (vpc_screen_utf8().find(HINT) == std::string::npos)
            return;
        r->phase = Run::TIMING;
        break;
    case Run::TIMING:
        if (!r->done(r))
            return;
        break;
    case Run::QUITTING:
        return;
    }
    if (!r->state->KeepRunning()) {
        r->phase = Run::QUITTING;
        vpc_key(0, SC_ALT_X);
        return;
    }
    r->generation = vpc_screen_generation();
    r->next();
}

// The program's directory for the runs: a configuration that names the port, so that the
// program goes straight to terminal mode.
bool make_home(benchmark::State &state, std::string *home)
{
    char dir[] = "/tmp/zavik-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no scratch directory");
        return false;
    }
    *home = dir;
    FILE *f = fopen((*home + "/zavik.cnf").c_str(), "w");
    if (!f) {
        state.SkipWithError("no configuration file");
        return false;
    }
    fputs("port=com2:\nbaud=2400\nparity=none\n", f);
    fclose(f);
    setenv("ZAVIK_HOME", dir, 1);
    return true;
}

void run_program(benchmark::State &state, bool (*done)(Run *), void (*next)(void))
{
    std::string home;
    if (!make_home(state, &home))
        return;
    vpc_reset();
    vpc_virtual_clock(true);
    // The program starts as a new process does, in terminal mode: the benchmarks before this
    // one (and this one's repetitions) share the process and may have left client mode set.
    d_mode = 0;
    char err[200] = "";
    if (vpc_plug(PORT, "test", err, sizeof err) != 0) {
        state.SkipWithError(err);
        return;
    }
    Run r{&state, Run::SPLASH, done, next};
    vpc_set_idle_hook(hook, &r);
    char name[] = "zavik";
    char *argv[] = {name, nullptr};
    zavik_main(1, argv);
    vpc_set_idle_hook(nullptr, nullptr);
    vpc_line_sent(PORT);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    unsetenv("ZAVIK_HOME");
}

void BM_LineByteToScreen(benchmark::State &state)
{
    run_program(
        state, [](Run *r) { return vpc_screen_generation() != r->generation; },
        [] { vpc_line_feed(PORT, "x"); });
}
BENCHMARK(BM_LineByteToScreen);

void BM_KeystrokeToLine(benchmark::State &state)
{
    run_program(
        state, [](Run *) { return !vpc_line_sent(PORT).empty(); }, [] { vpc_keys("a"); });
}
BENCHMARK(BM_KeystrokeToLine);

}  // namespace
