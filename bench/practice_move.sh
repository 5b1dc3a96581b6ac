#!/bin/bash
# The practice server: from the user's move to GNU Go's move on the line, on 9x9 and 19x19 at
# the level the server uses (ZAVIK_PRACTICE_LEVEL, default 5), with the engine game running
# beside it as it always does. The user's moves walk the board row by row; a point GNU Go has
# taken is skipped. The client's own share (a move line onto the board) is the server-line
# latency of roundtrip.sh, well under a millisecond.
#   bench/practice_move.sh [BUILD_DIR] [MOVES]
src=$(cd "$(dirname "$0")/.." && pwd)
. "$src/tests/e2e/lib.sh" "${1:-$src/build}" "$src"
moves=${2:-30}
cols=ABCDEFGHJKLMNOPQRST

ms() { echo $(($(date +%s%N) / 1000000)); }

for size in 9 19; do
    rm -f "$T/in"
    mkfifo "$T/in"
    "$B/zavik-practice" <"$T/in" >"$T/out.$size" 2>/dev/null &
    note $!
    exec 3>"$T/in"
    printf 'me\r\ntoggle client true\r\nmatch gnugo B %d 60 0\r\n' "$size" >&3
    times=()
    answered=0
    for ((row = size; row >= 1 && ${#times[@]} < moves; row -= 2)); do
        for ((c = 0; c < size && ${#times[@]} < moves; c += 2)); do
            errors=$(grep -c '^5 ' "$T/out.$size")
            t0=$(ms)
            printf '%s%d\r\n' "${cols:c:1}" "$row" >&3
            for ((i = 0; i < 3000; i++)); do   # 15 s at most
                [ "$(grep -c '(W): ' "$T/out.$size")" -gt "$answered" ] && break
                [ "$(grep -c '^5 ' "$T/out.$size")" -gt "$errors" ] && break
                sleep 0.005
            done
            t1=$(ms)
            if [ "$(grep -c '(W): ' "$T/out.$size")" -gt "$answered" ]; then
                answered=$((answered + 1))
                times+=($((t1 - t0)))
            fi
        done
    done
    exec 3>&-
    sorted=$(printf '%s\n' "${times[@]}" | sort -n)
    n=${#times[@]}
    median=$(echo "$sorted" | sed -n "$(((n + 1) / 2))p")
    p90=$(echo "$sorted" | sed -n "$(((n * 9 + 9) / 10))p")
    max=$(echo "$sorted" | tail -1)
    echo "${size}x$size, $n moves: user's move to GNU Go's move median ${median} ms, 90% ${p90} ms, max ${max} ms"
done
