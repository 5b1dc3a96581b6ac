#!/bin/bash
# Without a display the window gives way: to the headless display when there is no terminal
# but a key script;
# in a real terminal (tmux), where the graphics board cannot be shown (tmux 3.3 answers the
# device attributes question without sixel), the program says why and takes the terminal; with
# VGA chosen, observing a game
# shows the character board and "Unable to open graphics mode", and nothing else changes.
. "$2/tests/e2e/lib.sh" "$1" "$2"
echo "board_display_mode=vga" >>"$ZAVIK_HOME/zavik.cnf"

# Without a terminal either, the headless display takes over when a key script drives it.
printf 'quit\n' >"$T/quit.keys"
env ZAVIK_DISPLAY=window DISPLAY= WAYLAND_DISPLAY= ZAVIK_KEYS="$T/quit.keys" "$B/zavik" \
    </dev/null >"$T/notty.out" 2>"$T/notty.err"
grep -qx "zavik: no window: there is no display (DISPLAY is not set); using the headless display" \
    "$T/notty.err" || fail "without a terminal: $(cat "$T/notty.err")"

start_stub observe "$TR/session-client.txt" "$TR/observe-12.txt" "$TR/quit.txt"
tmux_zavik fallback 80 25 ZAVIK_DISPLAY=window DISPLAY= WAYLAND_DISPLAY=
wait_pane "zavik: no window: there is no display (DISPLAY is not set); using the terminal" ||
    fail "no message about the display"
wait_pane "Press Enter to go on." || fail "the message does not wait to be read"
tm send-keys -t t Enter
wait_pane "Press any key to continue" || fail "no splash"
tm send-keys -t t Space
wait_pane "Use F3" || fail "no hint"
type_pane "ATDT 127.0.0.1:$STUB_PORT"
tm send-keys -t t Enter
wait_pane "CONNECT" || fail "no call"
tm send-keys -t t F3
wait_pane "Active Window: Input" || fail "no client screen"
type_pane "observe 12"
tm send-keys -t t Enter
wait_pane "W+Resign}" || fail "the game did not come"
pane >"$T/board.txt"
grep -q "Unable to open graphics mode" "$T/board.txt" || fail "no notice"
grep -q "Board Display Mode: VGA" "$T/board.txt" || fail "the choice is not kept"
grep -q "^  8>∙ ∙ ● ∙ ∙ ∙ ∙ ● ∙ ● ∙ ∙>●<" "$T/board.txt" || fail "no character board"
type_pane "quit"
tm send-keys -t t Enter
wait_pane "NO CARRIER" 15000 || fail "quit did not log off"
tm send-keys -t t M-x
tmux_ended fallback 0
echo ok
