#!/bin/bash
# The other things a COM port can hold, on the real binary: a serial device that does not
# exist, a pty pair standing in for a serial cable (2400 baud, bytes both ways, bit 7 cleared),
# and a program as the line (exec:).
. "$(dirname "$0")/lib.sh" "$@"

# 1. A serial device that does not exist: a clear message, and the program runs on.
keys missing <<EOF
key Space
waitfor 10000 Use F3
type AT\r
key Alt-X
EOF
zavik_run missing ZAVIK_COM2=tty:/nonexistent/ttyS9
[ "$STATUS" = 0 ] || fail "missing device: status $STATUS"
grep -q "^zavik: COM2 (tty:/nonexistent/ttyS9): .*No such file or directory; the port stays empty" \
    "$T/missing.err" || fail "missing device: no clear message"

# 2. A pty pair as the serial cable; the stand-in sits at the far end.
socat pty,raw,echo=0,link="$T/ttyA" pty,raw,echo=0,link="$T/ttyB" 2>"$T/socat.err" &
note $!
show "$T/socat.err"
wait_file "$T/ttyA" && wait_file "$T/ttyB" || fail "socat made no pty pair"
cat >"$T/tty.txt" <<'EOF'
send hello over the serial line
expect ping
send pong \xd0\xcf\xce\xc7
EOF
"$B/igsstub" -r "$T/tty.rec" -t 20000 "$T/tty.txt" <"$T/ttyB" >"$T/ttyB" 2>"$T/ttystub.err" &
note $!
show "$T/ttystub.err"
keys tty <<EOF
key Space
waitfor 10000 hello over the serial line
type ping\r
waitfor 10000 pong PONG
dump text $T/tty.dump
wait 30000
EOF
zavik_start tty ZAVIK_COM2="tty:$T/ttyA"
wait_file "$T/tty.dump" 20000 || fail "pty line: no exchange"
speed=$(stty -F "$T/ttyA" speed) || fail "pty line: stty failed"
[ "$speed" = 2400 ] || fail "pty line: the device runs at $speed baud"
kill -TERM "$ZPID"
wait_end "$ZPID" 10000
[ "$STATUS" = 1 ] || fail "pty line: status $STATUS after SIGTERM"
[ "$(hex "$T/tty.rec")" = "$(hexof 'ping\r')" ] ||
    fail "pty line: the far end received $(hex "$T/tty.rec")"
[ ! -s "$T/tty.err" ] || fail "pty line: messages"

# 3. The stand-in as a program on the line: raw bytes, no telnet.
cat >"$T/exec.txt" <<'EOF'
send hello from a child process
expect ping
send pong
expect-close
EOF
keys exec <<EOF
key Space
waitfor 10000 hello from a child process
type ping\r
waitfor 10000 pong
key Alt-X
EOF
zavik_run exec ZAVIK_COM2="exec:$B/igsstub -r $T/exec.rec $T/exec.txt"
[ "$STATUS" = 0 ] || fail "exec line: status $STATUS"
[ "$(hex "$T/exec.rec")" = "$(hexof 'ping\r')" ] ||
    fail "exec line: the child received $(hex "$T/exec.rec")"
echo ok
