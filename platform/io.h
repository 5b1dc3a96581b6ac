// DOS file calls and the program's own directory.
#pragma once
#include <cstdio>

// The DOS library's file and handle calls. access(name, 0) is 0 when the file exists (modes 2
// and 4 ask for writing and reading); unlink deletes a file; dup duplicates a handle and close
// closes one, so that closing a duplicate commits the file as on DOS. Each returns 0 (dup: the
// new handle) or -1 with errno set. rename and fileno come with <cstdio>.
// Files opened in text mode ("rt", "wt") are written with the host's line ends (LF) and may be
// read with or without CR before LF: readers treat CR as part of the line end.
namespace dos {
int access(const char *path, int amode);
int unlink(const char *path);
int dup(int handle);
int close(int handle);
}  // namespace dos
// The program calls them by their DOS names. Code that also sees the host's declarations of
// these names (from <unistd.h>, directly or through a library header) includes those first and
// calls the host's as ::close and so on.
using namespace dos;

// The name of one of the program's own files (configuration, friends list, dump files) in the
// program's directory: $ZAVIK_HOME when it is set, otherwise the current directory. The result
// lives in a static buffer until the next call.
const char *progfile(const char *name);
