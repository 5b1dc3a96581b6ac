#!/bin/bash
# Latency through the whole process: a keystroke until its bytes are on the line, for a letter,
# Enter and a cursor key, on a modem call (telnet) to tests/drivers/keyprobe, headless. The key
# script writes the monotonic clock into a FIFO just before each key ("dump time"), a tenth of a
# second apart (a typist's pace); the probe times from that moment to the key's last byte.
#   bench/keystroke.sh [BUILD_DIR] [COUNT]      (ZAVIK_BENCH_KEYS="Enter Up": only those)
src=$(cd "$(dirname "$0")/.." && pwd)
. "$src/tests/e2e/lib.sh" "${1:-$src/build}" "$src"
count=${2:-50}

mkfifo "$T/before-key"
# key     bytes on the line (telnet sends Enter as CR NUL)
while read -r key bytes; do
    [ -n "$key" ] || continue
    [ -z "${ZAVIK_BENCH_KEYS:-}" ] || [[ " $ZAVIK_BENCH_KEYS " == *" $key "* ]] || continue
    rm -f "$T/probe.port"
    "$B/drivers/keyprobe" -p "$T/probe.port" -f "$T/before-key" -n "$count" -b "$bytes" \
        >"$T/probe.out" 2>"$T/probe.err" &
    server=$!
    note $server
    show "$T/probe.err"
    wait_file "$T/probe.port" || fail "keyprobe did not start"
    {
        printf '%s\n' "key Space" "waitfor 10000 Use F3" \
            "type ATDT 127.0.0.1:$(cat "$T/probe.port")\\r" "waitfor 10000 CONNECT"
        for ((i = 0; i < count; i++)); do printf 'wait 100\ndump time %s\nkey %s\n' "$T/before-key" "$key"; done
        printf "wait 200\nkey Alt-X\n"
    } | keys probe
    zavik_start probe
    wait_end "$ZPID" 120000
    wait_end "$server" 10000
    [ "$STATUS" = 0 ] || fail "keyprobe: status $STATUS"
    printf 'keystroke to line, %-5s (%d bytes): %s\n' "$key" "$bytes" "$(cat "$T/probe.out")"
done <<'KEYS'
x 1
Enter 2
Up 3
KEYS
