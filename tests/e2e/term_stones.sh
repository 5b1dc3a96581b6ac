#!/bin/bash
# The text board's stones in a real terminal (tmux): both full-weight circles in their colours
# on the board by default, White an outlined circle where the colours are off (color=mono),
# the PC's faces with term_faces; every glyph one column wide, so the board's columns and its
# move markers stay where they belong.
. "$2/tests/e2e/lib.sh" "$1" "$2"
cp "$ZAVIK_HOME/zavik.cnf" "$T/base.cnf"

# observe NAME CNF-LINE: game 12 observed in a fresh pane with CNF-LINE added to zavik.cnf; the
# pane's text in $T/NAME.txt and its colours in $T/NAME.sgr; R8 is the board's row 8.
observe()
{
    local name=$1
    { cat "$T/base.cnf"; echo "$2"; } >"$ZAVIK_HOME/zavik.cnf"
    tmux_zavik "$name" 80 25 ZAVIK_COM2="exec:$B/igsstub -r $T/$name.rec \
$TR/session-client.txt $TR/observe-12.txt $TR/quit.txt"
    wait_pane "Press any key to continue" || fail "$name: no splash"
    tm send-keys -t t Space
    wait_pane "Use F3" || fail "$name: no hint"
    tm send-keys -t t F3
    wait_pane "Active Window: Input" || fail "$name: no client screen"
    type_pane "observe 12"
    tm send-keys -t t Enter
    wait_pane "W+Resign}" || fail "$name: the game did not come"
    pane >"$T/$name.txt"
    pane -e >"$T/$name.sgr"
    R8=$(grep -n "^  8>" "$T/$name.txt" | head -1 | cut -d: -f1)
    [ -n "$R8" ] || fail "$name: no row 8 on the board"
    type_pane "quit"
    tm send-keys -t t Enter
    wait_pane "Use F3" 15000 || fail "$name: quit did not leave client mode"
    tm send-keys -t t M-x
    tmux_ended "$name" 0
}

# C8 black (column 9), N8 white (column 29, between the markers of the last move); the edge
# markers of the last move's row in the border columns 4 and 42.
observe full ""
grep -q "^  8>∙ ∙ ● ∙ ∙ ∙ ∙ ● ∙ ● ∙ ∙>●<∙ ∙ ∙ ∙ ● ∙< 8$" "$T/full.txt" ||
    fail "round stones: $(sed -n "${R8}p" "$T/full.txt")"
# White is drawn bright white, and Black black, on the board's colour (dark yellow).
sgr=$(sed -n "${R8}p" "$T/full.sgr")
[[ $sgr == *$'\e[48;5;142m>'* ]] || fail "row 8 is not on the board's colour: $sgr"
[[ $sgr == *$'>\e[97m●\e[30m<'* ]] || fail "the white stone is not white: $sgr"
grep -q "Captured ●: 1  ○: 8" "$T/full.txt" || fail "the capture count's stones"

observe mono "color=mono"
grep -q "^  8>∙ ∙ ● ∙ ∙ ∙ ∙ ● ∙ ● ∙ ∙>○<∙ ∙ ∙ ∙ ○ ∙< 8$" "$T/mono.txt" ||
    fail "monochrome: $(sed -n "${R8}p" "$T/mono.txt")"

observe faces "term_faces"
grep -q "^  8>∙ ∙ ☻ ∙ ∙ ∙ ∙ ☻ ∙ ☻ ∙ ∙>☺<∙ ∙ ∙ ∙ ☺ ∙< 8$" "$T/faces.txt" ||
    fail "the PC's faces: $(sed -n "${R8}p" "$T/faces.txt")"
grep -q "Captured ☻: 1  ☺: 8" "$T/faces.txt" || fail "the capture count's faces"
echo ok
