// A server that hangs up in client mode without a word: the real time from the far end going
// away to getmessage's lost-line result, which takes the client loop back to terminal mode with
// "Connection closed". Over a tcp: line to a loopback server, the modem dialled to one (its
// NO CARRIER line is read on the way), and exec: with a child that ends. Users expect it well
// within a second.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include "parser/parse.h"
#include "platform/dos.h"
#include "platform/vpc.h"
#include "serial/serial.h"
#include "tests/line_loopback.h"
#include "tests/parser_support.h"

namespace {

constexpr int PORT = 2;
constexpr unsigned long GIVEUP_MS = 5000;   // a line never seen gone ends the benchmark
constexpr unsigned MSR_OFFSET = 6;      // the UART's modem status register
constexpr unsigned char MSR_DCD_BIT = 0x80;

enum Line { TCP, MODEM, EXEC };
const char *const names[] = {"tcp", "modem", "exec"};

// One look for a message that returns by the moment end (clockms) at the latest, as the
// program's own waits bound theirs: the idle wait sleeps until something comes, and nothing
// may come.
int look(ServerMessage *m, unsigned long end)
{
    wakeat(end);
    int r = getmessage(m, 1);
    wakeat(0);
    return r;
}

// Reads messages until the lost-line result; false when it does not come in time.
bool until_lost(ServerMessage *m)
{
    const unsigned long end = clockms() + GIVEUP_MS;
    while (clockms() < end) {
        int r = look(m, end);
        if (r < 0 && r != KEYWAITING)
            return true;
    }
    return false;
}

// Reads messages for ms, as client mode does while the call is up.
void run_for(ServerMessage *m, unsigned long ms)
{
    const unsigned long end = clockms() + ms;
    while (clockms() < end)
        (void)look(m, end);
}

// Reads messages until the UART shows the carrier up; false when it does not come in time.
bool until_carrier(ServerMessage *m)
{
    const unsigned long end = clockms() + GIVEUP_MS;
    while (!(inportb(COM + MSR_OFFSET) & MSR_DCD_BIT)) {
        if (clockms() > end)
            return false;
        (void)look(m, end);
    }
    return true;
}

// The call up and seen up by the line reader; the far end is ready to go away.
bool connect(benchmark::State &state, Line how, LoopServer &srv, ServerMessage *m)
{
    vpc_reset();
    std::string device = how == TCP ? "tcp:" + srv.addr() : how == MODEM ? "modem" : "exec:read x";
    char err[200] = "";
    if (vpc_plug(PORT, device.c_str(), err, sizeof err) != 0) {
        state.SkipWithError(err);
        return false;
    }
    init_com();
    initparser();
    if (how == MODEM)
        sendstr(("ATDT " + srv.addr() + "\r").c_str());
    if (how != EXEC && !srv.accept_client()) {
        state.SkipWithError("the loopback server was not called");
        return false;
    }
    // The modem first makes sure that the far end is not busy; then a few looks at the line
    // let the line reader see the carrier up.
    if (!until_carrier(m)) {
        state.SkipWithError("no carrier");
        return false;
    }
    run_for(m, 20);
    return true;
}

void BM_SilentHangupSeen(benchmark::State &state)
{
    const Line how = static_cast<Line>(state.range(0));
    ServerMessage *m = mesg = newrecord();
    for (auto _ : state) {
        state.PauseTiming();
        LoopServer srv;
        if (!connect(state, how, srv, m)) {
            state.ResumeTiming();
            break;
        }
        state.ResumeTiming();
        if (how == EXEC)
            sendstr("bye\n");   // the child reads its line and ends
        else
            srv.drop();
        if (!until_lost(m)) {
            state.SkipWithError("the line was never seen gone");
            break;
        }
        state.PauseTiming();
        close_com(1);
        vpc_unplug(PORT);
        state.ResumeTiming();
    }
    state.SetLabel(names[how]);
    free(m);
    mesg = nullptr;
}
BENCHMARK(BM_SilentHangupSeen)
    ->Arg(TCP)
    ->Arg(MODEM)
    ->Arg(EXEC)
    ->Iterations(20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
