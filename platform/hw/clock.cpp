// The clock: real time, or for tests a virtual counter that delay() advances at once. The
// machine keeps being served while delay() waits, so the serial line never stalls.
#include <chrono>
#include <climits>
#include <ctime>
#include "platform/dos.h"
#include "platform/hw/vpc_internal.h"
#include "platform/vpc.h"

namespace {

using steady = std::chrono::steady_clock;

steady::time_point epoch = steady::now();
bool virtual_on = false;
unsigned long virtual_now = 0;
unsigned long appointment = 0;   // wakeat's moment on vpc_millis' clock; 0: none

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
    appointment = 0;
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

unsigned long clockms(void) { return vpc_millis(); }

void wakeat(unsigned long ms) { appointment = ms; }

int clock_appointment_ms()
{
    if (appointment == 0)
        return -1;
    unsigned long now = vpc_millis();
    if (now >= appointment)
        return 0;
    unsigned long left = appointment - now;
    return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

// One-shot: once its moment has come the appointment is over, so that a program that does not
// make a new one sleeps again instead of spinning on a moment long past.
void clock_appointment_kept()
{
    if (appointment != 0 && vpc_millis() >= appointment)
        appointment = 0;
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
