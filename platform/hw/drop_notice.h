// Output a COM port's device dropped: a far end that takes nothing never makes the program
// wait, so what does not fit the device's bounded backlog is lost, and the program is told of
// it once (comlost in dos.h). Internal to platform/hw.
//
// An episode of loss begins with the first byte dropped and lasts until the far end has taken
// the device's whole backlog again (or the device is replaced). It is told once, when the drops
// have paused (a burst of typing or a pasted page is one loss, not hundreds of them), with the
// bytes lost by then.
#pragma once

// How long the drops must pause before the loss is told.
constexpr long long DROP_QUIET_MS = 500;

class DropNotice {
public:
    // The device's count of dropped bytes so far and whether it still holds bytes for its far
    // end, at time now (ms). A count that went down belongs to a new connection.
    void watch(unsigned long dropped, bool backlog, long long now);
    // The bytes of an episode whose telling is due now, once; 0 otherwise.
    unsigned long take(long long now);
    // ms until the telling becomes due without anything else happening; -1 for none, and
    // once it is due.
    int timeout_ms(long long now) const;
    void reset() { *this = DropNotice(); }

private:
    unsigned long seen_ = 0;     // the device's count when last watched
    unsigned long base_ = 0;     // its count when the episode began
    long long last_drop_ = -1;   // when the count last grew; -1: no episode
    bool told_ = false;          // this episode has been told
};
