// The telling of output a COM port's device dropped: once for each loss, when the drops have
// paused, with the bytes lost in it; what is dropped after that is a loss of its own.
#include <gtest/gtest.h>
#include <vector>
#include "platform/hw/drop_notice.h"

namespace {

// One step: the device's count watched at a moment, then what take() gives and the idle
// wait's timeout at that moment.
struct Step {
    long long at;
    unsigned long dropped;
    unsigned long told;   // what take() gives
    int timeout;          // timeout_ms() after it
};

struct Case {
    const char *name;
    std::vector<Step> steps;
};

constexpr long long Q = DROP_QUIET_MS;
constexpr int QMS = static_cast<int>(Q);

const Case cases[] = {
    {"nothing dropped, nothing told",
     {{0, 0, 0, -1}, {10 * Q, 0, 0, -1}}},
    {"a burst is told once, after the drops pause, with all its bytes",
     {{0, 100, 0, QMS},
      {Q / 2, 300, 0, QMS},            // still dropping: the pause begins again
      {Q / 2 + Q - 1, 300, 0, 1},
      {Q / 2 + Q, 300, 300, -1},
      {3 * Q, 300, 0, -1}}},            // nothing more dropped: nothing more told
    {"drops after the telling are a loss of their own, with their own bytes",
     {{0, 50, 0, QMS},
      {Q, 50, 50, -1},
      {3 * Q, 70, 0, QMS},
      {4 * Q, 90, 0, QMS},
      {5 * Q, 90, 40, -1}}},
    {"a new connection counts from nothing",
     {{0, 500, 0, QMS},
      {Q, 500, 500, -1},
      {2 * Q, 10, 0, -1},               // a count that went down: a new line
      {3 * Q, 30, 0, QMS},
      {4 * Q, 30, 20, -1}}},
};

TEST(DropNotice, TellsEachLossOnceWhenItsDropsPause)
{
    for (const Case &c : cases) {
        DropNotice n;
        for (size_t i = 0; i < c.steps.size(); i++) {
            const Step &s = c.steps[i];
            n.watch(s.dropped, s.at);
            EXPECT_EQ(n.take(s.at), s.told) << c.name << ", step " << i;
            EXPECT_EQ(n.timeout_ms(s.at), s.timeout) << c.name << ", step " << i;
        }
    }
}

// Due, but the program has not asked yet: the idle wait gets no timeout of 0 to spin on.
TEST(DropNotice, ADueTellingGivesTheIdleWaitNothingToSpinOn)
{
    DropNotice n;
    n.watch(7, 0);
    EXPECT_EQ(n.timeout_ms(Q - 1), 1);
    EXPECT_EQ(n.timeout_ms(Q), -1);
    EXPECT_EQ(n.timeout_ms(5 * Q), -1);
    EXPECT_EQ(n.take(5 * Q), 7u);
}

}  // namespace
