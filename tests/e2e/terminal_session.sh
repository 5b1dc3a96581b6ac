#!/bin/bash
# A first session as a new user has it, on the real binary with the headless display: the
# splash, the terminal screen with its hint, dialling a server through the modem, logging in
# over telnet, typing to the server, the server hanging up, and dialling again.
. "$(dirname "$0")/lib.sh" "$@"

# The server of the first call: IGS says it will not echo before its first prompt and takes
# the echo over around the password; every key the user types after the prompt is recorded.
cat >"$T/login.txt" <<'EOF'
telnet wont echo
send
send Internet Go Server stand-in
raw Login:\s
expect alice
telnet will echo
raw Password:\s
expect secret
telnet wont echo
send
send Welcome, alice.
raw #>\s
expect *done
send Goodbye.
close
EOF
printf 'send The second server answers.\nexpect-close\n' >"$T/second.txt"
start_stub first "$T/login.txt"
first=$STUB_PID first_port=$STUB_PORT
start_stub second "$T/second.txt"
second=$STUB_PID second_port=$STUB_PORT

keys session <<EOF
waitfor 10000 Press any key to continue
dump text $T/splash.txt
dump png $T/splash.png
key Space
waitfor 10000 Use F3 to enter client mode
dump png $T/hint.png
type ATDT 127.0.0.1:$first_port\r
waitfor 10000 Login:
type alice\r
waitfor 10000 Password:
type secret\r
waitfor 10000 #>
type ab\bc\r
key Up Down Right Left Del
type done\r
waitfor 10000 NO CARRIER
dump text $T/first.txt
type ATDT 127.0.0.1:$second_port\r
waitfor 10000 The second server answers.
dump text $T/second.txt
key Alt-X
EOF
zavik_run session
[ "$STATUS" = 0 ] || fail "the session ended with status $STATUS"
[ ! -s "$T/session.out" ] || fail "unexpected output: $(cat "$T/session.out")"

# The splash: its lines at their places, the red double frame on light grey, the blinking
# prompt.
expect_at splash.txt 6 35 "ZAVIK 4.7 a"
expect_at splash.txt 10 9 "  ZAVIK 4.7 is a client program for PC users of the Internet Go"
expect_at splash.txt 14 9 "Use F1 for on-line help. See the README file for complete help."
expect_at splash.txt 17 9 "Currently active go servers are located at:"
expect_at splash.txt 21 28 "Press any key to continue"
expect_at splash.txt 3 6 "╔═══"
expect_at splash.txt 3 71 "═══╗"
expect_at splash.txt 12 6 "║"
expect_at splash.txt 12 74 "║"
expect_at splash.txt 23 6 "╚═══"
expect_at splash.txt 23 71 "═══╝"
expect_row splash.txt 1 ""
expect_colours splash.png 6 3 "74 74"
expect_colours splash.png 74 23 "74"
expect_colours splash.png 35 6 "70 70 70 70 70"
expect_colours splash.png 28 21 "F0 F0 F0 F0 F0"
expect_colours splash.png 1 1 "7? 7?"
# The terminal screen: light grey on blue, the hint at the top.
expect_colours hint.png 1 2 "17 17 17"
expect_colours hint.png 60 20 "1?"

# The first call: no telnet negotiation on the screen, CR NUL as a plain CR, the prompts where
# the server put them. The server does not echo: what the user types shows as a telnet client
# shows it (Backspace rubs out, the cursor keys show nothing), except the password, whose
# echo the server took over. The hang-up says NO CARRIER.
expect_row first.txt 2 "Use F3 to enter client mode after you log on to igs."
expect_row first.txt 4 "ATDT 127.0.0.1:$first_port"
expect_row first.txt 5 "CONNECT 2400"
expect_row first.txt 6 ""
expect_row first.txt 7 "Internet Go Server stand-in"
expect_row first.txt 8 "Login: alice"
expect_row first.txt 9 "Password:"
expect_row first.txt 10 "Welcome, alice."
expect_row first.txt 11 "#> ac"
expect_row first.txt 12 "done"
expect_row first.txt 13 "Goodbye."
expect_row first.txt 14 ""
expect_row first.txt 15 "NO CARRIER"
# Dialling again works.
expect_row second.txt 16 "ATDT 127.0.0.1:$second_port"
expect_row second.txt 17 "CONNECT 2400"
expect_row second.txt 18 "The second server answers."

# What the server received: the keys as typed (telnet sends Enter as CR NUL), and the client's
# answers to the echo option, never a request of its own.
wait_end "$first" 10000
[ "$STATUS" = 0 ] || fail "the first server: status $STATUS"
want=$(hexof 'alice\r\0secret\r\0ab\bc\r\0\033OA\033OB\033OC\033OD\177done\r\0')
[ "$(hex "$T/first.rec")" = "$want" ] || fail "keys on the line: $(hex "$T/first.rec")"
want=$(hexof 'alice\r\0\377\375\001secret\r\0\377\376\001')
case $(hex "$T/first.raw") in
"$want"*) ;;
*) fail "telnet answers: $(hex "$T/first.raw")" ;;
esac
# Alt-X hung up the second call.
wait_end "$second" 10000
[ "$STATUS" = 0 ] || fail "the second server did not see the hang-up: status $STATUS"
echo ok
