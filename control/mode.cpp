// Control's change of mode that ends a board: the mode variables back to no board at all.
#include "base/mode.h"
#include "control/zavik.h"
#include "display/video.h"

// endAscii comes last: the status line it draws again shows the state just cleared.
void clear_board_state(void)
{
    boardon = 0;
    observing = 0;
    boardmode = 0;
    ingame = -1;
    endAscii();
}
