#!/bin/bash
# The real window on an X server (Xvfb), as a new user has it: the splash and terminal mode in
# the PC's font, then a match on the VGA board at a whole scale; typing, F-keys, a click on an
# intersection and the board window's keys (Esc, arrows, Enter) send moves; F7 and Ctrl-F1
# redraw; quit and Alt-X end the program. A second run picks the largest scale that fits,
# plays a bell without a sound device (and says so), and ends when the window is closed.
# Without a terminal, a display is enough for the window to be the default.
[ -n "${ZAVIK_XVFB:-}" ] || exec timeout 240 bash "$(dirname "$0")/xserver" 1600x1200x24 \
    env ZAVIK_XVFB=1 bash "$0" "$@"
. "$2/tests/e2e/lib.sh" "$1" "$2"
echo "board_display_mode=vga" >>"$ZAVIK_HOME/zavik.cnf"

# The greeting of the call, then the match; the moves the window sends and the server's.
printf 'send Welcome to the stand-in.\n' >"$T/greeting.txt"
window_moves >"$T/moves.txt"
start_stub match -v "$T/greeting.txt" "$TR/session-client.txt" "$TR/match-19.txt" "$T/moves.txt"
export SDL_AUDIODRIVER=dummy

# window_call NAME K SIZE STUB [VAR=VALUE...]: the program in a window at scale K (W, ZPID; its
# output in $T/NAME.out and .err), its splash shown whole at SIZE in the PC's colours, then
# terminal mode and a call to the stand-in (whose log is $T/STUB.err, STUB the stand-in's name).
window_call()
{
    local name=$1 k=$2 size=$3 stub=$4
    shift 4
    window_start "$name" "$@"
    wait_pixel "$name-splash" "$k" "$k" AAAAAA || fail "$name: no splash"
    [ "$(window_size)" = "$size" ] || fail "$name: the window is $(window_size), not $size"
    # The splash's red double frame on light grey, as the PC draws text mode.
    expect_colours "$T/$name-splash.png" 6 3 "74 74"
    expect_colours "$T/$name-splash.png" 35 6 "70 70 70 70 70"
    xdotool key --window "$W" space
    wait_pixel "$name-terminal" $((600 * k)) $((300 * k)) 0000AA || fail "$name: no terminal screen"
    window_dial "$name" "$stub" "sent 'Welcome to the stand-in|sent 'ring"
}

window_call win 1 640x400 match ZAVIK_DISPLAY=window ZAVIK_SCALE=1
window_client win match
wait_pixel client 600 300 AAAAAA || fail "no client screen"
window_match_bob

# The VGA board at scale 1: column c centred on pixel 36 + 16c, row r from the top on 76 + 17r.
wait_pixel board 30 70 FFFF55 || fail "no graphics board"
[ "$(window_size)" = 640x480 ] || fail "the VGA page is not 640x480: $(window_size)"
xdotool mousemove --window "$W" 84 331 click 1   # D4
wait_grep "$T/match.rec" "^D4$" || fail "the click did not send D4"
wait_pixel d4 89 334 000000 || fail "D4 did not come back as a black stone"
wait_pixel q16 281 130 FFFFFF || fail "no white stone on Q16"
xdotool key --window "$W" Escape Up Left Return   # from the centre, K10, to J11
wait_grep "$T/match.rec" "^J11$" || fail "the board window did not send J11"
wait_pixel j11 169 215 000000 || fail "J11 did not come back"
xdotool key --window "$W" F7
wait_pixel white 356 200 FFFFFF || fail "F7 did not whiten the background"
xdotool key --window "$W" ctrl+F1
wait_pixel faces 80 329 FFFFFF || fail "Ctrl-F1 gave the stones no faces"

xdotool key --window "$W" Escape
xdotool type --window "$W" "quit"
xdotool key --window "$W" Return
wait_grep "$T/match.rec" "^quit$" || fail "quit was not sent"
wait_pixel back 600 300 0000AA 15000 || fail "not back in terminal mode"
[ "$(window_size)" = 640x400 ] || fail "text mode is not 640x400 again: $(window_size)"
window_altx
wait_end "$ZPID" 10000 || fail "Alt-X did not end the program"
[ "$STATUS" = 0 ] || fail "the program ended with status $STATUS"

# The second run: the window by default (a display, no terminal), the scale that fits (2 on
# 1600x1200), a bell, no sound device.
printf 'send ring\\x07\nexpect-close\n' >"$T/bell.txt"
start_stub bell -v "$T/bell.txt"
window_call win2 2 1280x800 bell SDL_AUDIODRIVER=nosuchaudio
wait_grep "$T/win2.err" "no sound \(.*\); the speaker stays silent" || fail "no word about the sound"
"$B/drivers/wmclose" "$W"
wait_end "$ZPID" 10000 || fail "closing the window did not end the program"
[ "$STATUS" = 1 ] || fail "closing ended with status $STATUS, not 1 (Ctrl-Break)"
grep -q "MY Exit" "$T/win2.out" || fail "closing did not take the program's own way out"
echo ok
