#!/bin/bash
# A command's wait on the real binary (headless display, real clock) against a server that
# never answers it but talks all the while, a shout every 5 seconds: the wait still ends 30
# seconds after its command, with its notice, and the text typed during it stays on the
# command line and goes to the server with Enter once the wait is over.
. "$(dirname "$0")/lib.sh" "$@"

cat >"$T/match.txt" <<'TRANSCRIPT'
expect toggle client true
send 1 5
expect
send 1 5
on say hi
  send 24 *bob*: got it
end
expect games 12
TRANSCRIPT
for _ in $(seq 9); do
    printf 'send 21 !carol!: anyone for a game?\npause 5000\n' >>"$T/match.txt"
done
printf 'timeout 20000\nexpect say hi\n' >>"$T/match.txt"

keys talk <<KEYS
key Space
waitfor 10000 Use F3
key F3
waitfor 10000 No game
type observe 12\r
waitfor 10000 anyone for a game?
type say hi
waitfor 10000 say hi_
dump text $T/typed.txt
waitfor 40000 No answer from the server
dump text $T/after.txt
type \r
waitfor 10000 got it
key F2
waitfor 10000 Use F3
key Alt-X
KEYS
start=$SECONDS
zavik_start talk ZAVIK_COM2="exec:$B/igsstub -t 20000 -r $T/talk.rec $T/match.txt"
wait_end "$ZPID" 90000
took=$((SECONDS - start))
[ "$STATUS" = 0 ] || fail "the program ended with status $STATUS (the wait did not end?)"
show "$T/talk.rec"
# The notice came once the 30 seconds were over, not before, while the shouts went on.
[ "$took" -ge 30 ] || fail "the wait ended after $took s, before its 30 seconds"
grep -q "say hi_" "$T/typed.txt" || fail "the text typed during the wait is not on the command line: $(cat "$T/typed.txt")"
grep -q "say hi_" "$T/after.txt" || fail "the text typed during the wait went with the wait: $(cat "$T/after.txt")"
[ "$(tr -d '\r' <"$T/talk.rec" | grep -c '^say hi$')" = 1 ] ||
    fail "the stand-in received $(tr -d '\r' <"$T/talk.rec")"
echo ok
