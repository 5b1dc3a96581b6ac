#!/usr/bin/env bash
# Whole-process measurement of "localload" on a saved game of 499 moves: the real binary on the
# headless presenter, in client mode behind the scripted server, types the command and waits
# until the board shows move 1 and "499 moves read". The same run without the command is the
# baseline. A whole process takes some 300 ms and varies by more than the load takes, so the
# figures are the medians with their spread (the middle half of the runs, and the extremes);
# the difference of the medians means something only when it is larger than the spreads.
# BM_LoadAndShowMoveOne in zavik_bench measures the load itself, in-process.
#   bench/sgf_load_process.sh [BUILD_DIR [RUNS]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A 19 x 19 game of 499 moves in the form localsave writes.
awk 'BEGIN {
  printf "(\n;\nEVent [A game on the Internet Go Server]\nUSer [Recorded by ZAVIK]\nGaMe [1]\n"
  printf "VieW[]\nPlayerBlack [bob]\nBlackRank [2k]\nPlayerWhite [alice]\nWhiteRank [3d]\n"
  printf "SiZe [19]\nKoMi [6.500000]\nGameName [(ZAVIK) alice [3d\\] (W) vs bob [2k\\] (B)]\n"
  printf "DaTe [1993-05-17]\n"
  s = 12345
  for (i = 0; i < 499; i++) {
    s = (s * 1103515245 + 12345) % 2147483648; x = int(s / 65536) % 19
    s = (s * 1103515245 + 12345) % 2147483648; y = int(s / 65536) % 19
    printf ";\n%s [%c%c]\n", (i % 2 ? "W" : "B"), 97 + x, 97 + y
  }
  printf ";\n)\n"
}' >"$work/game.sgf"
# The port named, so that the program goes straight to terminal mode.
printf 'port=com2:\nbaud=2400\nparity=none\n' >"$work/zavik.cnf"

cat >"$work/load.keys" <<'EOF'
type \x20
key F3
wait 200
type localload game.sgf\r
waitfor 5000 499 moves read
quit
EOF
cat >"$work/base.keys" <<'EOF'
type \x20
key F3
wait 200
quit
EOF

stub="$build/igsstub $root/tests/fixtures/transcripts/session-client.txt"
# One run; "quit" is Ctrl-Break, which ends the program with status 1. A failing script line
# (the board never showing the game) ends it with 3.
run() {
  local rc=0
  ZAVIK_COM2="exec:$stub" ZAVIK_HOME="$work" ZAVIK_DISPLAY=headless ZAVIK_KEYS="$work/$1" \
    "$build/zavik" </dev/null >"$work/out" 2>&1 || rc=$?
  [ "$rc" -le 1 ]
}
# The wall times of the runs, in microseconds, one a line, sorted.
times() {
  local start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    if ! run "$1"; then
      { echo "sgf_load_process: the run of $1 failed:"; cat "$work/out"; } >&2
      exit 1
    fi
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
  done | sort -n
}
# "median Q1-Q3 (min-max)" of sorted times on standard input; the median alone with -m.
spread() {
  awk -v only="${1:-}" '{ t[NR] = $1 }
    END { m = t[int((NR + 1) / 2)]
          if (only) { print m; exit }
          printf "median %d us, middle half %d-%d, all %d-%d", m, t[int((NR + 3) / 4)],
                 t[int((3 * NR + 3) / 4)], t[1], t[NR] }'
}

cd "$work"
times base.keys >"$work/base.times"
times load.keys >"$work/load.times"
base=$(spread -m <"$work/base.times")
load=$(spread -m <"$work/load.times")
echo "localload of 499 moves, command to board drawn: $((load - base)) us, the difference of"
echo "  the medians of $runs runs each; with the load: $(spread <"$work/load.times")"
echo "  without: $(spread <"$work/base.times")"
