#!/bin/bash
# The real binary in a real terminal (tmux): the splash with its frame and colours, the blue
# terminal screen, a call to the stand-in with typing, a terminal too small, and the host
# terminal given back exactly as it was after every way out.
. "$(dirname "$0")/lib.sh" "$@"

# 1. A session: splash, hint, a call, typing, Alt-X.
cat >"$T/hello.txt" <<'EOF'
send Welcome to the stand-in.
expect hello server
send Bye.
expect-close
EOF
start_stub session "$T/hello.txt"
stub=$STUB_PID
tmux_zavik session 80 25
wait_pane "Press any key to continue" || fail "no splash"
pane >"$T/splash.txt"
pane -e >"$T/splash.sgr"
expect_at "$T/splash.txt" 6 35 "ZAVIK 4.7 a"
expect_at "$T/splash.txt" 21 28 "Press any key to continue"
expect_at "$T/splash.txt" 3 6 "╔═══"
expect_at "$T/splash.txt" 23 71 "═══╝"
expect_at "$T/splash.txt" 12 74 "║"
expect_colours "$T/splash.sgr" 6 3 "74 74"
expect_colours "$T/splash.sgr" 74 12 "74"
expect_colours "$T/splash.sgr" 35 6 "70 70 70 70 70"
expect_colours "$T/splash.sgr" 28 21 "F0 F0 F0 F0 F0"
expect_colours "$T/splash.sgr" 1 1 "7? 7?"
tm send-keys -t t Space
wait_pane "Use F3 to enter client mode after you log on to igs." || fail "no hint after a key"
pane -e >"$T/hint.sgr"
expect_colours "$T/hint.sgr" 1 2 "17 17 17"
expect_colours "$T/hint.sgr" 40 20 "1?"
type_pane "ATDT 127.0.0.1:$STUB_PORT"
tm send-keys -t t Enter
wait_pane "Welcome to the stand-in." || fail "no server text"
pane >"$T/call.txt"
expect_row "$T/call.txt" 5 "CONNECT 2400"
type_pane "hello server"
tm send-keys -t t Enter
wait_pane "Bye." || fail "the server did not get the line"
tm send-keys -t t M-x
tmux_ended session 0
wait_end "$stub" 10000
[ "$STATUS" = 0 ] || fail "the server did not see the hang-up (status $STATUS)"
[ "$(hex "$T/session.rec")" = "$(hexof 'hello server\r\0')" ] ||
    fail "typed: $(hex "$T/session.rec")"

# 2. Too small a terminal: the size needed, then the screen once it fits.
tmux_zavik small 70 20
wait_pane "80x25" || fail "small terminal: no size message"
pane | grep -q "70x20" || fail "small terminal: the message does not give the size"
pane | grep -q "Press any key" && fail "small terminal: the splash is shown"
tm resize-window -t t -x 80 -y 25
PANE_FLAGS0="${PANE_FLAGS0% *} 24"    # the pane's scroll region grew with it
wait_pane "Press any key to continue" || fail "small terminal: no splash at 80x25"
tm send-keys -t t Space
wait_pane "Use F3" || fail "small terminal: no hint"
tm send-keys -t t M-q
tmux_ended small 0

# 3. Every way out gives the terminal back; the forced ones say "MY Exit" after it.
# way            status  says MY Exit
cases="
key:M-z          0       no
key:C-\\         1       yes
signal:TERM      1       yes
signal:HUP       1       yes
signal:INT       1       yes
signal:SEGV      139     no
"
n=0
while read -r way status says; do
    [ -n "$way" ] || continue
    n=$((n + 1))
    tmux_zavik "way$n" 80 25
    wait_pane "Press any key to continue" || fail "$way: no splash"
    tm send-keys -t t Space
    wait_pane "Use F3" || fail "$way: no hint"
    case $way in
    key:*) tm send-keys -t t "${way#key:}" ;;
    signal:*) kill "-${way#signal:}" "$ZPID" ;;
    esac
    tmux_ended "way$n" "$status"
    if [ "$says" = yes ]; then
        pane | grep -qx "MY Exit" || fail "$way: no MY Exit after the terminal came back"
    else
        pane | grep -q "MY Exit" && fail "$way: MY Exit"
    fi
done <<<"$cases"
echo ok
