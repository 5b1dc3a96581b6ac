// A child process as a line device.
#include "platform/line.h"

std::unique_ptr<LineDevice> make_exec_line(const char *, char *, size_t) { return nullptr; }  // UNBUILT
