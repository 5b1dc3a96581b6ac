#!/bin/bash
# The ends of games with the practice server speaking a real server's forms, on the real binary
# with the headless display and the real GNU Go. While the user plays gnugo on 19x19 and then on
# 9x9, the engine game ends elsewhere again and again: every client gets its final board, and
# the user's board stays. A resignation and an adjournment are followed by two playing prompts
# before the idle one: no warning of a game the program does not follow.
. "$(dirname "$0")/lib.sh" "$@"
GNUGO=$(command -v gnugo || echo /usr/games/gnugo)
[ -x "$GNUGO" ] || { echo "skipped: no gnugo"; exit 0; }

keys endings <<EOF2
key Space
waitfor 10000 Use F3
type ATDT practice\r
waitfor 10000 Login:
type me\r
waitfor 10000 #>
key F3
wait 500
type match gnugo B 19 10 0\r
waitfor 10000 gnugo (12k*
type d4\r
waitfor 10000 White #2 at
waitfor 15000 gnugo2 vs gnugo1 :
wait 300
dump text $T/big.txt
type resign\r
waitfor 10000 gnugo vs me : Black
type who\r
waitfor 10000 Total Games
dump text $T/resigned.txt
key Space
type match gnugo B 9 10 0\r
waitfor 10000 Playing game
type e5\r
waitfor 10000 White #2 at
waitfor 15000 gnugo2 vs gnugo1 :
wait 300
dump text $T/small.txt
type adjourn\r
waitfor 10000 gnugo vs me : has
type who\r
waitfor 10000 Total Games
dump text $T/adjourned.txt
key Space
key F2
waitfor 10000 Use F3
key Alt-X
EOF2
# An engine game that ends every few seconds.
zavik_run endings ZAVIK_PRACTICE_LEVEL=1 ZAVIK_PRACTICE_PACE=20 ZAVIK_DEBUG=1
[ "$STATUS" = 0 ] || fail "the session ended with status $STATUS"
dump=$ZAVIK_HOME/dump1.qev
show "$T/big.txt" "$T/resigned.txt" "$T/small.txt" "$T/adjourned.txt"
show "$dump"

# The engine game ended while each of the user's games went on: its final board came, and the
# user's board stayed, with the user's game on the status line.
# ends_during N: an engine game's final board came during the user's Nth game.
ends_during()
{
    readable_dump "$dump" | awk -v nth="$1" 'index($0, "with gnugo in 10 accepted.") { on = ++k == nth }
        on && /^21 \{Game [0-9]+: gnugo vs me : / { on = 0 }
        on && /^22 \{Game [0-9]+: gnugo2 vs gnugo1 : / { n++ } END { exit n == 0 }'
}
ends_during 1 || fail "the engine game did not end during the 19x19 game"
ends_during 2 || fail "the engine game did not end during the 9x9 game"
for f in big small; do
    expect_at "$T/$f.txt" 1 2 "Playing game"
    grep -q "Black: me (NR" "$T/$f.txt" || fail "$f.txt: the user's game has lost its titles"
done
# The boards' sizes by their last column and the user's stones, D4 and E5.
expect_at "$T/big.txt" 4 41 "T"
expect_at "$T/big.txt" 20 11 "☻"
expect_at "$T/small.txt" 4 21 "J"
expect_at "$T/small.txt" 9 13 "☻"

# The two playing prompts after the resignation and the adjournment reached the program, and
# it took them as the end of the user's own game.
for notice in "Black resigns." "has adjourned.}"; do
    tr -d '\r' <"$dump" | grep -v "^PutString\|^'$" |
        grep -A3 "^21 {Game [0-9]*: gnugo vs me : $notice" | tail -3 | tr '\n' ' ' |
        grep -qx "1 6 1 6 1 5 " || fail "no two playing prompts after \"$notice\""
done
grep -q "Warning, IGS thinks" "$dump" && fail "a warning of a game the program does not follow"
for f in resigned adjourned; do
    expect_at "$T/$f.txt" 1 2 "No game"
done
echo ok
