#!/bin/bash
# Dialling that cannot work tells the user so and leaves the program usable: a malformed AT
# command gives ERROR, a refused or unknown target NO CARRIER after a line that says why. Each
# case on a fresh run of the real binary, which must still quit normally afterwards.
. "$(dirname "$0")/lib.sh" "$@"

# A loopback port nobody listens on: a stand-in that gave up waiting has closed it.
"$B/igsstub" -l 0 -p "$T/refused.port" -t 1 "$TR/session-client.txt" >/dev/null 2>&1
refused=$(cat "$T/refused.port")

# command typed                     | result     | why (the beginning of the line before it)
cases="
ATX9                                | ERROR      |
ATDT                                | ERROR      |
ATDT 127.0.0.1:99999                | ERROR      |
ATDT 127.0.0.1:$refused             | NO CARRIER | cannot connect to 127.0.0.1:$refused: Connection refused
ATDT nonexistent.invalid:23         | NO CARRIER | cannot resolve nonexistent.invalid:
ATDT 555-1234                       | NO CARRIER | 555-1234: there is no phone book $ZAVIK_HOME/zavik.dir
ATDT igs                            | NO CARRIER | igs is not in the phone book $ZAVIK_HOME/zavik.dir,
"
n=0
while IFS='|' read -r command result why; do
    [ -n "$command" ] || continue
    command=$(echo $command) result=$(echo $result) why=$(echo $why)   # without the table's blanks
    n=$((n + 1))
    keys "dial$n" <<EOF
key Space
waitfor 10000 Use F3
type $command\r
waitfor 20000 $result
dump text $T/dial$n.txt
type AT\r
waitfor 10000 OK
key Alt-X
EOF
    zavik_run "dial$n"
    [ "$STATUS" = 0 ] || fail "'$command': status $STATUS"
    expect_row "$T/dial$n.txt" 4 "$command"
    if [ -z "$why" ]; then
        expect_row "$T/dial$n.txt" 5 "$result"
    else
        expect_at "$T/dial$n.txt" 5 1 "$why"
        # the result on the row after the diagnostic, which may wrap once
        r=$(grep -n "^$result *\$" "$T/dial$n.txt" | head -1 | cut -d: -f1)
        [ "$r" = 6 ] || [ "$r" = 7 ] || fail "'$command': $result on row '$r'"
    fi
done <<<"$cases"
echo ok
