// The telling of output a COM port's device dropped: once for each loss, when the drops have
// paused, with the bytes lost in it; a new loss after the far end caught up is told again.
#include <gtest/gtest.h>
#include <vector>
#include "platform/hw/drop_notice.h"

namespace {

// One step: the device's count and backlog watched at a moment, then what take() gives and
// the idle wait's timeout at that moment.
struct Step {
    long long at;
    unsigned long dropped;
    bool backlog;
    unsigned long told;   // what take() gives
    int timeout;          // timeout_ms() after it
};

struct Case {
    const char *name;
    std::vector<Step> steps;
};

constexpr long long Q = DROP_QUIET_MS;

const Case cases[] = {
    {"nothing dropped, nothing told",
     {{0, 0, true, 0, -1}, {10 * Q, 0, false, 0, -1}}},
    {"a burst is told once, after the drops pause, with all its bytes",
     {{0, 100, true, 0, static_cast<int>(Q)},
      {Q / 2, 300, true, 0, static_cast<int>(Q)},        // still dropping: the pause restarts
      {Q / 2 + Q - 1, 300, true, 0, 1},
      {Q / 2 + Q, 300, true, 300, -1},
      {3 * Q, 900, true, 0, -1},                           // the same loss goes on: not again
      {9 * Q, 900, true, 0, -1}}},
    {"once the far end has taken its backlog, a new loss is told with its own bytes",
     {{0, 50, true, 0, static_cast<int>(Q)},
      {Q, 50, true, 50, -1},
      {2 * Q, 50, false, 0, -1},
      {3 * Q, 70, true, 0, static_cast<int>(Q)},
      {4 * Q, 70, true, 20, -1}}},
    {"a backlog taken before the telling does not cut the loss short",
     {{0, 40, true, 0, static_cast<int>(Q)},
      {Q / 2, 40, false, 0, static_cast<int>(Q / 2)},
      {Q, 40, false, 40, -1}}},
    {"a new connection counts from nothing",
     {{0, 500, true, 0, static_cast<int>(Q)},
      {Q, 500, true, 500, -1},
      {2 * Q, 10, true, 0, -1},                            // a count that went down: a new line
      {3 * Q, 30, true, 0, static_cast<int>(Q)},
      {4 * Q, 30, true, 20, -1}}},
};

TEST(DropNotice, TellsEachLossOnceWhenItsDropsPause)
{
    for (const Case &c : cases) {
        DropNotice n;
        for (size_t i = 0; i < c.steps.size(); i++) {
            const Step &s = c.steps[i];
            n.watch(s.dropped, s.backlog, s.at);
            EXPECT_EQ(n.take(s.at), s.told) << c.name << ", step " << i;
            EXPECT_EQ(n.timeout_ms(s.at), s.timeout) << c.name << ", step " << i;
        }
    }
}

// Due, but the program has not asked yet: the idle wait gets no timeout of 0 to spin on.
TEST(DropNotice, ADueTellingGivesTheIdleWaitNothingToSpinOn)
{
    DropNotice n;
    n.watch(7, true, 0);
    EXPECT_EQ(n.timeout_ms(Q - 1), 1);
    EXPECT_EQ(n.timeout_ms(Q), -1);
    EXPECT_EQ(n.timeout_ms(5 * Q), -1);
    EXPECT_EQ(n.take(5 * Q), 7u);
}

}  // namespace
