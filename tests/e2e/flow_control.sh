#!/bin/bash
# Flow control through the whole process: a server sends 10 MB through the modem while the
# program is stopped for a while, and no byte is lost. The server checks every byte from the
# program's own cursor reports (tests/drivers/floodserver.cpp); while the program does not read,
# the server cannot send.
. "$(dirname "$0")/lib.sh" "$@"

total=10000000
"$B/drivers/floodserver" -p "$T/flood.port" -n $total -m "$T/flood.mark" -M 1000000 \
    >"$T/flood.out" 2>"$T/flood.err" &
server=$!
note $server
show "$T/flood.out" "$T/flood.err"
wait_file "$T/flood.port" || fail "the flood server did not start"

keys flood <<EOF
key Space
waitfor 10000 Use F3
type ATDT 127.0.0.1:$(cat "$T/flood.port")\r
waitfor 120000 flood done
dump text $T/flood.dump
key Alt-X
EOF
zavik_start flood
wait_file "$T/flood.mark" 30000 || fail "the flood did not start"
kill -STOP "$ZPID"
sleep 3          # the program is stopped while the server keeps trying to send
kill -CONT "$ZPID"
wait_end "$ZPID" 120000
[ "$STATUS" = 0 ] || fail "the program: status $STATUS"
wait_end "$server" 20000
[ "$STATUS" = 0 ] || fail "bytes were lost or the server failed (status $STATUS)"
show "$T/flood.dump"

# The server's summary: sent=N chunks=C good=G bad=B stall_ms=S ...
val() { sed -n "s/.*\<$1=\([0-9]*\).*/\1/p" "$T/flood.out"; }
chunks=$(val chunks)
[ "$(val sent)" -ge $total ] || fail "only $(val sent) bytes sent"
[ "$(val good)" = "$chunks" ] && [ "$(val bad)" = 0 ] || fail "not every byte arrived"
[ "$(val stall_ms)" -ge 1000 ] || fail "the server never had to wait while the program was stopped"
grep -q "^$(printf '%09d' $((chunks - 1))) " "$T/flood.dump" || fail "the last chunk is not on the screen"
grep -q "^flood done: $chunks chunks" "$T/flood.dump" || fail "the end is not on the screen"
echo ok
