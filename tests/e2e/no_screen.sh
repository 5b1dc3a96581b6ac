#!/bin/bash
# Started where nothing can show the screen (standard input /dev/null, no display, no key
# script), the program says in one line why it cannot start and ends at once with status 2,
# writing nothing else: it neither spins on a keyboard that is always readable nor draws on a
# file. A time limit catches a program that never ends; its CPU time shows one that spins.
. "$2/tests/e2e/lib.sh" "$1" "$2"
unset DISPLAY WAYLAND_DISPLAY

# name | environment | the line on standard error
cases=(
    "term|ZAVIK_DISPLAY=term|zavik: no terminal: standard input is not a terminal"
    "default||zavik: nothing to show the screen on: standard input is not a terminal and there is no display (DISPLAY is not set)"
    "window|ZAVIK_DISPLAY=window|zavik: no window: there is no display (DISPLAY is not set)"
)
TIMEFORMAT='%R %U %S'
for c in "${cases[@]}"; do
    IFS='|' read -r name vars want <<<"$c"
    { time timeout 20 env $vars "$B/zavik" </dev/null >"$T/$name.out" 2>"$T/$name.err"; \
        echo "status=$?" >"$T/$name.status"; } 2>"$T/$name.time"
    status=$(sed 's/status=//' "$T/$name.status")
    read -r real user sys <"$T/$name.time"
    echo "$name: status $status, ${real}s, CPU ${user}s user ${sys}s system"
    [ "$status" != 124 ] || fail "$name: still running after 20 s"
    [ "$status" = 2 ] || fail "$name: status $status, not 2"
    [ "$(cat "$T/$name.err")" = "$want" ] || fail "$name: said '$(cat "$T/$name.err")'"
    [ ! -s "$T/$name.out" ] || fail "$name: wrote '$(head -c 200 "$T/$name.out" | cat -v)'"
    awk -v u="$user" -v s="$sys" 'BEGIN { exit !(u + s < 2) }' ||
        fail "$name: used ${user}s + ${sys}s of CPU"
done
echo ok
