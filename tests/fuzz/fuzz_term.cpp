// Fuzz target for the terminal emulator: arbitrary host bytes go through the test line in COM2
// and the receive ring into empty_com_buffer, in pieces cut where the input says, so that
// sequences are split across drains. After every drain the window must lie on the screen,
// the cursor inside it and the attribute be one of the terminal attributes; at the end a reset
// and a marker must land where they are sent: no input leaves the emulator stuck.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include "control/zavik.h"
#include "display/graph.h"
#include "platform/conio.h"
#include "platform/vpc.h"
#include "serial/serial.h"

namespace {

constexpr int PORT = 2;
bool started = false;

void start()
{
    vpc_reset();
    vpc_virtual_clock(true);
    vpc_capture_stdio(true);   // the bell goes to standard output
    char err[200] = "";
    if (vpc_plug(PORT, "test", err, sizeof err) != 0) {
        fprintf(stderr, "fuzz_term: %s\n", err);
        abort();
    }
    textmode(3);
    init_com();
    blah = tmpfile();          // the decoding log is exercised too
    started = true;
}

[[noreturn]] void fail(const char *what)
{
    fprintf(stderr, "fuzz_term: %s\n", what);
    abort();
}

void check()
{
    text_info ti;
    gettextinfo(&ti);
    if (ti.winleft < 1 || ti.wintop < 1 || ti.winright > ti.screenwidth ||
        ti.winbottom > ti.screenheight || ti.winleft > ti.winright || ti.wintop > ti.winbottom)
        fail("the window left the screen");
    if (wherex() < 1 || wherex() > ti.winright - ti.winleft + 1 || wherey() < 1 ||
        wherey() > ti.winbottom - ti.wintop + 1)
        fail("the cursor left the window");
    bool known = false;
    for (int i = 0; i < 16; i++)
        known = known || ti.attribute == term_attr[i];
    if (!known)
        fail("an attribute outside the terminal's table");
}

void host(const std::string &bytes)
{
    vpc_line_feed(PORT, bytes);
    for (int i = 0; i < 1000000 && (vpc_line_pending(PORT) > 0 || ringbytes() > 0); i++) {
        vpc_service();
        empty_com_buffer("");
    }
    vpc_service();
    empty_com_buffer("");
    if (ringbytes() != 0 || vpc_line_pending(PORT) != 0)
        fail("bytes left undrained");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!started)
        start();
    // A fresh terminal for every input; the first byte chooses the logging.
    unsigned char first = size > 0 ? data[0] : 0;
    DEBUG = first & 1;
    TERM_DEBUG = (first >> 1) & 1;
    if (blah) {
        rewind(blah);
        (void)ftruncate(fileno(blah), 0);
    }
    host("\030\033c");

    // Byte 0xFF cuts the input into drains (it could not arrive as itself: bit 7 is cleared).
    std::string piece;
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0xFF) {
            host(piece);
            check();
            piece.clear();
        } else {
            piece += static_cast<char>(data[i]);
        }
    }
    host(piece);
    check();
    vpc_line_sent(PORT);

    host("\030\033c\033[10;20HOK");
    if (vpc_row_text(10).substr(19, 2) != "OK")
        fail("a reset and a marker after the input did not show");
    return 0;
}
