#!/bin/bash
# Smaller things on the real binary: a COM port's device is opened only when the program opens
# that port (a server named for a port it does not use is never called), a vt100's delays do
# not show after the end, and a terminal that cannot place the cursor is refused with the
# reason.
. "$2/tests/e2e/lib.sh" "$1" "$2"

# 1. COM1 names a server, the program uses COM2 (the modem): nobody calls COM1's server. Then
# the same server on COM2 is called when the program opens the port, after the splash.
printf 'send hello on the line\nexpect-close\n' >"$T/hello.txt"
start_stub unused -t 3000 "$T/hello.txt"
unused=$STUB_PID
keys unused <<EOF
key Space
waitfor 10000 Use F3
type AT\r
waitfor 10000 OK
key Alt-X
EOF
zavik_run unused ZAVIK_COM1="tcp:127.0.0.1:$STUB_PORT"
[ "$STATUS" = 0 ] || fail "COM1 unused: status $STATUS"
wait_end "$unused" 10000
[ "$STATUS" != 0 ] || fail "COM1 unused: its server was called"
grep -q "nobody connected" "$T/unused.err" || fail "COM1 unused: $(cat "$T/unused.err")"

start_stub used "$T/hello.txt"
used=$STUB_PID
keys used <<EOF
waitfor 10000 Press any key
key Space
waitfor 10000 hello on the line
key Alt-X
EOF
zavik_run used ZAVIK_COM2="tcp:127.0.0.1:$STUB_PORT"
[ "$STATUS" = 0 ] || fail "COM2: status $STATUS"
wait_end "$used" 10000
[ "$STATUS" = 0 ] || fail "COM2: the server was not called, or not hung up"

# 2. TERM=vt100: the terminal's description asks for delays ("$<2>"); none shows afterwards.
tmux_zavik vt100 80 25 TERM=vt100
wait_pane "Press any key to continue" || fail "vt100: no splash"
tm send-keys -t t Space
wait_pane "Use F3" || fail "vt100: no hint"
tm send-keys -t t M-x
wait_pane "status=0" || fail "vt100: no end"
pane | grep -qF '$<' && fail "vt100: delays written as text: $(pane | grep -F '$<')"
tty_sane vt100

# 3. TERM=dumb: the program says why it cannot run there, and ends at once.
tmux_zavik dumb 80 25 TERM=dumb
wait_pane "status=2" 5000 || fail "dumb: the program did not end at once"
pane | grep -q '"dumb" cannot place the cursor' || fail "dumb: no reason given"
tty_sane dumb
echo ok
