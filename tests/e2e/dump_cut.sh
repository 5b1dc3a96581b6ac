#!/bin/bash
# A dump file cut by the file size limit in client mode, in a real terminal (tmux): the debug log
# closes with one notice among the server's lines, the program goes on showing them, and it ends
# with the terminal as it was. (hostile_server.sh has the same in terminal mode.)
. "$(dirname "$0")/lib.sh" "$@"

# The far end answers client mode with numbered lines until $T/stop appears, then with one last,
# and stays.
far="exec:echo far end ready; read -r _; i=0; until [ -e $T/stop ]; do i=\$((i + 1));"
far+=" echo \"9 line \$i of the far end\"; sleep 0.05; done; echo '9 the last line'; cat >/dev/null"

name=client
tmux_zavik "$name" 80 25 ZAVIK_DEBUG=1 ZAVIK_COM2="$far" prlimit --fsize=2000 --core=0
wait_pane "Press any key to continue" || fail "no splash"
tm send-keys -t t Space
wait_pane "far end ready" || fail "no far end"
tm send-keys -t t F3
wait_pane "Dump file dump1.qev: File too large; the debug log is closed" 20000 ||
    fail "no notice when the dump file reached the limit"
touch "$T/stop"
wait_pane "the last line" || fail "the program did not go on after the notice"
[ "$(pane | grep -c "the debug log is closed")" = 1 ] || fail "not told exactly once"
[ "$(stat -c %s "$ZAVIK_HOME/dump1.qev")" -le 2000 ] || fail "the dump file is past the limit"
tm send-keys -t t F2
wait_pane "Use F3" || fail "no terminal mode after F2"
tm send-keys -t t M-x
tmux_ended "$name" 0
tty_sane "$name"
echo ok
