#!/bin/bash
# tools/check-includes: the tree as committed passes; a program file that reaches past the
# DOS-named headers, or into a folder after its own in the program's order, fails the check,
# named with its line and the include; so does a room of platform/ that reaches into a room it
# does not use.
. "$2/tests/e2e/lib.sh" "$1" "$2"

out=$("$S/tools/check-includes" "$S") || fail "the committed tree: $out"

mkdir -p tree/control tree/display tree/platform
cp "$S/platform/conio.h" tree/platform/
printf '#include "display/video.h"\n' >tree/control/ok.cpp
printf '#include <cstdio>   // a comment\n#include <stdio.h>\n#include "platform/conio.h"\n#include "near.h"\n' >tree/display/video.h
: >tree/display/near.h
"$S/tools/check-includes" tree >good.out || fail "allowed includes refused: $(cat good.out)"

# include line                     | reported
cases='
#include <unistd.h>                | <unistd.h>
  #  include <sys/socket.h>        | <sys/socket.h>
#include "platform/hw/keys.h"      | "platform/hw/keys.h"
#include "platform/vpc.h"          | "platform/vpc.h"
#include "tests/harness.h"         | "tests/harness.h"
#include <curses.h>  // a comment  | <curses.h>
#include HEADER                    | HEADER
'
while IFS='|' read -r line want; do
    [ -n "$line" ] || continue
    want=$(echo $want)
    printf '#include <cstring>\n%s\n' "$line" >tree/display/bad.cpp
    if "$S/tools/check-includes" tree >bad.out; then
        fail "not refused: $line"
    fi
    grep -qF "display/bad.cpp:2: includes $want;" bad.out || fail "$line: $(cat bad.out)"
    [ "$(wc -l <bad.out)" -eq 1 ] || fail "$line: more than the one include: $(cat bad.out)"
done <<<"$cases"
# The order of the folders: a folder includes the ones before it, never one after it.
rm tree/display/bad.cpp
mkdir -p tree/base tree/board tree/games tree/platform/hw tree/platform/line tree/platform/host
for f in base/mode.h board/board.h games/stgmsort.h control/zavik.h; do : >"tree/$f"; done
: >tree/platform/hw/linedevice.h
: >tree/platform/line/line.h
printf '#include "base/mode.h"\n#include "display/video.h"\n#include "board/board.h"\n' >tree/games/ok.cpp
printf '#include "platform/hw/linedevice.h"\n#include "platform/vpc.h"\n' >tree/platform/line/ok.cpp
printf '#include "platform/line/line.h"\n#include "control/zavik.h"\n' >tree/platform/host/ok.cpp
: >tree/platform/vpc.h
"$S/tools/check-includes" tree >good.out || fail "includes in order refused: $(cat good.out)"

# file                  | include line                      | reported
cases='
board/bad.cpp           | #include "games/stgmsort.h"       | "games/stgmsort.h"; games/ comes after board/
base/bad.h              | #include "board/board.h"          | "board/board.h"; board/ comes after base/
display/bad.cpp         | #include "control/zavik.h"        | "control/zavik.h"; control/ comes after display/
platform/hw/bad.cpp     | #include "platform/line/line.h"   | "platform/line/line.h"; a room of platform/
platform/line/bad.cpp   | #include "control/zavik.h"        | "control/zavik.h"; a room of platform/
'
while IFS='|' read -r file line want; do
    file=$(echo $file)
    [ -n "$file" ] || continue
    want=$(echo $want)
    printf '#include <cstring>\n%s\n' "$line" >"tree/$file"
    if "$S/tools/check-includes" tree >bad.out; then
        fail "not refused in $file: $line"
    fi
    grep -qF "$file:2: includes $want" bad.out || fail "$file: $line: $(cat bad.out)"
    [ "$(wc -l <bad.out)" -eq 1 ] || fail "$file: more than the one include: $(cat bad.out)"
    rm "tree/$file"
done <<<"$cases"
echo "ok"
