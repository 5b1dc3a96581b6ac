# Shared helpers of the end-to-end scripts. Each script starts with
#   . "$(dirname "$0")/lib.sh" "$@"
# and is run as CTest runs it, `bash tests/e2e/NAME.sh BUILD SOURCE`, or by hand with no
# arguments from anywhere: the source is then the tree the script is in, and the build the
# first of its build-test/ (tools/test-all's) and build/ that holds the test programs. It gets:
#   B, S        the build and source directories
#   T           a private temporary directory, removed at the end
#   TR          the committed server transcripts
# and every process started through these helpers is ended when the script ends, however it
# ends. Waits poll with a time limit (milliseconds); nothing sleeps for a fixed long time.
set -u
e2e_usage()
{
    echo "usage: bash $0 [BUILD [SOURCE]]" >&2
    echo "$1" >&2
    echo "Build one with tools/test-all (build-test/), or:" >&2
    echo "  cmake -S $S -B $S/build && cmake --build $S/build -j8" >&2
    exit 2
}
S=$(cd "${2:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd) || exit 2
if [ $# -ge 1 ]; then
    B=$(cd "$1" 2>/dev/null && pwd) || e2e_usage "There is no build directory $1."
else
    B=""
    for b in "$S/build-test" "$S/build"; do
        if [ -x "$b/zavik" ] && [ -x "$b/igsstub" ] && [ -d "$b/drivers" ]; then B=$b; break; fi
    done
    [ -n "$B" ] || e2e_usage "There is no build with the test programs in $S/build-test or $S/build."
fi
TR=$S/tests/fixtures/transcripts
T=$(mktemp -d "${TMPDIR:-/tmp}/zavik-e2e.XXXXXX")
export LC_ALL=C.UTF-8
unset ZAVIK_DISPLAY ZAVIK_KEYS ZAVIK_DEBUG ZAVIK_TERM_DEBUG ZAVIK_COM1 ZAVIK_COM2 ZAVIK_COM3 ZAVIK_COM4
export ZAVIK_HOME=$T/home
mkdir -p "$ZAVIK_HOME"
# A configuration that names the port, the baud rate and the parity: the program goes straight
# to terminal mode on COM2. A script of the first start removes it.
printf 'port=com2:\nbaud=2400\nparity=none\n' >"$ZAVIK_HOME/zavik.cnf"
cd "$T" || exit 1

E2E_PIDS=()
E2E_TMUX=""        # the private tmux socket, once a pane is started
E2E_SHOW=()        # files shown when a check fails

# proc_start PID: when the process PID started (field 22 of /proc/PID/stat), empty once it has
# gone. With process numbers reused within seconds on a busy machine, a number alone may by now
# be another script's process (an X server, a stand-in).
proc_start()
{
    local s
    s=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    s=${s##*) }
    # shellcheck disable=SC2086
    set -- $s
    echo "${20}"
}

# still_ours ENTRY: the noted process (PID:START) is still the one this script started.
still_ours() { [ -n "${1#*:}" ] && [ "$(proc_start "${1%%:*}")" = "${1#*:}" ]; }

e2e_cleanup()
{
    local e live=()
    for e in "${E2E_PIDS[@]}"; do
        still_ours "$e" || continue
        live+=("$e")
        kill -CONT "${e%%:*}" 2>/dev/null
        kill -TERM "${e%%:*}" 2>/dev/null
    done
    for e in "${live[@]}"; do
        for _ in $(seq 50); do still_ours "$e" || break; sleep 0.02; done
        still_ours "$e" && kill -KILL "${e%%:*}" 2>/dev/null
    done
    [ -n "$E2E_TMUX" ] && tmux -L "$E2E_TMUX" kill-server 2>/dev/null
    cd /
    rm -rf "$T"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM HUP

# fail TEXT: the check failed; shows the files in E2E_SHOW and ends the script.
fail()
{
    echo "FAIL: $*"
    local f
    for f in "${E2E_SHOW[@]}"; do
        [ -s "$f" ] || continue
        echo "--- ${f#"$T"/}:"
        head -c 6000 "$f"
        echo
    done
    if [ -n "$E2E_TMUX" ]; then
        echo "--- the pane:"
        tm capture-pane -p -t t 2>/dev/null
    fi
    exit 1
}

# show FILE...: files worth seeing when a later check fails.
show() { E2E_SHOW+=("$@"); }

# note PID: a process this script started, ended with the script if it is still running then.
note() { E2E_PIDS+=("$1:$(proc_start "$1")"); }

# wait_file FILE [MS]: waits until FILE exists; false after MS (default 10000).
wait_file()
{
    local file=$1 ms=${2:-10000} i
    for ((i = 0; i < ms / 20; i++)); do
        [ -e "$file" ] && return 0
        sleep 0.02
    done
    [ -e "$file" ]
}

# wait_end PID [MS]: waits for a child of this shell to end and sets STATUS to its exit
# status; after MS (default 30000) the child is killed and STATUS is "timeout".
wait_end()
{
    local pid=$1 ms=${2:-30000} i
    for ((i = 0; i < ms / 20; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.02
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        STATUS=timeout
        return 1
    fi
    wait "$pid"
    STATUS=$?
    return 0
}

# start_stub NAME [IGSSTUB-OPTIONS] TRANSCRIPT...: the IGS stand-in on a free loopback port.
# Sets STUB_PORT and STUB_PID; it records what the client sent in $T/NAME.rec (telnet commands
# taken out) and $T/NAME.raw (as received).
start_stub()
{
    local name=$1
    shift
    "$B/igsstub" -l 0 -p "$T/$name.port" -r "$T/$name.rec" -R "$T/$name.raw" "$@" \
        >"$T/$name.out" 2>"$T/$name.err" &
    STUB_PID=$!
    note "$STUB_PID"
    show "$T/$name.err"
    wait_file "$T/$name.port" || fail "the stand-in $name did not start"
    STUB_PORT=$(cat "$T/$name.port")
}

# keys NAME: the key script read from standard input, into $T/NAME.keys.
keys() { cat >"$T/$1.keys"; }

# zavik_start NAME [VAR=VALUE...]: the real program on the headless display with the key
# script $T/NAME.keys, in the background (ZPID); standard output in $T/NAME.out, standard
# error in $T/NAME.err.
zavik_start()
{
    local name=$1
    shift
    env ZAVIK_DISPLAY=headless ZAVIK_KEYS="$T/$name.keys" "$@" "$B/zavik" \
        </dev/null >"$T/$name.out" 2>"$T/$name.err" &
    ZPID=$!
    note "$ZPID"
    show "$T/$name.err"
}

# zavik_run NAME [VAR=VALUE...]: the same, waiting for the end (STATUS).
zavik_run()
{
    zavik_start "$@"
    wait_end "$ZPID" 60000
}

# row FILE N: row N of a text dump.
row() { sed -n "${2}p" "$1"; }

# at FILE ROW COL LEN: LEN characters of a text dump from (COL, ROW), 1-based.
at()
{
    local line
    line=$(row "$1" "$2")
    printf '%s' "${line:$(($3 - 1)):$4}"
}

# expect_at FILE ROW COL TEXT: TEXT is on the screen there.
expect_at()
{
    local got
    got=$(at "$1" "$2" "$3" "${#4}")
    [ "$got" = "$4" ] || fail "${1#"$T"/} row $2 column $3: '$got', not '$4'"
}

# expect_row FILE ROW TEXT: the whole row, trailing blanks aside.
expect_row()
{
    local got
    got=$(row "$1" "$2" | sed 's/ *$//')
    [ "$got" = "$3" ] || fail "${1#"$T"/} row $2: '$got', not '$3'"
}

# colours FILE COL ROW [COUNT]: the cells' colours (background and foreground digits) in a PNG
# dump or a pane captured with its colours.
colours() { "$B/drivers/cellcolours" "$@"; }

# expect_colours FILE COL ROW TEXT: TEXT as colours prints it, e.g. "74 74 7?".
expect_colours()
{
    local png=$1 col=$2 r=$3 want=$4 got
    got=$(colours "$png" "$col" "$r" $(((${#want} + 1) / 3)))
    [ "$got" = "$want" ] || fail "${png#"$T"/} colours at column $col row $r: '$got', not '$want'"
}

# hex FILE: the bytes of FILE as one string of hex digits.
hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }

# hexof FORMAT: the same for the bytes printf makes of FORMAT (escapes such as \r \0 \033).
hexof() { printf "$1" | od -An -v -tx1 | tr -d ' \n'; }

# readable_dump FILE: a dump file without the records of the received bytes that a replay
# plays ("@rx MS BYTES" lines), nor the line break an "@rx+" record put before itself.
readable_dump() { perl -0777 -pe 's/\n\@rx\+ [^\n]*\n//g; s/^\@rx [^\n]*\n//mg' "$1"; }

# ---------------------------------------------------------------------------------------------
# A real terminal: tmux on a private socket
# ---------------------------------------------------------------------------------------------

tm() { tmux -L "$E2E_TMUX" "$@"; }

# The pane's terminal modes as tmux keeps them: alternate screen, cursor shown, insert mode,
# cursor and keypad application modes, every mouse mode, wrapping, origin mode, scroll region.
PANE_FLAGS='#{alternate_on} #{cursor_flag} #{insert_flag} #{keypad_cursor_flag} #{keypad_flag}'
PANE_FLAGS+=' #{mouse_any_flag} #{mouse_button_flag} #{mouse_standard_flag} #{mouse_utf8_flag}'
PANE_FLAGS+=' #{mouse_sgr_flag} #{wrap_flag} #{origin_flag} #{scroll_region_upper}'
PANE_FLAGS+=' #{scroll_region_lower}'
pane_flags() { tm display-message -p -t t "$PANE_FLAGS"; }

# tmux_pane COLS ROWS COMMAND: a fresh session "t" of that size running COMMAND on the private
# tmux server, in place of the one before. A session that stays ("keep") holds the server up
# meanwhile: a server told to end (kill-server) goes on taking new clients for a moment, only
# to drop them ("server exited unexpectedly"), so a new session right after it may be lost.
tmux_pane()
{
    E2E_TMUX=zavik-e2e-$$
    tm has-session -t keep 2>/dev/null ||
        tm -f /dev/null new-session -d -s keep "sleep 100000" || fail "tmux did not start"
    tm kill-session -t t 2>/dev/null
    tm new-session -d -s t -x "$1" -y "$2" "$3" || fail "tmux did not start a pane"
    tm set-option -t t status off >/dev/null
}

# tmux_zavik NAME COLS ROWS [VAR=VALUE...]: the real program in a new pane of that size on a
# private tmux server (target "t"), run from a shell that notes the tty modes before
# ($T/NAME.before) and after ($T/NAME.after) and says "status=N" when the program ends. Sets
# ZPID and PANE_FLAGS0, the pane's modes before the program ran.
tmux_zavik()
{
    local name=$1 cols=$2 rows=$3
    shift 3
    rm -f "$T/$name.before" "$T/$name.after" "$T/$name.pid"
    {
        echo "echo \$\$ >$(printf %q "$T/$name.pid")"
        printf 'exec env'
        printf ' %q' "$@" "$B/zavik"
        echo
    } >"$T/$name.run"
    cat >"$T/$name.pane" <<PANE
stty -g >"$T/$name.before"
read -r _
bash "$T/$name.run"
echo "status=\$?"
stty -g >"$T/$name.after"
exec sleep 600
PANE
    tmux_pane "$cols" "$rows" "bash --norc --noprofile $T/$name.pane"
    wait_file "$T/$name.before" || fail "$name: the pane's shell did not start"
    PANE_FLAGS0=$(pane_flags)
    tm send-keys -t t Enter
    wait_file "$T/$name.pid" || fail "$name: the program did not start"
    ZPID=$(cat "$T/$name.pid")
}

# tmux_ended NAME STATUS: the program ended with STATUS and gave the terminal back exactly as
# it was: the same tty modes, the same pane modes, the shell's own colours.
tmux_ended()
{
    local name=$1 status=$2
    wait_pane "status=" 20000 || fail "$name: the program did not end"
    pane | grep -q "status=$status$" || fail "$name: $(pane | grep -o "status=.*"), not status=$status"
    wait_file "$T/$name.after" || fail "$name: no tty modes after the end"
    [ "$(cat "$T/$name.before")" = "$(cat "$T/$name.after")" ] ||
        fail "$name: the tty modes differ: $(cat "$T/$name.before") / $(cat "$T/$name.after")"
    [ "$(pane_flags)" = "$PANE_FLAGS0" ] ||
        fail "$name: the pane's modes differ: '$PANE_FLAGS0' before, '$(pane_flags)' after"
    local r
    pane >"$T/$name.end"
    pane -e >"$T/$name.end.sgr"
    r=$(grep -n "^status=" "$T/$name.end" | head -1 | cut -d: -f1)
    expect_colours "$T/$name.end.sgr" 1 "$r" "07 07 07 07 07 07 07"
}

# tty_sane NAME: after the run of tmux_zavik NAME the tty modes (stty -g: iflag, oflag,
# cflag, lflag, ...) have icanon and echo back on, as a shell wants them.
tty_sane()
{
    local lflag
    lflag=$((16#$(cut -d: -f4 "$T/$1.after")))
    (( lflag & 2 )) || fail "$1: icanon is off after the end"
    (( lflag & 8 )) || fail "$1: echo is off after the end"
}

# pane [-e]: the pane's text (with -e its colours as SGR sequences).
pane() { tm capture-pane -p -t t "$@"; }

# wait_pane TEXT [MS]: waits until TEXT shows in the pane.
wait_pane()
{
    local text=$1 ms=${2:-10000} i
    for ((i = 0; i < ms / 50; i++)); do
        pane | grep -qF -- "$text" && return 0
        sleep 0.05
    done
    pane | grep -qF -- "$text"
}

# type_pane TEXT: types TEXT into the pane literally; named keys go with tm send-keys -t t.
type_pane() { tm send-keys -t t -l -- "$1"; }

# ---------------------------------------------------------------------------------------------
# Pictures, and a window on an X server of its own (the script runs under tests/e2e/xserver)
# ---------------------------------------------------------------------------------------------

# A script with a window starts, before lib.sh, by running itself again under xserver, on a
# free display with a screen of 1600x1200, within a time limit:
#   [ -n "${ZAVIK_XVFB:-}" ] || exec timeout 240 bash "$(dirname "$0")/xserver" 1600x1200x24 \
#       env ZAVIK_XVFB=1 bash "$0" "$@"

# wait_window [MS]: waits for the program's window (titled "zavik") and sets W to its id.
wait_window()
{
    local ms=${1:-10000} i
    W=""
    for ((i = 0; i < ms / 50; i++)); do
        W=$(xdotool search --name '^zavik$' 2>/dev/null | head -1)
        [ -n "$W" ] && return 0
        sleep 0.05
    done
    # Whether the script's own X server still answers tells a program that failed to open its
    # window from a server that went away under it.
    if xdpyinfo >/dev/null 2>&1; then
        echo "wait_window: no window, though the X server on $DISPLAY answers"
    else
        echo "wait_window: the X server on $DISPLAY does not answer"
        ls -la /tmp/.X11-unix/ 2>&1 | head -n 20
    fi
    return 1
}

# window_size: the window's size as WxH.
window_size() { xdotool getwindowgeometry "$W" | sed -n 's/.*Geometry: //p'; }

# shot NAME: the window as it is now, in $T/NAME.png.
shot() { import -window "$W" "$T/$1.png" 2>/dev/null; }

# pixel PNG X Y: the colour of a pixel as RRGGBB.
pixel() { /usr/bin/convert "$1" -format "%[hex:p{$2,$3}]" info: 2>/dev/null | cut -c1-6; }

# expect_pixel PNG X Y RRGGBB: the pixel has that colour.
expect_pixel()
{
    local got
    got=$(pixel "$1" "$2" "$3")
    [ "$got" = "$4" ] || fail "${1#"$T"/} pixel $2,$3: $got, not $4"
}

# wait_pixel NAME X Y RRGGBB [MS]: waits until the window's pixel (X, Y) has that colour; the
# last look stays in $T/NAME.png.
wait_pixel()
{
    local name=$1 x=$2 y=$3 want=$4 ms=${5:-10000} i
    for ((i = 0; i < ms / 100; i++)); do
        shot "$name"
        [ "$(pixel "$T/$name.png" "$x" "$y")" = "$want" ] && return 0
        sleep 0.1
    done
    return 1
}

# wait_grep FILE PATTERN [MS]: waits until a line of FILE matches PATTERN (grep -E).
wait_grep()
{
    local file=$1 pattern=$2 ms=${3:-10000} i
    for ((i = 0; i < ms / 20; i++)); do
        grep -qE -- "$pattern" "$file" 2>/dev/null && return 0
        sleep 0.02
    done
    return 1
}

# The keys of the window helpers below go to the program's window W. A terminal emulator that
# takes no synthetic events (xterm) is given the focus instead and the script sets XDO_FOCUS=1:
# the keys then go through the X server's test extension to the focused window.
XDO_FOCUS=""
xdo()
{
    local cmd=$1
    shift
    if [ -n "$XDO_FOCUS" ]; then
        xdotool "$cmd" "$@"
    else
        xdotool "$cmd" --window "$W" "$@"
    fi
}

# window_altx: Alt-X to the program's window, which ends the program. xdotool presses the Alt
# of a key sent to a window through the X server's test extension, so the server holds it down
# until its release; the release never comes when the window is gone before it. A program
# started after that on the same server would find Alt held and take every letter typed for an
# Alt key, so Alt is let go here.
window_altx()
{
    xdotool key --window "$W" alt+x 2>/dev/null
    xdotool keyup alt
}

# window_start NAME [VAR=VALUE...]: the real program with those variables, not from a terminal,
# until its window shows (W, ZPID); its output in $T/NAME.out and $T/NAME.err.
window_start()
{
    local name=$1
    shift
    env "$@" "$B/zavik" </dev/null >"$T/$name.out" 2>"$T/$name.err" &
    ZPID=$!
    note "$ZPID"
    show "$T/$name.err"
    wait_window || fail "$name: no window"
}

# window_dial NAME STUB SENT: in terminal mode, the call to the stand-in STUB typed, until its
# log ($T/STUB.err) says it sent SENT (grep -E).
window_dial()
{
    xdo type "ATDT 127.0.0.1:$STUB_PORT"
    xdo key Return
    wait_grep "$T/$2.err" "$3" || fail "$1: no call"
}

# window_client NAME STUB: F3, until the stand-in STUB is told that client mode is on.
window_client()
{
    xdo key F3
    wait_grep "$T/$2.rec" "^toggle client true" || fail "$1: F3 did not enter client mode"
}

# window_match_bob: the match with bob on 19 lines typed, as the match transcript has it.
window_match_bob()
{
    xdo type "match bob W 19 10 10"
    xdo key Return
}

# quit_moves: the stand-in's part of the user's quit: client mode off, verbose on, quit; a
# goodbye and the hang-up.
quit_moves()
{
    printf '%s\n' "expect toggle client false" "expect toggle verbose true" "expect quit" \
        "send Goodbye." "close"
}

# window_moves: the stand-in's part of the match with bob (game 5) after match-19.txt, as the
# window scripts play it: the user's D4, bob's Q16, the user's J11, then the quit and goodbye.
window_moves()
{
    cat <<'EOF2'
expect D4
send 15 Game 5 I: bob (0 600 -1) vs alice (0 590 -1)
send 15   0(B): D4
send 1 6
send 15 Game 5 I: bob (0 590 -1) vs alice (0 580 -1)
send 15   1(W): Q16
send 1 6
expect J11
send 15 Game 5 I: bob (0 590 -1) vs alice (0 570 -1)
send 15   2(B): J11
send 1 6
EOF2
    quit_moves
}
