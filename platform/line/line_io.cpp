// Pieces the line devices share.
#include "platform/line/line_io.h"
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <string>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <time.h>
#include <unistd.h>

// ============================================================================================
// Receive queue
// ============================================================================================

bool RxQueue::push(unsigned char b)
{
    // head_ equals tail_ both when the queue is empty and when it is full, so count_ alone tells
    // the two apart.
    if (count_ == LINE_RXBUF)
        return false;
    buf_[head_] = b;
    // The index wraps at the end of the array: with 1024 slots, a push at 1023 moves head_ back to
    // 0.
    head_ = (head_ + 1) % LINE_RXBUF;
    count_++;
    return true;
}

void RxQueue::push(const char *s)
{
    // Stops at the first byte refused and reports nothing, so a caller whose text must arrive
    // whole has to keep room for it beforehand.
    while (*s && push(static_cast<unsigned char>(*s)))
        s++;
}

bool RxQueue::pop(unsigned char *b)
{
    if (count_ == 0)
        return false;
    *b = buf_[tail_];
    tail_ = (tail_ + 1) % LINE_RXBUF;
    count_--;
    return true;
}

// ============================================================================================
// Transmit backlog
// ============================================================================================

bool Outbox::add(const void *data, size_t n)
{
    const auto *p = static_cast<const unsigned char *>(data);
    if (off_ > 0 && off_ == q_.size()) {
        q_.clear();
        off_ = 0;
    }
    // All or nothing: with 65,530 bytes waiting there is room for 6, so a 10-byte block is refused
    // whole and adds 10 to dropped_, while a later 5-byte block still fits.
    if (n > room()) {
        dropped_ += n;
        return false;
    }
    q_.insert(q_.end(), p, p + n);
    return true;
}

