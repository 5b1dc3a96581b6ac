// The debug log: writing through, and closing it when a write fails.
#include "base/dlog.h"
#include <cerrno>
#include <cstring>

int DEBUG = 0;
int TERM_DEBUG = 0;
FILE *blah = nullptr;
static void (*dlog_notice)(const char *text) = nullptr;
// Whether the last line of the log in linefile is complete: the received-bytes records go on
// lines of their own (dlog_at_line_start). A log opened anew starts with a whole line.
static int logline_done = 1;
static const FILE *linefile = nullptr;

void dump_name(char *name, int n) { snprintf(name, DUMPNAMESIZE, "dump%d.qev", n); }

void dlog_tell(void (*tell)(const char *text)) { dlog_notice = tell; }

void close_dump(void)
{
    if (blah)
        fclose(blah);
    blah = nullptr;
    DEBUG = 0;
    linefile = nullptr;
}

// The log is closed and the user told why; the program goes on without it.
static void dump_failed(void)
{
    int err = errno ? errno : EIO;
    char name[DUMPNAMESIZE];
    dump_name(name, DEBUG);
    close_dump();
    char text[160];
    snprintf(text, sizeof text, "Dump file %s: %s; the debug log is closed\n", name,
             strerror(err));
    if (dlog_notice)
        dlog_notice(text);
}

void vdlog(const char *fmt, va_list ap)
{
    if (!DEBUG || !blah)
        return;
    if (blah != linefile) {
        linefile = blah;
        logline_done = 1;
    }
    errno = 0;
    // Most lines are short: formatted here, their last character is known. A longer one ends
    // as its format does.
    char text[512];
    va_list again;
    va_copy(again, ap);
    int n = vsnprintf(text, sizeof text, fmt, ap);
    if (n >= 0 && (size_t)n < sizeof text) {
        if (n > 0 && fwrite(text, 1, (size_t)n, blah) != (size_t)n)
            n = -1;
        if (n > 0)
            logline_done = text[n - 1] == '\n';
    } else if (n >= 0) {
        n = vfprintf(blah, fmt, again);
        size_t len = strlen(fmt);
        logline_done = len > 0 && fmt[len - 1] == '\n';
    }
    va_end(again);
    if (n < 0 || fflush(blah) != 0 || ferror(blah))
        dump_failed();
}

int dlog_at_line_start(void) { return blah != linefile || logline_done; }

void dlog(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vdlog(fmt, ap);
    va_end(ap);
}
