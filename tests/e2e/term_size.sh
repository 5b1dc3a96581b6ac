#!/bin/bash
# A terminal smaller than 80x25 shows the size needed instead of the screen; the program keeps
# running (keys still reach it) and its screen comes back when the terminal is large enough.
. "$(dirname "$0")/term_tmux.bash" "$@"

start 60 20
wait_for "zavik needs a terminal of 80x25" || fail "no size message"
wait_for "(this one is 60x20)" || fail "the size message does not give the size"
pane | grep -q "keyecho:" && fail "the screen is shown on a small terminal"
tm send-keys -t t -l a

tm resize-window -t t -x 100 -y 30
wait_for "keyecho:" || fail "the screen did not come back"
wait_for "#1 97 1E" || fail "the key typed meanwhile did not arrive"
pane | grep -q "zavik needs" && fail "the size message stayed"

tm resize-window -t t -x 79 -y 25
wait_for "(this one is 79x25)" || fail "no size message after shrinking"

tm resize-window -t t -x 80 -y 25
wait_for "keyecho:" || fail "the screen did not come back at 80x25"
tm send-keys -t t M-x
wait_for "status=0" || fail "Alt-X did not end the driver"
modes_restored || fail "terminal modes differ after the end"
echo ok
