// Terminal emulation: the ANSI/VT100 interpreter of terminal mode.
#include "serial/serial.h"

void empty_com_buffer(const char *) {}      // UNBUILT
int command_parse(char *) { return 0; }     // UNBUILT
