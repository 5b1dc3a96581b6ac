// The clock: real time, or for tests a virtual counter that delay() advances at once. The
// machine keeps being served while delay() waits, so the serial line never stalls.
#include <chrono>
#include <ctime>
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/hw/vpc_internal.h"
#include "platform/vpc.h"

namespace {

using steady = std::chrono::steady_clock;

steady::time_point epoch = steady::now();
bool virtual_on = false;
unsigned long virtual_now = 0;
long midnight_ms = 0;     // milliseconds since local midnight at the last reset

// The PC's timer runs at 1193180 / 65536 Hz.
constexpr long long TIMER_HZ_NUM = 1193180;
constexpr long long TIMER_HZ_DEN = 65536;

long ms_since_midnight()
{
    time_t t = time(nullptr);
    struct tm tm;
    localtime_r(&t, &tm);
    return ((tm.tm_hour * 60L + tm.tm_min) * 60L + tm.tm_sec) * 1000L;
}

unsigned long real_millis()
{
    return static_cast<unsigned long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - epoch).count());
}

}  // namespace

void clock_reset()
{
    epoch = steady::now();
    virtual_on = false;
    virtual_now = 0;
    midnight_ms = ms_since_midnight();
}

bool clock_is_virtual() { return virtual_on; }

void vpc_virtual_clock(bool on)
{
    if (on == virtual_on)
        return;
    if (on)
        virtual_now = real_millis();
    else
        epoch = steady::now() - std::chrono::milliseconds(virtual_now);
    virtual_on = on;
}

unsigned long vpc_millis() { return virtual_on ? virtual_now : real_millis(); }

void delay(unsigned ms)
{
    vpc_service();
    if (virtual_on) {
        virtual_now += ms;
        vpc_service();
        return;
    }
    unsigned long end = real_millis() + ms;
    for (;;) {
        unsigned long now = real_millis();
        if (now >= end)
            break;
        machine_wait(static_cast<int>(end - now));
    }
}

long biostime(int cmd, long)
{
    if (cmd != 0)
        return 0;
    long long ms = midnight_ms + static_cast<long long>(vpc_millis());
    long long ticks = ms * TIMER_HZ_NUM / (TIMER_HZ_DEN * 1000);
    return static_cast<long>(ticks % BIOS_TICKS_PER_DAY);
}

void getdate(struct date *d)
{
    time_t t = time(nullptr);
    struct tm tm;
    localtime_r(&t, &tm);
    d->da_year = tm.tm_year + 1900;
    d->da_mon = static_cast<char>(tm.tm_mon + 1);
    d->da_day = static_cast<char>(tm.tm_mday);
}
