#!/bin/bash
# Start-up to the splash, whole process: from starting the binary until the splash is drawn
# and the program waits for its key. The headless display's key script dumps the screen into a
# FIFO at that first wait; the reader wakes the moment it is written. Each run then ends with
# Ctrl-Break.
#   bench/startup.sh [BUILD_DIR] [RUNS]
src=$(cd "$(dirname "$0")/.." && pwd)
. "$src/tests/e2e/lib.sh" "${1:-$src/build}" "$src"
runs=${2:-50}
. "$S/bench/proc.sh"

mkfifo "$T/splash"
printf 'dump text %s\nbreak\n' "$T/splash" | keys startup
ms=()
for ((i = 0; i < runs; i++)); do
    t0=$(now_ns)
    zavik_start startup
    { read -r _; t1=$(now_ns); cat >/dev/null; } <"$T/splash"
    wait_end "$ZPID" 10000
    [ "$STATUS" = 1 ] || fail "run $i ended with status $STATUS"
    ms+=("$(awk -v d=$((t1 - t0)) 'BEGIN { printf "%.2f", d / 1e6 }')")
done
printf '%s\n' "${ms[@]}" | sort -n | awk -v runs="$runs" '
    { v[NR] = $1 }
    END { printf "start-up to splash over %d runs: min %.2f ms, median %.2f ms, max %.2f ms\n",
                 runs, v[1], v[int((NR + 1) / 2)], v[NR] }'
