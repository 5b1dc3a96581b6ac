// Builds the line device that a name such as "modem" or "tcp:HOST:PORT" stands for.
#include "platform/line/line.h"
#include "platform/line/line_io.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// --- The line devices by name -------------------------------------------------------------
// Each row: the name (a prefix when it ends in ':', the rest of the name being the device's
// argument), the factory, and the check. A check looks without building: it makes no
// connection, opens no device and starts no program, so that a port can be checked at
// start-up and its device built only when the port is opened. starts_program says that the
// factory runs a program at the far end.

using LineFactory = std::unique_ptr<LineDevice> (*)(const char *arg, char *err, size_t errlen);
using LineCheck = int (*)(const char *arg, char *err, size_t errlen);

struct LineKind {
    const char *name;
    LineFactory make;
    LineCheck check;
    bool starts_program;
};

int check_nothing(const char *, char *, size_t) { return 0; }

int check_tcp(const char *hostport, char *err, size_t errlen)
{
    char host[LINE_HOSTLEN];
    int port;
    if (line_parse_hostport(hostport, 23, host, sizeof host, &port) == 0)
        return 0;
    snprintf(err, errlen, "bad address '%s' (use tcp:HOST:PORT)", hostport);
    return -1;
}

int check_tty(const char *path, char *err, size_t errlen)
{
    struct stat st;
    if (stat(path, &st) != 0) {
        snprintf(err, errlen, "cannot open %s: %s", path, strerror(errno));
        return -1;
    }
    if (!S_ISCHR(st.st_mode)) {
        snprintf(err, errlen, "cannot use %s: not a serial port", path);
        return -1;
    }
    return 0;
}

int check_exec(const char *command, char *err, size_t errlen)
{
    if (command[0])
        return 0;
    snprintf(err, errlen, "exec: needs a command (exec:COMMAND)");
    return -1;
}

std::unique_ptr<LineDevice> make_modem(const char *, char *err, size_t errlen)
{
    return make_modem_line(err, errlen);
}
std::unique_ptr<LineDevice> make_test(const char *, char *, size_t) { return make_test_line(); }
std::unique_ptr<LineDevice> make_practice(const char *, char *err, size_t errlen)
{
    return make_practice_line(err, errlen);
}
int check_practice(const char *, char *err, size_t errlen)
{
    return check_practice_line(err, errlen);
}

// Building a replay line only reads its dump file: the check builds one and lets it go, so
// that a file that cannot be played is told at start-up.
int check_replay(const char *arg, char *err, size_t errlen)
{
    return make_replay_line(arg, err, errlen) ? 0 : -1;
}

constexpr LineKind line_kinds[] = {
    {"modem", make_modem, check_nothing, false},
    {"test", make_test, check_nothing, false},
    {"practice", make_practice, check_practice, true},
    {"tcp:", make_tcp_line, check_tcp, false},
    {"tty:", make_tty_line, check_tty, false},
    {"exec:", make_exec_line, check_exec, true},
    {"replay:", make_replay_line, check_replay, false},
};

// The row a device name stands for, with its argument in *arg; nullptr with the message for an
// unknown name.
const LineKind *line_kind(const char *device, const char **arg, char *err, size_t errlen)
{
    for (const LineKind &k : line_kinds) {
        size_t n = strlen(k.name);
        bool prefix = k.name[n - 1] == ':';
        if (prefix ? strncmp(device, k.name, n) == 0 : strcmp(device, k.name) == 0) {
            *arg = device + (prefix ? n : strlen(device));
            return &k;
        }
    }
    snprintf(err, errlen, "unknown line device '%s' (use modem, tcp:HOST:PORT, tty:DEVICE, "
             "exec:COMMAND, replay:FILE or practice)", device);
    return nullptr;
}

}  // namespace

std::unique_ptr<LineDevice> make_line_device(const char *device, char *err, size_t errlen)
{
    const char *arg = nullptr;
    const LineKind *k = line_kind(device, &arg, err, errlen);
    return k ? k->make(arg, err, errlen) : nullptr;
}

int check_line_device(const char *device, char *err, size_t errlen)
{
    const char *arg = nullptr;
    const LineKind *k = line_kind(device, &arg, err, errlen);
    return k ? k->check(arg, err, errlen) : -1;
}

bool line_device_starts_program(const char *device)
{
    char err[1];
    const char *arg = nullptr;
    const LineKind *k = line_kind(device, &arg, err, sizeof err);
    return k && k->starts_program;
}

namespace {

class DeadLine : public LineDevice {
public:
    explicit DeadLine(const char *why) { rx_.push(why); }
    int recv(unsigned char *b) override { return rx_.pop(b) ? 1 : 0; }
    void send(unsigned char) override {}
    void control(bool, bool) override {}
    bool carrier() override { return false; }

private:
    RxQueue rx_;
};

}  // namespace

std::unique_ptr<LineDevice> make_dead_line(const char *why)
{
    return std::make_unique<DeadLine>(why);
}
