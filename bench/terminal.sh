#!/bin/bash
# The program on a terminal (a pty, the terminal display), whole process, through
# tests/drivers/ptyprobe: start-up until the splash is on the terminal (RUNS runs), keystrokes
# until their bytes are on the line, and a server letter until it is on the terminal (COUNT
# each), on a modem call to the probe.
#   bench/terminal.sh [BUILD_DIR] [RUNS] [COUNT]
src=$(cd "$(dirname "$0")/.." && pwd)
. "$src/tests/e2e/lib.sh" "${1:-$src/build}" "$src"
runs=${2:-50}
count=${3:-100}

for ((i = 0; i < runs; i++)); do
    "$B/drivers/ptyprobe" -s "$B/zavik" || fail "start-up run $i"
done | sed -n 's/^startup us=//p' | sort -n | awk -v runs="$runs" '
    { v[NR] = $1 / 1000 }
    END { printf "start-up to splash on a terminal over %d runs: min %.2f ms, median %.2f ms, max %.2f ms\n",
                 runs, v[1], v[int((NR + 1) / 2)], v[NR] }'
"$B/drivers/ptyprobe" -n "$count" "$B/zavik" | grep -v '^startup'