// Writes from off_ onwards until the backlog is empty or the kernel takes no more. With socket
// true, MSG_NOSIGNAL turns a vanished peer into an error return instead of SIGPIPE; plain write()
// has no such flag.
bool Outbox::flush(int fd, bool socket)
{
    while (off_ < q_.size()) {
        size_t n = q_.size() - off_;
        ssize_t w = socket ? ::send(fd, q_.data() + off_, n, MSG_NOSIGNAL)
                           : ::write(fd, q_.data() + off_, n);
        if (w > 0) {
            off_ += static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        // A full kernel buffer is not a failure: the rest stays queued and the call still returns
        // true.
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // The descriptor is of no more use, so what was queued is discarded; dropped_ does not
        // count these bytes.
        clear();
        return false;
    }
    if (off_ == q_.size()) {
        q_.clear();
        off_ = 0;
    } else if (off_ >= LINE_TXCAP / 2) {
        // keep the vector from growing with bytes already written
        q_.erase(q_.begin(), q_.begin() + static_cast<long>(off_));
        // off_ has to move together with the erase. With 50,000 bytes queued and 40,000 written,
        // the last 10,000 now start at index 0. Below 32,768 written bytes the prefix stays, which
        // spares moving the backlog after each small write.
        off_ = 0;
    }
    return true;
}

// ============================================================================================
// Time and descriptors
// ============================================================================================

long long line_clock_ms()
{
    timespec ts;
    // The monotonic clock keeps deadlines right when the wall clock is set; its values only mean
    // something relative to each other.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void line_close(int *fd)
{
    // Together with the -1 stored below, this makes a second call harmless; closing the old number
    // again could hit a descriptor opened since.
    if (*fd >= 0)
        close(*fd);
    *fd = -1;
}

bool line_nonblock(int fd)
{
    // The current flags are read first so that setting O_NONBLOCK keeps the others.
    int fl = fcntl(fd, F_GETFL);
    return fl >= 0 && fcntl(fd, F_SETFL, fl | O_NONBLOCK) == 0;
}

// ============================================================================================
// Addresses
// ============================================================================================

static bool copy_host(const char *s, size_t n, char *host, size_t hostlen)
{
    // One byte is reserved for the terminator: a 256-byte buffer takes at most 255 characters.
    if (n == 0 || n >= hostlen)
        return false;
    memcpy(host, s, n);
    host[n] = '\0';
    return true;
}

static bool parse_port(const char *s, int *port)
{
    // strtol would accept leading blanks and a sign; asking for a digit first rejects those, and
    // also the empty port of "host:".
    if (*s < '0' || *s > '9')
        return false;
    char *end;
    errno = 0;
    long v = strtol(s, &end, 10);
    if (*end != '\0' || errno != 0 || v < 1 || v > 65535)
        return false;
    *port = static_cast<int>(v);
    return true;
}

// On -1, host and *port may already have been written, so the caller must not use them.
int line_parse_hostport(const char *text, int defport, char *host, size_t hostlen, int *port)
{
    *port = defport;
    const char *portpart = nullptr;
    if (text[0] == '[') {   // [v6addr] or [v6addr]:port
        const char *close = strchr(text, ']');
        // For "[::1]:23" the bracket closes at index 4, giving a host of 3 characters and a port
        // text starting at index 6.
        if (!close || !copy_host(text + 1, static_cast<size_t>(close - text - 1), host, hostlen))
            return -1;
        if (close[1] == ':')
            portpart = close + 2;
        else if (close[1] != '\0')
            return -1;
    } else {
        const char *colon = strchr(text, ':');
        size_t n = colon ? static_cast<size_t>(colon - text) : strlen(text);
        if (colon && strchr(colon + 1, ':'))
            return -1;   // a bare IPv6 address needs brackets
        if (!copy_host(text, n, host, hostlen))
            return -1;
        if (colon)
            portpart = colon + 1;
    }
    if (portpart && !parse_port(portpart, port))
        return -1;
    return 0;
}

// ============================================================================================
// Connecting without blocking
// ============================================================================================

// Shared by the connector and its resolver thread; whichever lets go last frees it, so a
// hang-up in the middle of a slow lookup neither waits for it nor leaks.
struct ResolveJob {
    std::string host, port;
    // Publishes rc and res: the helper thread writes them before setting this, and step() reads
    // them only after seeing it true.
    std::atomic<bool> done{false};
    int rc = 0;
    addrinfo *res = nullptr;
    ~ResolveJob()
    {
        if (res)
            freeaddrinfo(res);
    }
};

static addrinfo stream_hints(int flags)
{
    addrinfo h{};
    h.ai_family = AF_UNSPEC;
    h.ai_socktype = SOCK_STREAM;
    h.ai_flags = flags;
    return h;
}

Connector::Connector() = default;

Connector::~Connector() { cancel(); }

// Also safe while a lookup runs: the helper thread holds its own reference to the job. addrs_ and
// cur_ point into the job's list, so they are cleared along with it.
void Connector::cancel()
{
    line_close(&fd_);
    job_.reset();
    addrs_ = cur_ = nullptr;
    state_ = IDLE;
}

void Connector::start(const char *host, int port)
{
    cancel();
    err_[0] = '\0';
    last_errno_ = 0;
    port_ = port;
    job_ = std::make_shared<ResolveJob>();
    job_->host = host;
    job_->port = std::to_string(port);
    state_ = RUNNING;

    // A numeric address needs no lookup.
    addrinfo hints = stream_hints(AI_NUMERICHOST | AI_NUMERICSERV);
    // On success the job is finished at once, but no socket is opened here; the first step() does
    // that.
    if (getaddrinfo(host, job_->port.c_str(), &hints, &job_->res) == 0) {
        job_->done = true;
        return;
    }
    // A failed getaddrinfo need not leave res null, and the job's destructor would free whatever
    // is in it.
    job_->res = nullptr;
    std::shared_ptr<ResolveJob> job = job_;
    auto lookup = [job] {
        addrinfo h = stream_hints(AI_ADDRCONFIG | AI_NUMERICSERV);
        job->rc = getaddrinfo(job->host.c_str(), job->port.c_str(), &h, &job->res);
        job->done.store(true, std::memory_order_release);
    };
    try {
        std::thread(lookup).detach();
    } catch (const std::exception &) {
        // This blocks the caller until the lookup ends, the one case where start() does.
        lookup();   // no thread to be had: look it up here
    }
}

Connector::State Connector::fail(int err)
{
    line_close(&fd_);
    // Without a recorded error the message would be the text for success.
    if (err == 0)
        err = ECONNREFUSED;
    snprintf(err_, sizeof err_, "%s", strerror(err));
    state_ = FAILED;
    return state_;
}

// Tries addresses from cur_ on. True means fd_ is connected or connecting and cur_ is its address;
// false means the list is used up, with the latest error in last_errno_.
bool Connector::next_address()
{
    for (; cur_; cur_ = cur_->ai_next) {
        fd_ = socket(cur_->ai_family, cur_->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                     cur_->ai_protocol);
        if (fd_ < 0) {
            last_errno_ = errno;
            continue;
        }
        // The line carries keystrokes and short commands: each goes out at once, without
        // waiting for the server to acknowledge the one before.
        int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (connect(fd_, cur_->ai_addr, cur_->ai_addrlen) == 0) {
            state_ = CONNECTED;
            return true;
        }
        if (errno == EINPROGRESS)
            return true;
        last_errno_ = errno;
        line_close(&fd_);
    }
    return false;
}

Connector::State Connector::step()
{
    if (state_ != RUNNING)
        return state_;
    if (!addrs_) {
        if (!job_->done.load(std::memory_order_acquire))
            return state_;
        if (job_->rc != 0 || !job_->res) {
            snprintf(err_, sizeof err_, "%s", gai_strerror(job_->rc));
            state_ = FAILED;
            return state_;
        }
        // From here resolved() is true, so a later failure is reported as one of connecting, not
        // of the lookup.
        addrs_ = cur_ = job_->res;
        if (!next_address())
            return fail(last_errno_);
        return state_;
    }
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, 0) <= 0)
        return state_;
    int soerr = 0;
    socklen_t len = sizeof soerr;
    // A socket turns writable when the connect fails as well as when it succeeds; SO_ERROR tells
    // which.
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &soerr, &len) == 0 && soerr == 0) {
        state_ = CONNECTED;
        return state_;
    }
    last_errno_ = soerr ? soerr : errno;
    line_close(&fd_);
    // Moves past the address that failed, or next_address() would try it again.
    cur_ = cur_->ai_next;
    if (!next_address())
        return fail(last_errno_);
    return state_;
}

