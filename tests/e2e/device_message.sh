#!/bin/bash
# A COM device that cannot be opened is told to the user at start, in a terminal: the message
# stays readable until the user presses Enter, and then the program runs with that port empty.
. "$(dirname "$0")/lib.sh" "$@"

tmux_zavik missing 80 25 ZAVIK_COM2=tty:/nonexistent/ttyS9
wait_pane "Press Enter to go on." || fail "no pause after the message"
pane | grep -q "COM2 (tty:/nonexistent/ttyS9)" || fail "no message about the device"
pane | grep -q "Press any key to continue" && fail "the splash came before the message was seen"
tm send-keys -t t Enter
wait_pane "Press any key to continue" || fail "no splash after Enter"
tm send-keys -t t Space
wait_pane "Use F3" || fail "no hint"
tm send-keys -t t M-x
tmux_ended missing 0
echo ok
