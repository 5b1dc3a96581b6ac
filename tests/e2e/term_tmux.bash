# Helpers of the terminal presenter's end-to-end scripts: the keyecho driver in a tmux pane of
# a private tmux server, with the pane's terminal modes recorded before and after it runs.
# Sourced with $1 the build directory; sets $tmp, $driver and the functions below.
set -u
build=$1
driver=$build/drivers/keyecho
tmp=$(mktemp -d)
sock=zavik-term-$$
export LC_ALL=C.UTF-8   # the tmux server and the program both need a UTF-8 locale for glyphs
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { tm kill-server 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- screen:"
    tm capture-pane -p -t t 2>/dev/null
    exit 1
}

# start COLS ROWS: a new session running the driver. The pane's shell notes the terminal
# modes, the driver's pid (it execs the driver) and, when it ends, its status and the modes.
start() {
    tm kill-server 2>/dev/null
    rm -f "$tmp/before" "$tmp/after" "$tmp/pid"
    cat >"$tmp/pane" <<PANE
stty -g >"$tmp/before"
bash -c 'echo \$\$ >"$tmp/pid"; exec "$driver"'
echo "status=\$?"
stty -g >"$tmp/after"
exec sleep 600
PANE
    tm new-session -d -s t -x "$1" -y "$2" "bash $tmp/pane" || fail "tmux did not start"
}

screen() { tm capture-pane -p -t t; }

# wait_for TEXT: until the pane shows TEXT, at most 20 s (the machine may be loaded).
wait_for() {
    for _ in $(seq 400); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    return 1
}

# The terminal modes after the driver ended are those from before it started.
modes_restored() {
    for _ in $(seq 400); do [ -s "$tmp/after" ] && break; sleep 0.05; done
    [ -s "$tmp/before" ] && [ -s "$tmp/after" ] && cmp -s "$tmp/before" "$tmp/after"
}

driver_pid() {
    for _ in $(seq 400); do [ -s "$tmp/pid" ] && break; sleep 0.05; done
    cat "$tmp/pid"
}
