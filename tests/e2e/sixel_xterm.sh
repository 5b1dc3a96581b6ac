#!/bin/bash
# The graphics board inside a terminal: the real program in xterm started as a VT340 (sixel)
# on an X server (Xvfb). The terminal is asked and answers with sixel; a match on the VGA board
# shows the page pixel for pixel at the terminal's top left (the yellow board, a star point,
# the stones); a click on an intersection, reported by xterm in pixels, and the board window's
# keys send moves; after the way out the picture is gone from the terminal.
[ -n "${ZAVIK_XVFB:-}" ] || exec timeout 240 bash "$(dirname "$0")/xserver" 1024x768x24 \
    env ZAVIK_XVFB=1 bash "$0" "$@"
. "$2/tests/e2e/lib.sh" "$1" "$2"
command -v xterm >/dev/null || fail "xterm is not installed (it is in tools/debian-packages)"
echo "board_display_mode=vga" >>"$ZAVIK_HOME/zavik.cnf"

printf 'send Welcome to the stand-in.\n' >"$T/greeting.txt"
# The stand-in waits as long as the screenshots between the moves take.
{
    echo "timeout 60000"
    window_moves
} >"$T/moves.txt"
start_stub match -v "$T/greeting.txt" "$TR/session-client.txt" "$TR/match-19.txt" "$T/moves.txt"

# xterm of 120x45 cells of 6x13 pixels at the screen's top left; its text area begins after a
# border of 2 pixels, where the page's pixel (0, 0) is drawn. The window stays after the
# program ends (-hold), so that what the way out left can be seen.
BORDER=2
cat >"$T/run.sh" <<EOF2
"$B/zavik" 2>"$T/zavik.err"
echo \$? >"$T/zavik.status"
EOF2
# Alt and a letter send Esc and the letter (metaSendsEscape), as the program's Alt keys need.
xterm -ti vt340 -geometry 120x45+0+0 -fn fixed -T zavik-sixel -hold \
    -xrm 'XTerm*metaSendsEscape: true' -e bash "$T/run.sh" \
    >"$T/xterm.out" 2>&1 &
note $!
show "$T/zavik.err" "$T/xterm.out"
W=""
for _ in $(seq 200); do
    W=$(xdotool search --name '^zavik-sixel$' 2>/dev/null | head -1)
    [ -n "$W" ] && break
    sleep 0.05
done
[ -n "$W" ] || fail "no xterm window"
# Keys and clicks go through the X server's test extension to the focused window: xterm does
# not take synthetic events.
xdotool windowfocus --sync "$W" 2>/dev/null
XDO_FOCUS=1

