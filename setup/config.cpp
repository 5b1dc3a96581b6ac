// The configuration file "zavik.cnf" and the command line.
//
// The file has one setting a line: a key, and for most keys a value, cut apart at spaces,
// tabs and "=" (so "port=com1:", "port com1:" and "port = com1:" are the same line). Lines
// whose first word begins with "#" are comments. Whatever is not understood is passed over
// without a word: the file may come from another version of the program.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "control/dlog.h"
#include "display/video.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/io.h"
#include "setup/settings.h"
#include "setup/setup.h"

namespace {

constexpr char CONFIGFILE[] = "zavik.cnf";
constexpr int PIECE = 98;                  // a longer line is taken as several lines
constexpr char SEPARATORS[] = " \t=\n";
constexpr int SAVE_ERROR_MS = 500;         // how long the save error stays before the menu goes

// One piece of a line: up to PIECE characters, its line feed included. A carriage return
// before the line feed belongs to the line end, as the file's text mode has it on DOS.
int readpiece(FILE *fp, char (&buf)[PIECE + 1])
{
    int n = 0;
    while (n < PIECE) {
        int c = getc(fp);
        if (c == EOF)
            break;
        if (c == '\r') {
            int next = getc(fp);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                ungetc(next, fp);
        }
        buf[n++] = (char)c;
        if (c == '\n')
            break;
    }
    buf[n] = '\0';
    return n;
}

// The beep count is a 16-bit number: a value that is not a number counts as 0, one too large
// for the count is passed over.
void setnumber(const Setting &s, const char *value)
{
    long n = strtol(value, nullptr, 10);
    if (n >= INT16_MIN && n <= INT16_MAX)
        s.set((int)n);
}

// Applies one line; returns the GIVEN_ bit it earned (port, baud rate or parity known).
// The first setting whose key matches takes the line; a key that needs a value is passed over
// without one.
uint8_t apply(const char *key, const char *value)
{
    for (const Setting &s : settings) {
        if (s.kind == S_KEYWORD) {
            for (int c = 0; c < s.nchoices; c++) {
                if (s.words[c] && strcmp(key, s.words[c]) == 0) {
                    s.set(c);
                    return 0;
                }
            }
            continue;
        }
        if (strcmp(key, s.key) != 0)
            continue;
        switch (s.kind) {
        case S_VALUE:
            for (int c = 0; value && c < s.nchoices; c++) {
                if (strcmp(value, s.words[c]) == 0) {
                    s.set(c);
                    return s.given;
                }
            }
            break;
        case S_NUMBER:
            if (value)
                setnumber(s, value);
            break;
        case S_CHARS:
            if (value)
                setchars(value);
            break;
        case S_BORDER:
            setborder(value ? (unsigned char)value[0] : ' ');
            break;
        case S_KEYWORD:
            break;
        }
        return 0;
    }
    return 0;
}

// One saved line of the setting; the last line of the file has no line end.
void writeline(FILE *fp, const Setting &s)
{
    const char *end = s.line == SAVEDLINES ? "" : "\n";
    int c = s.get ? s.get() : 0;
    if ((s.kind == S_VALUE || s.kind == S_KEYWORD) && c < 0)
        c = s.orelse;
    switch (s.kind) {
    case S_VALUE:
        if (c >= 0)
            fprintf(fp, "%s=%s%s", s.key, s.words[c], end);
        break;
    case S_KEYWORD:
        if (c >= 0 && s.words[c])
            fprintf(fp, "%s%s", s.words[c], end);
        break;
    case S_NUMBER:
        fprintf(fp, "%s=%d%s", s.key, c, end);
        break;
    case S_CHARS: {
        // The first seven, and the border character only when there is one.
        char text[sizeof chars + 1] = {};
        memcpy(text, chars, MENU_CHARS);
        text[MENU_CHARS] = (char)chars[MENU_CHARS];
        fprintf(fp, "%s=%s%s", s.key, text, end);
        break;
    }
    case S_BORDER:
        break;
    }
}

[[noreturn]] void usage(void)
{
    printf("Command line Options: -? help -c reconfigure ZAVIK\n");
    printf("                      -D create dump file\n");
    fflush(stdout);
    exit(3);
}

}  // namespace

int readrc(void)
{
    FILE *fp = fopen_regular(progfile(CONFIGFILE), "rt");
    if (!fp)
        return 0;
    uint8_t given = 0;
    char line[PIECE + 1];
    while (readpiece(fp, line) > 0) {
        char *key = strtok(line, SEPARATORS);
        if (!key || key[0] == '#')
            continue;
        char *value = strtok(nullptr, SEPARATORS);
        given |= apply(key, value);
    }
    fclose(fp);
    return given == GIVEN_ALL;
}

int doargs(int argc, char **argv)
{
    int result = 1;
    int known = 0;
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (strcmp(arg, "-?") == 0)
            usage();
        if (strcmp(arg, "-C") == 0 || strcmp(arg, "-c") == 0) {
            result = 0;
            known = 1;
        } else if (strcmp(arg, "-D") == 0 || strcmp(arg, "-d") == 0) {
            DEBUG = 1;
            known = 1;
        }
    }
    if (argc > 1 && !known)
        usage();
    return result;
}

// The new file is written beside the old one and takes its name only when every line is on
// the disk: a full disk or a crash leaves the old settings as they were. In a folder that takes
// no new file the file is written over in place. A failure says why, in the system's words.
void save_file(void)
{
    ReplaceFile rf;
    if (replace_open(&rf, progfile(CONFIGFILE)) == 0) {
        for (int line = 1; line <= SAVEDLINES; line++)
            for (const Setting &s : settings)
                if (s.line == line)
                    writeline(rf.fp, s);
        if (replace_close(&rf) == 0)
            return;
    }
    const int err = errno;
    gotoxy(1, 25);
    printf("%cError opening configuration file!! settings not saved (%.24s)\n", 7, strerror(err));
    fflush(stdout);
    delay(SAVE_ERROR_MS);
}
