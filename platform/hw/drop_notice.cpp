// The telling of output a COM port's device dropped.
#include "platform/hw/drop_notice.h"

void DropNotice::watch(unsigned long dropped, long long now)
{
    if (dropped < seen_) {            // a new connection counts from 0
        seen_ = base_ = dropped;
        last_drop_ = -1;
    }
    if (dropped > seen_) {
        if (last_drop_ < 0)
            base_ = seen_;
        seen_ = dropped;
        last_drop_ = now;
    }
}

unsigned long DropNotice::take(long long now)
{
    if (last_drop_ < 0 || now - last_drop_ < DROP_QUIET_MS)
        return 0;
    last_drop_ = -1;
    return seen_ - base_;
}

int DropNotice::timeout_ms(long long now) const
{
    if (last_drop_ < 0)
        return -1;
    // Once due it waits for the program to ask (comlost), which it does when it next looks at
    // the line: the clock has done its part, and a program that is not asking just now must not
    // be woken again and again.
    long long at = last_drop_ + DROP_QUIET_MS;
    return at <= now ? -1 : static_cast<int>(at - now);
}
