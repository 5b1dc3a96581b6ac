// Line devices as the UART drives them: what a quiet line costs each time the virtual PC is
// served, and how fast server bytes get through a network line one byte at a time.
#include <benchmark/benchmark.h>
#include "tests/line_loopback.h"

namespace {

std::unique_ptr<LineDevice> tcp_to(LoopServer &srv)
{
    char err[200] = "";
    auto dev = make_tcp_line(srv.addr().c_str(), err, sizeof err);
    if (dev)
        dev->control(true, true);
    srv.accept_client();
    return dev;
}

// One service and one empty recv: paid on every platform call while the line is quiet.
void BM_QuietLineService(benchmark::State &state)
{
    LoopServer srv;
    std::unique_ptr<LineDevice> dev;
    char err[200] = "";
    if (state.range(0) == 0)
        dev = tcp_to(srv);
    else
        dev = make_modem_line(err, sizeof err);
    for (auto _ : state) {
        dev->service();
        unsigned char b;
        benchmark::DoNotOptimize(dev->recv(&b));
    }
    state.SetLabel(state.range(0) == 0 ? "tcp" : "modem, command mode");
}
BENCHMARK(BM_QuietLineService)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// Server text through telnet into the UART, a byte per recv as the receiver takes it.
void BM_TcpLineThroughput(benchmark::State &state)
{
    LoopServer srv;
    auto dev = tcp_to(srv);
    std::string block(64 * 1024, 'x');
    for (auto _ : state) {
        size_t got = 0, sent = 0;
        while (got < block.size()) {
            if (sent < block.size())
                sent += srv.send_some(block.data() + sent, block.size() - sent);
            dev->service();
            unsigned char b;
            while (dev->recv(&b) == 1)
                got++;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 64 * 1024);
}
BENCHMARK(BM_TcpLineThroughput)->Unit(benchmark::kMillisecond);

}  // namespace
