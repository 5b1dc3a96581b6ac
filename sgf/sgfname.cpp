// SGF file names, shared by "localsave" and "localload".
//
// The name is used as typed, relative to the current directory. A DOS path needs every
// backslash doubled before it is handed on; on Linux the separator is "/" and a backslash is
// an ordinary character of a file name, so doubling it would name another file: the name used
// is the token itself. It must fit the name buffer, or the command is refused.
#include <cstring>
#include "base/dlog.h"
#include "display/video.h"
#include "sgf/sgfinter.h"

int sgfname(const char *token, char *used)
{
    const size_t len = strnlen(token, SGFNAMESIZE);
    if (len >= (size_t)SGFNAMESIZE) {
        char msg[80];
        snprintf(msg, sizeof msg, "%%File name too long (at most %d characters)\n",
                 SGFNAMESIZE - 1);
        putstr(msg, txt_cols[1]);
        return 0;
    }
    memcpy(used, token, len + 1);
    return 1;
}

void sgflogname(const char *token, const char *used)
{
    dlog("File name: '%s'-'%s'\n", token, used);
}
