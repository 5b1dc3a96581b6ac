// Output a COM port's device dropped: a far end that takes nothing never makes the program
// wait, so what does not fit the device's bounded backlog is lost, and the program is told of
// it (comlost in dos.h). Internal to platform/hw.
//
// A loss is told once, when the drops have paused (a burst of typing or a pasted page is one
// loss, not hundreds of them), with the bytes lost in it; drops after that are a new loss, so
// that every byte lost is told, and told once.
#pragma once

// How long the drops must pause before the loss is told.
constexpr long long DROP_QUIET_MS = 500;

class DropNotice {
public:
    // The device's count of dropped bytes so far, at time now (ms). A count that went down
    // belongs to a new connection.
    void watch(unsigned long dropped, long long now);
    // The bytes of a loss whose telling is due now, once; 0 otherwise.
    unsigned long take(long long now);
    // ms until the telling becomes due without anything else happening; -1 for none, and
    // once it is due.
    int timeout_ms(long long now) const;
    void reset() { *this = DropNotice(); }

private:
    unsigned long seen_ = 0;     // the device's count when last watched
    unsigned long base_ = 0;     // its count when the loss began
    long long last_drop_ = -1;   // when the count last grew; -1: no loss untold
};
