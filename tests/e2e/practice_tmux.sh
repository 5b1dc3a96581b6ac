#!/bin/bash
# The first minutes of a new user in a real terminal (tmux), without a network: F3 with no
# call says how to call, F1 pages the help, ATDT practice, log on, F3, a 9x9 match against
# GNU Go answered on the board, resign, and back out; the terminal is given back as it was.
. "$(dirname "$0")/lib.sh" "$@"
GNUGO=$(command -v gnugo || echo /usr/games/gnugo)
[ -x "$GNUGO" ] || { echo "skipped: no gnugo"; exit 0; }

tmux_zavik first 80 26 ZAVIK_PRACTICE_LEVEL=1 ZAVIK_PRACTICE_PACE=300
wait_pane "Press any key to continue" || fail "no splash"
tm send-keys -t t Space
wait_pane "Use F3" || fail "no terminal hint"

# F1: the help a page at a time, not sixty lines scrolling past.
tm send-keys -t t F1
wait_pane "Client commands:" || fail "F1 shows no help"
pane | grep -q "Alt-Z quits without hanging up." && fail "the whole help scrolled past at once"
tm send-keys -t t Space Space
wait_pane "Alt-Z quits without hanging up." || fail "the help's last page"
tm send-keys -t t Space
wait_pane "Use F3" || fail "the terminal's screen is not back after the help"

# F3 with no call: the client screen, and how to call.
tm send-keys -t t F3
wait_pane "The line is not connected." || fail "F3 without a call says nothing"
wait_pane "ATDT practice" || fail "F3 without a call does not say how to call"
tm send-keys -t t F2
wait_pane "Use F3" || fail "F2 does not go back to the terminal"

type_pane "ATDT practice"
tm send-keys -t t Enter
wait_pane "Login:" || fail "ATDT practice: no login prompt"
pane | grep -q "CONNECT 2400" || fail "ATDT practice: no CONNECT"
type_pane "me"
tm send-keys -t t Enter
wait_pane "#>" || fail "no prompt after logging on"
tm send-keys -t t F3
wait_pane "Active Window" || fail "no client screen"
type_pane "match gnugo B 9 10 0"
tm send-keys -t t Enter
wait_pane "gnugo (12k*" || fail "no board for the match"
type_pane "e5"
tm send-keys -t t Enter
wait_pane "White #2 at" 5000 || fail "gnugo did not answer e5"
type_pane "resign"
tm send-keys -t t Enter
wait_pane "{Game 2: gnugo vs me : Black" || fail "no end of the game"
tm send-keys -t t F2
wait_pane "Use F3" || fail "F2 after the game"
tm send-keys -t t M-x
tmux_ended first 0
echo ok
