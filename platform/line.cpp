// Chooses the line device a spec names.
#include "platform/line.h"
#include <cstdio>
#include <cstring>

// Compares bare names whole and tcp:, tty: and exec: by prefix, handing the maker only what
// follows, so "tcp:host:99" reaches make_tcp_line as "host:99"; a spec that matches nothing gives
// nullptr and a message in err.
std::unique_ptr<LineDevice> make_line_device(const char *spec, char *err, size_t errlen)
{
    if (strcmp(spec, "modem") == 0)
        return make_modem_line(err, errlen);
    if (strcmp(spec, "test") == 0)
        return make_test_line();
    if (strncmp(spec, "tcp:", 4) == 0)
        return make_tcp_line(spec + 4, err, errlen);
    if (strncmp(spec, "tty:", 4) == 0)
        return make_tty_line(spec + 4, err, errlen);
    if (strncmp(spec, "exec:", 5) == 0)
        return make_exec_line(spec + 5, err, errlen);
    snprintf(err, errlen, "unknown line device '%s' (use modem, tcp:HOST:PORT, tty:DEVICE or "
             "exec:COMMAND)", spec);
    return nullptr;
}
