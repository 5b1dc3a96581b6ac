// A child process as a line device: /bin/sh -c COMMAND with its standard input and output on
// the line, raw bytes both ways.
#include "platform/line/line.h"
#include "platform/line/line_io.h"
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// How long a child has to end after SIGTERM before it is killed.
constexpr int EXEC_GRACE_MS = 500;
// How often an ending child is looked at.
constexpr int EXEC_REAP_POLL_MS = 10;

namespace {

class ExecLine : public LineDevice {
public:
    ExecLine(pid_t pid, int in, int out) : pid_(pid), in_(in), out_(out) {}
    ~ExecLine() override;

    int recv(unsigned char *b) override
    {
        if (xoff_)
            return 0;
        if (rx_.pop(b))
            return 1;
        return out_ < 0 ? -1 : 0;
    }

    // Nothing waits for the child to read: what it has not taken stays in a bounded backlog.
    // XON and XOFF pace this end of the line, as on a network line; the child never sees them.
    void send(unsigned char b) override
    {
        if (b == LINE_XOFF || b == LINE_XON) {
            xoff_ = b == LINE_XOFF;
            return;
        }
        if (in_ < 0)
            return;
        out_box_.add(&b, 1);
        if (!out_box_.flush(in_, true))
            stop_input();   // the child no longer reads
    }

    void control(bool dtr, bool rts) override
    {
        if (dtr_ && !dtr)
            terminate();
        dtr_ = dtr;
        rts_ = rts;
    }

    bool carrier() override { return out_ >= 0 || !rx_.empty(); }

    int poll_fd() const override { return reading() ? out_ : -1; }

    int write_fd() const override { return in_ >= 0 && !out_box_.empty() ? in_ : -1; }

    int timeout_ms() const override;
    void service() override;
    unsigned long dropped() const override { return out_box_.dropped(); }

private:
    bool reading() const { return out_ >= 0 && rts_ && !xoff_ && rx_.room() > 0; }
    void pull();
    void stop_input()
    {
        out_box_.clear();
        line_close(&in_);
    }
    void terminate();
    bool reap();
    void signal_child(int sig)
    {
        // The whole process group: the shell and whatever it started. Only while the shell
        // has not been reaped, so that its id cannot belong to anyone else yet.
        if (pid_ > 0)
            kill(-pid_, sig);
    }

    pid_t pid_;                 // 0 once reaped
    int in_, out_;              // the child's standard input and output, our ends
    RxQueue rx_;
    Outbox out_box_;
    bool dtr_ = false, rts_ = true;
    bool xoff_ = false;         // the program asked the child's output to be held back
    long long kill_at_ = -1;    // when a terminated child gets SIGKILL
};

ExecLine::~ExecLine()
{
    stop_input();
    line_close(&out_);
    if (pid_ <= 0)
        return;
    signal_child(SIGTERM);
    long long end = line_clock_ms() + EXEC_GRACE_MS;
    while (!reap() && line_clock_ms() < end)
        usleep(EXEC_REAP_POLL_MS * 1000);
    if (pid_ > 0) {
        signal_child(SIGKILL);
        waitpid(pid_, nullptr, 0);
        line_forget_far_group(pid_);
    }
}

void ExecLine::pull()
{
    if (!reading())
        return;
    char buf[LINE_RXBUF];
    ssize_t n = read(out_, buf, rx_.room());
    if (n > 0) {
        for (ssize_t i = 0; i < n; i++)
            rx_.push(static_cast<unsigned char>(buf[i]));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        line_close(&out_);   // its output ended: the far end is gone
        reap();
    }
}

// DTR dropped: the child is asked to end, and made to after the grace time.
void ExecLine::terminate()
{
    stop_input();
    if (pid_ > 0 && kill_at_ < 0) {
        signal_child(SIGTERM);
        kill_at_ = line_clock_ms() + EXEC_GRACE_MS;
    }
}

bool ExecLine::reap()
{
    if (pid_ <= 0)
        return true;
    pid_t r = waitpid(pid_, nullptr, WNOHANG);
    if (r == pid_ || (r < 0 && errno == ECHILD)) {
        line_forget_far_group(pid_);
        pid_ = 0;
    }
    return pid_ == 0;
}

int ExecLine::timeout_ms() const
{
    if (pid_ > 0 && kill_at_ >= 0) {
        long long left = kill_at_ - line_clock_ms();
        return left < EXEC_REAP_POLL_MS ? static_cast<int>(left < 0 ? 0 : left)
                                        : EXEC_REAP_POLL_MS;
    }
    if (pid_ > 0 && out_ < 0)
        return EXEC_REAP_POLL_MS;   // its output ended; wait for it to exit
    return -1;                      // a backlog waits for writability (write_fd)
}

void ExecLine::service()
{
    if (in_ >= 0 && !out_box_.flush(in_, true))
        stop_input();
    pull();
    bool ending = kill_at_ >= 0 || out_ < 0;
    if (pid_ > 0 && ending && !reap() && kill_at_ >= 0 && line_clock_ms() >= kill_at_) {
        signal_child(SIGKILL);   // it had its grace time
        kill_at_ = line_clock_ms() + EXEC_GRACE_MS;
    }
}

// The child's side, between fork and exec: only async-signal-safe calls.
[[noreturn]] void run_child(const char *command, pid_t parent, int in, int out)
{
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);   // never outlive the program, even if it crashes
    if (getppid() != parent)
        _exit(127);
    signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(in, 0);
    dup2(out, 1);
    // Error output would land on the user's terminal under the screen: keep it off a terminal.
    if (isatty(2)) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, 2);
    }
    close_range(3, ~0U, 0);
    execl("/bin/sh", "sh", "-c", command, static_cast<char *>(nullptr));
    _exit(127);
}

}  // namespace

std::unique_ptr<LineDevice> make_exec_line(const char *command, char *err, size_t errlen)
{
    if (!command[0]) {
        snprintf(err, errlen, "exec: needs a command (exec:COMMAND)");
        return nullptr;
    }
    // Standard input is a socket so that writing to a child that has gone cannot raise SIGPIPE;
    // standard output is a pipe, whose end is the end of the child's output.
    int in[2], out[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) {
        snprintf(err, errlen, "cannot run '%s': %s", command, strerror(errno));
        return nullptr;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        snprintf(err, errlen, "cannot run '%s': %s", command, strerror(errno));
        close(in[0]);
        close(in[1]);
        return nullptr;
    }
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0)
        run_child(command, parent, in[1], out[1]);
    int fork_errno = errno;
    close(in[1]);
    close(out[1]);
    if (pid < 0) {
        close(in[0]);
        close(out[0]);
        snprintf(err, errlen, "cannot run '%s': %s", command, strerror(fork_errno));
        return nullptr;
    }
    setpgid(pid, pid);   // also here, so that the group exists before we might signal it
    line_note_far_group(pid);
    line_nonblock(in[0]);
    line_nonblock(out[0]);
    return std::make_unique<ExecLine>(pid, in[0], out[0]);
}
