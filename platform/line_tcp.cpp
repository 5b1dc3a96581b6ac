// A direct TCP connection (telnet) as a line device.
#include "platform/line.h"

std::unique_ptr<LineDevice> make_tcp_line(const char *, char *, size_t) { return nullptr; }  // UNBUILT
