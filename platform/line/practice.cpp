// The practice server as the far end of a call.
#include "platform/line/practice.h"
#include "platform/line/line.h"
#include "platform/line/line_io.h"
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// How long the server has to end after its line closed, and after SIGTERM, before the next step.
constexpr int PRACTICE_GRACE_MS = 500;
constexpr int PRACTICE_REAP_STEP_MS = 2;

const char *practice_program()
{
    static char path[PATH_MAX + 32];
    const char *env = getenv("ZAVIK_PRACTICE");
    if (env && *env) {
        snprintf(path, sizeof path, "%s", env);
        return path;
    }
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        snprintf(path, sizeof path, "zavik-practice");
        return path;
    }
    self[n] = '\0';
    char *slash = strrchr(self, '/');
    if (slash)
        *slash = '\0';
    snprintf(path, sizeof path, "%s/zavik-practice", self);
    return path;
}

std::unique_ptr<PracticeCall> PracticeCall::start(int *fd, char *err, size_t errlen)
{
    const char *program = practice_program();
    if (access(program, X_OK) != 0) {
        snprintf(err, errlen, "no practice server: %s: %s", program, strerror(errno));
        return nullptr;
    }
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
        snprintf(err, errlen, "cannot start the practice server: %s", strerror(errno));
        return nullptr;
    }
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        setpgid(0, 0);   // a group of its own, with its GNU Go: ended together
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        signal(SIGPIPE, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        dup2(sv[1], 0);
        dup2(sv[1], 1);
        if (isatty(2)) {   // nothing of it under the screen
            int null = open("/dev/null", O_WRONLY);
            if (null >= 0)
                dup2(null, 2);
        }
        close_range(3, ~0U, 0);
        execl(program, program, "-t", static_cast<char *>(nullptr));
        _exit(127);
    }
    int fork_errno = errno;
    close(sv[1]);
    if (pid < 0) {
        close(sv[0]);
        snprintf(err, errlen, "cannot start the practice server: %s", strerror(fork_errno));
        return nullptr;
    }
    setpgid(pid, pid);
    line_note_far_group(pid);
    line_nonblock(sv[0]);
    *fd = sv[0];
    return std::make_unique<PracticeCall>(pid);
}

bool PracticeCall::reaped()
{
    pid_t r = waitpid(pid_, nullptr, WNOHANG);
    bool gone = r == pid_ || (r < 0 && errno == ECHILD);
    if (gone)
        line_forget_far_group(pid_);
    return gone;
}

// Its line is closed, so the server is ending by itself; if it does not, it and everything
// it started are made to. The group is signalled only while the server is unreaped, so that
// its number cannot belong to anyone else yet.
PracticeCall::~PracticeCall()
{
    for (int sig : {0, SIGTERM, SIGKILL}) {
        if (sig)
            kill(-pid_, sig);
        long long end = line_clock_ms() + PRACTICE_GRACE_MS;
        while (line_clock_ms() < end) {
            if (reaped())
                return;
            usleep(PRACTICE_REAP_STEP_MS * 1000);
        }
    }
    waitpid(pid_, nullptr, 0);
    line_forget_far_group(pid_);
}

std::unique_ptr<LineDevice> make_practice_line(char *err, size_t errlen)
{
    int fd = -1;
    std::unique_ptr<PracticeCall> call = PracticeCall::start(&fd, err, errlen);
    if (!call)
        return nullptr;
    return make_telnet_line(fd, std::move(call));
}
