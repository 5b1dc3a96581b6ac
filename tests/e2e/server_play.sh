#!/bin/bash
# Real play against the IGS stand-in, in the server's own forms, on the real binary (headless):
# the who and games pages over the board (the key that ends one does its usual work; a move or
# the end of the game on the board ends one at once); what the program's commands say (beeps,
# goto) and the score as the server wrote it; long words in the server window; localsave of a
# game that ended by scoring; localload of a file that stops short; the command line under a
# status board; and, in a real terminal (tmux), where its own cursor waits.
. "$(dirname "$0")/lib.sh" "$@"

# far NAME TRANSCRIPT...: a far end for exec: that plays the transcripts one after another on
# the same line, each after the first once the file $T/NAME.goN exists (N = 1 before the
# second). What the client sent is in $T/NAME.rec (and NAME.rec1, ... for the later ones).
far()
{
    local name=$1 n=0 t
    shift
    {
        for t in "$@"; do
            if [ "$n" = 0 ]; then
                echo "\"$B/igsstub\" -t 20000 -r \"$T/$name.rec\" \"$t\" || exit 1"
            else
                echo "while [ ! -e \"$T/$name.go$n\" ]; do sleep 0.02; done"
                echo "\"$B/igsstub\" -t 20000 -r \"$T/$name.rec$n\" \"$t\" || exit 1"
            fi
            n=$((n + 1))
        done
    } >"$T/$name.sh"
    echo "exec:sh $T/$name.sh"
}

# server_row FILE ROW TEXT: the server window's part of a screen row, trailing blanks aside.
server_row()
{
    local got
    got=$(at "$1" "$2" 46 34 | sed 's/ *$//')
    [ "$got" = "$3" ] || fail "${1#"$T"/} row $2 of the server window: '$got', not '$3'"
}

# client_keys NAME COMMAND: the key script NAME, read from standard input, after the keys that
# go past the splash into client mode and type COMMAND there.
client_keys()
{
    {
        printf '%s\n' "key Space" "waitfor 10000 Use F3" "key F3" "waitfor 10000 Board Display Mode"
        printf 'type %s\\r\n' "$2"
        cat
    } | keys "$1"
}

