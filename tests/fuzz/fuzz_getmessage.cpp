// Fuzz target for the message reader: arbitrary server bytes go through the test line in COM2
// into getmessage, and after every message (and at the end) every string field of the record
// must be terminated within its size, every count within its table. Each line of the input is
// also read with every parser format through scan and through the C library's sscanf, which
// must agree, and so must the fast paths for moves and headers wherever they answer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "control/zavik.h"
#include "display/video.h"
#include "parser/parse.h"
#include "parser/parsepriv.h"
#include "platform/vpc.h"
#include "serial/serial.h"
#include "tests/parser_support.h"

namespace {

ServerMessage *record = nullptr;

void start()
{
    vpc_reset();
    vpc_virtual_clock(true);
    char err[200] = "";
    if (vpc_plug(2, "test", err, sizeof err) != 0) {
        fprintf(stderr, "fuzz_getmessage: %s\n", err);
        abort();
    }
    record = mesg = newrecord();
    boardsize = 19;
    init_com();
}

void check(const char *when)
{
    if (const char *f = recordfault(record)) {
        fprintf(stderr, "fuzz_getmessage: %s breaks its bounds %s\n", f, when);
        abort();
    }
}

void comparescans(const std::string &line)
{
    size_t nformats;
    const FormatCall *calls = formatcalls(&nformats);
    std::string text = line;
    size_t digits = text.find_first_not_of("0123456789");
    std::string after = digits == std::string::npos || digits + 1 >= text.size()
                            ? std::string()
                            : text.substr(digits + 1);
    for (const std::string *t : {&text, &after}) {
        int answered = 0;
        if (const char *bad = plaindiffers(t->c_str(), &answered)) {
            fprintf(stderr, "fuzz_getmessage: %s and sscanf differ: \"%s\"\n", bad,
                    t->c_str());
            abort();
        }
        for (size_t f = 0; f < nformats; f++) {
            if (const char *bad = scandiffers(calls[f], t->c_str())) {
                fprintf(stderr, "fuzz_getmessage: scan and sscanf differ on format %s: \"%s\"\n",
                        bad, t->c_str());
                abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (record == nullptr)
        start();
    resetparser();
    // The filters and the game on display follow the first byte, so that every branch of the
    // notices is reached.
    unsigned char first = size > 0 ? data[0] : 0;
    setshowlogin(first % 3);
    setshowshout((first >> 2) & 1);
    setshowgame((first >> 3) & 1);
    ingame = 12;
    boardon = (first >> 4) & 1;

    std::string bytes(reinterpret_cast<const char *>(data), size);
    size_t lines = 0;
    std::string line;
    for (char c : bytes) {
        if (c == '\n') {
            comparescans(line.substr(0, 2 * LINEMAX));
            line.clear();
        } else {
            line += c;
        }
        lines += (c & 0x7F) == '\n';
    }
    comparescans(line.substr(0, 2 * LINEMAX));

    // The reader may wait for three further lines after an undo or a restored game: these line
    // ends complete any wait the input leaves open.
    vpc_line_feed(2, bytes + "\n\n\n\n");
    lines += 4;
    // Every call takes at most one line, so once the line has handed over its last byte, this
    // many calls leave nothing behind.
    size_t calls = 0;
    for (;;) {
        int r = getmessage(record, 0);
        if (r < 0)
            break;
        if (r == 1)
            check("after a message");
        if (vpc_line_pending(2) == 0 && ++calls > lines + 16)
            break;
    }
    check("at the end");
    return 0;
}
