#!/bin/bash
# Idle cost of the window presenter, whole process, on an X server of its own (Xvfb): CPU time
# over 10 s with nobody typing and nothing arriving, resident memory and threads, in terminal
# mode and then with a match on the VGA board, the call up to a silent server.
#   bench/window_idle.sh [BUILD_DIR] [SECONDS]
src=$(cd "$(dirname "$0")/.." && pwd)
[ -n "${ZAVIK_XVFB:-}" ] || exec xvfb-run -a -s '-screen 0 1600x1200x24' \
    env ZAVIK_XVFB=1 bash "$0" "$@"
. "$src/tests/e2e/lib.sh" "${1:-$src/build}" "$src"
secs=${2:-10}
. "$S/bench/proc.sh"
PROGRAM=$B/drivers/zavik_adapter   # the adapter chosen before the first board

# measure NAME: CPU, memory and threads of ZPID over the next $secs seconds.
measure()
{
    sleep 1                                   # let the last drawing settle
    local c0 c1 k0 k1 t0 t1
    c0=$(cpu_ns "$ZPID") k0=$(ticks "$ZPID") t0=$(now_ns)
    sleep "$secs"
    c1=$(cpu_ns "$ZPID") k1=$(ticks "$ZPID") t1=$(now_ns)
    printf 'idle, window, %-22s CPU %s%% of one core over %ss (%s ticks of %s Hz)  %s threads %s\n' \
        "$1" "$(percent $((c1 - c0)) $((t1 - t0)))" "$secs" $((k1 - k0)) "$(getconf CLK_TCK)" \
        "$(memory "$ZPID")" "$(awk '/^Threads/ { print $2 }' "/proc/$ZPID/status")"
}

cat >"$T/silent.txt" <<EOF
on games 5
  send 7 [##]  white name [ rk ]      black name [ rk ] (Move size H Komi BY FR) (###)
  send 7 [ 5]         bob [ 2k*] vs.       alice [ 3d*] (  0   19  0  5.5 10  F) (  0)
  send 1 6
end
on
  send 1 6
end
send Welcome to the stand-in.
expect toggle client true
send 1 5
expect match bob*
send 9 Match [5] with bob in 5 accepted.
send 1 6
timeout $(((secs + 30) * 2000))
expect-close
EOF
start_stub silent -v -t $(((secs + 30) * 2000)) "$T/silent.txt"
env ZAVIK_DISPLAY=window ZAVIK_SCALE=1 ZAVIK_ADAPTER=vga SDL_AUDIODRIVER=dummy "$PROGRAM" \
    </dev/null >"$T/idle.out" 2>"$T/idle.err" &
ZPID=$!
note "$ZPID"
show "$T/idle.err"
wait_window || fail "no window"
wait_pixel splash 1 1 AAAAAA || fail "no splash"
xdotool key --window "$W" space
wait_pixel terminal 600 300 0000AA || fail "no terminal screen"
measure "terminal mode"
xdotool type --window "$W" "ATDT 127.0.0.1:$STUB_PORT"
xdotool key --window "$W" Return
wait_grep "$T/silent.err" "Welcome to the stand-in" || fail "the call did not connect"
xdotool key --window "$W" F3
wait_grep "$T/silent.rec" "^toggle client true" || fail "no client mode"
xdotool type --window "$W" "match bob W 19 10 10"
xdotool key --window "$W" Return
wait_pixel board 30 70 FFFF55 || fail "no graphics board"
measure "VGA board, call up"
