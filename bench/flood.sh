#!/bin/bash
# Throughput and peak memory, whole process: 10 MB from a server through the modem into the
# terminal emulator, every byte checked (tests/drivers/floodserver), headless.
#   bench/flood.sh [BUILD_DIR] [BYTES]
src=$(cd "$(dirname "$0")/.." && pwd)
. "$src/tests/e2e/lib.sh" "${1:-$src/build}" "$src"
bytes=${2:-10000000}
. "$S/bench/proc.sh"

"$B/drivers/floodserver" -p "$T/flood.port" -n "$bytes" >"$T/flood.out" 2>"$T/flood.err" &
server=$!
note $server
show "$T/flood.err"
wait_file "$T/flood.port" || fail "floodserver did not start"
keys flood <<KEYS
key Space
waitfor 10000 Use F3
type ATDT 127.0.0.1:$(cat "$T/flood.port")\r
waitfor 300000 flood done
dump text $T/done
wait 30000
KEYS
zavik_start flood
wait_file "$T/done" 300000 || fail "the flood did not end"
mem=$(memory "$ZPID")
kill -TERM "$ZPID"
wait_end "$ZPID" 10000
wait_end "$server" 10000
[ "$STATUS" = 0 ] || fail "floodserver: status $STATUS: $(cat "$T/flood.out")"
ms=$(sed -n 's/.*\<ms=\([0-9]*\).*/\1/p' "$T/flood.out")
echo "flood of $bytes bytes: $(awk -v b="$bytes" -v ms="$ms" 'BEGIN { printf "%.2f MB/s", b / ms / 1000 }'), $mem"
echo "  server: $(cat "$T/flood.out")"
