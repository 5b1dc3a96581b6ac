// The headless presenter: shows nothing and takes its keys from a script, the file named by
// $ZAVIK_KEYS (no file: an empty script). End-to-end tests and screenshots use it.
//
// One command a line; blank lines and lines starting with '#' are skipped:
//   type TEXT            types TEXT, with the escapes of escape.h (\r is Enter, \e Esc)
//   key NAME...          named keys: F1, Alt-X, Ctrl-PgUp, Enter, Up, Del, ... (or one character)
//   wait MS              lets MS milliseconds pass
//   waitfor MS TEXT      waits until TEXT (UTF-8) shows on one screen row (in a graphics mode,
//                        in one line of the texts drawn on the page); fails after MS ms
//   dump text FILE       the screen as UTF-8 text (a graphics mode: the texts on the page)
//   dump png FILE        the screen as a PNG picture (a graphics mode: the page)
//   dump time FILE       the monotonic clock (CLOCK_MONOTONIC) in nanoseconds, a line appended
//                        to FILE: a benchmark's moment just before the next line's key
//   click COL ROW [left|right|middle]   presses and releases a button on a text cell
//   clickat X Y [left|right|middle]     the same at the mouse driver's position X, Y (the
//                        pixel in a graphics mode)
//   break | quit         Ctrl-Break (the program's own way out)
// A line runs when the program waits for input and has taken every key and click that came
// before it (Ctrl-Break included). When the script ends, Ctrl-Break is pressed once; after that no key can arrive.
// A failing line (a waitfor timeout, a dump that cannot be written) ends the process with
// status 3 and says why on stderr.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "platform/hw/keys.h"
#include "platform/hw/vpc_internal.h"
#include "platform/present/escape.h"
#include "platform/present/presenter.h"
#include "platform/vpc.h"

namespace {

constexpr int SCRIPT_FAILED = 3;      // exit status of a failing script line
constexpr size_t TYPE_MAX = 512;      // keys one line may type (the keyboard holds 1024)
constexpr size_t SCRIPT_LINE_MAX = 4096;
// A click waits for the program to take it from the mouse driver, which only client mode's
// loop polls: the script looks again this often meanwhile.
constexpr int MOUSE_LOOK_MS = 10;

using Clock = std::chrono::steady_clock;

enum class Op { Type, Wait, WaitFor, DumpText, DumpPng, DumpTime, Click, ClickAt, Break };

constexpr int DRIVER_MAX = 1023;      // mouse driver coordinates a script may give

// "left", "right" or "middle" (the default: left) as the driver's button bit; 0 for others.
int button_bit(const std::vector<std::string> &w, size_t at)
{
    std::string b = w.size() > at ? w[at] : "left";
    return b == "left" ? 1 : b == "right" ? 2 : b == "middle" ? 4 : 0;
}

// True when TEXT shows on one row of what is on the screen now.
bool showing(const std::string &text)
{
    int w, h;
    if (vpc_graphics(&w, &h))   // a script's text has no line end: it is within one line
        return vpc_graphics_text().find(text) != std::string::npos;
    for (int r = 1; r <= VPC_ROWS; r++)
        if (vpc_row_utf8(r).find(text) != std::string::npos)
            return true;
    return false;
}

struct Step {
    Op op;
    int line;
    std::vector<BiosKey> keys;
    std::string text;                 // waitfor text, dump file
    int ms = 0;
    int col = 0, row = 0, buttons = 0;   // click: a text cell; clickat: driver x, y
};

bool parse_int(const std::string &s, int *v)
{
    char *end;
    long n = strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || n < 0 || n > 100000000)
        return false;
    *v = static_cast<int>(n);
    return true;
}

std::vector<std::string> words(const std::string &s)
{
    std::vector<std::string> w;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ')
            i++;
        size_t j = i;
        while (j < s.size() && s[j] != ' ')
            j++;
        if (j > i)
            w.push_back(s.substr(i, j - i));
        i = j;
    }
    return w;
}

