// Builds the line device that a name such as "modem" or "tcp:HOST:PORT" stands for.
#include "platform/line/line.h"
#include "platform/line/line_io.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

std::unique_ptr<LineDevice> make_line_device(const char *device, char *err, size_t errlen)
{
    if (strcmp(device, "modem") == 0)
        return make_modem_line(err, errlen);
    if (strcmp(device, "test") == 0)
        return make_test_line();
    if (strcmp(device, "practice") == 0)
        return make_practice_line(err, errlen);
    if (strncmp(device, "tcp:", 4) == 0)
        return make_tcp_line(device + 4, err, errlen);
    if (strncmp(device, "tty:", 4) == 0)
        return make_tty_line(device + 4, err, errlen);
    if (strncmp(device, "exec:", 5) == 0)
        return make_exec_line(device + 5, err, errlen);
    if (strncmp(device, "replay:", 7) == 0)
        return make_replay_line(device + 7, err, errlen);
    // Reached only when nothing matched, as with "modem2"; a factory that fails has already
    // returned its own result.
    snprintf(err, errlen, "unknown line device '%s' (use modem, tcp:HOST:PORT, tty:DEVICE, "
             "exec:COMMAND, replay:FILE or practice)", device);
    return nullptr;
}

int check_line_device(const char *device, char *err, size_t errlen)
{
    if (strcmp(device, "modem") == 0 || strcmp(device, "test") == 0)
        return 0;
    if (strncmp(device, "tcp:", 4) == 0) {
        char host[LINE_HOSTLEN];
        int port;
        // Only the parse result counts here; host and port are discarded.
        if (line_parse_hostport(device + 4, 23, host, sizeof host, &port) == 0)
            return 0;
        snprintf(err, errlen, "bad address '%s' (use tcp:HOST:PORT)", device + 4);
        return -1;
    }
    if (strncmp(device, "tty:", 4) == 0) {
        struct stat st;
        // stat follows symbolic links, so a link to a character device passes too.
        if (stat(device + 4, &st) != 0) {
            snprintf(err, errlen, "cannot open %s: %s", device + 4, strerror(errno));
            return -1;
        }
        if (!S_ISCHR(st.st_mode)) {
            snprintf(err, errlen, "cannot use %s: not a serial port", device + 4);
            return -1;
        }
        return 0;
    }
    if (strncmp(device, "exec:", 5) == 0) {
        // For a bare "exec:" this is the terminating null; the command itself is not examined.
        if (device[5])
            return 0;
        snprintf(err, errlen, "exec: needs a command (exec:COMMAND)");
        return -1;
    }
    // practice and replay: names get here too: their device is built, then destroyed on return.
    auto dev = make_line_device(device, err, errlen);   // the message for an unknown name
    return dev ? 0 : -1;
}

namespace {

class DeadLine : public LineDevice {
public:
    explicit DeadLine(const char *why) { rx_.push(why); }
    // Gives 0, not -1, once the text is used up, so the reader sees a quiet line and not an ended
    // one.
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
