# Helpers of the terminal presenter's end-to-end scripts, on top of lib.sh: the keyecho driver
# in a tmux pane, with the pane's terminal modes recorded before and after it runs. Sourced
# with the script's arguments; sets $tmp, $driver and the functions below.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
driver=$B/drivers/keyecho
tmp=$T

# start COLS ROWS: a new session running the driver. The pane's shell notes the terminal
# modes, the driver's pid (it execs the driver) and, when it ends, its status and the modes.
start() {
    rm -f "$tmp/before" "$tmp/after" "$tmp/pid"
    cat >"$tmp/pane" <<PANE
stty -g >"$tmp/before"
bash -c 'echo \$\$ >"$tmp/pid"; exec "$driver"'
echo "status=\$?"
stty -g >"$tmp/after"
exec sleep 600
PANE
    tmux_pane "$1" "$2" "bash $tmp/pane"
}

# wait_for TEXT: until the pane shows TEXT, at most 20 s (the machine may be loaded).
wait_for() { wait_pane "$1" 20000; }

# The terminal modes after the driver ended are those from before it started.
modes_restored() {
    for _ in $(seq 400); do [ -s "$tmp/after" ] && break; sleep 0.05; done
    [ -s "$tmp/before" ] && [ -s "$tmp/after" ] && cmp -s "$tmp/before" "$tmp/after"
}

driver_pid() {
    for _ in $(seq 400); do [ -s "$tmp/pid" ] && break; sleep 0.05; done
    cat "$tmp/pid"
}
