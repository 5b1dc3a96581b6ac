// The debug log ("dump file"): while it is open every subsystem may append lines to it, each
// written through at once so that nothing is lost when the program stops. Opened by program
// control (init_dump in control/zavik.cpp); written and closed here. The folder includes
// nothing of the program, so any folder can log.
#pragma once
#include <cstdarg>
#include <cstdio>

extern int DEBUG;       // 0: no log open; otherwise the number of the open dump file
extern int TERM_DEBUG;  // also log terminal-mode traffic and escape sequences
extern FILE *blah;      // the open dump file

constexpr int DUMPNAMESIZE = 24;         // "dump%d.qev" for any int
void dump_name(char *name, int n);       // the name of dump file n

// Appends printf-style text to the log and flushes it; does nothing while no log is open. A
// write that fails (a full disk, a file past its size limit) closes the log, once, and tells
// the user why through the function given to dlog_tell.
__attribute__((format(printf, 1, 2))) void dlog(const char *fmt, ...);
__attribute__((format(printf, 1, 0))) void vdlog(const char *fmt, va_list ap);
// 1 when the text written last ended its line (or nothing was written yet).
int dlog_at_line_start(void);
void dlog_tell(void (*tell)(const char *text));
void close_dump(void);                   // closes the debug log: DEBUG 0
