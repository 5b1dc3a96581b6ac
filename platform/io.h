// DOS file calls and the program's own directory.
#pragma once
#include <cstdio>
#include <unistd.h>

// access(name, 0) is 0 when the file exists; unlink, rename, dup, close, fileno as usual.
// Files opened in text mode ("rt", "wt") are written with the host's line ends (LF) and may be
// read with or without CR before LF: readers treat CR as part of the line end.

// The name of one of the program's own files (configuration, friends list, dump files) in the
// program's directory: $ZAVIK_HOME when it is set, otherwise the current directory. The result
// lives in a static buffer until the next call.
const char *progfile(const char *name);
