#!/bin/bash
# A far end that takes nothing: what does not fit the line's bounded backlog is dropped, and the
# user is told, with how many bytes, in terminal mode and in client mode: once for the typing
# (twice at most, should the machine stall it for half a second), nothing after it, and the
# bytes told and the bytes that arrived once the far end reads add up to what was typed. On the
# real binary with the headless display, whose key script types faster than a far end reads.
. "$(dirname "$0")/lib.sh" "$@"

# The far end says it is there and takes nothing until $T/NAME.go appears; then it keeps what it
# is sent in $T/NAME.got, and says "caught up" (after PREFIX) once $T/NAME.caught appears, and
# "checked" once $T/NAME.checked does.
far_end()
{
    local go=$T/$1.go got=$T/$1.got caught=$T/$1.caught checked=$T/$1.checked prefix=$2
    echo "exec:echo far end ready; until [ -e $go ]; do sleep 0.05; done; exec 3<&0; cat <&3 >$got &" \
        "until [ -e $caught ]; do sleep 0.05; done; echo ${prefix}caught up;" \
        "until [ -e $checked ]; do sleep 0.05; done; echo ${prefix}checked; wait"
}
line=$(printf 'x%.0s' $(seq 398))

# told_bytes FILE: the bytes the notices in a screen dump give, added up.
told_bytes()
{
    local n sum=0
    for n in $(sed -n 's/.*not taking what is sent: \([0-9]*\) bytes dropped.*/\1/p' "$1"); do
        sum=$((sum + n))
    done
    echo "$sum"
}
got() { stat -c %s "$T/$1.got" 2>/dev/null || echo 0; }
# wait_got NAME BYTES MS: waits until the far end has BYTES bytes.
wait_got()
{
    local i
    for ((i = 0; i < $3 / 20; i++)); do
        [ "$(got "$1")" = "$2" ] && return 0
        sleep 0.02
    done
    [ "$(got "$1")" = "$2" ]
}

# flood NAME MODE LINES SENT: in MODE (term or client) LINES lines of 398 letters are typed,
# SENT bytes in all on the line; the loss is told, and what the far end gets afterwards is what
# was sent less what was told.
flood()
{
    local name=$1 mode=$2 lines=$3 sent=$4 lost
    {
        echo "key Space"
        echo "waitfor 10000 far end ready"
        if [ "$mode" = client ]; then
            echo "key F3"
            echo "waitfor 10000 Active Window: Input"
        fi
        for ((i = 0; i < lines; i++)); do echo "type $line\\r"; done
        echo "waitfor 20000 bytes dropped."
        echo "dump text $T/$name.told"
        echo "waitfor 20000 caught up"
        echo "dump text $T/$name.end"
        echo "waitfor 20000 checked"
        [ "$mode" = client ] && echo "key F2" && echo "waitfor 10000 Use F3"
        echo "key Alt-X"
    } | keys "$name"
    local prefix=""
    [ "$mode" = client ] && prefix="9 "   # a line client mode shows
    zavik_start "$name" ZAVIK_COM2="$(far_end "$name" "$prefix")"
    wait_file "$T/$name.told" 30000 || { wait_end "$ZPID" 1000; fail "$name: no notice of the loss"; }
    show "$T/$name.told"
    lost=$(told_bytes "$T/$name.told")
    [ "$lost" -gt 0 ] && [ "$lost" -lt "$sent" ] || fail "$name: told $lost bytes"
    touch "$T/$name.go"
    # Should the machine have stalled the typing for half a second, the rest of the loss is told
    # apart and shows at the end: the far end's count is checked against that then.
    wait_got "$name" $((sent - lost)) 10000
    touch "$T/$name.caught"
    wait_file "$T/$name.end" 20000 || { wait_end "$ZPID" 1000; fail "$name: no end"; }
    show "$T/$name.end"
    told=$(grep -c "bytes dropped" "$T/$name.end")
    [ "$told" -le 2 ] || fail "$name: told $told times"
    lost=$(told_bytes "$T/$name.end")
    wait_got "$name" $((sent - lost)) 10000 ||
        fail "$name: the far end got $(got "$name") bytes of $sent, $lost told lost"
    touch "$T/$name.checked"
    wait_end "$ZPID" 30000
    [ "$STATUS" = 0 ] || fail "$name: status $STATUS"
}

# Terminal mode sends each line as typed, 399 bytes with its Enter; client mode's command line
# takes 255 letters of it and ends the line, after "toggle client true".
flood term term 800 $((800 * 399))
flood client client 1200 $((19 + 1200 * 256))
echo ok
