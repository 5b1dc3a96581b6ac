#!/bin/bash
# A window on a display that is not there: SDL's invisible drivers are never the fallback, so
# the program says which display it could not reach and gives way as without one (without a
# terminal or a key script for the headless display it ends there with the reason, status 2; to
# the terminal in one). An X server that goes away under the window ends the program with the
# reason on standard error, not Xlib's words on the console.
. "$(dirname "$0")/lib.sh" "$@"

# A display number no X server has: no socket, no lock.
n=4711
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
nox=":$n"
reason="zavik: no window: the display DISPLAY=$nox cannot be reached ("

# Without a terminal, asked for the window or by default with DISPLAY set.
# name      ZAVIK_DISPLAY
cases="
asked       window
default     -
"
while read -r name display; do
    [ -n "$name" ] || continue
    [ "$display" = - ] && display=""
    env ZAVIK_DISPLAY="$display" DISPLAY="$nox" WAYLAND_DISPLAY= "$B/zavik" </dev/null \
        >"$T/$name.out" 2>"$T/$name.err" &
    pid=$!
    note "$pid"
    wait_end "$pid" 20000 || fail "$name: still running unseen"
    [ "$STATUS" = 2 ] || fail "$name: status $STATUS"
    line=$(grep -F "$reason" "$T/$name.err") || fail "$name: no reason: $(cat "$T/$name.err")"
    case $line in
    *")") ;;
    *) fail "$name: $line" ;;
    esac
    grep -q "x11" <<<"$line" || fail "$name: the X driver's answer is not given: $line"
done <<<"$cases"

# In a terminal the terminal takes over after the message, and gives the tty back as it was.
tmux_zavik term 80 25 ZAVIK_DISPLAY=window DISPLAY="$nox" WAYLAND_DISPLAY=
wait_pane "$reason" || fail "no message about the display in the terminal"
wait_pane "using the terminal" || fail "the terminal does not take over"
wait_pane "Press Enter to go on." || fail "the message does not wait to be read"
tm send-keys -t t Enter
wait_pane "Press any key to continue" || fail "no splash"
tm send-keys -t t Space
wait_pane "Use F3" || fail "no terminal mode"
tm send-keys -t t M-x
tmux_ended term 0

# An X server of the script's own, killed under the window; it never resets, as in xserver.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$T/xvfb.display" >"$T/xvfb.err" 2>&1 &
xvfb=$!
note "$xvfb"
for _ in $(seq 500); do [ -s "$T/xvfb.display" ] && break; sleep 0.02; done
[ -s "$T/xvfb.display" ] || fail "Xvfb did not start: $(cat "$T/xvfb.err")"
export DISPLAY=":$(head -1 "$T/xvfb.display")"
env ZAVIK_DISPLAY=window SDL_AUDIODRIVER=dummy "$B/zavik" </dev/null \
    >"$T/gone.out" 2>"$T/gone.err" &
ZPID=$!
note "$ZPID"
show "$T/gone.err" "$T/gone.out"
wait_window || fail "no window"
kill "$xvfb"
wait_end "$ZPID" 20000 || fail "the program outlived its X server"
[ "$STATUS" = 1 ] || fail "after the X server went: status $STATUS"
grep -qxF "zavik: the window's X server (DISPLAY=$DISPLAY) went away; the program ends" \
    "$T/gone.err" || fail "no reason on standard error"
[ ! -s "$T/gone.out" ] || fail "standard output: $(cat "$T/gone.out")"
echo ok
