#!/bin/bash
# Idle cost, whole process: CPU time and wake-ups over 10 s with nobody typing and nothing
# arriving, and resident memory. Terminal mode headless with no call and with a call up to a
# silent server; client mode observing a game whose clock runs, the server silent; then
# terminal mode on the terminal display in tmux.
#   bench/idle.sh [BUILD_DIR] [SECONDS]
src=$(cd "$(dirname "$0")/.." && pwd)
. "$src/tests/e2e/lib.sh" "${1:-$src/build}" "$src"
secs=${2:-10}
. "$S/bench/proc.sh"

printf 'send hello\nexpect-close\n' >"$T/silent.txt"
# Client mode: game 7 observed, black to move; then nothing more comes.
printf 'send hello\nexpect toggle client true\nsend 1 5\n' >"$T/hello.txt"
printf 'expect-close\n' >"$T/quiet.txt"
for call in none up; do
    [ $call = up ] && start_stub silent -t $(((secs + 30) * 1000)) "$T/silent.txt"
    {
        echo "key Space"
        echo "waitfor 10000 Use F3"
        if [ $call = up ]; then
            echo "type ATDT 127.0.0.1:$STUB_PORT\\r"
            echo "waitfor 10000 hello"
        fi
        echo "dump text $T/idle-$call.ready"
        echo "wait $(((secs + 30) * 1000))"
    } | keys "idle-$call"
    zavik_start "idle-$call"
    wait_file "$T/idle-$call.ready" 20000 || fail "the program did not reach terminal mode"
    measure_idle "headless, call $call"
    kill -TERM "$ZPID"
    wait_end "$ZPID" 10000
done

# Client mode, observing game 7 with its clock running.
start_stub observe -t $(((secs + 30) * 1000)) "$T/hello.txt" "$TR/observe-7-start.txt" \
    "$T/quiet.txt"
{
    echo "key Space"
    echo "waitfor 10000 Use F3"
    echo "type ATDT 127.0.0.1:$STUB_PORT\\r"
    echo "waitfor 10000 hello"
    echo "key F3"
    echo "wait 500"
    echo "type ob 7\\r"
    echo "waitfor 10000 Observing game  7"
    echo "dump text $T/idle-client.ready"
    echo "wait $(((secs + 30) * 1000))"
} | keys idle-client
zavik_start idle-client
wait_file "$T/idle-client.ready" 20000 || fail "the program did not come to observe game 7"
measure_idle "client, clock running"
kill -TERM "$ZPID"
wait_end "$ZPID" 10000

tmux_zavik idle 80 25
wait_pane "Press any key to continue" || fail "no splash in tmux"
tm send-keys -t t Space
wait_pane "Use F3" || fail "no terminal screen in tmux"
measure_idle "terminal in tmux"
tm send-keys -t t M-x
tmux_ended idle 0
