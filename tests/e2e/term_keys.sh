#!/bin/bash
# Keys and clicks typed into a tmux pane reach the program as BIOS keystrokes; the glyphs and
# colours of the screen show in the pane; Alt-X ends the program and the terminal is restored.
. "$(dirname "$0")/term_tmux.bash" "$@"

start 80 25
wait_for "ready" || fail "the driver did not start"

# Glyphs and colours.
glyphs=" ∙ ● + ░▓ ● ╔══╗║  bright  yellow on red  blink  grey"
pane | sed -n 2p | grep -qF "$glyphs" || fail "glyph row"
colours=$(tm capture-pane -p -e -t t | sed -n 2p)
for sgr in $'\e[43m' $'\e[97m' $'\e[97m\e[44m bright' $'\e[93m\e[41m yellow on red' $'\e[5m'; do
    [[ $colours == *"$sgr"* ]] || fail "colour ${sgr#?} missing in row 2"
done

n=0
# check EXPECT tmux-send-keys-arguments...: the next event the driver shows is EXPECT.
check() {
    local expect=$1
    shift
    n=$((n + 1))
    tm send-keys -t t "$@"
    wait_for "#$n " || fail "no event #$n for '$*' (expected $expect)"
    local got
    got=$(pane | grep "^#$n " | head -1)
    [ "$got" = "#$n $expect" ] || fail "'$*': got '$got', expected '#$n $expect'"
}

check "0 3B" F1;      check "0 3C" F2;      check "0 3D" F3;      check "0 3E" F4
check "0 3F" F5;      check "0 40" F6;      check "0 41" F7;      check "0 42" F8
check "0 43" F9;      check "0 44" F10;     check "0 5E" C-F1;    check "0 68" M-F1
check "0 2E" M-c;     check "0 1F" M-s;     check "0 10" M-q;     check "0 2C" M-z
check "0 14" M-t;     check "0 1E" M-a
check "0 48" Up;      check "0 50" Down;    check "0 4B" Left;    check "0 4D" Right
check "0 49" PPage;   check "0 51" NPage;   check "0 84" C-PPage; check "0 76" C-NPage
check "0 47" Home;    check "0 4F" End;     check "0 52" IC;      check "0 53" DC
check "48 52" KP0;    check "49 4F" KP1;    check "50 50" KP2;    check "51 51" KP3
check "52 4B" KP4;    check "53 4C" KP5;    check "54 4D" KP6;    check "55 47" KP7
check "56 48" KP8;    check "57 49" KP9
check "27 01" Escape; check "13 1C" Enter;  check "8 0E" BSpace;  check "9 0F" Tab
check "0 0F" BTab
check "3 2E" C-c;     check "19 1F" C-s;    check "17 10" C-q;    check "26 2C" C-z
check "12 26" C-l;    check "21 16" C-u
check "97 1E" -l a;   check "90 2C" -l Z;   check "53 06" -l 5;   check "63 35" -l '?'
check "32 39" -l ' '; check "130 00" -l 'é'

# A left click at column 10, row 5: press and release as X10 mouse reports.
n=$((n + 1))
tm send-keys -t t -H 1b 5b 4d 20 2a 25
tm send-keys -t t -H 1b 5b 4d 23 2a 25
wait_for "#$n click 10 5" || fail "click"

# Alt-X last: the driver shows it and quits.
tm send-keys -t t M-x
wait_for "status=0" || fail "Alt-X did not end the driver"
pane | grep -qx "Bye" || fail "the exit text"
modes_restored || fail "terminal modes differ after the end"
echo ok
