// The debug log: writing through, and closing it when a write fails.
#include "base/dlog.h"
#include <cerrno>
#include <cstring>

int DEBUG = 0;
int TERM_DEBUG = 0;
FILE *blah = nullptr;
static void (*dlog_notice)(const char *text) = nullptr;

void dump_name(char *name, int n) { snprintf(name, DUMPNAMESIZE, "dump%d.qev", n); }

void dlog_tell(void (*tell)(const char *text)) { dlog_notice = tell; }

void close_dump(void)
{
    if (blah)
        fclose(blah);
    blah = nullptr;
    DEBUG = 0;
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
    errno = 0;
    int n = vfprintf(blah, fmt, ap);
    if (n < 0 || fflush(blah) != 0 || ferror(blah))
        dump_failed();
}

void dlog(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vdlog(fmt, ap);
    va_end(ap);
}
