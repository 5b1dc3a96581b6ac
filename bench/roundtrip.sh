#!/bin/bash
# Latency through the whole process: a server byte onto the virtual screen and the program's
# answer back on the line. tests/drivers/pingserver sends a letter and a cursor-position
# request, waits for the report, and repeats; the program is on a modem call to it, headless.
# Twice: with the delayed acknowledgements any server's kernel makes, then with every byte
# acknowledged at once.
#   bench/roundtrip.sh [BUILD_DIR] [COUNT]
src=$(cd "$(dirname "$0")/.." && pwd)
. "$src/tests/e2e/lib.sh" "${1:-$src/build}" "$src"
count=${2:-2000}

for ack in delayed quick; do
    flag=
    [ $ack = quick ] && flag=-q
    rm -f "$T/ping.port"
    "$B/drivers/pingserver" $flag -p "$T/ping.port" -n "$count" >"$T/ping.out" 2>"$T/ping.err" &
    server=$!
    note $server
    show "$T/ping.err"
    wait_file "$T/ping.port" || fail "pingserver did not start"
    printf '%s\n' "key Space" "waitfor 10000 Use F3" \
        "type ATDT 127.0.0.1:$(cat "$T/ping.port")\\r" "waitfor 300000 ping done" "key Alt-X" |
        keys ping
    zavik_start ping
    wait_end "$ZPID" 300000
    wait_end "$server" 10000
    [ "$STATUS" = 0 ] || fail "pingserver: status $STATUS"
    echo "server byte to screen and answer on the line, $ack ACKs: $(cat "$T/ping.out")"
done
