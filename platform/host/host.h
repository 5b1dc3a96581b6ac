// platform/host: the Linux process around the virtual PC (main, signals, the standard streams).
// May use all of platform/ and the program's zavik_main; nothing else in platform/ uses it.
#pragma once

// Writes what the program printed to stdout after it last drew on the console itself (the exit
// text) to the host's real stdout, and forgets it.
void capture_flush_exit_text();
