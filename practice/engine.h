// A Go engine the practice server talks GTP to: GNU Go in a child process, or a scripted
// stand-in in tests. Commands go out one a line; replies come back in the same order.
#pragma once
#include <memory>
#include <string>
#include <vector>

struct GtpReply {
    bool ok = false;    // "=" (true) or "?" (false)
    std::string text;   // the reply without its mark, id and the blank line that ends it
};

class Engine {
public:
    virtual ~Engine() = default;
    // One GTP command, without its line end.
    virtual void send(const std::string &command) = 0;
    // A descriptor that becomes readable when a reply may have come; -1 for none.
    virtual int read_fd() const { return -1; }
    // Appends the replies that are complete. false: the engine has gone (it ended, or its
    // output closed); what it answered before is still appended.
    virtual bool collect(std::vector<GtpReply> &out) = 0;
};

// The two engines of the server: the user's opponent, and the one that plays both sides of the
// game there is to observe.
enum EngineRole { OPPONENT = 0, WATCHER = 1 };
constexpr int ENGINE_ROLES = 2;

// ---- GNU Go ---------------------------------------------------------------------------------

// Where gnugo is: the program named by `program` when it is given (a path, or a name looked up
// on PATH), else gnugo on PATH, else /usr/games/gnugo. Empty when there is none.
std::string find_gnugo(const std::string &program);

// GNU Go at a level, through GTP; nullptr with a message in err when it cannot be started.
std::unique_ptr<Engine> start_gnugo(const std::string &path, int level, std::string &err);

// Splits GTP output into replies: a reply is "=" or "?" (with an optional id), its text, and
// an empty line. Lines before a reply's mark are passed over. Bounded: a reply that grows past
// GTP_REPLY_MAX is cut there.
class GtpReader {
public:
    void take(const char *data, size_t n, std::vector<GtpReply> &out);

private:
    void end_line(std::vector<GtpReply> &out);
    std::string line_, text_;
    bool in_reply_ = false, ok_ = false;
};

constexpr size_t GTP_REPLY_MAX = 64 * 1024;
