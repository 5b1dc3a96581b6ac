#!/bin/bash
# The first minutes of a new user in a real terminal (tmux), without a network: F3 with no
# call says how to call, F1 pages the help, ATDT practice, log on, F3, a 9x9 match against
# GNU Go answered on the board, resign, a 19x19 match adjourned, and back out; the terminal is
# given back as it was. The engine game ends now and then meanwhile: the user's board stays, and
# the playing prompts after the user's own game has ended bring no warning.
. "$(dirname "$0")/lib.sh" "$@"
GNUGO=$(command -v gnugo || echo /usr/games/gnugo)
[ -x "$GNUGO" ] || { echo "skipped: no gnugo"; exit 0; }

tmux_zavik first 80 26 ZAVIK_PRACTICE_LEVEL=1 ZAVIK_PRACTICE_PACE=20 ZAVIK_DEBUG=1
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
# The engine game's end, with its final board sent to everyone, leaves the user's board.
users_board()
{
    wait_pane "gnugo2 vs gnugo1 :" 15000 || fail "the engine game did not end"
    pane | grep -q "Playing game" || fail "the user's game is not followed after another's end"
    pane | grep -q "Black: me (NR" || fail "the user's board is gone after another game's end"
    pane | grep -q "^ *$1 " || fail "the user's board is not $1 lines after another game's end"
}
users_board 9
type_pane "resign"
tm send-keys -t t Enter
wait_pane "gnugo vs me : Black" || fail "no end of the game"
type_pane "match gnugo B 19 10 0"
tm send-keys -t t Enter
wait_pane " 19 " || fail "no 19x19 board for the match"
type_pane "d4"
tm send-keys -t t Enter
wait_pane "White #2 at" 5000 || fail "gnugo did not answer d4"
users_board 19
type_pane "adjourn"
tm send-keys -t t Enter
wait_pane "gnugo vs me : has" || fail "no adjournment"
tm send-keys -t t F2
wait_pane "Use F3" || fail "F2 after the game"
tm send-keys -t t M-x
tmux_ended first 0
readable_dump "$ZAVIK_HOME/dump1.qev" >"$T/dump.txt"
grep -q "Warning, IGS thinks" "$T/dump.txt" &&
    fail "a warning of a game the program does not follow: $(grep -A2 "Warning, IGS" "$T/dump.txt")"
echo ok
