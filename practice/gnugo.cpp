// GNU Go as the practice server's engine: a child process spoken to through GTP on two pipes.
#include "practice/engine.h"
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char *GAMES_GNUGO = "/usr/games/gnugo";
// How long GNU Go has to end once its input is closed, then after SIGTERM.
constexpr int END_GRACE_MS = 300;
constexpr int REAP_STEP_MS = 5;

bool executable(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string on_path(const std::string &name)
{
    const char *path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string full = (dir.empty() ? "." : dir) + "/" + name;
        if (executable(full))
            return full;
        start = end + 1;
    }
    return "";
}

long long clock_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

class Gnugo : public Engine {
public:
    Gnugo(pid_t pid, int in, int out) : pid_(pid), in_(in), out_(out) {}
    ~Gnugo() override;

    void send(const std::string &command) override;
    int read_fd() const override { return out_; }
    bool collect(std::vector<GtpReply> &out) override;

private:
    bool reaped();

    pid_t pid_;
    int in_, out_;   // GNU Go's standard input and output, our ends
    GtpReader reader_;
};

// GNU Go ends when its input closes; one that does not is made to, so that no process is left.
Gnugo::~Gnugo()
{
    if (in_ >= 0)
        close(in_);
    if (out_ >= 0)
        close(out_);
    for (int sig : {0, SIGTERM, SIGKILL}) {
        if (sig)
            kill(pid_, sig);
        long long end = clock_ms() + END_GRACE_MS;
        while (!reaped() && clock_ms() < end)
            usleep(REAP_STEP_MS * 1000);
        if (reaped())
            return;
    }
    waitpid(pid_, nullptr, 0);
}

bool Gnugo::reaped()
{
    pid_t r = waitpid(pid_, nullptr, WNOHANG);
    return r == pid_ || (r < 0 && errno == ECHILD);
}

// Commands are a few dozen bytes and GNU Go reads each before it answers; the pipe holds
// far more than the server ever has outstanding, so a write does not wait.
void Gnugo::send(const std::string &command)
{
    if (in_ < 0)
        return;
    std::string line = command + "\n";
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = write(in_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close(in_);
            in_ = -1;
            return;
        }
        done += static_cast<size_t>(n);
    }
}

bool Gnugo::collect(std::vector<GtpReply> &out)
{
    if (out_ < 0)
        return false;
    char buf[4096];
    for (;;) {
        ssize_t n = read(out_, buf, sizeof buf);
        if (n > 0) {
            reader_.take(buf, static_cast<size_t>(n), out);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return true;
        close(out_);   // its output ended: GNU Go has gone
        out_ = -1;
        return false;
    }
}

}  // namespace

std::string find_gnugo(const std::string &program)
{
    if (!program.empty()) {
        if (program.find('/') != std::string::npos)
            return executable(program) ? program : "";
        return on_path(program);
    }
    std::string found = on_path("gnugo");
    if (found.empty() && executable(GAMES_GNUGO))
        found = GAMES_GNUGO;
    return found;
}

std::unique_ptr<Engine> start_gnugo(const std::string &path, int level, std::string &err)
{
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        err = std::string("cannot start GNU Go: ") + strerror(errno);
        return nullptr;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        err = std::string("cannot start GNU Go: ") + strerror(errno);
        close(in[0]);
        close(in[1]);
        return nullptr;
    }
    std::string levelarg = std::to_string(level);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGKILL);   // never outlive the server
        if (getppid() != parent)
            _exit(127);
        dup2(in[0], 0);
        dup2(out[1], 1);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, 2);   // its warnings are no part of the protocol
        close_range(3, ~0U, 0);
        execl(path.c_str(), path.c_str(), "--mode", "gtp", "--quiet", "--level",
              levelarg.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int fork_errno = errno;
    close(in[0]);
    close(out[1]);
    if (pid < 0) {
        close(in[1]);
        close(out[0]);
        err = std::string("cannot start GNU Go: ") + strerror(fork_errno);
        return nullptr;
    }
    fcntl(out[0], F_SETFL, fcntl(out[0], F_GETFL) | O_NONBLOCK);
    return std::make_unique<Gnugo>(pid, in[1], out[0]);
}

// ============================================================================================
// GTP replies
// ============================================================================================

void GtpReader::take(const char *data, size_t n, std::vector<GtpReply> &out)
{
    for (size_t i = 0; i < n; i++) {
        char c = data[i];
        if (c == '\n')
            end_line(out);
        else if (c != '\r' && line_.size() < GTP_REPLY_MAX)
            line_ += c;
    }
}

void GtpReader::end_line(std::vector<GtpReply> &out)
{
    std::string line;
    line.swap(line_);
    if (!in_reply_) {
        if (line.empty() || (line[0] != '=' && line[0] != '?'))
            return;   // nothing of a reply
        in_reply_ = true;
        ok_ = line[0] == '=';
        size_t i = 1;
        while (i < line.size() && isdigit(static_cast<unsigned char>(line[i])))
            i++;   // the command's id
        while (i < line.size() && line[i] == ' ')
            i++;
        text_ = line.substr(i);
        return;
    }
    if (line.empty()) {
        out.push_back(GtpReply{ok_, text_});
        text_.clear();
        in_reply_ = false;
        return;
    }
    if (text_.size() + line.size() < GTP_REPLY_MAX)
        text_ += "\n" + line;
}
