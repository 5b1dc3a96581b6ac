#!/bin/bash
# Every way out ends the far end the program started: an exec: command that has started a
# process of its own and reads nothing, and the practice server with its GNU Go. The program is
# sent each signal that ends it (crashes and aborts as much as Ctrl-Break's); within a time limit
# every process of the far end's group is gone. The ways out of the keys are ways_out.sh's.
. "$(dirname "$0")/lib.sh" "$@"
GNUGO=$(command -v gnugo || echo /usr/games/gnugo)

# group_of PID: the processes of the group PID leads, one a line.
group_of() { pgrep -g "$1"; }

# far_end NAME DEVICE CALL MEMBERS SIGNAL: the program on COM2=DEVICE, its key script's lines
# CALL after terminal mode comes up; once the far end's group has MEMBERS processes the program
# gets SIGNAL, and every one of them must end.
far_end()
{
    local name=$1 device=$2 call=$3 members=$4 sig=$5 child group pid
    {
        echo "key Space"
        echo "waitfor 10000 Use F3"
        echo "$call"
        echo "dump text $T/$name.ready"
        echo "wait 60000"
    } | keys "$name"
    zavik_start "$name" ZAVIK_COM2="$device"
    wait_file "$T/$name.ready" 20000 || fail "$name: the far end did not answer"
    child=$(ps -o pid= --ppid "$ZPID" | tr -d ' ' | head -1)
    [ -n "$child" ] || fail "$name: no far end"
    for _ in $(seq 500); do
        group=$(group_of "$child")
        [ "$(wc -l <<<"$group")" -ge "$members" ] && break
        sleep 0.02
    done
    [ "$(wc -l <<<"$group")" -ge "$members" ] || fail "$name: the far end's group is: $group"
    kill "-$sig" "$ZPID"
    wait_end "$ZPID" 20000 || fail "$name: the program did not end on SIG$sig"
    for pid in $group; do
        for _ in $(seq 500); do kill -0 "$pid" 2>/dev/null || break; sleep 0.02; done
        if kill -0 "$pid" 2>/dev/null; then
            ps -o pid,pgid,args -p "$pid"
            kill -KILL "$pid"
            fail "$name: SIG$sig left the far end's process $pid running"
        fi
    done
}

# A shell that starts a process of its own that reads nothing, and waits for it.
far="exec:echo hello from the far end; sleep 600 & wait"
for sig in SEGV QUIT USR1 ABRT BUS TERM HUP; do
    far_end "exec-$sig" "$far" "waitfor 10000 hello from the far end" 2 "$sig"
done

# Logged on, the engines' game has begun: the server and its GNU Go.
logon='type ATDT practice\r
waitfor 10000 Login:
type me\r
waitfor 10000 #>'
if [ -x "$GNUGO" ]; then
    for sig in SEGV QUIT USR1 ABRT TERM; do
        far_end "practice-$sig" modem "$logon" 2 "$sig"
    done
else
    echo "practice: skipped, no gnugo"
fi
echo ok
