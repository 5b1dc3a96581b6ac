#!/bin/bash
# A user's dump file played back: a session recorded with the debug log (a call over the
# modem, client mode, game 12 observed to its end, quit) is replayed by the line device
# replay:FILE,fast with the same keys and no server, and the headless screen shows the same
# board, titles and last move. The file still reads as before: the records aside, the lines
# the line reader shows are whole.
. "$(dirname "$0")/lib.sh" "$@"

# session_keys NAME DUMP: the key script of the session, the screen dumped into DUMP once the
# game has ended.
session_keys()
{
    keys "$1" <<EOF
waitfor 10000 Press any key to continue
key Space
waitfor 10000 Use F3
type ATDT 127.0.0.1:${STUB_PORT:-0}\r
waitfor 10000 CONNECT
key F3
waitfor 10000 Active Window: Input
type observe 12\r
waitfor 10000 W+Resign}
dump text $2
type quit\r
waitfor 15000 NO CARRIER
key Alt-X
EOF
}

start_stub observe "$TR/session-client.txt" "$TR/observe-12.txt" "$TR/quit.txt"
session_keys record "$T/recorded.txt"
zavik_run record ZAVIK_DEBUG=1
[ "$STATUS" = 0 ] || fail "the recorded session ended with status $STATUS"
show "$T/recorded.txt"
mv "$ZAVIK_HOME/dump1.qev" "$T/session.qev" || fail "no dump file"
show "$T/session.qev"
grep -q '^@rx [0-9]* .*CONNECT 2400\\r\\n' "$T/session.qev" || fail "the modem's answer is not recorded"
readable_dump "$T/session.qev" | grep -q '^15 Game 12 I: Ruy (1 883 -1) vs Kaori (7 600 24)$' ||
    fail "the shown lines are not whole without the records"

# No server now: the stand-in has ended, and the replay needs none (the dial command goes to
# the replay, which passes it over; the modem's answers are in the recording).
STUB_PORT=0
session_keys replay "$T/replayed.txt"
zavik_run replay ZAVIK_COM2="replay:$T/session.qev,fast"
[ "$STATUS" = 0 ] || fail "the replay ended with status $STATUS"
show "$T/replayed.txt"
grep -q "^White #154 at N8 " "$T/replayed.txt" || fail "the replay shows no last move"
# The board, the last move and the titles (the board's 45 columns; the clocks, which run on
# the program's own time, are left out).
for r in $(seq 4 25); do
    got=$(at "$T/replayed.txt" "$r" 1 45) want=$(at "$T/recorded.txt" "$r" 1 45)
    [ "$got" = "$want" ] || fail "row $r differs: '$got', recorded '$want'"
done
for r in 2 3; do
    [ "$(at "$T/replayed.txt" "$r" 1 25)" = "$(at "$T/recorded.txt" "$r" 1 25)" ] ||
        fail "title row $r differs"
done
echo ok
