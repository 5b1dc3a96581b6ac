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

// The log as its readers see it: without the records of the received bytes that a replay
// plays ("@rx MS BYTES" lines), nor the line break that an "@rx+" record put before itself.
inline std::string without_records(const std::string &log)
{
    std::string out;
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find('\n', at);
        end = end == std::string::npos ? log.size() : end + 1;
        const std::string line = log.substr(at, end - at);
        if (line.compare(0, 5, "@rx+ ") == 0 && !out.empty() && out.back() == '\n')
            out.pop_back();
        else if (line.compare(0, 4, "@rx ") != 0)
            out += line;
        at = end;
    }
    return out;
}

// All that is in the log so far, records included ("" without one); the program goes on
// writing at its end.
inline std::string raw()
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

// The same without the records of the received bytes.
inline std::string text() { return without_records(raw()); }

// No log and no logging, terminal traffic included: the way a test must leave the program.
inline void close()
{
    if (blah)
        fclose(blah);
    blah = nullptr;
    DEBUG = TERM_DEBUG = 0;
}

}  // namespace debuglog
