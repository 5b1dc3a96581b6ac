// The modem's phone book file.
#include "platform/line/phonebook.h"
#include "platform/io.h"
#include <cstdio>
#include <cstring>
#include <strings.h>

// Longest line read whole; the rest of a longer line is skipped.
constexpr size_t PHONEBOOK_LINE = 512;

// Reads one line into buf; a longer line is cut and its rest discarded. false at the end.
static bool read_line(FILE *f, char *buf, size_t len)
{
    if (!fgets(buf, static_cast<int>(len), f))
        return false;
    size_t n = strlen(buf);
    if (n > 0 && buf[n - 1] != '\n') {
        int c;
        while ((c = fgetc(f)) != EOF && c != '\n') {
        }
    }
    return true;
}

int phonebook_lookup(const char *name, char *target, size_t len)
{
    // A phone book that is not a regular file (a FIFO, a device) is no phone book.
    FILE *f = fopen_regular(progfile(PHONEBOOK_FILE), "r");
    if (!f)
        return 0;
    char line[PHONEBOOK_LINE];
    int found = 0;
    while (!found && read_line(f, line, sizeof line)) {
        static const char blanks[] = " \t\r\n";
        char *save = nullptr;
        char *entry = strtok_r(line, blanks, &save);
        if (!entry || entry[0] == '#' || entry[0] == ';')
            continue;
        char *where = strtok_r(nullptr, blanks, &save);
        if (where && strcasecmp(entry, name) == 0) {
            snprintf(target, len, "%s", where);
            found = 1;
        }
    }
    fclose(f);
    return found;
}
