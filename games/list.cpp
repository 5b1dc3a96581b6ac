// Friends list file: the login names whose login notices are shown when the login filter is on
// "list". The file stays open for the whole run and is read from the start for every lookup;
// any white space separates names, and the program writes one name per line. Every change
// writes the list anew beside the old one and renames it into place, so that neither a full
// disk nor a crash ever leaves half a name in it; in a folder that takes no new file the list
// is written over in place. A list the user may read but not write is used as it is, and the
// changes it would need are refused with the reason.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "display/video.h"
#include "games/list.h"
#include "platform/io.h"

FILE *listfile = nullptr;

// Why the list cannot be written (errno), 0 while it can: a read-only file or file system, or
// a folder where no list can be made.
static int listreadonly = 0;

static const char listname[] = "zaviklog.lst";
static const char newname[] = "zaviklog.new";

// A name on the list holds at most LISTWORD - 1 characters (login names on the server hold
// 10). A longer word in the file is kept there but never matches.
constexpr size_t LISTWORD = 32;
constexpr int PRINTPIECE = 20;     // printlist shows the file in pieces of 19 characters

static void notice(const char *text) { putstr(text, txt_cols[1]); }

// Reads the next whitespace-separated word of f. Keeps its first LISTWORD - 1 characters in w
// and returns its length, 0 at the end of the file. A longer word is written whole to copy (when
// given), followed by a newline, as it is read.
static size_t nextword(FILE *f, char *w, FILE *copy)
{
    int c;
    do
        c = getc(f);
    while (c != EOF && isspace(c));
    size_t n = 0;
    while (c != EOF && !isspace(c)) {
        if (n < LISTWORD - 1) {
            w[n] = (char)c;
        } else if (copy) {
            if (n == LISTWORD - 1)
                fwrite(w, 1, n, copy);
            putc(c, copy);
        }
        n++;
        c = getc(f);
    }
    w[n < LISTWORD - 1 ? n : LISTWORD - 1] = 0;
    if (n >= LISTWORD && copy)
        putc('\n', copy);
    return n;
}

// A name that can stand on the list: one word of at most LISTWORD - 1 characters.
static bool listable(const char *name)
{
    size_t n = strnlen(name, LISTWORD);
    if (n == 0 || n >= LISTWORD)
        return false;
    for (size_t i = 0; i < n; i++)
        if (isspace((unsigned char)name[i]))
            return false;
    return true;
}

static bool permission(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// The list must be a regular file: a FIFO or a device in its place would stop the program at
// the first lookup, beyond the reach of any key. A list that may not be written is read only;
// one that may not be read or made either leaves the program without a list.
void openlistfile(void)
{
    const char *path = progfile(listname);
    listreadonly = 0;
    listfile = fopen_regular(path, "r+");
    if (listfile == nullptr && errno == ENOENT)
        listfile = fopen(path, "w+");
    if (listfile == nullptr && permission(errno)) {
        listreadonly = errno;
        listfile = fopen_regular(path, "r");
        if (listfile == nullptr && (permission(errno) || errno == ENOENT))
            return;
    }
    if (listfile == nullptr) {
        if (errno == EINVAL)
            printf("unable to open listfile: %s is not a regular file\n", listname);
        else
            printf("unable to open listfile: %s\n", strerror(errno));
        exit(1);
    }
}

void closelistfile(void)
{
    if (listfile)
        fclose(listfile);
    listfile = nullptr;
}

int findname(const char *name)
{
    if (listfile == nullptr || !listable(name))
        return 0;
    rewind(listfile);
    char w[LISTWORD];
    size_t n;
    while ((n = nextword(listfile, w, nullptr)) != 0)
        if (n < LISTWORD && strcmp(w, name) == 0)
            return 1;
    return 0;
}

// "Can not <what>: <reason>; the list is unchanged", or, when the list was being written in
// place, that it may be cut short.
static void refused(const char *what, int err, bool inplace = false)
{
    char msg[160];
    snprintf(msg, sizeof msg, "Can not %s: %s; %s\n", what, strerror(err),
             inplace ? "the list may be cut short" : "the list is unchanged");
    notice(msg);
}

// A list that may not be written: the change is refused with the reason, and the list stays as
// it is. 1 when refused.
static int readonlylist(const char *what)
{
    if (!listreadonly)
        return 0;
    char msg[160];
    snprintf(msg, sizeof msg, "Can not %s: %s is read-only (%s)\n", what, listname,
             strerror(listreadonly));
    notice(msg);
    return 1;
}

// The list written anew through zaviklog.new, which takes the old list's place only once all
// of it is on the disk: on a full disk, or any other failure, the old list stays as it was, the
// new file is removed, and the user is told. With drop, every word but that name, one to a
// line; without, the file as it stands. Then add, on a line of its own, when given. The list
// is opened again afterwards. 1 when the new list is in place. Written in place (a folder that
// takes no new file), the new list is read from the old one as it is written over it: that
// holds because the new text never runs ahead of what has been read, each word being read with
// the blank after it before it is written, and the added name coming after the end.
static int rewritelist(const char *drop, const char *add, const char *what)
{
    const char *path = progfile(listname);
    ReplaceFile rf;
    if (replace_open_as(&rf, path, newname) != 0) {
        refused("create zaviklog.new", errno);
        return 0;
    }
    rewind(listfile);
    if (drop) {
        char w[LISTWORD];
        size_t n;
        while ((n = nextword(listfile, w, rf.fp)) != 0)
            if (n < LISTWORD && strcmp(w, drop) != 0)
                fprintf(rf.fp, "%s\n", w);
    } else {
        // A file written by hand may end without a newline after its last name: one goes
        // first, or the new name would run into that one.
        int c, last = '\n';
        while ((c = getc(listfile)) != EOF) {
            putc(c, rf.fp);
            last = c;
        }
        if (add && !isspace(last))
            putc('\n', rf.fp);
    }
    if (add)
        fprintf(rf.fp, "%s\n", add);
    if (ferror(listfile)) {
        int err = errno ? errno : EIO;
        replace_drop(&rf);
        clearerr(listfile);
        refused(what, err);
        return 0;
    }
    if (replace_close(&rf) != 0) {
        refused(what, errno, rf.inplace != 0);
        return 0;
    }
    fclose(listfile);
    listfile = fopen_regular(path, "r+");
    return 1;
}

void addlist(const char *name)
{
    if (!listable(name)) {
        char msg[80];
        snprintf(msg, sizeof msg, "Name '%.31s' is not a login name\n", name);
        notice(msg);
        return;
    }
    if (findname(name))
        return;
    char what[LISTWORD + 16];
    snprintf(what, sizeof what, "add %s", name);
    if (readonlylist(what) || listfile == nullptr)
        return;
    rewritelist(nullptr, name, what);
}

void removelist(const char *name)
{
    if (!findname(name)) {
        char msg[80];
        snprintf(msg, sizeof msg, "Name '%.31s' not found\n", name);
        notice(msg);
        return;
    }
    char what[LISTWORD + 16];
    snprintf(what, sizeof what, "remove %s", name);
    if (readonlylist(what))
        return;
    rewritelist(name, nullptr, what);
}

void printlist(void)
{
    notice("List of login names to print.\n");
    if (listfile == nullptr)
        return;
    rewind(listfile);
    char piece[PRINTPIECE];
    while (fgets(piece, sizeof piece, listfile)) {
        // A file written with DOS line ends shows as one written here.
        char *d = piece;
        for (const char *s = piece; *s; s++)
            if (*s != '\r')
                *d++ = *s;
        *d = 0;
        if (piece[0])
            notice(piece);
    }
}
