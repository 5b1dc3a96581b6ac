#!/bin/bash
# Terminal mode coming back in a real terminal (tmux), and the first line typed then. The first
# start (no zavik.cnf) left with " Use Without Save " shows terminal mode's hint, and the first
# AT gets its OK from the modem; Alt-S left with " Save & Use " writes zavik.cnf and gives the
# terminal's screen back as it was, and the next AT is answered below the last. F3 and F2 on a
# modem that is not online send it nothing, so nothing is echoed, and the next AT starts in
# column 1.
. "$2/tests/e2e/lib.sh" "$1" "$2"
cnf=$ZAVIK_HOME/zavik.cnf
rm -f "$cnf"

# at_ok N: types AT and waits for the modem's Nth OK on the screen, right below an AT.
at_ok()
{
    type_pane "AT"
    tm send-keys -t t Enter
    local i
    for ((i = 0; i < 200; i++)); do
        [ "$(pane | grep -A1 -x "AT" | grep -cx "OK")" -ge "$1" ] && return 0
        sleep 0.05
    done
    fail "AT number $1 got no OK: $(pane | grep -v '^$')"
}

tmux_zavik menu 80 25
wait_pane "Press any key to continue" || fail "no splash"
tm send-keys -t t Space
wait_pane "ZAVIK Setup menu" || fail "no setup menu at the first start"
tm send-keys -t t Up Right Enter            # Use Without Save
wait_pane "Use F3 to enter client mode" || fail "no hint after the menu: $(pane | grep -v '^$')"
at_ok 1
[ ! -e "$cnf" ] || fail "Use Without Save wrote zavik.cnf"

tm send-keys -t t M-s
wait_pane "ZAVIK Setup menu" || fail "Alt-S opened no menu"
tm send-keys -t t Up Enter                  # Save & Use
wait_pane "Use F3 to enter client mode" || fail "the terminal's screen did not come back"
pane | grep -A1 -x "AT" | grep -qx "OK" || fail "the first AT and its OK are gone from the screen"
at_ok 2
wait_file "$cnf" || fail "Save & Use wrote no zavik.cnf"

tm send-keys -t t F3
wait_pane "The line is not connected" || fail "F3 did not open the client screen"
tm send-keys -t t F2
wait_pane "Use F3 to enter client mode" || fail "F2 did not come back to terminal mode"
at_ok 1
pane | grep -q "toggle" && fail "the client's commands were echoed: $(pane | grep -v '^$')"
tm send-keys -t t M-x
tmux_ended menu 0
echo ok
