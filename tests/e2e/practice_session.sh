#!/bin/bash
# A new user's first session with the practice server, on the real binary with the headless
# display and the real GNU Go: ATDT practice, log on, who, a 9x9 game to the score, the
# engine game observed, the game saved with localsave and read back by GNU Go; hanging up
# leaves no process behind.
. "$(dirname "$0")/lib.sh" "$@"
GNUGO=$(command -v gnugo || echo /usr/games/gnugo)
[ -x "$GNUGO" ] || { echo "skipped: no gnugo"; exit 0; }

# GNU Go answers passes with moves until it is content; extra passes while scoring are refused.
passes=""
for _ in $(seq 40); do passes+=$'type pass\\r\nwait 300\n'; done
keys session <<EOF2
key Space
waitfor 10000 Use F3
type ATDT practice\r
waitfor 10000 Login:
dump text $T/login.txt
type me\r
waitfor 10000 #>
key F3
wait 500
type who\r
waitfor 10000 Total Games
dump text $T/who.txt
type match gnugo B 9 10 0\r
waitfor 10000 gnugo (12k*
type e5\r
waitfor 10000 White #2 at
dump text $T/moved.txt
$passes
waitfor 20000 You are scoring:
type done\r
waitfor 10000 me (B):
dump text $T/score.txt
type localsave game.sgf\r
wait 500
type games\r
waitfor 10000 gnugo2 [16k*] vs.
dump text $T/games.txt
key Space
type observe 1\r
waitfor 10000 gnugo1 (16k*
waitfor 10000 Observing game  1
dump text $T/observed.txt
key F2
waitfor 10000 Use F3
key Alt-X
EOF2
# A fast engine; the engine game paced to outlast the session (it must be running when the
# user lists and observes it). The tag finds every process of the call afterwards.
zavik_run session ZAVIK_PRACTICE_LEVEL=1 ZAVIK_PRACTICE_PACE=1000 ZAVIK_E2E_TAG=$T
[ "$STATUS" = 0 ] || fail "the session ended with status $STATUS"
show "$T/score.txt" "$T/moved.txt"

grep -q "CONNECT 2400" "$T/login.txt" || fail "no CONNECT"
grep -q "zavik practice server" "$T/login.txt" || fail "no banner"
grep -q "me .* NR" "$T/who.txt" || fail "the user is not in who"
grep -q "gnugo1" "$T/who.txt" || fail "the engine players are not in who"
grep -q "4 Players" "$T/who.txt" || fail "no who trailer"
grep -q "White #2 at" "$T/moved.txt" || fail "gnugo did not answer the move"
grep -q "me (B):" "$T/score.txt" || fail "no score"
grep -q "gnugo (W):" "$T/score.txt" || fail "no score for gnugo"
grep -q "\[ 1\]" "$T/games.txt" || fail "the engine game is not listed"
grep -q "Observing game  1" "$T/observed.txt" || fail "the engine game is not observed"
grep -q "Black: gnugo1 (16k\*)" "$T/observed.txt" || fail "the observed board has no titles"

# The saved game loads in GNU Go with the user's stone at E5.
[ -s game.sgf ] || fail "no game.sgf"
printf 'loadsgf game.sgf 2\nlist_stones black\nquit\n' | "$GNUGO" --mode gtp >"$T/gtp.txt" 2>&1
grep -q "^= E5" "$T/gtp.txt" || { cat game.sgf "$T/gtp.txt"; fail "GNU Go does not read the game back"; }

# Nothing of the call is left running.
for _ in $(seq 50); do
    left=$(grep -l "ZAVIK_E2E_TAG=$T" /proc/[0-9]*/environ 2>/dev/null | wc -l)
    [ "$left" = 0 ] && break
    sleep 0.1
done
[ "$left" = 0 ] || fail "$left processes of the call are left: $(grep -l "ZAVIK_E2E_TAG=$T" /proc/[0-9]*/environ 2>/dev/null)"
echo ok