# near RRGGBB RRGGBB: the colours differ by at most 2 in each channel (sixel colours are given
# in percent).
near()
{
    local a=$1 b=$2 i
    for i in 0 2 4; do
        local d=$((16#${a:i:2} - 16#${b:i:2}))
        [ "${d#-}" -le 2 ] || return 1
    done
}
# wait_page NAME X Y RRGGBB [MS]: waits until the page's pixel (X, Y) shows in that colour.
wait_page()
{
    local name=$1 x=$(($2 + BORDER)) y=$(($3 + BORDER)) want=$4 ms=${5:-10000} i got
    for ((i = 0; i < ms / 100; i++)); do
        shot "$name"
        got=$(pixel "$T/$name.png" "$x" "$y")
        [ -n "$got" ] && near "$got" "$want" && return 0
        sleep 0.1
    done
    return 1
}
# the page's pixel (X, Y) as it is now on the last shot NAME
page_pixel() { pixel "$T/$1.png" $(($2 + BORDER)) $(($3 + BORDER)); }

wait_page splash 10 10 E5E5E5 || fail "no splash in the terminal"
xdotool key space
window_dial xterm match "sent 'Welcome to the stand-in"
window_client xterm match
window_match_bob

# The VGA board: column c centred on page pixel 36 + 16c, row r from the top on 76 + 17r.
wait_page board 30 70 FFFF55 || fail "no graphics board in the terminal: $(page_pixel board 30 70)"
near "$(page_pixel board 85 128)" 000000 && near "$(page_pixel board 86 129)" FFFF55 ||
    fail "no star point on D16"
near "$(page_pixel board 101 128)" FFFF55 || fail "a dot on E16, which is no star point"
xdotool mousemove $((84 + BORDER)) $((331 + BORDER)) click 1   # D4
wait_grep "$T/match.rec" "^D4$" || fail "the click did not send D4"
wait_page d4 89 334 000000 || fail "D4 did not come back as a black stone"
wait_page q16 281 130 FFFFFF || fail "no white stone on Q16"
xdotool key Escape Up Left Return   # from the centre, K10, to J11
wait_grep "$T/match.rec" "^J11$" || fail "the board window did not send J11"
wait_page j11 169 215 000000 || fail "J11 did not come back"

# The page at its own size, 640x480 from the border, and in the EGA palette's colours only.
shot after
near "$(page_pixel after 639 300)" AAAAAA && near "$(page_pixel after 300 479)" AAAAAA ||
    fail "the page does not reach 640x480"
[ "$(page_pixel after 640 300)" != "$(page_pixel after 639 300)" ] &&
    [ "$(page_pixel after 300 480)" != "$(page_pixel after 300 479)" ] ||
    fail "the page is larger than 640x480"
EGA="000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA 555555 5555FF 55FF55 55FFFF FF5555
     FF55FF FFFF55 FFFFFF"
/usr/bin/convert "$T/after.png" -crop 640x480+$BORDER+$BORDER +repage -unique-colors txt:- |
    sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p' >"$T/colours.txt"
[ -s "$T/colours.txt" ] || fail "no colours on the page"
while read -r c; do
    ok=""
    for e in $EGA; do near "$c" "$e" && ok=1 && break; done
    [ -n "$ok" ] || fail "colour $c on the page is none of the EGA palette's"
done <"$T/colours.txt"

# Esc leaves the board window; the status line's "Active Window" field says so. (An Esc with a
# letter right behind it would be Alt and that letter.)
status_line() { /usr/bin/convert "$T/$1.png" -crop 48x16+$((568 + BORDER))+$BORDER \
    -format '%#' info: 2>/dev/null; }
# wait_unlike NAME TRIES WAS MEASURE [ARG...]: takes shots NAME, 0.1 s apart, until MEASURE
# NAME ARG... tells of the shot other than WAS; false after TRIES of them.
wait_unlike()
{
    local name=$1 tries=$2 was=$3 i
    shift 3
    for ((i = 0; i < tries; i++)); do
        shot "$name"
        [ "$("$1" "$name" "${@:2}")" != "$was" ] && return 0
        sleep 0.1
    done
    return 1
}
shot board-window
xdotool key Escape
wait_unlike input 100 "$(status_line board-window)" status_line || fail "Esc did not leave the board"
xdotool type "quit"
xdotool key Return
wait_grep "$T/match.rec" "^quit$" || fail "quit was not sent"
# Terminal mode again: the text screen over the page.
YELLOW=$(page_pixel board 30 70)
wait_unlike back 150 "$YELLOW" page_pixel 30 70 || fail "still the graphics page after quit"
xdotool key alt+x
wait_file "$T/zavik.status" 10000 || fail "Alt-X did not end the program"
[ "$(cat "$T/zavik.status")" = 0 ] || fail "the program ended with status $(cat "$T/zavik.status")"
# Nothing of the board's yellow is left on the terminal.
shot gone
[ "$(/usr/bin/convert "$T/gone.png" -fill black +opaque "#$YELLOW" -fill white \
    -opaque "#$YELLOW" -format '%[fx:mean]' info: 2>/dev/null)" = 0 ] ||
    fail "the board is still on the terminal after the way out"
echo ok
