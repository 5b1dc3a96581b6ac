// Builds the line device that a name such as "modem" or "tcp:HOST:PORT" stands for.
#include "platform/line/line.h"
#include <cstdio>
#include <cstring>

std::unique_ptr<LineDevice> make_line_device(const char *device, char *err, size_t errlen)
{
    if (strcmp(device, "modem") == 0)
        return make_modem_line(err, errlen);
    if (strcmp(device, "test") == 0)
        return make_test_line();
    if (strcmp(device, "practice") == 0)
        return make_practice_line(err, errlen);
    if (strncmp(device, "tcp:", 4) == 0)
        return make_tcp_line(device + 4, err, errlen);
    if (strncmp(device, "tty:", 4) == 0)
        return make_tty_line(device + 4, err, errlen);
    if (strncmp(device, "exec:", 5) == 0)
        return make_exec_line(device + 5, err, errlen);
    snprintf(err, errlen, "unknown line device '%s' (use modem, tcp:HOST:PORT, tty:DEVICE, "
             "exec:COMMAND or practice)", device);
    return nullptr;
}
