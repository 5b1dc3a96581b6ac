// The debug log ("dump file"): while it is open every subsystem may append lines to it, each
// written through at once so that nothing is lost when the program stops. Opened and closed by
// program control (control/zavik.cpp), which also defines these; the header includes nothing of
// the program, so any folder can log.
#pragma once
#include <cstdarg>
#include <cstdio>

extern int DEBUG;       // 0: no log open; otherwise the number of the open dump file
extern int TERM_DEBUG;  // also log terminal-mode traffic and escape sequences
extern FILE *blah;      // the open dump file

// Appends printf-style text to the log and flushes it; does nothing while no log is open.
__attribute__((format(printf, 1, 2))) void dlog(const char *fmt, ...);
__attribute__((format(printf, 1, 0))) void vdlog(const char *fmt, va_list ap);
// 1 when the text written last ended its line (or nothing was written yet).
int dlog_at_line_start(void);
