// Fuzz target for the configuration reader: the input is zavik.cnf. Whatever the file holds,
// every setting keeps one of its own values; and the settings it gave, saved as the setup menu
// saves them and read back into the defaults, are the same again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include "control/zavik.h"
#include "games/list.h"
#include "platform/vpc.h"
#include "setup/setup.h"
#include "tests/settings_state.h"

namespace {

std::string dir, cnf;
SettingsState defaults;

void cleanup()
{
    closelistfile();
    unlink(cnf.c_str());
    unlink((dir + "/zaviklog.lst").c_str());
    rmdir(dir.c_str());
}

void start()
{
    vpc_reset();
    vpc_virtual_clock(true);
    // In memory where there is room: every save flushes the new file to the disk.
    char tmpl[] = "/dev/shm/fuzz-readrc-XXXXXX";
    char fallback[] = "/tmp/fuzz-readrc-XXXXXX";
    char *made = mkdtemp(tmpl);
    if (!made)
        made = mkdtemp(fallback);
    if (!made)
        abort();
    dir = made;
    cnf = dir + "/zavik.cnf";
    setenv("ZAVIK_HOME", made, 1);
    initialize();
    defaults = SettingsState::capture();
    atexit(cleanup);
}

[[noreturn]] void fault(const char *what, const std::string &detail = "")
{
    fprintf(stderr, "fuzz_readrc: %s %s\n", what, detail.c_str());
    abort();
}

bool oneof(int v, std::initializer_list<int> values)
{
    for (int x : values)
        if (v == x)
            return true;
    return false;
}

void checkbounds()
{
    if (!oneof((int)COM, {0x3F8, 0x2F8, 0x3E8, 0x2E8}))
        fault("COM is no port");
    if (!oneof(com_set[2], {96, 48, 12}) || !oneof(com_set[3], {0x18, 0x08, 0x00}))
        fault("a baud rate or parity of none of the values");
    if (!oneof(board_disp_mode, {1, 2, 3, 5, 6}) || !oneof(monochrome, {0, 1, 2}) ||
        !oneof(showlogin, {0, 1, 2}))
        fault("a display, colour or login setting of none of the values");
    if (line_end != nl && line_end != cr && line_end != cr_nl)
        fault("line_end is no line end");
    if (beepcount < INT16_MIN || beepcount > INT16_MAX)
        fault("the beep count is not a 16-bit number");
}

// A board character that separates words (or a carriage return before the line end) is cut
// off when the saved line is read back: the characters are not compared then.
bool chars_survive()
{
    int n = chars[7] ? 8 : 7;
    for (int i = 0; i < n; i++)
        if (memchr(" \t=\r", chars[i], 4))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = false;
    if (!started) {
        start();
        started = true;
    }
    defaults.restore();
    FILE *f = fopen(cnf.c_str(), "wb");
    if (!f)
        abort();
    fwrite(data, 1, size, f);
    fclose(f);

    readrc();
    checkbounds();
    SettingsState read = SettingsState::capture();
    bool charsok = chars_survive();

    init_menu();
    save_file();
    defaults.restore();
    if (readrc() != 1)
        fault("a saved file does not name the port, the baud rate and the parity");
    SettingsState again = SettingsState::capture();
    if (!charsok)
        again.boardchars = read.boardchars;
    // The text board keeps no graphics adapter: it is chosen again with a graphics display.
    if (read.dispmode == 1) {
        again.vd = read.vd;
        again.resx = read.resx;
        again.resy = read.resy;
        again.textresy = read.textresy;
        again.textrows = read.textrows;
    }
    std::string d = again.differences(read);
    if (!d.empty())
        fault("the settings read, saved and read again differ:", d);
    return 0;
}
