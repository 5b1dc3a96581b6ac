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

# switches PID: context switches of the process's threads so far (voluntary and forced), from
# /proc/PID/task/*/status: each is a time a thread went to sleep or was woken, so the count
# over a quiet stretch is its wake-ups.
switches()
{
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^voluntary_ctxt_switches|^nonvoluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}

# measure_idle LABEL: CPU time, wake-ups, memory and threads of ZPID over the next $secs
# seconds, after a second for the last drawing to settle, as one line.
measure_idle()
{
    sleep 1
    local c0 c1 k0 k1 t0 t1 w0 w1
    c0=$(cpu_ns "$ZPID") k0=$(ticks "$ZPID") w0=$(switches "$ZPID") t0=$(now_ns)
    sleep "$secs"
    c1=$(cpu_ns "$ZPID") k1=$(ticks "$ZPID") w1=$(switches "$ZPID") t1=$(now_ns)
    printf 'idle, %-28s CPU %s%% of one core over %ss (%s ticks of %s Hz), %s wake-ups a second  %s threads %s\n' \
        "$1" "$(percent $((c1 - c0)) $((t1 - t0)))" "$secs" $((k1 - k0)) "$(getconf CLK_TCK)" \
        "$(awk -v w=$((w1 - w0)) -v s="$secs" 'BEGIN { printf "%.1f", w / s }')" \
        "$(memory "$ZPID")" "$(awk '/^Threads/ { print $2 }' "/proc/$ZPID/status")"
}
