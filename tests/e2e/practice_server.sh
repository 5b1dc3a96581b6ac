#!/bin/bash
# zavik-practice alone with the real GNU Go, on a pipe: a 19x19 move answered, the engine game
# under way, a missing gnugo said clearly; the end of its input and SIGTERM each end it and
# every GNU Go it started.
. "$(dirname "$0")/lib.sh" "$@"
GNUGO=$(command -v gnugo || echo /usr/games/gnugo)
[ -x "$GNUGO" ] || { echo "skipped: no gnugo"; exit 0; }

# start NAME [VAR=VALUE...]: the server reading $T/NAME.in (a FIFO held open on descriptor 3),
# writing $T/NAME.out; PPID_SRV is its process.
start()
{
    local name=$1
    shift
    mkfifo "$T/$name.in"
    env "$@" ZAVIK_E2E_TAG="$T/$name" "$B/zavik-practice" <"$T/$name.in" >"$T/$name.out" 2>"$T/$name.err" &
    SRV=$!
    note "$SRV"
    exec 3>"$T/$name.in"
    show "$T/$name.out"
    OUT=$T/$name.out
}
say() { printf '%s\r\n' "$1" >&3; }
# until TEXT [MS]: TEXT is in the output
until_out()
{
    local text=$1 ms=${2:-10000} i
    for ((i = 0; i < ms / 20; i++)); do
        grep -qF -- "$text" "$OUT" && return 0
        sleep 0.02
    done
    grep -qF -- "$text" "$OUT"
}
left() { grep -l "ZAVIK_E2E_TAG=$T/$1" /proc/[0-9]*/environ 2>/dev/null | wc -l; }
gone() # NAME: every process of that server ends within 5 s
{
    local i
    for ((i = 0; i < 250; i++)); do [ "$(left "$1")" = 0 ] && return 0; sleep 0.02; done
    return 1
}

start real ZAVIK_PRACTICE_LEVEL=1 ZAVIK_PRACTICE_PACE=200
until_out "Login: " || fail "no login prompt"
say me
say "toggle client true"
until_out "1 5" || fail "no prompt in client mode"
say "match gnugo B 19 10 0"
until_out "9 Match [2] with gnugo in 10 accepted." || fail "the match did not start"
say "Q16"
until_out "15   0(B): Q16" || fail "the move was not taken"
until_out "15   1(W): " 10000 || fail "gnugo did not answer on 19x19"
until_out "15 Game 1 I: gnugo2" 1 && fail "the engine game's moves reach a user who does not observe it"
say "games"
until_out "7 [ 1]      gnugo2 [16k*] vs.      gnugo1 [16k*] (" || fail "the engine game is not listed"
[ "$(left real)" = 3 ] || fail "the server and its two GNU Go: $(left real) processes"
exec 3>&-                                    # the line closes
wait_end "$SRV" 5000 || fail "the server did not end with its input"
gone real || fail "processes left after the line closed: $(left real)"

start term ZAVIK_PRACTICE_LEVEL=1
until_out "Login: " || fail "no login prompt"
say me
until_out "#> " || fail "no prompt"
kill -TERM "$SRV"
wait_end "$SRV" 5000 || fail "SIGTERM did not end the server"
gone term || fail "processes left after SIGTERM: $(left term)"
exec 3>&-

start missing ZAVIK_PRACTICE_GNUGO=/nonexistent/gnugo
until_out "GNU Go is not there: /nonexistent/gnugo is no program." || fail "a missing gnugo is not said"
say me
say "toggle client true"
say "match gnugo B 9 10 0"
until_out "5 GNU Go is not there: /nonexistent/gnugo is no program." || fail "match without gnugo"
say quit
until_out "Thank you for practising" || fail "no logout text"
wait_end "$SRV" 5000 || fail "quit did not end the server"
exec 3>&-
echo ok
