#!/bin/bash
# Dialling that cannot work tells the user so and leaves the program usable: a malformed AT
# command gives ERROR, a refused or unknown target NO CARRIER. Each case on a fresh run of the
# real binary, which must still quit normally afterwards.
. "$(dirname "$0")/lib.sh" "$@"

# A loopback port nobody listens on: a stand-in that gave up waiting has closed it.
"$B/igsstub" -l 0 -p "$T/refused.port" -t 1 "$TR/session-client.txt" >/dev/null 2>&1
refused=$(cat "$T/refused.port")

# command typed                     | result
cases="
ATX9                                | ERROR
ATDT                                | ERROR
ATDT 127.0.0.1:99999                | ERROR
ATDT 127.0.0.1:$refused             | NO CARRIER
ATDT nonexistent.invalid:23         | NO CARRIER
ATDT 555-1234                       | NO CARRIER
"
n=0
while IFS='|' read -r command result; do
    [ -n "$command" ] || continue
    command=$(echo $command) result=$(echo $result)   # without the table's blanks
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
    expect_row "$T/dial$n.txt" 5 "$result"
done <<<"$cases"
echo ok
