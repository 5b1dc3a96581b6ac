#!/bin/bash
# The debug log of a terminal session on the real binary: with ZAVIK_DEBUG and
# ZAVIK_TERM_DEBUG the dump file holds the shown message, every received byte in its readable
# form, the decoded sequences and every string sent (">%s<"), in order. With all nine dump
# names taken the program asks on the screen and reads the answer from the keyboard.
. "$(dirname "$0")/lib.sh" "$@"

# CR NUL is how telnet sends a bare CR: it reaches the terminal as CR alone.
cat >"$T/traffic.txt" <<'EOF'
raw X\r\0Y\r\n
raw \e[2;5H^\\\e[1m\e[0m
raw \e[6n
expect-close
EOF
start_stub traffic "$T/traffic.txt"
keys log <<EOF
key Space
waitfor 10000 Use F3
type ATDT 127.0.0.1:$STUB_PORT\r
waitfor 10000 CONNECT
waitfor 10000 ^\\
dump text $T/log.txt
key Alt-X
EOF
zavik_run log ZAVIK_DEBUG=1 ZAVIK_TERM_DEBUG=1
[ "$STATUS" = 0 ] || fail "status $STATUS"
dump=$ZAVIK_HOME/dump1.qev
show "$dump"
[ -f "$dump" ] || fail "no dump1.qev in the program's directory"
grep -q "^Creating dump file: dump1.qev" "$T/log.txt" || fail "the creation message is not on the screen"

want=$':Use F3 to enter client mode after you log on to igs.\n:'
want+="ATDT 127.0.0.1:$STUB_PORT^M^M^J"$'\n'
want+=$'CONNECT 2400^M^J\nX^MY^M^J\n'
want+=$'^[[2;5H<move (H) (2,5)>\n'
want+='\^\\'
want+=$'^[[1m<text enhance (1)>\n^[[0m<text enhance (0)>\n'
want+=$'^[[6n<DSR request (6)>\n>\e[2;7R<\n'
got=$(readable_dump "$dump"; echo .)
[ "${got%.}" = "$want" ] || fail "the dump file differs; expected:
$want"

# All nine names taken: the question, a yes from the keyboard, dump0 to dump9 gone and a new,
# empty dump1.
for n in 0 1 2 3 4 5 6 7 8 9; do echo old >"$ZAVIK_HOME/dump$n.qev"; done
keys full <<EOF
waitfor 10000 Press any key
key Space
waitfor 10000 Delete dump files (dump?.qev)?
type y\r
waitfor 10000 Use F3
dump text $T/full.txt
key Alt-X
EOF
zavik_run full ZAVIK_DEBUG=1
[ "$STATUS" = 0 ] || fail "all names taken: status $STATUS"
show "$T/full.txt"
grep -q "^Too many dump files.  Delete dump files (dump?.qev)?" "$T/full.txt" ||
    fail "all names taken: no question"
# (The message about the new file is on the rows the hint then clears, as the window is set.)
left=$(cd "$ZAVIK_HOME" && echo dump*.qev)
[ "$left" = dump1.qev ] || fail "all names taken: left $left"
[ -s "$ZAVIK_HOME/dump1.qev" ] && fail "all names taken: dump1.qev is the old one"
echo ok
