#!/bin/bash
# The server hangs up in client mode without "Connection closed.", on the real binary with the
# headless display and the real clock: over the modem (dialled to the stand-in on loopback), a
# direct tcp: line and exec: (the stand-in as a child). Each time terminal mode comes back with
# "Connection closed" above the hint (the modem's NO CARRIER above it), keys typed to the dead line do no harm, and Alt-X ends the
# program normally.
. "$(dirname "$0")/lib.sh" "$@"

# The rows of a screen dump from the first that shows "Connection closed", blanks dropped.
closed_rows() { sed -n '/Connection closed/,$p' "$1" | sed 's/ *$//' | grep -v '^$'; }

for line in modem tcp exec; do
    transcripts=("$TR/session-client.txt" "$TR/hangup.txt")
    dial=""
    case $line in
    modem | tcp)
        start_stub "$line" "${transcripts[@]}"
        stub=$STUB_PID
        if [ "$line" = modem ]; then
            com=modem
            dial="type ATDT 127.0.0.1:$STUB_PORT\r
waitfor 10000 CONNECT 2400"
        else
            com="tcp:127.0.0.1:$STUB_PORT"
        fi
        ;;
    exec)
        com="exec:$B/igsstub -r $T/$line.rec ${transcripts[*]}"
        ;;
    esac
    keys "$line" <<KEYS
key Space
waitfor 10000 Use F3 to enter client mode
$dial
key F3
type time\r
waitfor 10000 Connection closed
dump text $T/$line.txt
type still typing\r
wait 100
key Alt-X
KEYS
    zavik_run "$line" ZAVIK_COM2="$com"
    [ "$STATUS" = 0 ] || fail "$line: the program ended with status $STATUS"
    [ ! -s "$T/$line.out" ] || fail "$line: unexpected output: $(cat "$T/$line.out")"
    got=$(closed_rows "$T/$line.txt")
    want=$(printf 'Connection closed\nUse F3 to enter client mode after you log on to igs.')
    # A direct line can call again, and says how.
    [ "$line" = tcp ] && want+=$(printf '\nThe line has dropped. Press Enter to call again.')
    [ "$got" = "$want" ] || fail "$line: the screen after the hang-up: $(cat "$T/$line.txt")"
    # The modem says NO CARRIER just above, as a Hayes modem does; a direct line has no modem.
    said=$(sed 's/ *$//' "$T/$line.txt" | grep -v '^$' | grep -B1 -x 'Connection closed' | head -1)
    if [ "$line" = modem ]; then
        [ "$said" = "NO CARRIER" ] || fail "$line: no NO CARRIER: $(cat "$T/$line.txt")"
    else
        grep -q "NO CARRIER" "$T/$line.txt" && fail "$line: NO CARRIER without a modem"
    fi
    if [ "$line" != exec ]; then
        wait_end "$stub" 10000
        [ "$STATUS" = 0 ] || fail "$line: the stand-in ended with status $STATUS"
    fi
    [ "$(tr -d '\r\0' <"$T/$line.rec")" = "$(printf 'toggle client true\ntime\n')" ] ||
        fail "$line: the stand-in received $(hex "$T/$line.rec")"
done
echo ok
