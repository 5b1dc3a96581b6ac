// The "replay:FILE" line device: the server's side of a debug log (dump file) played back.
//
// The log holds, besides what the program writes for people, a record of every chunk the line
// delivered ("@rx MS BYTES", or "@rx+" when it had to start a line of its own) and every string
// the program sent (">TEXT<"). The device gives the chunks back in their order: each one the
// recorded time after the one before ("replay:FILE,fast": at once), but never before the
// program has sent the lines that had been sent before it in the recording, so that the user
// who watches (or a key script) steps through the session as it went: F3's "toggle client
// true" before the client-mode lines, a command before its answer. Lines the program sends
// that the recording does not have are passed over; a line counts when it ends as the logged
// one does (what was typed in terminal mode is not in the log). After the last chunk the line stays up and
// silent, so that the end can be looked at. RTS held low holds the replay too.
#include "platform/line/line.h"
#include "platform/line/line_io.h"
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Chunk {
    unsigned long ms;      // the log's clock when it came
    size_t gate;           // sent lines that came before it
    std::string bytes;
};

constexpr size_t SENTLINE_MAX = 4096;   // longest sent line compared; the rest is ignored

// The bytes of a record's escaped text; false when an escape is malformed.
bool unescape(const std::string &text, std::string &out)
{
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= text.size())
            return false;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 'x': {
            if (i + 2 >= text.size() || !isxdigit((unsigned char)text[i + 1]) ||
                !isxdigit((unsigned char)text[i + 2]))
                return false;
            const char hex[3] = {text[i + 1], text[i + 2], '\0'};
            out += static_cast<char>(strtol(hex, nullptr, 16));
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// Cuts sent bytes into lines at CR, LF, CR LF or CR NUL, as a server reads them.
class LineCutter {
public:
    // Takes one byte; true when it ended a line, which is then in line().
    bool take(unsigned char b)
    {
        const bool was_cr = after_cr_;
        after_cr_ = b == '\r';
        if (b == '\r' || (b == '\n' && !was_cr)) {
            done_.swap(cur_);
            cur_.clear();
            return true;
        }
        if (b == '\n' || b == '\0' || b == LINE_XON || b == LINE_XOFF)
            return false;
        if (cur_.size() < SENTLINE_MAX)
            cur_ += static_cast<char>(b);
        return false;
    }
    const std::string &line() const { return done_; }
    size_t pending() const { return cur_.size(); }   // the bytes of a line not ended yet
    void drop_pending() { cur_.clear(); }

private:
    std::string cur_, done_;
    bool after_cr_ = false;
};

class ReplayLine : public LineDevice {
public:
    ReplayLine(std::vector<Chunk> chunks, std::vector<std::string> sent, bool fast)
        : chunks_(std::move(chunks)), sent_(std::move(sent)), fast_(fast)
    {
        arm(line_clock_ms());
    }

    int recv(unsigned char *b) override
    {
        if (!rts_ || next_ >= chunks_.size() || !armed_ || line_clock_ms() < due_)
            return 0;
        const Chunk &c = chunks_[next_];
        *b = static_cast<unsigned char>(c.bytes[pos_++]);
        if (pos_ >= c.bytes.size()) {
            last_ms_ = c.ms;
            last_due_ = due_;
            next_++;
            pos_ = 0;
            armed_ = false;
            arm(line_clock_ms());
        }
        return 1;
    }

    void send(unsigned char b) override
    {
        if (!cutter_.take(b) || matched_ >= sent_.size())
            return;
        // What was typed before the line without a trace in the log may begin it; an empty
        // line must be one.
        const std::string &line = cutter_.line(), &want = sent_[matched_];
        if (line.size() >= want.size() && (!want.empty() || line.empty()) &&
            line.compare(line.size() - want.size(), want.size(), want) == 0) {
            matched_++;
            arm(line_clock_ms());
        }
    }

    void control(bool, bool rts) override { rts_ = rts; }
    bool carrier() override { return true; }

    int timeout_ms() const override
    {
        if (!rts_ || next_ >= chunks_.size() || !armed_)
            return -1;
        long long left = due_ - line_clock_ms();
        return left <= 0 ? 0 : left > 60000 ? 60000 : static_cast<int>(left);
    }

private:
    // The next chunk gets its moment once the lines before it have been sent: its recorded
    // distance from the chunk before, counted from when that one began, or now if that is
    // later (the user took longer than in the recording).
    void arm(long long now)
    {
        if (armed_ || next_ >= chunks_.size() || chunks_[next_].gate > matched_)
            return;
        armed_ = true;
        due_ = now;
        if (!fast_ && next_ > 0 && chunks_[next_].ms > last_ms_) {
            long long paced = last_due_ + static_cast<long long>(chunks_[next_].ms - last_ms_);
            if (paced > due_)
                due_ = paced;
        }
    }

    std::vector<Chunk> chunks_;
    // The lines the recording sent, in order. The keys of terminal mode go to the line without
    // a trace in the log, so a line the program sends counts when it ends as the logged one.
    std::vector<std::string> sent_;
    bool fast_;
    size_t next_ = 0, pos_ = 0;       // the chunk being given and the byte in it
    size_t matched_ = 0;              // recorded sent lines the program has sent again
    bool armed_ = false;
    long long due_ = 0, last_due_ = 0;
    unsigned long last_ms_ = 0;
    bool rts_ = true;
    LineCutter cutter_;
};

bool is_record(const std::string &line) { return line.compare(0, 3, "@rx") == 0; }

// A sent string of the log at lines[i], ">TEXT<": TEXT may hold line ends, so it can run over
// a few lines of the file. The number of lines it takes, 0 when there is none.
size_t read_sent(const std::vector<std::string> &lines, size_t i, std::string &text)
{
    if (lines[i].empty() || lines[i][0] != '>')
        return 0;
    text = lines[i].substr(1);
    size_t j = i;
    while (text.empty() || text.back() != '<') {
        if (j + 1 >= lines.size() || j - i >= 3 || is_record(lines[j + 1]))
            return 0;
        text += '\n';
        text += lines[++j];
    }
    text.pop_back();
    return j - i + 1;
}

}  // namespace

