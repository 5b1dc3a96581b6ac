// The virtual PC's own costs: an idle poll of the keyboard (what an idle program loop pays per
// pass, mostly asleep), and moving data through a UART into a receive ring by interrupts.
#include <benchmark/benchmark.h>
#include <string>
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/vpc.h"

namespace {

constexpr int COM2 = 0x2F8;
constexpr int RING = 4096;
constexpr int HIGH_WATER = 3686, LOW_WATER = 409;

// A receive ring with RTS flow control, the way the program's serial driver keeps one.
struct Ring {
    unsigned char buf[RING];
    int head = 0, tail = 0, count = 0;
    bool stopped = false;
};
Ring ring;

void rx_interrupt()
{
    if (inportb(COM2 + 5) & 0x01) {
        ring.buf[ring.head] = inportb(COM2) & 0x7F;
        ring.head = (ring.head + 1) % RING;
        ring.count++;
        if (ring.count >= HIGH_WATER && !ring.stopped) {
            outportb(COM2 + 4, inportb(COM2 + 4) & ~0x02);
            ring.stopped = true;
        }
    }
    outportb(0x20, 0x20);
}

void open_com2()
{
    setvect(0x0B, rx_interrupt);
    outportb(0x21, inportb(0x21) & 0xF7);
    outportb(COM2 + 1, 0x01);
    outportb(COM2 + 3, 0x80 | 0x03);
    outportb(COM2, 1);
    outportb(COM2 + 1, 0);
    outportb(COM2 + 3, 0x03);
    outportb(COM2 + 4, 0x0F);
}

void BM_IdleBioskey(benchmark::State &state)
{
    vpc_reset();
    char err[100];
    vpc_plug(2, "test", err, sizeof err);
    open_com2();
    for (auto _ : state)
        benchmark::DoNotOptimize(bioskey(1));
}
// Each call sleeps up to about 10 ms by design: the CPU column is the figure that matters.
BENCHMARK(BM_IdleBioskey)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_UartMegabyteIntoRing(benchmark::State &state)
{
    const size_t total = 1 << 20;
    const std::string data(total, 'x');
    vpc_reset();
    vpc_virtual_clock(true);
    char err[100];
    vpc_plug(2, "test", err, sizeof err);
    open_com2();
    for (auto _ : state) {
        state.PauseTiming();
        vpc_line_feed(2, data);
        ring = Ring{};
        state.ResumeTiming();
        size_t moved = 0;
        while (moved < total) {
            vpc_service();
            while (ring.count > 0) {   // the main loop's side of the ring
                benchmark::DoNotOptimize(ring.buf[ring.tail]);
                ring.tail = (ring.tail + 1) % RING;
                disable();
                ring.count--;
                if (ring.stopped && ring.count <= LOW_WATER) {
                    outportb(COM2 + 4, inportb(COM2 + 4) | 0x02);
                    ring.stopped = false;
                }
                enable();
                moved++;
            }
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}
BENCHMARK(BM_UartMegabyteIntoRing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
