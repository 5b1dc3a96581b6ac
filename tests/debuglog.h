// The program's debug log (the dump file blah, written while DEBUG is on) in a temporary file,
// for tests that check what the program logs.
#pragma once
#include <cstdio>
#include <string>
#include "control/zavik.h"

namespace debuglog {

// The program logs into a new temporary file from here on; false when none could be made.
inline bool open()
{
    blah = tmpfile();
    if (!blah)
        return false;
    DEBUG = 1;
    return true;
}

// All that is in the log so far ("" without one); the program goes on writing at its end.
inline std::string text()
{
    std::string s;
    if (!blah)
        return s;
    fflush(blah);
    rewind(blah);
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, blah)) > 0)
        s.append(buf, n);
    fseek(blah, 0, SEEK_END);
    return s;
}

// No log and no logging, terminal traffic included: the way a test must leave the program.
inline void close()
{
    if (blah)
        fclose(blah);
    blah = nullptr;
    DEBUG = TERM_DEBUG = 0;
}

}  // namespace debuglog
