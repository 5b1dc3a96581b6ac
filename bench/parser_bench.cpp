// Parse throughput of the message reader over a large realistic corpus (who lists of 300
// players, games lists of 40 games, observed games of 300 moves, chatter), against a plain line
// splitter over the same bytes; and the cost of one 300-entry who list.
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include "display/video.h"
#include "parser/parse.h"
#include "parser/parsepriv.h"
#include "platform/vpc.h"
#include "serial/serial.h"
#include "tests/parser_support.h"

namespace {

std::string chatter()
{
    std::string s;
    s += igsline("19 *zaggy*: hello, good game");
    s += igsline("24 *ziggy0*: are you there?");
    s += igsline("21 !tobo1!: anyone for a 9x9 game?");
    s += igsline("21 {kaya4 has connected.}");
    s += igsline("11 Kibitz Dwarf2 [ 3k*]: Game ziggy0 vs tobo0 [12]");
    s += igsline("11    what about R4 instead?");
    s += igsline("9 Match [19x19] in 10 minutes requested with zaggy as White.");
    s += igsline("1 5");
    return s;
}

// Twenty sessions: each a who list, a games list, two observed games and chatter.
const std::string &corpus()
{
    static std::string c;
    if (c.empty()) {
        for (int i = 0; i < 20; i++) {
            c += wholist(300) + igsline("1 5");
            c += gameslist(40);
            c += observedgame(10 + i, 300);
            c += chatter();
            c += observedgame(50 + i, 300);
        }
    }
    return c;
}

size_t countlines(const std::string &bytes)
{
    size_t n = 0;
    for (char ch : bytes)
        n += ch == '\n';
    return n;
}

// Hands each line of bytes, without its "\r\n", to take; the way any line reader would.
template <typename F> void splitlines(const std::string &bytes, F take)
{
    static char line[LINEMAX];
    const char *p = bytes.data();
    const char *end = p + bytes.size();
    while (p < end) {
        const char *nl = static_cast<const char *>(memchr(p, '\n', (size_t)(end - p)));
        if (nl == nullptr)
            break;
        size_t n = (size_t)(nl - p);
        if (n > 0 && p[n - 1] == '\r')
            n--;
        if (n > LINEMAX - 1)
            n = LINEMAX - 1;
        memcpy(line, p, n);
        line[n] = 0;
        take(line);
        p = nl + 1;
    }
}

void BM_LineSplitter(benchmark::State &state)
{
    const std::string &c = corpus();
    size_t lines = 0;
    for (auto _ : state) {
        splitlines(c, [&](const char *l) { benchmark::DoNotOptimize(l[0]); lines++; });
    }
    state.SetItemsProcessed((int64_t)lines);
    state.SetBytesProcessed((int64_t)(c.size() * state.iterations()));
}
BENCHMARK(BM_LineSplitter);

void BM_ReaderOverCorpus(benchmark::State &state)
{
    const std::string &c = corpus();
    ServerMessage *m = mesg = newrecord();
    boardsize = 19;
    size_t lines = 0, messages = 0;
    for (auto _ : state) {
        splitlines(c, [&](const char *l) {
            messages += classifyline(m, l) == 1;
            lines++;
        });
    }
    benchmark::DoNotOptimize(messages);
    state.SetItemsProcessed((int64_t)lines);
    state.SetBytesProcessed((int64_t)(c.size() * state.iterations()));
    state.counters["lines_per_pass"] = (double)countlines(c);
    free(m);
    mesg = nullptr;
}
BENCHMARK(BM_ReaderOverCorpus);

// The whole way: the bytes through the virtual PC's UART and the receive ring, split into lines
// by pollserver and read by getmessage, as in client mode.
void BM_GetMessageThroughTheLine(benchmark::State &state)
{
    const std::string &c = corpus();
    size_t lines = countlines(c) + 1;
    vpc_reset();
    vpc_virtual_clock(true);
    char err[200] = "";
    if (vpc_plug(2, "test", err, sizeof err) != 0) {
        state.SkipWithError(err);
        return;
    }
    ServerMessage *m = mesg = newrecord();
    boardsize = 19;
    init_com();
    size_t messages = 0;
    for (auto _ : state) {
        // The corpus ends outside any block: the prompt after it comes through as itself.
        vpc_line_feed(2, c + "1 31999\r\n");
        for (;;) {
            int r = getmessage(m, 0);
            messages += r == 1;
            if (r == 1 && m->kind == PROMPT && m->prompt == 31999)
                break;
        }
    }
    benchmark::DoNotOptimize(messages);
    state.SetItemsProcessed((int64_t)(lines * state.iterations()));
    state.SetBytesProcessed((int64_t)(c.size() * state.iterations()));
    close_com(0);
    free(m);
    mesg = nullptr;
}
BENCHMARK(BM_GetMessageThroughTheLine)->Unit(benchmark::kMillisecond);

void BM_WhoList300(benchmark::State &state)
{
    std::string list = wholist(300);
    ServerMessage *m = mesg = newrecord();
    for (auto _ : state) {
        splitlines(list, [&](const char *l) { classifyline(m, l); });
        if (m->nwho != 300)
            state.SkipWithError("who list not complete");
    }
    state.SetItemsProcessed((int64_t)(countlines(list) * state.iterations()));
    free(m);
    mesg = nullptr;
}
BENCHMARK(BM_WhoList300);

}  // namespace
