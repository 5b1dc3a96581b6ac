// The formats in which the field parsers read server lines. Strings are read into scratch
// buffers of SCRATCHSIZE (width SCRATCHW) and then cut to their fields; "%12s" names read into
// buffers of 13. Numbers are read as long and held within 16 bits.
#pragma once
#include "parser/parsepriv.h"

#define KIBITZFORMAT     "Kibitz %" SCRATCHW "[^:]"
#define UNDOSTONEFORMAT  "%*[^ ] undid the last move (%c%ld)."
#define UNDOPASSFORMAT   "%*[^ ] undid the last move (%5[^)]%c"
#define UNDOHCAPFORMAT   "%*[^ ] undid the last move (Handicap %ld)."
#define UNDOGAMEFORMAT   "Undo in game %ld"
#define MOVEFORMAT       "%3hd(%c): %c%ld"
#define HANDICAPFORMAT   "%3hd(%c): Handicap %ld"
#define HEADERFORMAT     "Game %ld: %*[^(](%ld %ld %ld) vs %*[^(](%ld %ld %ld)"
#define LETTERHEADFORMAT "Game %ld %*[^: ]: %*[^(](%ld %ld %ld) vs %*[^(](%ld %ld %ld)"
#define GAMESFORMAT      "[%3hd]%12s [%" SCRATCHW "[^]]] vs.%12s [%" SCRATCHW "[^]]] " \
                         "(%3hd %ld %ld %f)\n"
#define BOARDLINEFORMAT  " %ld:"
#define PLAYERFORMAT     "%" SCRATCHW "[^ ] %" SCRATCHW "[^ ] %ld %ld %ld %c %f %ld"
#define SCOREFORMAT      "%" SCRATCHW "[^ ] (W:%*c): %f to %" SCRATCHW "[^ ] (B:%*c): %f"
#define SETKOMIFORMAT    "Set the komi to %f."
#define KOMISETFORMAT    "Komi is now set to %f"
#define MATCHSIZEFORMAT  "Match [%ldx%ld]"
#define MATCHFORMAT      "Match [%ld]"
#define CREATINGFORMAT   "Creating match [%ld]"
#define REMOVINGFORMAT   "Removing @ %c%ld"
#define RESTOREDFORMAT   "%*d Game %ld"
#define LOGINFORMAT      "{%" SCRATCHW "s "
#define GAMENOTEFORMAT   "{Game %ld:"
