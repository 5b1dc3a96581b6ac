#!/bin/bash
# The configuration on the real binary: the first start in an empty directory (splash, setup
# menu, 9600 baud, all login notices, three beeps, Save & Use, the call at 9600), the next start
# straight into terminal mode, "-c", "-?" and an unknown option, a directory where zavik.cnf
# should be, and "q" in the menu on a real terminal.
. "$2/tests/e2e/lib.sh" "$1" "$2"

cnf=$ZAVIK_HOME/zavik.cnf
rm -f "$cnf"

printf 'send The server answers.\nexpect hello\nsend Got it.\nexpect-close\n' >"$T/answer.txt"
start_stub first "$T/answer.txt"

# --- The first start ---------------------------------------------------------------------------
keys first <<EOF
waitfor 10000 Press any key to continue
key Space
waitfor 10000 ZAVIK Setup menu        Page 1
dump text $T/page1.txt
key Down Right Right Space Up Up Space
waitfor 10000 ZAVIK Setup menu        Page 2
key Left Space Down Down Down Space
type 3\r
key Down
dump text $T/page2.txt
key Space
waitfor 10000 Use F3 to enter client mode
type ATDT 127.0.0.1:$STUB_PORT\r
waitfor 10000 CONNECT 9600
waitfor 10000 The server answers.
type hello\r
waitfor 10000 Got it.
key Alt-X
EOF
zavik_run first
[ "$STATUS" = 0 ] || fail "the first start ended with status $STATUS"
expect_row "$T/page1.txt" 1 "                          ZAVIK Setup menu        Page 1"
expect_row "$T/page1.txt" 6 "Port    Com1:[ ]  Com2:[X]  Com3:[ ]  Com4:[ ]"
expect_row "$T/page1.txt" 7 "Baud    1200 [ ]  2400 [X]  9600 [ ]"
expect_row "$T/page1.txt" 8 "Parity  even [ ]   odd [ ]  none [X]"
expect_row "$T/page1.txt" 25 "     [ Save & Use ]      [ Use Without Save ]    [ Go to Page 2 ]"
expect_row "$T/page2.txt" 5 "Show Login Type:      None [ ]    List only [ ]        All [X]"
expect_row "$T/page2.txt" 8 "Number of times to beep  [3  ]"
{
    printf '%s\n' port=com2: baud=9600 parity=none color=full bright_board=yes outline=no \
        show_shout=yes show_login=yes show_game=yes piecemarks edgemarks nosaybeep notellbeep \
        multi_text=no
    printf 'chars=\371\002\001?\262\260+\n'
    printf '%s\n' board_display_mode=ascii gray_back=yes sort=name gamesort=number line_end=nl
    printf 'beeps=3'
} >"$T/want.cnf"
cmp -s "$cnf" "$T/want.cnf" || fail "zavik.cnf holds: $(od -c "$cnf")"
grep -q hello "$T/first.rec" || fail "the server did not get the line typed: $(od -c "$T/first.rec")"

# --- The next start goes straight to terminal mode -------------------------------------------
keys next <<EOF
key Space
waitfor 10000 Use F3 to enter client mode
dump text $T/next.txt
key Alt-X
EOF
zavik_run next
[ "$STATUS" = 0 ] || fail "the next start ended with status $STATUS"
grep -q "Setup menu" "$T/next.txt" && fail "the menu came up although zavik.cnf is complete"

# --- "-c" shows the menu all the same ----------------------------------------------------------
keys again <<EOF
key Space
waitfor 10000 ZAVIK Setup menu        Page 1
key Up Right Enter
waitfor 10000 Use F3 to enter client mode
key Alt-X
EOF
env ZAVIK_DISPLAY=headless ZAVIK_KEYS="$T/again.keys" "$B/zavik" -c </dev/null \
    >"$T/again.out" 2>"$T/again.err" &
ZPID=$!
note "$ZPID"
show "$T/again.err"
wait_end "$ZPID" 30000
[ "$STATUS" = 0 ] || fail "-c: status $STATUS"

# --- "-?" and an unknown option: the usage text and status 3 ----------------------------------
usage=$(printf '%s\n' "Command line Options: -? help -c reconfigure ZAVIK" \
    "                      -D create dump file")
printf 'key Space\n' | keys usage
for arg in '-?' --bogus; do
    env ZAVIK_DISPLAY=headless ZAVIK_KEYS="$T/usage.keys" "$B/zavik" "$arg" </dev/null \
        >"$T/usage.out" 2>"$T/usage.err" &
    ZPID=$!
    note "$ZPID"
    wait_end "$ZPID" 30000
    [ "$STATUS" = 3 ] || fail "$arg: status $STATUS, not 3"
    [ "$(cat "$T/usage.out")" = "$usage" ] || fail "$arg printed: $(cat "$T/usage.out")"
done

# --- zavik.cnf is a directory: the menu at start, and Save & Use keeps it ------------------------
mv "$cnf" "$T/saved.cnf"
mkdir "$cnf"
keys blocked <<EOF
key Space
waitfor 10000 ZAVIK Setup menu        Page 1
key Up Space
waitfor 10000 Use F3 to enter client mode
type AT\r
waitfor 10000 OK
key Alt-X
EOF
zavik_run blocked
[ "$STATUS" = 0 ] || fail "with a directory for zavik.cnf: status $STATUS"
[ -d "$cnf" ] || fail "the directory in zavik.cnf's place is gone"
[ -z "$(ls -A "$cnf")" ] || fail "something was written into the directory"
[ "$(ls -A "$ZAVIK_HOME" | grep -v -e '^zavik.cnf$' -e '^zaviklog.lst$')" = "" ] ||
    fail "files left beside it: $(ls -A "$ZAVIK_HOME")"
rmdir "$cnf"

# --- "q" in the menu on a real terminal gives the terminal back --------------------------------
tmux_zavik quit 80 25 ZAVIK_HOME="$ZAVIK_HOME"
wait_pane "Press any key to continue" || fail "q: no splash"
tm send-keys -t t Space
wait_pane "ZAVIK Setup menu" || fail "q: no menu"
type_pane q
tmux_ended quit 0
echo ok