# A 9x9 match with bob (game 9, alice white) on the board; the caller's transcript goes on.
cat >"$T/match9.txt" <<'EOF'
expect toggle client true
send 1 5
on games 9
  send 7 [##]  white name [ rk ]      black name [ rk ] (Move size H Komi BY FR) (###)
  send 7 [ 9]       alice [ 3d*] vs.         bob [ 2k*] (  0    9  0  5.5 10  I) (  0)
  send 1 6
end
expect match bob W 9 10 0
send 9 Match [9] with bob in 10 accepted.
send 1 6
expect games 9
EOF

# --- 1. The who and games pages over the board -----------------------------------------------
# games_page MOVES: the answer to games, game 9 at move MOVES and another game beside it.
games_page()
{
    echo 'expect games'
    echo 'send 7 [##]  white name [ rk ]      black name [ rk ] (Move size H Komi BY FR) (###)'
    local game='send 7 [ 9]       alice [ 3d*] vs.         bob [ 2k*]'
    printf '%s (%3d    9  0  5.5 10  I) (  0)\n' "$game" "$1"
    echo 'send 7 [10]       frank [ 1k ] vs.        erin [ 2k ] ( 12   19  0  6.5  0  I) (  1)'
    echo 'send 1 6'
}
{
    cat "$T/match9.txt" - <<'EOF'
expect who
send 27  Info       Name       Idle   Rank |  Info       Name       Idle   Rank
send 27   ! --   -- carol       0s     5k  |   X --   -- dave        1s    10k\s\s\s
send 27   X --    9 bob         3s     2k* |     --    9 alice       0s     3d*
send 27                 ********   4 Players 1 Total Games ********
send 1 6
expect stats bob
send 9 Player:      bob
send 1 6
EOF
    games_page 0
} >"$T/pages.txt"
{
    cat <<'EOF'
send 15 Game 9 I: alice (0 600 -1) vs bob (0 591 -1)
send 15   0(B): E5
send
send 1 6
EOF
    games_page 1
} >"$T/pages2.txt"
cat >"$T/pages3.txt" <<'EOF'
send
send 21 {Game 9: alice vs bob : Black resigns.}
send 1 6
send 1 6
send 1 5
expect quit
EOF
client_keys pages "match bob W 9 10 0" <<EOF
waitfor 10000 Playing game  9
type who\r
waitfor 10000 4 Players 1 Total Games
type stats bob\r
waitfor 10000 Player:      bob
type games\r
waitfor 10000 frank [ 1k ] vs.
dump text $T/games.txt
dump text $T/pages.go1
waitfor 10000 Black #1 at E5
dump text $T/moved.txt
type games\r
waitfor 10000 frank [ 1k ] vs.
dump text $T/pages.go2
waitfor 10000 {Game 9: alice vs bob : Black
dump text $T/ended.txt
type quit\r
key Alt-X
EOF
zavik_run pages ZAVIK_COM2="$(far pages "$T/pages.txt" "$T/pages2.txt" "$T/pages3.txt")"
show "$T/pages.rec" "$T/pages.err" "$T/games.txt" "$T/moved.txt" "$T/ended.txt"
[ "$STATUS" = 0 ] || fail "pages: status $STATUS"
grep -qx "stats bob" "$T/pages.rec" || fail "pages: the key that ended the who page was lost"
grep -q "frank \\[ 1k \\]" "$T/games.txt" || fail "pages: no games page"
grep -q "frank \\[ 1k \\]" "$T/moved.txt" && fail "pages: the games page hid the opponent's move"
expect_at "$T/moved.txt" 4 13 "!"
# The end of the game takes the next games page down at once too.
grep -q "frank \\[ 1k \\]" "$T/ended.txt" && fail "pages: the games page hid the end of the game"

# --- 2. What the program's commands say, and the server's score as it wrote it ------------------
cat "$T/match9.txt" - >"$T/commands.txt" <<'EOF'
send 15 Game 9 I: alice (0 600 -1) vs bob (0 591 -1)
send 15   0(B): E5
send
send 15 Game 9 I: alice (0 590 -1) vs bob (0 591 -1)
send 15   1(W): C3
send
send 1 6
send 24 *bob*: wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
send 1 6
expect score
send 20 alice (W:O): 28.5 to bob (B:#): 36.0
send 1 6
expect quit
EOF
client_keys commands "match bob W 9 10 0" <<EOF
waitfor 10000 White #2 at C3
waitfor 10000 *bob*:
dump text $T/wrap.txt
type saybeep\r
waitfor 10000 A say message beeps
type notellbeep\r
waitfor 10000 A tell message does not beep
type tellbeep\r
waitfor 10000 A tell message beeps
type beeps 3\r
waitfor 10000 Each beep sounds 3 times
type beeps 1\r
waitfor 10000 Each beep sounds 1 time
type beeps many\r
waitfor 10000 %beeps takes a count from 0 to
type goto 99\r
waitfor 10000 Moves 1 to 2: showing move 2
type goto 0\r
waitfor 10000 Moves 1 to 2: showing move 1
type score\r
waitfor 10000 bob (B): 36.0
waitfor 10000 alice (W): 28.5
type quit\r
key Alt-X
EOF
zavik_run commands ZAVIK_COM2="$(far commands "$T/commands.txt")"
show "$T/commands.rec" "$T/commands.err"
[ "$STATUS" = 0 ] || fail "commands: status $STATUS"
# A word longer than the server window is cut at the window's width each time.
show "$T/wrap.txt"
w33=wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
server_row "$T/wrap.txt" 20 "*bob*:"
server_row "$T/wrap.txt" 21 " ${w33:1}"
server_row "$T/wrap.txt" 22 "$w33"
server_row "$T/wrap.txt" 23 "${w33:0:15}"

# --- 3. localsave of a finished game: its result, and the pass the players are never sent -----
# alice passes, bob's pass ends play (the players get the start of scoring instead), both done:
# the final board, the score and the notice (a scored game is announced as a resignation).
board9()
{
    local r
    for r in 0 1 2 3 4 5 6 7 8; do echo "send 22  $r: 222222222"; done
}
{
    cat "$T/match9.txt"
    cat <<'EOF'
send 15 Game 9 I: alice (0 600 -1) vs bob (0 591 -1)
send 15   0(B): E5
send
send 1 6
expect pass
send 15 Game 9 I: alice (0 590 -1) vs bob (0 591 -1)
send 15   1(W): Pass
send
send 1 6
send 9 You can check your score with the score command, type 'done' when finished.
send 1 7
expect done
send 22 alice 3d*  0 590 -1 T 5.5 0
send 22 bob 2k*  0 591 -1 T 5.5 0
EOF
    board9
    cat <<'EOF'
send 22 {Game 9: alice vs bob : White resigns. W 28.5 B 36.0}
send 20 alice (W:O): 28.5 to bob (B:#): 36.0
send
send 21 {Game 9: alice vs bob : White resigns. W 28.5 B 36.0}
send 1 5
expect quit
EOF
} >"$T/scored.txt"
client_keys scored "match bob W 9 10 0" <<EOF
waitfor 10000 Black #1 at E5
type pass\r
waitfor 10000 Enter Dead Groups
type done\r
waitfor 10000 bob (B): 36.0
type localsave scored.sgf\r
type quit\r
key Alt-X
EOF
zavik_run scored ZAVIK_COM2="$(far scored "$T/scored.txt")"
show "$T/scored.rec" "$T/scored.err" "$T/scored.sgf"
[ "$STATUS" = 0 ] || fail "scored: status $STATUS"
grep -qx 'RE\[B+7.5\]' "$T/scored.sgf" || fail "scored: no result B+7.5 in the file"
moves=$(grep -E '^[BW] \[' "$T/scored.sgf" | tr '\n' ' ')
[ "$moves" = "B [ee] W [tt] B [tt] " ] || fail "scored: the moves saved are $moves"

# --- 4. localload of a file with a move off the board, and of a file cut off --------------------
printf '(;SZ[9];B[cc];W[dd];B[ee];W[zz];B[ff])\n' >"$T/offboard.sgf"
printf '(;SZ[9];B[cc];W[dd];B[e' >"$T/cut.sgf"
cat >"$T/load.txt" <<'EOF'
expect toggle client true
send 1 5
expect quit
EOF
client_keys load "localload offboard.sgf" <<EOF
waitfor 10000 %Move 4 is off the board: not
waitfor 10000 3 moves read
dump text $T/offboard.txt
type localload cut.sgf\r
waitfor 10000 %The file is cut off before the
waitfor 10000 2 moves read
type quit\r
key Alt-X
EOF
zavik_run load ZAVIK_COM2="$(far load "$T/load.txt")"
show "$T/load.err" "$T/offboard.txt"
[ "$STATUS" = 0 ] || fail "localload: status $STATUS"

# --- 5. A click that takes a status board down: the command line's cursor is drawn again ------
cat "$T/match9.txt" - >"$T/status.txt" <<EOF
send 15 Game 9 I: alice (0 600 -1) vs bob (0 591 -1)
send 15   0(B): E5
send
send 1 6
expect status 12
block $TR/blocks/status-12.txt
send 1 6
expect quit
EOF
client_keys status "match bob W 9 10 0" <<EOF
waitfor 10000 Black #1 at E5
type status 12\r
waitfor 10000 Ruy (5d*)
dump text $T/onstatus.txt
type say hi
click 10 10
waitfor 10000 bob (2k*)
dump text $T/unstatus.txt
type \rquit\r
key Alt-X
EOF
zavik_run status ZAVIK_COM2="$(far status "$T/status.txt")"
show "$T/status.err" "$T/unstatus.txt"
[ "$STATUS" = 0 ] || fail "status board: status $STATUS"
# The status board of another size cleared the screen: the command line is back on it too.
expect_at "$T/onstatus.txt" 24 47 "_"
expect_at "$T/unstatus.txt" 24 47 "say hi_"

# --- 6. In a real terminal, its own cursor waits on the command line at the program's mark ----
cat "$T/match9.txt" - >"$T/cursor.txt" <<'EOF'
send 15 Game 9 I: alice (0 600 -1) vs bob (0 591 -1)
send 15   0(B): E5
send
send 1 6
expect quit
EOF
# cursor_at COL ROW: the pane's cursor is there (1-based), within a few seconds.
cursor_at()
{
    local want="$(($1 - 1)) $(($2 - 1))" got i
    for ((i = 0; i < 100; i++)); do
        got=$(tm display-message -p -t t '#{cursor_x} #{cursor_y}')
        [ "$got" = "$want" ] && return 0
        sleep 0.05
    done
    fail "cursor: the terminal's cursor is at $got (0-based), not $want"
}
tmux_zavik cursor 80 25 ZAVIK_COM2="exec:$B/igsstub -t 20000 $T/cursor.txt"
wait_pane "Press any key to continue" || fail "cursor: no splash"
tm send-keys -t t Space
wait_pane "Use F3" || fail "cursor: no hint"
tm send-keys -t t F3
wait_pane "Board Display Mode" || fail "cursor: no client mode"
type_pane "match bob W 9 10 0"
tm send-keys -t t Enter
wait_pane "Black #1 at E5" || fail "cursor: no move"
# The clocks count down on rows 2 and 3 meanwhile; the cursor stays by the command line's mark.
clocks() { pane | sed -n 2,3p; }
before=$(clocks)
for _ in $(seq 100); do [ "$(clocks)" != "$before" ] && break; sleep 0.05; done
[ "$(clocks)" != "$before" ] || fail "cursor: the clock does not run"
cursor_at 47 24
type_pane "say"
wait_pane "say_" || fail "cursor: typing shows nothing"
cursor_at 50 24
tm send-keys -t t C-u
type_pane "quit"
tm send-keys -t t Enter
wait_pane "Use F3" || fail "cursor: quit did not end client mode"
tm send-keys -t t M-x
tmux_ended cursor 0
echo ok
