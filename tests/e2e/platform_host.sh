#!/bin/bash
# The host process around the virtual PC, with a small driver program run headless: key
# scripts, dumps, the exit text, Ctrl-Break from a signal, and a COM device that cannot open.
. "$(dirname "$0")/lib.sh" "$@"
driver=$B/drivers/vpc_driver
tmp=$T
show "$tmp/err"

export ZAVIK_COM1=test ZAVIK_COM2=test ZAVIK_COM3=test ZAVIK_COM4=test
unset ZAVIK_DISPLAY

# 1. Not a terminal: the headless display, driven by the script; Alt-X ends normally.
cat >"$tmp/keys" <<KEYS
waitfor 5000 Name?
type World\r
waitfor 5000 Hello, World
dump text $tmp/screen.txt
dump png $tmp/screen.png
key Alt-X
KEYS
out=$(ZAVIK_KEYS=$tmp/keys "$driver" 2>"$tmp/err" </dev/null)
status=$?
[ $status -eq 0 ] || fail "normal end: status $status"
[ "$out" = "Bye" ] || fail "normal end: exit text '$out'"
grep -q "^Driver ready. Name? World" "$tmp/screen.txt" || fail "text dump"
grep -q "^Hello, World" "$tmp/screen.txt" || fail "text dump greeting"
[ "$(head -c 4 "$tmp/screen.png" | od -An -tx1 | tr -d ' ')" = "89504e47" ] || fail "png dump"
[ ! -s "$tmp/err" ] || fail "unexpected messages"

# 2. SIGTERM while the program polls: Ctrl-Break, the program's own forced exit.
cat >"$tmp/keys" <<KEYS
type Sig\r
waitfor 5000 Hello, Sig
dump text $tmp/ready
wait 20000
KEYS
ZAVIK_KEYS=$tmp/keys "$driver" >"$tmp/out" 2>"$tmp/err" </dev/null &
pid=$!
for _ in $(seq 100); do [ -e "$tmp/ready" ] && break; sleep 0.05; done
[ -e "$tmp/ready" ] || { kill -9 $pid; fail "SIGTERM: the program never got ready"; }
kill -TERM $pid
wait $pid
status=$?
[ $status -eq 1 ] || fail "SIGTERM: status $status"
[ "$(cat "$tmp/out")" = "MY Exit" ] || fail "SIGTERM: exit text '$(cat "$tmp/out")'"

# 3. The script ends without a quit: Ctrl-Break once.
printf 'waitfor 5000 Name?\n' >"$tmp/keys"
out=$(ZAVIK_KEYS=$tmp/keys "$driver" 2>"$tmp/err" </dev/null)
[ "$out" = "MY Exit" ] || fail "end of script: exit text '$out'"

# 4. A COM device that cannot be opened: a message, an empty port, and the program runs.
printf 'type x\\r\nkey Alt-X\n' >"$tmp/keys"
out=$(ZAVIK_COM1=tty:/nonexistent/ttyS9 ZAVIK_KEYS=$tmp/keys "$driver" 2>"$tmp/err" </dev/null)
[ "$out" = "Bye" ] || fail "bad COM1: exit text '$out'"
grep -q "COM1 (tty:/nonexistent/ttyS9)" "$tmp/err" || fail "bad COM1: no message"

# 5. A broken key script stops before anything runs.
printf 'jump 3\n' >"$tmp/keys"
ZAVIK_DISPLAY=headless ZAVIK_KEYS=$tmp/keys "$driver" >"$tmp/out" 2>"$tmp/err" </dev/null
status=$?
[ $status -eq 2 ] || fail "bad script: status $status"
grep -q "line 1: unknown command 'jump'" "$tmp/err" || fail "bad script: message"
echo "ok"
