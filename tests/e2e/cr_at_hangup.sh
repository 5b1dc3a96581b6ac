#!/bin/bash
# Every key typed before the quit reaches the server, Enter included, however soon the quit
# follows it.
. "$(dirname "$0")/lib.sh" "$@"

printf 'send ready\nexpect-close\n' >"$T/ready.txt"
start_stub line "$T/ready.txt"
keys quick <<EOF2
key Space
waitfor 10000 Use F3
type ATDT 127.0.0.1:$STUB_PORT\r
waitfor 10000 ready
type who\r
key Alt-X
EOF2
zavik_run quick
[ "$STATUS" = 0 ] || fail "status $STATUS"
wait_end "$STUB_PID" 10000
want=$(hexof 'who\r\0')
[ "$(hex "$T/line.rec")" = "$want" ] || fail "the server received $(hex "$T/line.rec"), not $want"
echo ok
