#!/bin/bash
# Odd figures and odd lines from the server and in files, on the real binary (headless display,
# the stand-in behind exec:): a who list whose closing line never comes is shown at the next
# prompt; a komi of "nan" keeps the komi the game had, and localsave writes that one; a player's
# name holding ESC and BEL is saved without them; an observed game that runs past the move
# list is unobserved on the server with a notice; a file's moves off its board are not counted
# among the moves read.
. "$(dirname "$0")/lib.sh" "$@"

head12="15 Game 12 I: Ruy (0 600 -1) vs Kaori (0 600 -1)"
cols=ABCDEFGHJKLMNOPQRST
point() { printf '%s%d' "${cols:$(($1 % 19)):1}" $(($1 / 19 % 19 + 1)); }
for i in $(seq 1 499); do
    if [ $((i % 2)) = 0 ]; then c=B; else c=W; fi
    printf '%s\n15 %3d(%s): %s\n' "$head12" "$i" "$c" "$(point "$i")"
done >"$T/live.txt"

cat >"$T/odd.txt" <<TRANSCRIPT
expect toggle client true
send 1 5
expect who
send 27  Info       Name      Idle   Rank  |  Info       Name      Idle   Rank
send 27      --   - dave       1m     3d*  |      --   - alice      2m     2k*
send 1 5
on
  send 1 5
end
on games 12
  send 7 [##]  white name [ rk ] black name [ rk ] (Move size H Komi BY FR) (###)
  send 7 [12]      R\eu\x07y [ 3d*] vs.       Kaori [ 2d*] (  1   19  0  5.5 12  I) (  3)
  send 1 5
end
expect observe 12
send $head12
send 15   0(B): D4
send 1 8
expect moves 12
send $head12
send 15   0(B): D4
send 1 8
send 9 Komi is now set to nan
expect time
block $T/live.txt
send 1 8
timeout 20000
expect unobserve 12
send 9 Removing game 12 from observation list.
send 1 5
expect-close
TRANSCRIPT
printf '%s\n' "(;GM[1]SZ[1]PB[x]PW[y];B[aa];W[bb];B[cc];W[dd])" >"$T/size1.sgf"

keys odd <<KEYS
key Space
waitfor 10000 Use F3
key F3
waitfor 10000 No game
type who\r
waitfor 10000 alice
type observe 12\r
waitfor 10000 Kaori
waitfor 10000 set to nan
type localsave $T/saved.sgf\r
type time\r
waitfor 20000 no longer
waitfor 20000 observation list
type localload $T/size1.sgf\r
waitfor 10000 1 moves read
key F2
waitfor 10000 Use F3
key Alt-X
KEYS
zavik_start odd ZAVIK_COM2="exec:$B/igsstub -r $T/odd.rec $T/odd.txt"
wait_end "$ZPID" 60000
[ "$STATUS" = 0 ] || fail "the program ended with status $STATUS"
show "$T/saved.sgf"
[ -s "$T/saved.sgf" ] || fail "nothing was saved"
LC_ALL=C grep -q "$(printf '[\001-\010\013\014\016-\037\177]')" "$T/saved.sgf" &&
    fail "control characters in the saved game"
grep -q "^KoMi \[5.500000\]" "$T/saved.sgf" || fail "the komi saved is not the game's"
grep -q "^PlayerWhite \[Ruy\]" "$T/saved.sgf" || fail "the white player's name"
[ "$(tr -d '\r' <"$T/odd.rec" | grep -c '^unobserve 12$')" = 1 ] ||
    fail "the stand-in received $(tr -d '\r' <"$T/odd.rec")"
echo ok
