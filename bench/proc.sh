# Helpers of the whole-process benchmarks: what /proc tells about a running program.

# now_ns: the wall clock in nanoseconds, without starting a process.
now_ns() { local t=${EPOCHREALTIME/./}; echo "${t}000"; }

# cpu_ns PID: CPU time the process has used (user and system), in nanoseconds, from
# /proc/PID/schedstat (exact) or /proc/PID/stat (clock ticks).
cpu_ns()
{
    local s
    if read -r s _ <"/proc/$1/schedstat" 2>/dev/null; then
        echo "$s"
        return
    fi
    local f
    read -r -a f <"/proc/$1/stat"
    echo $(((f[13] + f[14]) * 1000000000 / $(getconf CLK_TCK)))
}

# ticks PID: user and system time from /proc/PID/stat, in clock ticks (getconf CLK_TCK a second).
ticks()
{
    local f
    read -r -a f <"/proc/$1/stat"
    echo $((f[13] + f[14]))
}

# percent PART WHOLE: PART / WHOLE as a percentage with two decimals.
percent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", 100 * a / b }'; }

# memory PID: resident memory now and at its peak.
memory()
{
    awk '/^VmRSS|^VmHWM/ { printf "%s %s kB  ", $1, $2 }' "/proc/$1/status"
}

# switches PID: context switches of the process so far (voluntary and forced), from
# /proc/PID/status: each is a time it went to sleep or was woken, so the count over a quiet
# stretch is its wake-ups.
switches()
{
    awk '/^voluntary_ctxt_switches|^nonvoluntary_ctxt_switches/ { n += $2 } END { print n }' \
        "/proc/$1/status"
}
