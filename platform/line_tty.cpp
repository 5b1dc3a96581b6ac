// A real serial port (termios) as a line device.
#include "platform/line.h"

std::unique_ptr<LineDevice> make_tty_line(const char *, char *, size_t) { return nullptr; }  // UNBUILT
