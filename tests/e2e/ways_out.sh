#!/bin/bash
# Every way out of terminal mode on the real binary, each during a call to the stand-in: the
# quit keys end normally and silently, Ctrl-Break and the signals that stand for it take the
# forced exit ("MY Exit"), and the server sees the line hang up every time. (Alt-Z keeps DTR
# up, but on a network line the connection closes with the process.)
. "$(dirname "$0")/lib.sh" "$@"

printf 'send hello from the server\nexpect-close\n' >"$T/hello.txt"

# way          status  standard output
cases="
key:Alt-X      0       -
key:Alt-Q      0       -
key:Alt-Z      0       -
break          1       MY_Exit
signal:INT     1       MY_Exit
signal:TERM    1       MY_Exit
signal:HUP     1       MY_Exit
"
while read -r way want_status want_out; do
    [ -n "$way" ] || continue
    name=${way//:/-}
    start_stub "$name" "$T/hello.txt"
    stub=$STUB_PID
    {
        echo "key Space"
        echo "waitfor 10000 Use F3"
        echo "type ATDT 127.0.0.1:$STUB_PORT\\r"
        echo "waitfor 10000 hello from the server"
        case $way in
        key:*) echo "key ${way#key:}" ;;
        break) echo "break" ;;
        signal:*) echo "dump text $T/$name.ready"; echo "wait 30000" ;;
        esac
    } | keys "$name"
    zavik_start "$name"
    if [ "${way%%:*}" = signal ]; then
        wait_file "$T/$name.ready" 20000 || fail "$way: the call did not come up"
        kill "-${way#signal:}" "$ZPID"
    fi
    wait_end "$ZPID" 20000
    [ "$STATUS" = "$want_status" ] || fail "$way: status $STATUS, not $want_status"
    out=$(cat "$T/$name.out")
    [ "$want_out" = - ] && want_out=""
    [ "$out" = "${want_out//_/ }" ] || fail "$way: standard output '$out'"
    wait_end "$stub" 10000
    [ "$STATUS" = 0 ] || fail "$way: the server did not see the line hang up (status $STATUS)"
done <<<"$cases"
echo ok
