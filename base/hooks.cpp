// The hooks program control fills in.
#include "base/hooks.h"
#include <cstdlib>

Hooks hooks = {};

void endprogram(int status)
{
    if (hooks.quit)
        hooks.quit(status);
    exit(status);
}
