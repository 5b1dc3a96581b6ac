// Test support: the terminal presenter on a pty, with what it writes collected and what it
// decodes recorded. Shared by the presenter's tests and the bytes benchmark.
#pragma once
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>
#include "platform/present/term_presenter.h"

// What a terminal answers to the questions a program writes to it: each question, as it
// appears in the output, and the bytes the terminal types back.
using TermAnswers = std::vector<std::pair<std::string, std::string>>;
// tmux 3.3: the primary device attributes, without sixel.
inline TermAnswers tmux_answers() { return {{"\033[c", "\033[?1;2c"}}; }

// A pty whose master side is read all the time, so that the presenter never blocks writing,
// and that answers the questions in answers as the terminal would.
class TermPty {
public:
    explicit TermPty(int cols = 80, int rows = 25, TermAnswers answers = tmux_answers())
        : answers_(std::move(answers))
    {
        struct winsize ws {};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ok_ = openpty(&master_, &slave_, nullptr, nullptr, &ws) == 0 && pipe(quit_) == 0;
        if (ok_) reader_ = std::thread([this] { read_loop(); });
    }
    ~TermPty()
    {
        if (reader_.joinable()) {
            char c = 0;
            ssize_t n = write(quit_[1], &c, 1);
            (void)n;
            reader_.join();
        }
        for (int fd : {master_, slave_, quit_[0], quit_[1]})
            if (fd >= 0) close(fd);
    }
    bool ok() const { return ok_; }
    int slave() const { return slave_; }

    // Bytes the terminal's keyboard sends.
    void type(const std::string &bytes)
    {
        ssize_t n = write(master_, bytes.data(), bytes.size());
        (void)n;
    }
    void resize(int cols, int rows)
    {
        struct winsize ws {};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    // Everything written to the terminal since the last call. A marker written behind it
    // through the same pty shows when all of it has arrived.
    std::string take_output()
    {
        static const char marker[] = "\x01<sync>\x02";
        ssize_t n = write(slave_, marker, sizeof marker - 1);
        (void)n;
        std::unique_lock<std::mutex> lock(mu_);
        size_t at = std::string::npos;
        cv_.wait_for(lock, std::chrono::seconds(10), [&] {
            at = out_.find(marker);
            return at != std::string::npos;
        });
        if (at == std::string::npos) return "<no sync>";
        std::string got = out_.substr(0, at);
        out_.erase(0, at + sizeof marker - 1);
        return got;
    }

private:
    void read_loop()
    {
        char buf[4096];
        for (;;) {
            struct pollfd p[2] = {{master_, POLLIN, 0}, {quit_[0], POLLIN, 0}};
            if (poll(p, 2, -1) < 0) continue;
            if (p[1].revents) return;
            ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) return;
            answer(std::string(buf, static_cast<size_t>(n)));
            std::lock_guard<std::mutex> lock(mu_);
            out_.append(buf, static_cast<size_t>(n));
            cv_.notify_all();
        }
    }
    // The answers to the questions in what was just written (a question may straddle two
    // reads), in the order the questions came.
    void answer(const std::string &chunk)
    {
        std::string look = tail_ + chunk;
        std::vector<std::pair<size_t, const std::string *>> found;
        size_t longest = 1;
        for (const auto &a : answers_) {
            longest = std::max(longest, a.first.size());
            for (size_t at = look.find(a.first); at != std::string::npos;
                 at = look.find(a.first, at + 1))
                if (at + a.first.size() > tail_.size()) found.emplace_back(at, &a.second);
        }
        std::sort(found.begin(), found.end());
        for (const auto &f : found) {
            ssize_t n = write(master_, f.second->data(), f.second->size());
            (void)n;
        }
        tail_ = look.substr(look.size() > longest - 1 ? look.size() - (longest - 1) : 0);
    }

    TermAnswers answers_;
    std::string tail_;   // the end of the output, where a question may begin
    int master_ = -1, slave_ = -1;
    int quit_[2] = {-1, -1};
    bool ok_ = false;
    std::thread reader_;
    std::mutex mu_;
    std::condition_variable cv_;
    std::string out_;
};

// What the presenter decoded, in order: "key A S" (decimal ASCII, hex scan), "break",
// "mouse X Y B".
struct TermRecord {
    std::vector<std::string> events;
    static void key(void *ctx, int ascii, int scan)
    {
        char b[32];
        snprintf(b, sizeof b, "key %d %02X", ascii, scan);
        static_cast<TermRecord *>(ctx)->events.push_back(b);
    }
    static void brk(void *ctx) { static_cast<TermRecord *>(ctx)->events.push_back("break"); }
    static void mouse(void *ctx, int x, int y, int buttons)
    {
        char b[48];
        snprintf(b, sizeof b, "mouse %d %d %d", x, y, buttons);
        static_cast<TermRecord *>(ctx)->events.push_back(b);
    }
};

// A started presenter on a pty of the given size and terminal type.
struct TermRig {
    TermPty pty;
    TermRecord rec;
    TermSink sink{TermRecord::key, TermRecord::brk, TermRecord::mouse, &rec};
    TermPresenter p;
    bool started = false;
    char err[200] = "";

    explicit TermRig(const char *term = "tmux-256color", int cols = 80, int rows = 25,
                     TermAnswers answers = tmux_answers(), const char *sixel = "")
        : pty(cols, rows, std::move(answers)), p(options(term, sixel))
    {
        if (pty.ok()) started = p.start(err, sizeof err);
    }
    TermOptions options(const char *term, const char *sixel)
    {
        TermOptions o;
        o.sixel = sixel;
        o.in_fd = pty.slave();
        o.out_fd = pty.slave();
        o.term = term;
        o.sink = &sink;
        return o;
    }
    // Decodes keyboard input until `count` events have arrived or ten seconds pass.
    void pump_until(size_t count)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (rec.events.size() < count && std::chrono::steady_clock::now() < end) {
            struct pollfd pf = {p.input_fd(), POLLIN, 0};
            poll(&pf, 1, 50);
            p.pump_input();
        }
    }
    // Types bytes followed by '#' and returns the events decoded before the '#'.
    std::vector<std::string> decode(const std::string &bytes)
    {
        rec.events.clear();
        pty.type(bytes + "#");
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            for (size_t i = 0; i < rec.events.size(); i++) {
                if (rec.events[i] == "key 35 04") {
                    return std::vector<std::string>(rec.events.begin(),
                                                    rec.events.begin() + static_cast<long>(i));
                }
            }
            if (std::chrono::steady_clock::now() >= end) return {"<timeout>"};
            struct pollfd pf = {p.input_fd(), POLLIN, 0};
            poll(&pf, 1, 50);
            p.pump_input();
        }
    }
};

// A frame of the given character and attribute everywhere, the cursor home, default palette.
inline TermFrame term_frame(unsigned char ch = ' ', unsigned char attr = 0x07)
{
    TermFrame f{};
    for (auto &c : f.cells) c = {ch, attr};
    f.col = f.row = 1;
    memcpy(f.palette, ega_default_palette.data(), sizeof f.palette);
    return f;
}

inline void term_put(TermFrame *f, int col, int row, const char *text, unsigned char attr)
{
    for (int i = 0; text[i] && col + i <= VPC_COLS; i++)
        f->cells[(row - 1) * VPC_COLS + col - 1 + i] = {static_cast<unsigned char>(text[i]), attr};
}
