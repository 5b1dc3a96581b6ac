// The Hayes-compatible modem line device.
#include "platform/line.h"

std::unique_ptr<LineDevice> make_modem_line(char *, size_t) { return nullptr; }  // UNBUILT
