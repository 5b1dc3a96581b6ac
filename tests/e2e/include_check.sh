#!/bin/bash
# tools/check-includes: the tree as committed passes; a program file that reaches past the
# DOS-named headers fails the check, named with its line and the include.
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
echo "ok"
