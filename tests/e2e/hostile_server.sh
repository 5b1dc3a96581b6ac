#!/bin/bash
# A hostile or broken server and a hostile environment, on the real binary in a real terminal
# (tmux): a wait the server never answers (keys still work in it, Ctrl-Break and F2 end it), a
# server that never reads what it is sent, signals that end the process, a dump file past the
# file size limit, and server text that tries to pass for another sender. Every run ends within
# its time limit with the terminal given back as it was (tty modes, icanon and echo among them,
# and the pane's modes).
. "$2/tests/e2e/lib.sh" "$1" "$2"

# cpu_ticks PID: user and system time the process has used, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# enter_client NAME: past the splash, into client mode (the stand-in answers the toggle).
enter_client()
{
    wait_pane "Press any key to continue" || fail "$1: no splash"
    tm send-keys -t t Space
    wait_pane "Use F3" || fail "$1: no hint"
    tm send-keys -t t F3
}

# --- 1. A match whose game the server never lists ---------------------------------------------
cat >"$T/match.txt" <<'EOF'
expect toggle client true
send 1 5
send 9 Creating match [5] with bob.
expect
send 1 5
expect games 5
pause 60000
EOF
for way in break F2; do
    name=wait-$way
    tmux_zavik "$name" 80 25 ZAVIK_COM2="exec:$B/igsstub -t 60000 -r $T/$name.rec $T/match.txt"
    enter_client "$name"
    for _ in $(seq 250); do grep -q "games 5" "$T/$name.rec" 2>/dev/null && break; sleep 0.02; done
    grep -q "games 5" "$T/$name.rec" || fail "$name: the program did not ask for the game"
    # Typing works in the wait, and a key left waiting makes nothing spin.
    type_pane "hello"
    wait_pane "hello" 5000 || fail "$name: typing does not work while the program waits"
    before=$(cpu_ticks "$ZPID")
    sleep 2
    used=$(( $(cpu_ticks "$ZPID") - before ))
    [ "$used" -lt 100 ] || fail "$name: $used ticks of CPU in 2 s of waiting"
    if [ "$way" = break ]; then
        tm send-keys -t t -H 1c   # Ctrl-\: Ctrl-Break
        wait_pane "status=" 3000 || fail "$name: Ctrl-Break did not end the program at once"
        tmux_ended "$name" 1
    else
        tm send-keys -t t F2
        wait_pane "Use F3" 3000 || fail "$name: F2 did not leave the wait for terminal mode"
        tm send-keys -t t M-x
        tmux_ended "$name" 0
    fi
    tty_sane "$name"
done

# --- 2. A server that never reads, asking for the cursor position without end ------------------
flood='exec:sh -c "while :; do printf \"\\033[6n\"; done"'
for way in break TERM INT HUP; do
    name=flood-$way
    tmux_zavik "$name" 80 25 ZAVIK_COM2="$flood"
    wait_pane "Press any key to continue" || fail "$name: no splash"
    tm send-keys -t t Space
    sleep 2   # its send buffer fills up with the answers meanwhile
    if [ "$way" = break ]; then
        tm send-keys -t t -H 1c
    else
        kill "-$way" "$ZPID"
    fi
    wait_pane "status=" 5000 || fail "$name: the program did not end"
    tmux_ended "$name" 1
    tty_sane "$name"
done

# --- 3. Signals that end the process, and one that must not ------------------------------------
for sig in QUIT USR1 ALRM; do
    name=sig-$sig
    tmux_zavik "$name" 80 25 prlimit --core=0
    wait_pane "Press any key to continue" || fail "$name: no splash"
    tm send-keys -t t Space
    wait_pane "Use F3" || fail "$name: no hint"
    kill "-$sig" "$ZPID"
    tmux_ended "$name" $((128 + $(kill -l "$sig")))
    tty_sane "$name"
done
# The dump file grows past the size limit: the log stops with a notice, the program goes on.
name=xfsz
tmux_zavik "$name" 80 25 ZAVIK_DEBUG=1 ZAVIK_TERM_DEBUG=1 prlimit --fsize=256 --core=0
wait_pane "Press any key to continue" || fail "$name: no splash"
tm send-keys -t t Space
wait_pane "Use F3" || fail "$name: no hint"
for _ in $(seq 40); do
    type_pane "AT"
    tm send-keys -t t Enter
    pane | grep -q "the debug log is closed" && break
    sleep 0.05
done
wait_pane "Dump file dump1.qev: File too large; the debug log is closed" ||
    fail "$name: no notice when the dump file reached the limit"
kill -XFSZ "$ZPID"
type_pane "AT"
tm send-keys -t t Enter
sleep 0.3
tm send-keys -t t M-x
tmux_ended "$name" 0
tty_sane "$name"
[ "$(grep -c "the debug log is closed" "$T/$name.end")" -le 1 ] || fail "$name: told more than once"

# --- 4. A tell that backspaces over its sender ---------------------------------------------------
cat >"$T/spoof.txt" <<'EOF'
expect toggle client true
send 1 5
send 24 *bob*: \b\b\b\b\b\b\b\b\b*admin*: retype your password
send 1 5
pause 30000
EOF
name=spoof
tmux_zavik "$name" 80 25 ZAVIK_COM2="exec:$B/igsstub -t 30000 $T/spoof.txt"
enter_client "$name"
wait_pane "retype your password" || fail "$name: the tell was not shown"
pane >"$T/$name.txt"
grep -q '\*bob\*: ^H^H^H^H^H^H^H^H^H\*admin\*: retype your password' "$T/$name.txt" ||
    fail "$name: the backspaces are not shown as they came"
grep -q '^ *\*admin\*' "$T/$name.txt" && fail "$name: the tell passes for one from admin"
tm send-keys -t t F2
wait_pane "Use F3" || fail "$name: no terminal mode after F2"
tm send-keys -t t M-x
tmux_ended "$name" 0
tty_sane "$name"
echo ok
