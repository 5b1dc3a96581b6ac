#!/bin/bash
# The program's files on the real binary: a full disk never costs a saved game or a friend's
# name (a 64 KB tmpfs filled up where the machine lets us mount one, otherwise a file size
# limit), and FIFOs and devices in place of a game file or the friends list are refused at
# once, with the terminal given back as it was.
. "$2/tests/e2e/lib.sh" "$1" "$2"

# A game of 150 moves, larger than what the full disk (or the size limit) leaves room for.
game="(;GM[1]SZ[19]PB[bob]PW[alice]"
n=0
for x in a b c d e f g h i j k l m n o p q r s; do
    for y in a c e g i k m o; do
        [ $n -lt 150 ] || break
        if [ $((n % 2)) = 0 ]; then game+=";B[$x$y]"; else game+=";W[$x$y]"; fi
        n=$((n + 1))
    done
done
printf '%s)\n' "$game" >"$T/game.sgf"

# --- 1. A full disk -------------------------------------------------------------------------
disk=$T/disk
mkdir -p "$disk"
limit=()
if mount -t tmpfs -o size=64k tmpfs "$disk" 2>/dev/null; then
    trap 'umount "$disk" 2>/dev/null; e2e_cleanup' EXIT
    full=tmpfs
else
    limit=(prlimit --fsize=1024)   # no mount here: files may not grow past 1 KB
    full=limit
fi
old="(;GM[1]SZ[19]PB[old]PW[game];B[pd];W[dp])"
cp "$ZAVIK_HOME/zavik.cnf" "$disk/"
printf '%s\n' "$old" >"$disk/old.sgf"
for i in $(seq 150); do echo "friend$i"; done >"$disk/zaviklog.lst"
cp "$disk/zaviklog.lst" "$T/list.before"
if [ "$full" = tmpfs ]; then
    dd if=/dev/zero of="$disk/filler" bs=1k 2>/dev/null   # until the disk is full
fi
keys full <<EOF
key Space
waitfor 10000 Use F3
key F3
waitfor 10000 No game
type localload game.sgf\r
waitfor 10000 150 moves read
type localsave disk/old.sgf\r
waitfor 10000 File exists
type y
waitfor 10000 error writing sgf file
type addlist frankie\r
waitfor 10000 Can not add frankie
key F2
waitfor 10000 Use F3
key Alt-X
EOF
# The key script waits for the notices of both failures: neither is silent.
zavik_start full ZAVIK_HOME="$disk" "${limit[@]}"
wait_end "$ZPID" 30000
[ "$STATUS" = 0 ] || fail "full disk ($full): status $STATUS"
[ "$(cat "$disk/old.sgf")" = "$old" ] || fail "full disk ($full): the saved game changed"
cmp -s "$disk/zaviklog.lst" "$T/list.before" || fail "full disk ($full): the list changed"
extra=$(cd "$disk" && ls | grep -vx -e old.sgf -e zaviklog.lst -e filler -e zavik.cnf)
[ -z "$extra" ] || fail "full disk ($full): left behind: $extra"

# With room again both work.
rm -f "$disk/filler"
keys room <<EOF
key Space
waitfor 10000 Use F3
key F3
waitfor 10000 No game
type localload game.sgf\r
waitfor 10000 150 moves read
type localsave disk/old.sgf\r
waitfor 10000 File exists
type y
type addlist frankie\r
type printlist\r
waitfor 10000 frankie
key F2
waitfor 10000 Use F3
key Alt-X
EOF
zavik_start room ZAVIK_HOME="$disk"
wait_end "$ZPID" 30000
[ "$STATUS" = 0 ] || fail "room again: status $STATUS"
[ "$(tail -n 1 "$disk/zaviklog.lst")" = frankie ] || fail "room again: frankie is not on the list"
grep -q "PlayerWhite \[alice\]" "$disk/old.sgf" || fail "room again: the game was not saved"

# --- 2. FIFOs and devices where the program's files are named -------------------------------
mkfifo "$T/fifo.sgf"
ln -s /dev/zero "$T/zero.sgf"
tmux_zavik special 80 25
wait_pane "Press any key to continue" || fail "special: no splash"
tm send-keys -t t Space
wait_pane "Use F3" || fail "special: no hint"
tm send-keys -t t F3
wait_pane "No game" || fail "special: no client mode"
for f in fifo.sgf zero.sgf; do
    type_pane "localload $f"
    tm send-keys -t t Enter
    wait_pane "File can't be opened: not a regular file" 3000 ||
        fail "special: $f not refused at once"
    type_pane "clear"
    tm send-keys -t t Enter
done
tm send-keys -t t F2
wait_pane "Use F3" || fail "special: F2"
tm send-keys -t t M-x
tmux_ended special 0
tty_sane special

for how in fifo zero; do
    name=list-$how
    mkdir -p "$T/$name"
    cp "$ZAVIK_HOME/zavik.cnf" "$T/$name/"
    if [ "$how" = fifo ]; then
        mkfifo "$T/$name/zaviklog.lst"
    else
        ln -s /dev/zero "$T/$name/zaviklog.lst"
    fi
    tmux_zavik "$name" 80 25 ZAVIK_HOME="$T/$name"
    wait_pane "Press any key to continue" || fail "$name: no splash"
    tm send-keys -t t Space
    wait_pane "status=" 3000 || fail "$name: the program did not end at once"
    tmux_ended "$name" 1
    tty_sane "$name"
    pane | grep -q "unable to open listfile: zaviklog.lst is not a regular file" ||
        fail "$name: no message"
done
echo ok
