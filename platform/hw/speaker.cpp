// The PC speaker: tones from sound()/nosound() and the bell of console output, passed to the
// presenter and recorded (with durations on the clock in use) for tests.
#include <vector>
#include "platform/dos.h"
#include "platform/hw/vpc_internal.h"
#include "platform/hw/presenter.h"
#include "platform/vpc.h"

namespace {

// A long session beeps for ever; keep the record bounded by dropping its older half.
constexpr size_t TONES_KEPT = 4096;

std::vector<VpcTone> tones;
bool sounding = false;
unsigned sounding_hz = 0;
unsigned long sounding_since = 0;

void record(unsigned hz, unsigned long ms)
{
    if (tones.size() >= TONES_KEPT)
        tones.erase(tones.begin(), tones.begin() + TONES_KEPT / 2);
    tones.push_back(VpcTone{hz, static_cast<unsigned>(ms)});
}

void end_tone()
{
    if (!sounding)
        return;
    record(sounding_hz, vpc_millis() - sounding_since);
    sounding = false;
}

}  // namespace

void speaker_reset()
{
    tones.clear();
    sounding = false;
}

void speaker_bell()
{
    record(0, 0);
    if (Presenter *p = machine_presenter())
        p->bell();
}

void sound(unsigned hz)
{
    if (hz == 0) {   // no divisor for 0 Hz: the speaker is simply off
        nosound();
        return;
    }
    end_tone();
    sounding = true;
    sounding_hz = hz;
    sounding_since = vpc_millis();
    if (Presenter *p = machine_presenter())
        p->tone(hz);
}

void nosound(void)
{
    end_tone();
    if (Presenter *p = machine_presenter())
        p->tone(0);
}

const std::vector<VpcTone> &vpc_tones() { return tones; }
void vpc_clear_tones() { tones.clear(); }
