#!/bin/bash
# Stopped and continued from a shell with job control (tmux): SIGTSTP gives the shell its
# terminal back as it was, and fg brings back every mode the program had set (the tty modes,
# the alternate screen, the keypad's application mode, the mouse reports) and the whole screen;
# so does fg after a SIGSTOP, which the program cannot see coming. Then Alt-X ends it with the
# terminal as the shell had it.
. "$(dirname "$0")/lib.sh" "$@"

tmux_pane 80 25 "env PS1='shell> ' bash --norc --noprofile -i"
wait_pane "shell>" || fail "no shell"
tty=$(tm display-message -p -t t '#{pane_tty}')
modes() { stty -F "$tty" -g; }
shell_flags=$(pane_flags)
shell_modes=$(modes)

# wait_modes FLAGS MODES: waits until the pane's modes and the tty's are these.
wait_modes()
{
    for _ in $(seq 250); do
        [ "$(pane_flags)" = "$1" ] && [ "$(modes)" = "$2" ] && return 0
        sleep 0.02
    done
    return 1
}

type_pane "env ZAVIK_HOME=$ZAVIK_HOME $B/zavik"
tm send-keys -t t Enter
wait_pane "Press any key to continue" || fail "no splash"
tm send-keys -t t Space
wait_pane "Use F3" || fail "no terminal mode"
zpid=$(pgrep -P "$(tm display-message -p -t t '#{pane_pid}')" zavik)
[ -n "$zpid" ] || fail "the program's process is not found"
run_flags=$(pane_flags)
run_modes=$(modes)
[ "$run_flags" != "$shell_flags" ] || fail "the program set no mode of its own to check"

for sig in TSTP STOP; do
    kill "-$sig" "$zpid"
    wait_pane "Stopped" || fail "SIG$sig: the shell did not see the program stop"
    if [ "$sig" = TSTP ]; then
        wait_modes "$shell_flags" "$shell_modes" ||
            fail "SIGTSTP: the shell has '$(pane_flags)' '$(modes)', not '$shell_flags' '$shell_modes'"
    fi
    tm send-keys -t t C-l      # the shell clears the screen: nothing of the program's is left
    type_pane "fg"
    tm send-keys -t t Enter
    wait_modes "$run_flags" "$run_modes" ||
        fail "fg after SIG$sig: '$(pane_flags)' '$(modes)', not '$run_flags' '$run_modes'"
    wait_pane "Use F3" || fail "fg after SIG$sig: the screen is not drawn again"
    for _ in $(seq 250); do pane | grep -q "Stopped\|shell>" || break; sleep 0.02; done
    pane | grep -q "Stopped\|shell>" && fail "fg after SIG$sig: the shell's text is still shown"
done

# The keys still reach the program: Alt-X ends it, with the shell's terminal as it was.
tm send-keys -t t M-x
for _ in $(seq 500); do kill -0 "$zpid" 2>/dev/null || break; sleep 0.02; done
kill -0 "$zpid" 2>/dev/null && fail "Alt-X did not end the program"
type_pane "echo status=\$?"          # fg's status is the job's
tm send-keys -t t Enter
wait_pane "status=0" || fail "the program ended with $(pane | grep -o "status=.*")"
wait_modes "$shell_flags" "$shell_modes" ||
    fail "after the end: '$(pane_flags)' '$(modes)', not '$shell_flags' '$shell_modes'"
echo ok
