// A telnet connection (RFC 854) on a connected socket: what network line devices speak.
// Option requests from the server are answered, IAC sequences never reach the program, a
// 0xFF data byte is escaped, CR NUL arrives as CR. Internal to platform/.
#pragma once
#include <cstddef>
#include "platform/line/line_io.h"

struct telnet_t;
union telnet_event_t;

class TelnetLink {
public:
    explicit TelnetLink(int fd);   // takes the connected, non-blocking socket
    ~TelnetLink();
    TelnetLink(const TelnetLink &) = delete;
    TelnetLink &operator=(const TelnetLink &) = delete;

    int fd() const { return fd_; }
    // Reads at most room bytes from the socket; the data goes into q. 1: something was read,
    // 0: nothing now, -1: the far end closed or the connection failed.
    int fill(RxQueue &q, size_t room);
    // One data byte from the program. Bytes are collected and written by service(), so that a
    // command sent byte by byte leaves in one piece; a CR waits for the byte after it: with an
    // LF it goes as CR LF, otherwise (or at the next service) as CR NUL. Nothing waits for the
    // far end: what it has not taken stays in a bounded backlog, and what does not fit there
    // is dropped.
    void send(unsigned char b);
    // Bytes wait for the far end to take them.
    bool backlog() const { return !failed_ && !out_.empty(); }
    // Bytes the backlog had no room for, so far.
    unsigned long dropped() const { return out_.dropped(); }
    // Writes what the program sent. false: the connection failed.
    bool service();
    // ms until service() has work without input or writability, -1 for none.
    int timeout_ms() const;
    // The server has taken the echo over (WILL ECHO, until WONT ECHO).
    bool remote_echo() const { return remote_echo_; }

private:
    static void event(telnet_t *t, telnet_event_t *ev, void *self);
    void data(const char *buf, size_t n);
    void put(const char *buf, size_t n);
    void settle_cr();

    int fd_;
    telnet_t *t_;
    Outbox out_;
    RxQueue *sink_ = nullptr;
    bool failed_ = false;
    bool cr_in_ = false;          // the last data byte received was a CR
    bool cr_out_ = false;         // a CR from the program waits for its LF
    bool remote_binary_ = false;  // the server sends in binary (no CR NUL)
    bool local_binary_ = false;   // we send in binary (CR goes as it is)
    bool remote_echo_ = false;    // the server echoes what we send
};
