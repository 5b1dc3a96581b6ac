// Which board view draws: the one place that looks at the display mode for the board.
#include "display/view.h"
#include "base/mode.h"

namespace {

// Terminal mode: what the game sets meanwhile (titles, clocks, counts) is only stored by the
// entry points, and nothing is drawn.
void nothing(void) {}
void noboard(int, const struct text_info *) {}
void nopoint(int, int, unsigned char) {}
void notitles(const char *, int, const char *, int) {}
void notext(const char *) {}
void nohcap(const char *, int) {}
void nomove(const MoveMarks &) {}
void noclock(int, int, int) {}
void nounmark(int, int, int) {}
void nocursor(int, int) {}

const BoardView noview = {
    false,  nothing, nothing, noboard, nothing, nopoint,  notitles, notext,
    nohcap, notext,  nomove,  noclock, nothing, nounmark, notext,   nocursor,
};

}  // namespace

const BoardView &boardview(void)
{
    switch (d_mode) {
    case 1:
        return charview;
    case 2:
        return graphview;
    default:
        return noview;
    }
}
