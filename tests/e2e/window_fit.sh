#!/bin/bash
# The window on the screen it is on, read back with xwininfo under Xvfb at 1280x1024 and at
# 1024x768: its scale is the largest at which the page shown fits, chosen again when the VGA
# board opens; a window that grows keeps its centre and is moved back wholly onto the screen;
# ZAVIK_SCALE forces the scale; a window the user resizes keeps its size, with the page drawn
# in it at the largest scale that fits, centred, the margin in the page's corner colour, and
# clicks on the board still landing on their points.
if [ -z "${ZAVIK_XVFB:-}" ]; then
    for screen in 1280x1024 1024x768; do
        timeout 140 bash "$(dirname "$0")/xserver" "${screen}x24" \
            env ZAVIK_XVFB="$screen" bash "$0" "$@" || exit 1
    done
    exit 0
fi
. "$2/tests/e2e/lib.sh" "$1" "$2"
echo "board_display_mode=vga" >>"$ZAVIK_HOME/zavik.cnf"
export SDL_AUDIODRIVER=dummy
printf 'send Welcome to the stand-in.\n' >"$T/greeting.txt"

# geometry: the window as WxH+X+Y, from xwininfo.
geometry()
{
    xwininfo -id "$W" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF} END {print w "x" h "+" x "+" y}'
}

# wait_geometry WHAT WxH+X+Y: waits (up to 10 s) for the window to have that size and place.
wait_geometry()
{
    local i
    for ((i = 0; i < 200; i++)); do
        [ "$(geometry)" = "$2" ] && return 0
        sleep 0.05
    done
    fail "$1: the window is $(geometry), not $2"
}

# window_match NAME MOVES [VAR=VALUE...]: the stand-in NAME, which plays the match transcript and
# then MOVES, and the program in a window (W, ZPID).
window_match()
{
    local name=$1 moves=$2
    shift 2
    start_stub "$name" -v "$T/greeting.txt" "$TR/session-client.txt" "$TR/match-19.txt" "$moves"
    window_start "$name" ZAVIK_DISPLAY=window "$@"
}

# to_board NAME BX BY: past the splash, a call, client mode and the match, until the board's
# yellow shows at window pixel (BX, BY).
to_board()
{
    local name=$1
    wait_pixel "$name-splash" 2 2 AAAAAA || fail "$name: no splash"
    xdotool key --window "$W" space
    window_dial "$name" "$name" "sent 'Welcome to the stand-in"
    window_client "$name" "$name"
    window_match_bob
    wait_pixel "$name-board" "$2" "$3" FFFF55 || fail "$name: no graphics board at $2,$3"
}

printf 'expect-close\n' >"$T/idle.txt"
if [ "$ZAVIK_XVFB" = 1280x1024 ]; then
    # The fitted scale is 2 for text mode and for the VGA page, about the screen's centre line.
    {
        echo "expect D4"
        quit_moves
    } >"$T/play.txt"
    window_match fit "$T/play.txt"
    wait_geometry "text mode" 1280x800+0+112
    to_board fit 60 140
    wait_geometry "the VGA board" 1280x960+0+32

    # Resized by the user: the page at scale 1 in the middle of 1000x700, from (180, 110).
    xdotool windowsize "$W" 1000 700
    # The window may show the page at the old scale for a moment before it is laid out again:
    # the look that counts has the board where the new layout puts it and the margin drawn.
    wait_geometry "resized" 1000x700+0+32
    for ((i = 0; i < 100; i++)); do
        shot resized
        [ "$(pixel "$T/resized.png" $((180 + 30)) $((110 + 70)))" = FFFF55 ] &&
            [ "$(pixel "$T/resized.png" 5 5)" = "$(pixel "$T/resized.png" 180 110)" ] && break
        sleep 0.1
    done
    expect_pixel "$T/resized.png" $((180 + 30)) $((110 + 70)) FFFF55   # the board, centred
    corner=$(pixel "$T/resized.png" 180 110)
    for p in "5 5" "995 695" "100 400" "900 300"; do
        expect_pixel "$T/resized.png" $p "$corner"
    done
    [ "$(pixel "$T/resized.png" 179 400)" = "$corner" ] || fail "no margin left of the page"
    xdotool mousemove --window "$W" $((180 + 84)) $((110 + 331)) click 1   # D4
    wait_grep "$T/fit.rec" "^D4$" || fail "the click on the resized board did not send D4"

    # Back in text mode the window keeps the user's size: 640x400 at scale 1 from (180, 150).
    xdotool type --window "$W" "quit"
    xdotool key --window "$W" Return
    wait_pixel text $((180 + 600)) $((150 + 300)) 0000AA 15000 || fail "no terminal mode in the resized window"
    expect_pixel "$T/text.png" 5 5 "$(pixel "$T/text.png" 180 150)"
    [ "$(geometry)" = 1000x700+0+32 ] || fail "text mode changed the user's size to $(geometry)"
    window_altx
    wait_end "$ZPID" 10000 || fail "Alt-X did not end the program"

    # ZAVIK_SCALE=2 forces the scale; the window grows about its centre and stays on the screen.
    window_match forced "$T/idle.txt" ZAVIK_SCALE=2
    wait_geometry "forced text mode" 1280x800+0+112
    to_board forced 60 140
    wait_geometry "the forced VGA board" 1280x960+0+32
else
    # 1024x768: scale 1; a window left against the screen's bottom edge is moved back up
    # when the board makes it grow.
    window_match fit "$T/idle.txt"
    wait_geometry "text mode" 640x400+192+184
    xdotool windowmove "$W" 384 368
    wait_geometry "moved" 640x400+384+368
    to_board fit 30 70
    wait_geometry "the VGA board" 640x480+384+288
fi
echo ok