int Connector::take_fd()
{
    if (state_ != CONNECTED)
        return -1;
    int fd = fd_;
    // Gives up ownership before cancel(), which would otherwise close the socket being handed out.
    fd_ = -1;
    cancel();
    return fd;
}

int line_connect_wait(const char *host, int port, int timeout_ms, char *err, size_t errlen)
{
    Connector c;
    c.start(host, port);
    long long deadline = line_clock_ms() + timeout_ms;
    for (;;) {
        Connector::State st = c.step();
        if (st == Connector::CONNECTED)
            return c.take_fd();
        if (st == Connector::FAILED) {
            if (c.resolved())
                snprintf(err, errlen, "cannot connect to %s:%d: %s", host, port, c.error());
            else
                snprintf(err, errlen, "cannot resolve %s: %s", host, c.error());
            return -1;
        }
        // Checked after step(), so even a timeout of 0 gets one attempt. On return the Connector's
        // destructor closes a socket still connecting.
        long long left = deadline - line_clock_ms();
        if (left <= 0) {
            snprintf(err, errlen, "cannot connect to %s:%d: no answer", host, port);
            return -1;
        }
        if (c.pending_fd() >= 0) {
            pollfd p{c.pending_fd(), POLLOUT, 0};
            // Wakes as soon as the connect is decided, and at least about every 50 ms to look at
            // the deadline.
            poll(&p, 1, static_cast<int>(left < 50 ? left : 50));
        } else {
            usleep(2000);   // the lookup runs on its helper thread
        }
    }
}
