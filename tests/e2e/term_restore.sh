#!/bin/bash
# The host terminal is given back as it was however the program ends: Ctrl-Break from the
# keyboard (Ctrl-\), SIGTERM (Ctrl-Break too) and a crash.
. "$(dirname "$0")/term_tmux.bash" "$@"

# ends HOW STATUS: the driver started in a fresh pane ended with STATUS, the pane shows the
# host's screen again (not the program's), and the terminal modes are as before.
ends() {
    wait_for "status=$2" || fail "$1: the driver did not end with status $2"
    pane | grep -q "keyecho:" && fail "$1: the program's screen is still shown"
    modes_restored || fail "$1: terminal modes differ afterwards"
}

start 80 25
wait_for "ready" || fail "the driver did not start"
tm send-keys -t t -H 1c    # Ctrl-backslash
ends "Ctrl-\\" 1
pane | grep -qx "MY Exit" || fail "Ctrl-\\: the forced exit's text"

start 80 25
wait_for "ready" || fail "the driver did not start"
kill -TERM "$(driver_pid)"
ends SIGTERM 1
pane | grep -qx "MY Exit" || fail "SIGTERM: the forced exit's text"

start 80 25
wait_for "ready" || fail "the driver did not start"
kill -SEGV "$(driver_pid)"
ends SIGSEGV 139
echo ok
