// Friends list file: the login names whose login notices are shown when the login filter is on
// "list". The file stays open for the whole run and is read from the start for every lookup;
// any white space separates names, and the program writes one name per line.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "display/video.h"
#include "games/list.h"
#include "platform/io.h"

FILE *listfile = nullptr;

static const char listname[] = "zaviklog.lst";
static const char newname[] = "zaviklog.new";

// A name on the list holds at most LISTWORD - 1 characters (login names on the server hold
// 10). A longer word in the file is kept there but never matches.
constexpr size_t LISTWORD = 32;
constexpr size_t PATHSIZE = 4096;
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

void openlistfile(void)
{
    const char *path = progfile(listname);
    listfile = fopen(path, "r+");
    if (listfile == nullptr)
        listfile = fopen(path, "w+");
    if (listfile == nullptr) {
        printf("unable to open listfile\n");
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

void addlist(const char *name)
{
    if (!listable(name)) {
        char msg[80];
        snprintf(msg, sizeof msg, "Name '%.31s' is not a login name\n", name);
        notice(msg);
        return;
    }
    if (findname(name) || listfile == nullptr)
        return;
    // A file written by hand may end without a newline after its last name: one goes first,
    // or the new name would run into that one and both would be lost.
    int last = fseek(listfile, -1, SEEK_END) == 0 ? getc(listfile) : EOF;
    bool joined = last != EOF && !isspace(last);
    fseek(listfile, 0, SEEK_END);
    fprintf(listfile, "%s%s\n", joined ? "\n" : "", name);
    fflush(listfile);
}

void removelist(const char *name)
{
    char msg[80];
    if (!findname(name)) {
        snprintf(msg, sizeof msg, "Name '%.31s' not found\n", name);
        notice(msg);
        return;
    }
    char lst[PATHSIZE], tmp[PATHSIZE];
    snprintf(lst, sizeof lst, "%s", progfile(listname));
    snprintf(tmp, sizeof tmp, "%s", progfile(newname));

    // The new list is written beside the old one and replaces it only when it is complete.
    FILE *out = fopen(tmp, "w");
    if (out == nullptr) {
        notice("Can not create zaviklog.new: the list is unchanged\n");
        return;
    }
    rewind(listfile);
    char w[LISTWORD];
    size_t n;
    while ((n = nextword(listfile, w, out)) != 0)
        if (n < LISTWORD && strcmp(w, name) != 0)
            fprintf(out, "%s\n", w);
    bool ok = !ferror(listfile) && !ferror(out);
    if (fclose(out) != 0)
        ok = false;
    if (!ok) {
        unlink(tmp);
        notice("Can not write zaviklog.new: the list is unchanged\n");
        return;
    }

    // rename replaces the old list in one step, so a program that dies at any point leaves
    // either the old list or the new one, never none and never half of one.
    fclose(listfile);
    listfile = nullptr;
    if (rename(tmp, lst) != 0) {
        unlink(tmp);
        notice("Can not replace zaviklog.lst: the list is unchanged\n");
    }
    listfile = fopen(lst, "r+");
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
