#!/bin/bash
# The graphics board end to end, headless: with VGA chosen, observing a game draws it on the
# 640x480 page (stones centred on their points, the board yellow, the texts in the 8x8 font at
# their cells, the status line saying VGA); Ctrl-F1 gives the stones faces, F7 changes the
# background, F3 goes back to the character board. On EGA the page is 640x350.
. "$2/tests/e2e/lib.sh" "$1" "$2"
echo "board_display_mode=vga" >>"$ZAVIK_HOME/zavik.cnf"

# observe_keys NAME: the key script $T/NAME.keys: a call to the stand-in on STUB_PORT, client
# mode, game 12 observed to its end; then the lines read from standard input, then quit.
observe_keys()
{
    {
        cat <<EOF
waitfor 10000 Press any key to continue
key Space
waitfor 10000 Use F3
type ATDT 127.0.0.1:$STUB_PORT\r
waitfor 10000 CONNECT
key F3
waitfor 10000 Active Window: Input
type observe 12\r
waitfor 10000 W+Resign}
EOF
        cat
        printf 'type quit\\r\nwaitfor 15000 NO CARRIER\nkey Alt-X\n'
    } | keys "$1"
}

start_stub observe "$TR/session-client.txt" "$TR/observe-12.txt" "$TR/quit.txt"
observe_keys vga <<EOF
dump text $T/vga.txt
dump png $T/vga.png
key Ctrl-F1
dump png $T/faces.png
key F7
dump png $T/white.png
key F3
waitfor 10000 Board Display Mode: ASCII
dump text $T/ascii.txt
EOF
zavik_run vga
[ "$STATUS" = 0 ] || fail "the session ended with status $STATUS"

# The texts of the page at their character columns.
grep -q "^ No game *Board Display Mode: VGA *Active Window: Input" "$T/vga.txt" ||
    fail "no VGA status line: $(head -1 "$T/vga.txt")"
grep -q "^--  ->Black: Kaori (4d\*) 9:20 23" "$T/vga.txt" || fail "no black title: $(cat "$T/vga.txt")"
grep -q "^      White: Ruy (5d\*) 14:34 *0.5$" "$T/vga.txt" || fail "no white title"
grep -q "^    A B C D E F G H J K L M N O P Q R S T$" "$T/vga.txt" || fail "no column letters"
grep -q "^White #154 at N8    Captured ☻: 1  ☺: 8 " "$T/vga.txt" || fail "no last move"
[ "$(/usr/bin/identify -format %wx%h "$T/vga.png")" = 640x480 ] || fail "not a VGA page"

# C8 black and N8 white, centred on their points: column c at 36 + 16c, row r from the top at
# 76 + 17r; the board yellow, the background grey.
expect_pixel "$T/vga.png" 73 266 000000
expect_pixel "$T/vga.png" 68 256 000000        # the stone's top row, 7 above the centre
expect_pixel "$T/vga.png" 68 255 000000        # the point's line above it
expect_pixel "$T/vga.png" 61 256 FFFF55        # the image's corner: board
expect_pixel "$T/vga.png" 233 266 FFFFFF
expect_pixel "$T/vga.png" 30 70 FFFF55
expect_pixel "$T/vga.png" 356 200 AAAAAA
# Faces: black stones frown with white eyes; then the white background.
expect_pixel "$T/faces.png" 64 261 FFFFFF
expect_pixel "$T/faces.png" 68 264 FFFFFF
expect_pixel "$T/white.png" 356 200 FFFFFF
# Back on the character board, the same game.
grep -q "Board Display Mode: ASCII" "$T/ascii.txt" || fail "no text board"
grep -q "^  8>∙ ∙ ☻ ∙ ∙ ∙ ∙ ☻ ∙ ☻ ∙ ∙>☺<" "$T/ascii.txt" || fail "the text board lacks row 8"

# EGA: the same game on a page of 640x350, stones 15 by 11.
sed -i 's/^board_display_mode=.*/board_display_mode=ega/' "$ZAVIK_HOME/zavik.cnf"
start_stub observe2 "$TR/session-client.txt" "$TR/observe-12.txt" "$TR/quit.txt"
observe_keys ega <<EOF
dump text $T/ega.txt
dump png $T/ega.png
EOF
zavik_run ega
[ "$STATUS" = 0 ] || fail "the EGA session ended with status $STATUS"
grep -q "Board Display Mode: EGA" "$T/ega.txt" || fail "no EGA status line"
[ "$(/usr/bin/identify -format %wx%h "$T/ega.png")" = 640x350 ] || fail "not an EGA page"
# C8 on EGA: row 11 of 13-pixel rows, centre 19 + 13 * (1 + 11 + 2) = 201; 5 rows up and down.
expect_pixel "$T/ega.png" 68 196 000000
expect_pixel "$T/ega.png" 68 206 000000
expect_pixel "$T/ega.png" 61 196 FFFF55
echo ok
