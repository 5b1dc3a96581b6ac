// zavik with a graphics adapter chosen before the first board, for end-to-end runs of the
// graphics board: $ZAVIK_ADAPTER (ega, vga, 8514 or herc) is selected the first time the
// program waits for input after its start-up has set its defaults (the text board).
#include <cstdlib>
#include <cstring>
#include "control/zavik.h"
#include "display/graph.h"
#include "parser/parse.h"
#include "platform/vpc.h"

namespace {

void select_adapter(void *)
{
    if (!mesg)
        return;   // the defaults are not set yet (the splash waits before them)
    vpc_set_idle_hook(nullptr, nullptr);
    const char *a = getenv("ZAVIK_ADAPTER");
    if (!a)
        return;
    if (strcmp(a, "ega") == 0)
        set_ega_mode();
    else if (strcmp(a, "vga") == 0)
        set_vga_mode();
    else if (strcmp(a, "8514") == 0)
        set_8514_mode();
    else if (strcmp(a, "herc") == 0)
        set_herc_mode();
}

int program(int argc, char **argv)
{
    vpc_set_idle_hook(select_adapter, nullptr);
    return zavik_main(argc, argv);
}

}  // namespace

int main(int argc, char **argv) { return vpc_run(argc, argv, program); }
