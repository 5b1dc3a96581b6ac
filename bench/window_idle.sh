#!/bin/bash
# Idle cost of the window presenter, whole process, on an X server of its own (Xvfb): CPU time
# over 10 s with nobody typing and nothing arriving, resident memory and threads, in terminal
# mode and then with a match on the VGA board, the call up to a silent server.
#   bench/window_idle.sh [BUILD_DIR] [SECONDS]
src=$(cd "$(dirname "$0")/.." && pwd)
[ -n "${ZAVIK_XVFB:-}" ] || exec bash "$(dirname "$0")/../tests/e2e/xserver" 1600x1200x24 \
    env ZAVIK_XVFB=1 bash "$0" "$@"
. "$src/tests/e2e/lib.sh" "${1:-$src/build}" "$src"
secs=${2:-10}
. "$S/bench/proc.sh"
echo "board_display_mode=vga" >>"$ZAVIK_HOME/zavik.cnf"

printf 'send Welcome to the stand-in.\n' >"$T/greeting.txt"
printf 'timeout %s\nexpect-close\n' $(((secs + 30) * 2000)) >"$T/silent.txt"
start_stub silent -v -t $(((secs + 30) * 2000)) "$T/greeting.txt" "$TR/session-client.txt" \
    "$TR/match-19.txt" "$T/silent.txt"
window_start idle ZAVIK_DISPLAY=window ZAVIK_SCALE=1 SDL_AUDIODRIVER=dummy
wait_pixel splash 1 1 AAAAAA || fail "no splash"
xdotool key --window "$W" space
wait_pixel terminal 600 300 0000AA || fail "no terminal screen"
measure_idle "window, terminal mode"
window_dial idle silent "Welcome to the stand-in"
window_client idle silent
window_match_bob
wait_pixel board 30 70 FFFF55 || fail "no graphics board"
measure_idle "window, VGA board, call up"

# Client mode observing game 7, its clock running, on the VGA board; the server silent. The
# clock's second is the only thing due: at most one wake-up a second.
kill -TERM "$ZPID"
wait_end "$ZPID" 10000
printf 'send hello\nexpect toggle client true\nsend 1 5\n' >"$T/hello.txt"
printf 'expect-close\n' >"$T/quiet.txt"
start_stub observe -v -t $(((secs + 30) * 1000)) "$T/hello.txt" "$TR/observe-7-start.txt" \
    "$T/quiet.txt"
window_start observe ZAVIK_DISPLAY=window ZAVIK_SCALE=1 SDL_AUDIODRIVER=dummy
wait_pixel splash2 1 1 AAAAAA || fail "no splash"
xdotool key --window "$W" space
wait_pixel terminal2 600 300 0000AA || fail "no terminal screen"
window_dial observe observe "sent 'hello"
window_client observe observe
wait_pixel client2 600 300 AAAAAA || fail "no client screen"
xdotool type --window "$W" "ob 7"
xdotool key --window "$W" Return
wait_grep "$T/observe.rec" "^moves 7" || fail "the game was not fetched"
wait_pixel board2 30 70 FFFF55 || fail "no graphics board"
measure_idle "window, VGA board, clock"
