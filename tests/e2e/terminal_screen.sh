#!/bin/bash
# What a server draws in terminal mode lands where the terminal puts it: cursor moves, clears,
# a scroll region, renditions, device status answers, bytes with bit 7 set and an overlong
# escape sequence. The real binary on a direct line (tcp:) to the stand-in, headless.
. "$(dirname "$0")/lib.sh" "$@"

cat >"$T/screen.txt" <<'EOF'
# a clean screen, then text at absolute and relative places
raw \e[2J\e[HHOME
raw \e[5;10HAT 5,10\e[2AUP\e[3CRIGHT\e[2BDOWN
raw \e[2;10H\e7\e[4;60H\e8SAVED
raw \e[6;40HXXXXXXXXXX\e[6D\e[K
raw \e[7;1Hgone gone gone\e[2K\e[7;5Hkept
raw \e[8;70H\e[100C!
raw \e[9;1H\tT1\tT2\e[10;1Habc\x08X
# a scroll region of rows 12 to 16: only it scrolls, up and down
raw \e[11;1HABOVE\e[17;1HBELOW
raw \e[12;16r\e[12;1HR1\r\nR2\r\nR3\r\nR4\r\nR5\r\nR6
raw \e[6n\e[5n
raw \e[12;1H\eMTOP\e[1;24r
# renditions; a line feed brings the plain attribute back and the flags start again
raw \e[19;1H\e[1mBOLD\e[0m \e[7mREV\e[0m \e[1;4;7mBUR\e[0m plain \e[5mBLINK\r\n\e[4mU\e[0m
# bit 7 is cleared; a sequence longer than the terminal collects is dropped
raw \e[21;1H\xc8\xe9 there
raw \e[22;1H\e[111111111111111MARK
raw \e[23;1Hkeep this JUNK\e[24;1HJUNK JUNK\e[23;11H\e[J\e[24;70HEND
expect-close
EOF
start_stub screen "$T/screen.txt"
stub=$STUB_PID

keys screen <<EOF
key Space
waitfor 10000 END
dump text $T/screen.dump
dump png $T/screen.png
key Alt-X
EOF
zavik_run screen ZAVIK_COM2="tcp:127.0.0.1:$STUB_PORT"
[ "$STATUS" = 0 ] || fail "status $STATUS"
show "$T/screen.dump"

d=screen.dump
expect_row $d 1 "HOME"
expect_row $d 2 "         SAVED"
expect_row $d 3 "                UP   RIGHT"
expect_row $d 4 ""
expect_row $d 5 "         AT 5,10          DOWN"
expect_row $d 6 "                                       XXXX"
expect_row $d 7 "    kept"
expect_at $d 8 80 "!"
expect_row $d 9 "        T1      T2"
expect_row $d 10 "abX"
expect_row $d 11 "ABOVE"
expect_row $d 12 "TOP"
expect_row $d 13 "R2"
expect_row $d 14 "R3"
expect_row $d 15 "R4"
expect_row $d 16 "R5"
expect_row $d 17 "BELOW"
expect_row $d 19 "BOLD REV BUR plain BLINK"
expect_row $d 20 "U"
expect_row $d 21 "Hi there"
expect_row $d 22 "MARK"
expect_row $d 23 "keep this"
expect_row $d 24 "                                                                     END"
expect_row $d 25 ""

p=$T/screen.png
expect_colours "$p" 1 19 "1F 1F 1F 1F 1?"   # bold
expect_colours "$p" 6 19 "70 70 70 1?"      # reverse
expect_colours "$p" 10 19 "7F 7F 7F 1?"     # bold, underline and reverse together
expect_colours "$p" 14 19 "17 17 17 17 17"  # plain again
expect_colours "$p" 20 19 "97 97 97"        # blink shows as a bright background
expect_colours "$p" 1 20 "1F"               # underline alone: not blinking too
expect_colours "$p" 1 21 "17"

# The device status answers: the cursor in the scroll region's own rows, and "terminal OK".
wait_end "$stub" 10000
[ "$STATUS" = 0 ] || fail "the stand-in: status $STATUS"
want=$(hexof '\033[5;3R\033[0n')
[ "$(hex "$T/screen.rec")" = "$want" ] || fail "status answers: $(hex "$T/screen.rec")"
echo ok
