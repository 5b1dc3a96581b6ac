// The process groups of the far ends the program started (exec: commands, the practice server
// with its GNU Go), for the ways out that cannot take the devices' own time to end them.
#include "platform/line/line.h"
#include <atomic>
#include <csignal>

namespace {

// More than the four COM ports could ever have running at once.
constexpr int FAR_GROUPS_MAX = 8;

// 0 is a free slot. Lock-free atomics, so that a signal handler may read them at any moment.
std::atomic<pid_t> groups[FAR_GROUPS_MAX];
static_assert(std::atomic<pid_t>::is_always_lock_free);

}  // namespace

void line_note_far_group(pid_t leader)
{
    for (std::atomic<pid_t> &g : groups) {
        pid_t free = 0;
        if (g.compare_exchange_strong(free, leader))
            return;
    }
}

void line_forget_far_group(pid_t leader)
{
    for (std::atomic<pid_t> &g : groups) {
        pid_t was = leader;
        g.compare_exchange_strong(was, 0);
    }
}

// SIGKILL: the process is going down now, and a far end that ignores SIGTERM (or has stopped
// reading) would otherwise outlive it. Only kill(), which is async-signal-safe.
void line_kill_far_groups()
{
    for (std::atomic<pid_t> &g : groups) {
        pid_t leader = g.exchange(0);
        if (leader > 0)
            kill(-leader, SIGKILL);
    }
}
