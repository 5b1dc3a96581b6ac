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

// --- Files the program reads and replaces -----------------------------------------------------
// Opening a FIFO for reading waits for a writer and a device such as /dev/zero never ends, so
// the program's files (games, the friends list, the configuration, the phone book) are used
// only when they are regular files. fopen_regular opens NAME with MODE ("r", "rt", "rb", "r+")
// without waiting; anything but a regular file is closed again at once and refused with errno
// EINVAL (EISDIR for a directory). Other failures are fopen's.
FILE *fopen_regular(const char *name, const char *mode);

// Replacing a file whole, so that a full disk or a crash never leaves it cut short: the new text
// is written to a file of its own beside the old one and takes the old one's name in one step
// when every write has succeeded. A name that is a symbolic link keeps the link: the file it
// points to is replaced. Where no new file can be made beside it (a folder the user may not
// write, with the file itself writable), the file is written in place instead (inplace set):
// over its old text, every write checked, cut to its new length at the end.
constexpr int REPLACE_PATHMAX = 4096;
// The record stays in place from replace_open to replace_close or replace_drop.
struct ReplaceFile {
    FILE *fp;                      // the new file, open for writing in text mode
    char path[REPLACE_PATHMAX];    // the file it replaces
    char temp[REPLACE_PATHMAX];    // the new file's own name until then
    int fd;                        // the new file's handle under fp
    int err;                       // the first write's failure (errno), 0 while none failed
    int inplace;                   // the file itself is being written: a failure may leave it
                                   // cut short or mixed with its old text
};
// 0 with rf->fp open; -1 with errno set (nothing was created).
int replace_open(ReplaceFile *rf, const char *path);
// The same, with the new file named NEWNAME (a plain file name the program owns, such as
// "zaviklog.new") in the folder of the file it replaces; a file of that name left over from an
// earlier run is removed first.
int replace_open_as(ReplaceFile *rf, const char *path, const char *newname);
// Checks every write, flushes the new file to the disk, closes it and renames it over the old
// one. 0 when PATH holds the new text; -1 with errno set when anything failed: PATH keeps its
// old text (or stays absent) and the new file is removed; written in place, PATH holds what
// was written before the failure.
int replace_close(ReplaceFile *rf);
// Gives the new file up: it is removed and PATH is left as it was (in place: as far as nothing
// has been written to it yet).
void replace_drop(ReplaceFile *rf);
