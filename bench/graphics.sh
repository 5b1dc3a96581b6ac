#!/bin/bash
# The graphics board and the window, measured again and written into bench/README.md: the
# in-process figures of graph_bench.cpp (medians of 3 repetitions) and the window's idle cost
# (window_idle.sh under Xvfb), with the date, the machine's cores and its load. Everything
# between the README's two graphics markers is this script's; nothing in it is edited by hand.
#   bench/graphics.sh [BUILD_DIR] [SECONDS]
# BUILD_DIR (default build/) needs zavik_bench, zavik and the test drivers: a RelWithDebInfo
# build with the benchmarks, as bench/README.md says.
set -u
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" 2>/dev/null && pwd) || { echo "no build directory ${1:-$src/build}" >&2; exit 2; }
secs=${2:-10}
readme=$src/bench/README.md
begin='<!-- graphics: written by bench/graphics.sh -->'
end='<!-- end of graphics -->'
grep -qxF "$begin" "$readme" && grep -qxF "$end" "$readme" ||
    { echo "$readme has no graphics markers" >&2; exit 2; }
[ -x "$build/bench/zavik_bench" ] || { echo "no $build/bench/zavik_bench" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

load0=$(cut -d' ' -f1 /proc/loadavg)
"$build/bench/zavik_bench" --benchmark_filter='^BM_(RedrawBoardVGA|FullRedrawVGA|ObservedMoveVGA|WindowDrawsAMove)' \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_out="$tmp/graph.json" --benchmark_out_format=json >"$tmp/graph.out" 2>&1 ||
    { cat "$tmp/graph.out" >&2; echo "zavik_bench failed" >&2; exit 1; }
bash "$src/bench/window_idle.sh" "$build" "$secs" >"$tmp/idle.out" 2>&1 ||
    { cat "$tmp/idle.out" >&2; echo "window_idle.sh failed" >&2; exit 1; }
load1=$(cut -d' ' -f1 /proc/loadavg)

# The medians, one line each: name, CPU time in microseconds, tiles, per cent of the page.
awk '/"name":/ { gsub(/[",]/, "", $2); name = $2; tiles[name] = "-"; page[name] = "-" }
     /"cpu_time":/ { gsub(/,/, "", $2); cpu[name] = $2 }
     /"tiles":/ { gsub(/,/, "", $2); tiles[name] = $2 }
     /"page%":/ { gsub(/,/, "", $2); page[name] = $2 }
     END { for (n in cpu) if (n ~ /_median$/) { m = n; sub(/_median$/, "", m); print m, cpu[n], tiles[n], page[n] } }' \
    "$tmp/graph.json" >"$tmp/medians"
grep -c . "$tmp/medians" | grep -qx 5 || { cat "$tmp/graph.out" >&2; echo "not every graphics benchmark ran" >&2; exit 1; }
# time NAME: the median as the table gives it; tiles NAME, page NAME: its counters.
time_of() { awk -v n="$1" '$1 == n { t = $2; if (t >= 1000) printf "%.2f ms", t / 1000; else if (t >= 100) printf "%.0f us", t; else printf "%.3g us", t }' "$tmp/medians"; }
tiles_of() { awk -v n="$1" '$1 == n { printf "%.3g", $3 }' "$tmp/medians"; }
page_of() { awk -v n="$1" '$1 == n { printf "%.3g", $4 }' "$tmp/medians"; }

# idle LABEL: window_idle.sh's figures for LABEL as "C% (N ticks, W wake-ups a second)";
# hwm LABEL: its peak resident memory in MB; threads LABEL.
idle_line() { grep -F "idle, $1 " "$tmp/idle.out" | head -1; }
idle() { idle_line "$1" | sed -E 's/.*CPU ([0-9.]+)% .*\(([0-9]+) ticks .*\), ([0-9.]+) wake-ups.*/\1% (\2 ticks, \3 wake-ups a second)/'; }
hwm() { idle_line "$1" | sed -E 's/.*VmHWM: ([0-9]+) kB.*/\1/' | awk '{ printf "%.1f MB", $1 / 1024 }'; }
threads() { idle_line "$1" | sed -E 's/.*threads ([0-9]+).*/\1/' | awk '{ print $1, $1 == 1 ? "thread" : "threads" }'; }
for l in "window, terminal mode" "window, VGA board, call up" "window, VGA board, clock"; do
    [ -n "$(idle_line "$l")" ] || { cat "$tmp/idle.out" >&2; echo "window_idle.sh gave no figure for $l" >&2; exit 1; }
done

type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null)
cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
{
    echo "$begin"
    echo "Graphics board and window, measured $(date -u '+%Y-%m-%d %H:%M UTC') by \`bench/graphics.sh\`"
    echo "on $(nproc) cores ($cpu), load average $load0 at the start and $load1 at the end;"
    echo "$(uname -sr), the build in \`$(basename "$build")/\` (${type:-no build type}). A 19x19 game of 200 moves on VGA; the"
    echo "in-process figures are medians of 3 repetitions of \`graph_bench.cpp\`, the window's those"
    echo "of \`window_idle.sh\` over ${secs} s at scale 1 under Xvfb."
    echo
    echo "| what | aim | measured |"
    echo "|---|---|---|"
    echo "| full redraw of the board (Ctrl-L, faces: \`redrawboard\`) | | $(time_of BM_RedrawBoardVGA); $(page_of BM_RedrawBoardVGA)% of the page drawn |"
    echo "| full redraw of a colour switch (F7: stone images rebuilt, page cleared) | | $(time_of BM_FullRedrawVGA); $(page_of BM_FullRedrawVGA)% of the page drawn |"
    echo "| one observed move (record, replay from move 1, changed points, marks, clocks) | | $(time_of BM_ObservedMoveVGA); $(tiles_of BM_ObservedMoveVGA) tiles of 16x16, $(page_of BM_ObservedMoveVGA)% of the page |"
    echo "| the window puts that move on the screen (changed tiles through the colours) | | $(time_of BM_WindowDrawsAMove/1) at scale 1, $(time_of BM_WindowDrawsAMove/2) at scale 2 |"
    echo "| idle in the window, terminal mode, no call | < 1%, no wake-up | $(idle "window, terminal mode") |"
    echo "| idle in the window, VGA board, a call up to a silent server | < 1%, no wake-up | $(idle "window, VGA board, call up") |"
    echo "| idle in the window, VGA board, observing a game whose clock runs | at most 1 wake-up a second | $(idle "window, VGA board, clock") |"
    echo "| peak resident memory of the window (VmHWM), threads | | $(hwm "window, terminal mode") in text mode, $(hwm "window, VGA board, call up") with the VGA board; $(threads "window, VGA board, clock") |"
    echo "$end"
} >"$tmp/table"

# The README replaced whole, by rename, so that a failed write leaves it as it was.
awk -v b="$begin" -v e="$end" -v t="$tmp/table" '
    $0 == b { while ((getline l < t) > 0) print l; skip = 1; next }
    $0 == e { skip = 0; next }
    !skip' "$readme" >"$readme.new" && mv "$readme.new" "$readme" ||
    { rm -f "$readme.new"; echo "could not write $readme" >&2; exit 1; }
cat "$tmp/table"