std::unique_ptr<LineDevice> make_replay_line(const char *arg, char *err, size_t errlen)
{
    std::string name = arg;
    bool fast = false;
    const size_t comma = name.rfind(',');
    if (comma != std::string::npos && name.substr(comma + 1) == "fast") {
        fast = true;
        name.erase(comma);
    }
    if (name.empty()) {
        snprintf(err, errlen, "replay: needs a dump file (replay:FILE or replay:FILE,fast)");
        return nullptr;
    }
    std::ifstream f(name, std::ios::binary);
    if (!f) {
        snprintf(err, errlen, "cannot open %.200s: %s", name.c_str(), strerror(errno));
        return nullptr;
    }
    std::vector<Chunk> chunks;
    std::vector<std::string> sent;
    std::vector<std::string> lines;
    for (std::string line; std::getline(f, line);)
        lines.push_back(line);
    LineCutter cutter;
    long bad = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string &line = lines[i];
        std::string text;
        if (size_t used = read_sent(lines, i, text)) {
            for (unsigned char b : text)
                if (cutter.take(b))
                    sent.push_back(cutter.line());
            i += used - 1;
            continue;
        }
        // Strings sent one after the other make one line (a command prefix and its command, a
        // command and its line end). A string left without its line end when the log goes on
        // with something else was ended by keys the log does not show (a terminal's answer,
        // then what was typed): its line is not one to wait for.
        cutter.drop_pending();
        const bool joined = line.compare(0, 5, "@rx+ ") == 0;
        if (!joined && line.compare(0, 4, "@rx ") != 0)
            continue;
        const char *p = line.c_str() + (joined ? 5 : 4);
        char *end = nullptr;
        errno = 0;
        unsigned long ms = strtoul(p, &end, 10);
        Chunk c{ms, sent.size(), {}};
        if (end == p || *end != ' ' || errno != 0 || !unescape(end + 1, c.bytes) ||
            c.bytes.empty()) {
            bad++;
            continue;
        }
        chunks.push_back(std::move(c));
    }
    if (chunks.empty()) {
        snprintf(err, errlen,
                 "%.200s holds no received bytes (%ld unreadable records); a dump made with "
                 "-d records them", name.c_str(), bad);
        return nullptr;
    }
    return std::make_unique<ReplayLine>(std::move(chunks), std::move(sent), fast);
}
