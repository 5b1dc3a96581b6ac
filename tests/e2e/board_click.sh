#!/bin/bash
# In a real terminal (tmux): a match on the character board, its stones in CP437 glyphs and
# DOS colours, and a mouse click on an intersection sent as the user's move (D4), which the
# board shows once the server sends it back; then quit logs off and the terminal is as before.
. "$(dirname "$0")/lib.sh" "$@"

{
    cat <<'EOF2'
on games 5
  send 7 [##]  white name [ rk ]      black name [ rk ] (Move size H Komi BY FR) (###)
  send 7 [ 5]         bob [ 2k*] vs.       alice [ 3d*] (  0   19  0  5.5 10  F) (  0)
  send 1 6
end
on
  send 1 6
end
send Welcome to the stand-in.
expect toggle client true
send 1 5
expect match bob*
send 9 Match [5] with bob in 5 accepted.
send 1 6
expect D4
send 15 Game 5 I: bob (0 600 -1) vs alice (0 590 -1)
send 15   0(B): D4
send 1 6
EOF2
    quit_moves
} >"$T/match.txt"
start_stub match "$T/match.txt"
tmux_zavik click 80 25
wait_pane "Press any key to continue" || fail "no splash"
tm send-keys -t t Space
wait_pane "Use F3" || fail "no hint"
type_pane "ATDT 127.0.0.1:$STUB_PORT"
tm send-keys -t t Enter
wait_pane "Welcome to the stand-in." || fail "no call"
tm send-keys -t t F3
wait_pane "Active Window: Input" || fail "no client screen"
type_pane "match bob W 19 10 10"
tm send-keys -t t Enter
wait_pane "Playing game  5" || fail "the match did not start"
wait_pane "Black: alice (3d*)" || fail "no titles"

# D4 on 19 lines: column 3, row 15 from the top: screen column 2*3+5 = 11, row 15+5 = 20.
# X10 reports: ESC [ M, 32 + button (0 press, 3 release), 32 + column, 32 + row.
tm send-keys -t t -H 1b 5b 4d 20 2b 34
sleep 0.2
tm send-keys -t t -H 1b 5b 4d 23 2b 34
wait_pane "Sending move (D4)" || fail "the click did not send a move"
wait_pane "Black #1 at D4" || fail "the move did not come back"
pane >"$T/board.txt"
pane -e >"$T/board.sgr"
expect_at "$T/board.txt" 20 11 "●"        # the black stone where the click was
expect_at "$T/board.txt" 5 5 "∙"          # A19, an empty point
expect_at "$T/board.txt" 8 11 "+"         # D16, a star point
# The board surface is colour 6 with palette register 6 set to dark yellow (the bright board of
# the start-up colours): the terminal shows it as the 256-colour dark yellow, 142.
sed -n 20p "$T/board.sgr" | grep -qF $'\e[48;5;142m' || fail "the board is not dark yellow"
expect_colours "$T/board.sgr" 1 25 "70"   # the last-move line
grep -q "^D4$" "$T/match.rec" || fail "the server did not get D4"

type_pane "quit"
tm send-keys -t t Enter
wait_pane "Goodbye." 15000 || fail "quit did not log off"
tm send-keys -t t M-x
tmux_ended click 0
echo ok