// One script line into a step; false with a reason in why.
bool parse_line(const std::string &line, Step *st, std::string *why)
{
    size_t sp = line.find(' ');
    std::string cmd = line.substr(0, sp);
    std::string rest = sp == std::string::npos ? "" : line.substr(sp + 1);
    std::vector<std::string> w = words(rest);
    if (cmd == "type") {
        std::string text, bad;
        if (!unescape(rest, &text, &bad)) {
            *why = "bad escape in the text: " + bad;
            return false;
        }
        for (char c : text)
            st->keys.push_back(key_for_char(static_cast<unsigned char>(c)));
        st->op = Op::Type;
    } else if (cmd == "key") {
        for (const auto &name : w) {
            BiosKey k;
            if (name.size() == 1)
                k = key_for_char(static_cast<unsigned char>(name[0]));
            else if (!key_by_name(name.c_str(), &k)) {
                *why = "unknown key '" + name + "'";
                return false;
            }
            st->keys.push_back(k);
        }
        if (w.empty()) {
            *why = "key needs a key name";
            return false;
        }
        st->op = Op::Type;
    } else if (cmd == "wait") {
        if (w.size() != 1 || !parse_int(w[0], &st->ms)) {
            *why = "wait needs milliseconds";
            return false;
        }
        st->op = Op::Wait;
    } else if (cmd == "waitfor") {
        size_t sp2 = rest.find(' ');
        if (sp2 == std::string::npos || !parse_int(rest.substr(0, sp2), &st->ms) ||
            sp2 + 1 >= rest.size()) {
            *why = "waitfor needs milliseconds and a text";
            return false;
        }
        st->text = rest.substr(sp2 + 1);
        st->op = Op::WaitFor;
    } else if (cmd == "dump") {
        if (w.size() != 2 || (w[0] != "text" && w[0] != "png" && w[0] != "time")) {
            *why = "dump needs text, png or time and a file name";
            return false;
        }
        st->op = w[0] == "text" ? Op::DumpText : w[0] == "png" ? Op::DumpPng : Op::DumpTime;
        st->text = w[1];
    } else if (cmd == "click") {
        if (w.size() < 2 || w.size() > 3 || !parse_int(w[0], &st->col) ||
            !parse_int(w[1], &st->row) || st->col < 1 || st->col > VPC_COLS || st->row < 1 ||
            st->row > VPC_ROWS) {
            *why = "click needs a column (1-80) and a row (1-25)";
            return false;
        }
        st->buttons = button_bit(w, 2);
        if (!st->buttons) {
            *why = "the button is left, right or middle";
            return false;
        }
        st->op = Op::Click;
    } else if (cmd == "clickat") {
        if (w.size() < 2 || w.size() > 3 || !parse_int(w[0], &st->col) ||
            !parse_int(w[1], &st->row) || st->col > DRIVER_MAX || st->row > DRIVER_MAX) {
            *why = "clickat needs x and y (0-1023)";
            return false;
        }
        st->buttons = button_bit(w, 2);
        if (!st->buttons) {
            *why = "the button is left, right or middle";
            return false;
        }
        st->op = Op::ClickAt;
    } else if (cmd == "break" || cmd == "quit") {
        st->op = Op::Break;
    } else {
        *why = "unknown command '" + cmd + "'";
        return false;
    }
    if (st->keys.size() > TYPE_MAX) {
        *why = "too many keys on one line";
        return false;
    }
    return true;
}

class HeadlessPresenter : public Presenter {
public:
    bool start(char *err, size_t errlen) override;
    void stop() override {}
    void refresh() override {}
    bool input_possible() const override { return !ended_; }
    int timeout_ms() const override;
    bool shows_pixels() const override { return true; }   // PNG dumps of the page
    void pump_input() override;

private:
    bool waiting();
    void run(const Step &st);
    [[noreturn]] void fail(const Step &st, const std::string &why);

    std::string path_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool ended_ = false;
    const Step *wait_ = nullptr;
    Clock::time_point wait_until_;
    unsigned looked_ = 0;             // the screen's generation a waitfor last looked at
};

