// Pieces the line devices share: the bounded receive queue, the transmit backlog, the clock,
// descriptor helpers, host:port parsing and a connect that never blocks its caller.
// Internal to platform/.
#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

// Bytes a device holds between its descriptor and the UART. Small on purpose: the UART takes
// one byte at a time, and the kernel's socket, pipe or tty buffers hold the rest, so flow
// control reaches the far end instead of piling data up in memory.
constexpr size_t LINE_RXBUF = 1024;
// Most bytes a device keeps for a far end that has not taken them yet. A far end that takes
// nothing never makes the program wait: what does not fit is dropped (a server that never reads
// has long stopped listening to what it is sent).
constexpr size_t LINE_TXCAP = 64 * 1024;
// Longest host name a line device accepts (the DNS limit is 253).
constexpr size_t LINE_HOSTLEN = 256;

constexpr unsigned char LINE_XON = 0x11;
constexpr unsigned char LINE_XOFF = 0x13;

// --- The receive queue -------------------------------------------------------------------
class RxQueue {
public:
    size_t size() const { return count_; }
    size_t room() const { return LINE_RXBUF - count_; }
    bool empty() const { return count_ == 0; }
    // false (and the byte is dropped) when the queue is full
    bool push(unsigned char b);
    void push(const char *s);   // as many bytes of s as fit
    bool pop(unsigned char *b);
    void clear() { head_ = tail_ = count_ = 0; }

private:
    std::array<unsigned char, LINE_RXBUF> buf_{};
    size_t head_ = 0, tail_ = 0, count_ = 0;
};

// --- The transmit backlog ----------------------------------------------------------------
// Bytes for a non-blocking descriptor that it has not taken yet, at most LINE_TXCAP of them.
class Outbox {
public:
    // Keeps the n bytes, or none of them when they do not all fit (so that a sequence that must
    // go whole, such as a telnet command, is never cut). true when they were kept.
    bool add(const void *data, size_t n);
    // Writes what the descriptor takes now, never waiting. false: the descriptor failed (the far
    // end is gone).
    bool flush(int fd, bool socket);
    bool empty() const { return off_ >= q_.size(); }
    size_t size() const { return q_.size() - off_; }
    size_t room() const { return LINE_TXCAP - size(); }
    unsigned long dropped() const { return dropped_; }   // bytes that did not fit, so far
    void clear() { q_.clear(); off_ = 0; }

private:
    std::vector<unsigned char> q_;
    size_t off_ = 0;
    unsigned long dropped_ = 0;
};

// --- Time and descriptors ----------------------------------------------------------------
long long line_clock_ms();   // monotonic milliseconds
void line_close(int *fd);    // closes *fd when it is open and sets it to -1
bool line_nonblock(int fd);

// --- Addresses ---------------------------------------------------------------------------
// Splits "host", "host:port", "[v6addr]" or "[v6addr]:port". 0 on success; -1 when the text is
// malformed (empty host, a port that is not a number from 1 to 65535, a host too long).
int line_parse_hostport(const char *text, int defport, char *host, size_t hostlen, int *port);

// --- Connecting without blocking ---------------------------------------------------------
// Resolves a host on a helper thread (numeric addresses at once) and connects to each of its
// addresses in turn with a non-blocking socket. The caller polls step() from its own loop.
struct ResolveJob;
class Connector {
public:
    enum State { IDLE, RUNNING, CONNECTED, FAILED };
    Connector();
    ~Connector();
    Connector(const Connector &) = delete;
    Connector &operator=(const Connector &) = delete;

    void start(const char *host, int port);
    State step();                          // advances without blocking
    int take_fd();                         // the connected socket, once, after CONNECTED
    const char *error() const { return err_; }   // why it FAILED
    bool resolved() const { return addrs_ != nullptr; }   // the lookup is over
    void cancel();
    // A descriptor the caller can wait on for writability while connecting (-1 otherwise).
    int pending_fd() const { return fd_; }

private:
    bool next_address();
    State fail(int err);

    State state_ = IDLE;
    std::shared_ptr<ResolveJob> job_;
    struct addrinfo *addrs_ = nullptr;
    struct addrinfo *cur_ = nullptr;
    int fd_ = -1;
    int port_ = 0;
    int last_errno_ = 0;
    char err_[160] = "";
};

// Connects and waits up to timeout_ms. The socket (non-blocking) or -1 with a message.
int line_connect_wait(const char *host, int port, int timeout_ms, char *err, size_t errlen);
