#!/bin/bash
# The program's files where the user may not write, on the real binary: in a folder that takes
# no new file, with its files writable, localsave, addlist and Save & Use write their files in
# place; a game file that would be new there is refused with the system's reason; and a friends
# list the user may only read starts the program, filters as it stands, and addlist says why it
# cannot change it. Root passes over permissions, so as root the program runs without the
# capabilities that let it.
. "$(dirname "$0")/lib.sh" "$@"

nocaps=()
[ "$(id -u)" = 0 ] && nocaps=(setpriv --bounding-set=-dac_override,-dac_read_search,-fowner)

# --- 1. A folder that takes no new file ---------------------------------------------------------
ro=$T/ro
mkdir -p "$ro"
{ cat "$ZAVIK_HOME/zavik.cnf"; echo "# a comment that Save & Use does not keep"; } >"$ro/zavik.cnf"
printf '%s\n' "(;GM[1]SZ[19]PB[bob]PW[alice];B[pd];W[dp];B[pp])" >"$ro/game.sgf"
head -c 3000 /dev/zero | tr '\0' x >"$ro/old.sgf"
printf 'tobo\nzaggy\n' >"$ro/zaviklog.lst"
chmod 0555 "$ro"
trap 'chmod 0755 "$ro" 2>/dev/null; e2e_cleanup' EXIT
keys folder <<KEYS
key Space
waitfor 10000 Use F3
key F3
waitfor 10000 No game
type localload game.sgf\r
waitfor 10000 3 moves read
type localsave old.sgf\r
waitfor 10000 File exists
type y
type localsave new.sgf\r
waitfor 10000 Permission denied
type addlist frankie\r
type removelist tobo\r
type printlist\r
waitfor 10000 List of login names
dump text $T/folder.txt
key F2
waitfor 10000 Use F3
key Alt-S
waitfor 10000 ZAVIK Setup menu
key Up Space
type AT\r
waitfor 10000 OK
key Alt-X
KEYS
cd "$ro" || exit 1
zavik_start folder ZAVIK_HOME="$ro" "${nocaps[@]}"
cd "$T" || exit 1
wait_end "$ZPID" 30000
[ "$STATUS" = 0 ] || fail "folder: status $STATUS"
grep -q "PlayerWhite \[alice\]" "$ro/old.sgf" || fail "folder: the game was not saved in place: $(head -c 200 "$ro/old.sgf")"
grep -q x "$ro/old.sgf" && fail "folder: the old text is still at the end of the saved game"
[ ! -e "$ro/new.sgf" ] || fail "folder: a new file appeared in a folder that takes none"
[ "$(cat "$ro/zaviklog.lst")" = "$(printf 'zaggy\nfrankie')" ] ||
    fail "folder: the list is $(cat "$ro/zaviklog.lst")"
grep -q "Can not" "$T/folder.txt" && fail "folder: a change of the list was refused: $(cat "$T/folder.txt")"
grep -q comment "$ro/zavik.cnf" && fail "folder: Save & Use did not write zavik.cnf"
grep -q "^baud=2400" "$ro/zavik.cnf" || fail "folder: zavik.cnf is $(cat "$ro/zavik.cnf")"
[ "$(ls "$ro" | sort | tr '\n' ' ')" = "game.sgf old.sgf zavik.cnf zaviklog.lst " ] ||
    fail "folder: files left behind: $(ls "$ro")"
chmod 0755 "$ro"

# --- 2. A friends list the user may only read ---------------------------------------------------
printf 'tobo\nzaggy\n' >"$ZAVIK_HOME/zaviklog.lst"
chmod 0444 "$ZAVIK_HOME/zaviklog.lst"
keys list <<KEYS
key Space
waitfor 10000 Use F3
key F3
waitfor 10000 No game
type addlist frankie\r
waitfor 10000 Can not add frankie: zaviklog.lst is read-only (Permission denied)
type removelist tobo\r
waitfor 10000 Can not remove tobo: zaviklog.lst is read-only
key F2
waitfor 10000 Use F3
key Alt-X
KEYS
zavik_start list "${nocaps[@]}"
wait_end "$ZPID" 30000
[ "$STATUS" = 0 ] || fail "read-only list: status $STATUS"
[ "$(cat "$ZAVIK_HOME/zaviklog.lst")" = "$(printf 'tobo\nzaggy')" ] ||
    fail "read-only list: the list is $(cat "$ZAVIK_HOME/zaviklog.lst")"
echo ok
