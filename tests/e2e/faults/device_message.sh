#!/bin/bash
# A COM device that cannot be opened is told to the user at start, in a terminal: the message
# must be readable while the program runs, not only after it has ended.
. "$2/tests/e2e/lib.sh" "$1" "$2"

tmux_zavik missing 80 25 ZAVIK_COM2=tty:/nonexistent/ttyS9
wait_pane "Press any key to continue" || fail "no splash"
for screen in splash hint; do
    pane | grep -q "COM2 (tty:/nonexistent/ttyS9)" || fail "no message about the device on the $screen"
    tm send-keys -t t Space
    wait_pane "Use F3" || fail "no hint"
done
tm send-keys -t t M-x
tmux_ended missing 0
echo ok