bool HeadlessPresenter::start(char *err, size_t errlen)
{
    const char *path = getenv("ZAVIK_KEYS");
    if (!path || !*path)
        return true;
    path_ = path;
    FILE *f = fopen(path, "r");
    if (!f) {
        snprintf(err, errlen, "cannot read the key script %s: %s", path, strerror(errno));
        return false;
    }
    char buf[SCRIPT_LINE_MAX];
    int lineno = 0;
    bool ok = true;
    while (ok && fgets(buf, sizeof buf, f)) {
        lineno++;
        std::string line(buf);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos || line[first] == '#')
            continue;
        Step st{};
        st.line = lineno;
        std::string why;
        if (!parse_line(line.substr(first), &st, &why)) {
            snprintf(err, errlen, "key script %s line %d: %s", path, lineno, why.c_str());
            ok = false;
        }
        steps_.push_back(st);
    }
    fclose(f);
    return ok;
}

[[noreturn]] void HeadlessPresenter::fail(const Step &st, const std::string &why)
{
    vpc_diag("zavik: key script %s line %d: %s\n", path_.c_str(), st.line, why.c_str());
    int w, h;
    if (st.op == Op::WaitFor)
        vpc_diag("zavik: the screen was:\n%s", vpc_graphics(&w, &h) ? vpc_graphics_text().c_str()
                                                                  : vpc_screen_utf8().c_str());
    exit(SCRIPT_FAILED);
}

// Whether a wait still holds the script back.
bool HeadlessPresenter::waiting()
{
    if (!wait_)
        return false;
    if (wait_->op == Op::WaitFor) {
        looked_ = vpc_screen_generation();
        if (showing(wait_->text)) {
            wait_ = nullptr;
            return false;
        }
        if (Clock::now() >= wait_until_)
            fail(*wait_, "timed out waiting for \"" + wait_->text + "\"");
        return true;
    }
    if (Clock::now() < wait_until_)
        return true;
    wait_ = nullptr;
    return false;
}

void HeadlessPresenter::run(const Step &st)
{
    switch (st.op) {
    case Op::Type:
        for (BiosKey k : st.keys)
            vpc_key(k.ascii, k.scan);
        break;
    case Op::Wait:
    case Op::WaitFor:
        wait_ = &st;
        wait_until_ = Clock::now() + std::chrono::milliseconds(st.ms);
        break;
    case Op::DumpText:
        if (!vpc_dump_text(st.text.c_str()))
            fail(st, "cannot write " + st.text + ": " + strerror(errno));
        break;
    case Op::DumpPng:
        if (!vpc_dump_png(st.text.c_str()))
            fail(st, "cannot write the picture " + st.text);
        break;
    case Op::DumpTime: {
        const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 Clock::now().time_since_epoch())
                                 .count();
        FILE *f = fopen(st.text.c_str(), "a");
        bool ok = f && fprintf(f, "%lld\n", ns) > 0;
        if (f && fclose(f) != 0)
            ok = false;
        if (!ok)
            fail(st, "cannot write " + st.text + ": " + strerror(errno));
        break;
    }
    case Op::Click:
    case Op::ClickAt: {
        int x = st.col, y = st.row;
        if (st.op == Op::Click) {
            x = (st.col - 1) * 8;
            y = (st.row - 1) * 8;
        }
        vpc_mouse_event(x, y, st.buttons);
        vpc_mouse_event(x, y, 0);
        break;
    }
    case Op::Break:
        vpc_ctrl_break();
        break;
    }
}

// When the script has its next look: at the end of a pause; for a waitfor as soon as the screen
// has changed, or at its time limit; at once when a line can run.
int HeadlessPresenter::timeout_ms() const
{
    if (ended_)
        return -1;
    if (wait_) {
        if (wait_->op == Op::WaitFor && vpc_screen_generation() != looked_)
            return 0;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(wait_until_ -
                                                                          Clock::now());
        return left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1;
    }
    if (mouse_events_queued() > 0)
        return MOUSE_LOOK_MS;
    if (keyboard_queued() > 0 || keyboard_break_pending())
        return -1;   // the program takes them without waiting, then looks again
    return 0;
}

void HeadlessPresenter::pump_input()
{
    for (;;) {
        if (waiting())
            return;
        if (keyboard_queued() > 0 || mouse_events_queued() > 0 || keyboard_break_pending())
            return;   // the program has not taken the last input yet
        if (next_ == steps_.size()) {
            if (!ended_) {
                ended_ = true;
                vpc_ctrl_break();
            }
            return;
        }
        run(steps_[next_++]);
    }
}

}  // namespace

Presenter *make_headless_presenter() { return new HeadlessPresenter; }
