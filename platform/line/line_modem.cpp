// The Hayes-compatible modem line device: AT commands in command mode, telnet once online.
//
// The modem is in one of three modes:
//   command  bytes from the computer are echoed and collected into AT command lines; a call
//            may still be up after the escape sequence (ATO goes back to it, ATH ends it)
//   dialing  the host is being looked up and connected to; any key aborts
//
// A call that fails says why on a line of its own before its NO CARRIER, as a modem's
// diagnostic line: the name is not in the phone book, the host name does not resolve, the
// connection was refused or not answered. "ATDT practice" calls the practice server, a
// built-in phone-book entry that one in zavik.dir overrides.
//   online   bytes pass both ways through telnet; "+++" framed by silence returns to command
//            mode
#include "platform/line/line.h"
#include "platform/line/line_io.h"
#include "platform/line/phonebook.h"
#include "platform/line/practice.h"
#include "platform/io.h"
#include "platform/line/telnet.h"
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

// ============================================================================================
// Constants
// ============================================================================================

constexpr size_t MODEM_CMDLEN = 80;     // longest AT command line (after "AT")
constexpr int MODEM_DEFAULT_PORT = 23;  // telnet
constexpr long MODEM_DEFAULT_RATE = 2400;
// Room kept in the receive queue while online so that a result code always fits.
constexpr size_t MODEM_RESULT_ROOM = 64;
// A far end that answers and hangs up before saying anything within this time is busy.
constexpr int MODEM_BUSY_MS = 200;
// How often a dial in progress wants to be looked at.
constexpr int MODEM_DIAL_POLL_MS = 5;

// S registers, as on a Hayes modem.
constexpr int SREG_COUNT = 40;
enum {
    S_ESCAPE = 2,    // escape character ('+'; above 127 disables the escape)
    S_CR = 3,        // end of a command line and of result lines
    S_LF = 4,        // line feed of result lines
    S_BS = 5,        // backspace
    S_CARRIER = 7,   // seconds to wait for a call to be answered
    S_GUARD = 12,    // escape guard time, in fiftieths of a second
};

constexpr unsigned char sreg_defaults[SREG_COUNT] = {
    0, 0, 43, 13, 10, 8, 2, 50, 2, 6, 14, 95, 50,
};

// ============================================================================================
// Result codes
// ============================================================================================

enum Result {
    RES_OK = 0,
    RES_CONNECT = 1,
    RES_RING = 2,
    RES_NO_CARRIER = 3,
    RES_ERROR = 4,
    RES_NO_DIALTONE = 6,
    RES_BUSY = 7,
    RES_NO_ANSWER = 8,
};

struct ResultText {
    Result code;
    const char *text;
};

constexpr ResultText result_texts[] = {
    {RES_OK, "OK"},
    {RES_CONNECT, "CONNECT"},
    {RES_RING, "RING"},
    {RES_NO_CARRIER, "NO CARRIER"},
    {RES_ERROR, "ERROR"},
    {RES_NO_DIALTONE, "NO DIALTONE"},
    {RES_BUSY, "BUSY"},
    {RES_NO_ANSWER, "NO ANSWER"},
};

// Numeric codes of "CONNECT <rate>"; other rates give the plain CONNECT code.
struct ConnectCode {
    long rate;
    int code;
};

constexpr ConnectCode connect_codes[] = {
    {1200, 5},   {2400, 10},  {4800, 11},  {9600, 12},  {7200, 13},   {12000, 14},
    {14400, 15}, {19200, 16}, {38400, 17}, {57600, 18}, {115200, 19},
};

static const char *result_text(Result r)
{
    for (const ResultText &t : result_texts)
        if (t.code == r)
            return t.text;
    return "ERROR";
}

static int connect_code(long rate)
{
    for (const ConnectCode &c : connect_codes)
        if (c.rate == rate)
            return c.code;
    return RES_CONNECT;
}

// ============================================================================================
// The modem
// ============================================================================================

namespace {

class Modem : public LineDevice {
public:
    Modem() { reset(); }
    ~Modem() override { hangup(); }

    int recv(unsigned char *b) override;
    void send(unsigned char b) override;
    void control(bool dtr, bool rts) override;
    void framing(long baud, int, char, int) override { rate_ = baud; }
    bool carrier() override { return link_ != nullptr; }
    int poll_fd() const override { return reading() ? link_->fd() : -1; }
    int write_fd() const override { return link_ && link_->backlog() ? link_->fd() : -1; }
    unsigned long dropped() const override { return link_ ? link_->dropped() : 0; }
    int timeout_ms() const override;
    void service() override;
    // Online, the terminal echoes until the server does; in command mode the modem echoes, and
    // what is sent is the modem's.
    int terminal_needs() const override
    {
        if (mode_ != ONLINE)
            return LINE_MODEM;
        return link_ && !link_->remote_echo() ? LINE_ECHO : 0;
    }

private:
    enum Mode { COMMAND, DIALING, ONLINE };
    enum Scan { WANT_A, WANT_T, IN_LINE };   // where the command-line reader is

    // --- setup ---
    void reset();
    // --- what the computer receives ---
    void put(const char *s) { rx_.push(s); }
    void echo(unsigned char c)
    {
        if (echo_)
            rx_.push(c);
    }
    void result(Result r);
    void info(const char *text);
    __attribute__((format(printf, 2, 3))) void diagnostic(const char *fmt, ...);
    // --- commands ---
    void command_byte(unsigned char b);
    void execute(const char *line);
    bool number(const char *line, size_t *i, int max, int *value);
    bool sregister(const char *line, size_t *i);
    void dial(const char *dialstring);
    void call_practice();
    // --- calls ---
    void dial_step();
    void connected(int fd);
    void hangup();
    void lost(Result r);
    // --- online ---
    void online_byte(unsigned char b);
    void release_escape();
    bool settle_escape(long long now);
    int guard_ms() const { return sreg_[S_GUARD] * 20; }
    bool reading() const
    {
        return mode_ == ONLINE && rts_ && !xoff_ && rx_.room() > MODEM_RESULT_ROOM;
    }
    void pull();

    // settings
    unsigned char sreg_[SREG_COUNT];
    bool echo_ = true, verbose_ = true, quiet_ = false;
    int xlevel_ = 4;   // which result codes are given (0: the basic five)
    long rate_ = MODEM_DEFAULT_RATE;

    // line state
    Mode mode_ = COMMAND;
    RxQueue rx_;
    bool dtr_ = false, rts_ = true, xoff_ = false;

    // command line
    Scan scan_ = WANT_A;
    char cmd_[MODEM_CMDLEN + 1] = "";
    size_t cmdlen_ = 0;
    bool overflow_ = false;
    char last_[MODEM_CMDLEN + 1] = "";   // for A/

    // the call
    Connector dialer_;
    int answered_fd_ = -1;       // connected, waiting to see whether the far end is busy
    long long answered_at_ = 0;
    long long dial_deadline_ = 0;
    char dial_host_[LINE_HOSTLEN] = "";
    int dial_port_ = 0;
    bool dial_listed_ = false;   // the host came from the phone book
    std::unique_ptr<PracticeCall> practice_;   // the far end, when it is the practice server
    std::unique_ptr<TelnetLink> link_;

    // escape sequence
    int pluses_ = 0;             // escape characters held back
    long long last_tx_ = 0;      // when the computer last sent a byte while online
};

void Modem::reset()
{
    memcpy(sreg_, sreg_defaults, sizeof sreg_);
    echo_ = verbose_ = true;
    quiet_ = false;
    xlevel_ = 4;
}

// --- what the computer receives ----------------------------------------------------------

// Each result on a line of its own, as a modem writes it: CR LF text CR LF in words, the
// number and CR with V0, nothing with Q1.
void Modem::result(Result r)
{
    if (quiet_)
        return;
    if (r == RES_BUSY && xlevel_ < 3)
        r = RES_NO_CARRIER;
    char text[32];
    int code = r;
    if (r == RES_CONNECT && xlevel_ >= 1) {
        snprintf(text, sizeof text, "CONNECT %ld", rate_);
        code = connect_code(rate_);
    } else {
        snprintf(text, sizeof text, "%s", result_text(r));
    }
    char out[48];
    if (verbose_)
        snprintf(out, sizeof out, "%c%c%s%c%c", sreg_[S_CR], sreg_[S_LF], text, sreg_[S_CR],
                 sreg_[S_LF]);
    else
        snprintf(out, sizeof out, "%d%c", code, sreg_[S_CR]);
    put(out);
}

// A line of information (ATI, ATSn?) before the final result.
void Modem::info(const char *text)
{
    char out[96];
    if (verbose_)
        snprintf(out, sizeof out, "%c%c%s%c%c", sreg_[S_CR], sreg_[S_LF], text, sreg_[S_CR],
                 sreg_[S_LF]);
    else
        snprintf(out, sizeof out, "%s%c%c", text, sreg_[S_CR], sreg_[S_LF]);
    put(out);
}

// Why a call failed, on a line of its own before the result code; only with word results, so
// that programs reading numeric or no results see what they always saw.
void Modem::diagnostic(const char *fmt, ...)
{
    if (quiet_ || !verbose_)
        return;
    char text[200];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    char out[208];
    snprintf(out, sizeof out, "%c%c%s", sreg_[S_CR], sreg_[S_LF], text);
    put(out);
}

// --- the line -----------------------------------------------------------------------------

int Modem::recv(unsigned char *b)
{
    if (xoff_)
        return 0;
    return rx_.pop(b) ? 1 : 0;   // the modem is always there: never -1
}

void Modem::send(unsigned char b)
{
    // XON/XOFF pace the modem's side of the line in every mode; they never go out.
    if (b == LINE_XOFF || b == LINE_XON) {
        xoff_ = b == LINE_XOFF;
        return;
    }
    switch (mode_) {
    case COMMAND:
        command_byte(b);
        break;
    case DIALING:
        // A key aborts the dial; the line feed of a CR LF typed after the command does not.
        if ((b & 0x7F) != sreg_[S_LF]) {
            hangup();
            result(RES_NO_CARRIER);
        }
        break;
    case ONLINE:
        online_byte(b);
        break;
    }
}

void Modem::control(bool dtr, bool rts)
{
    if (dtr_ && !dtr && (mode_ != COMMAND || link_))
        lost(RES_NO_CARRIER);   // DTR dropped: hang up
    dtr_ = dtr;
    rts_ = rts;
}

int Modem::timeout_ms() const
{
    int t = link_ ? link_->timeout_ms() : -1;
    auto sooner = [&t](long long ms) {
        int m = ms < 0 ? 0 : static_cast<int>(ms);
        if (t < 0 || m < t)
            t = m;
    };
    if (mode_ == DIALING)
        sooner(MODEM_DIAL_POLL_MS);
    if (mode_ == ONLINE && pluses_ > 0)
        sooner(guard_ms() - (line_clock_ms() - last_tx_));
    return t;
}

void Modem::service()
{
    if (mode_ == DIALING)
        dial_step();
    if (link_ && !link_->service()) {
        lost(RES_NO_CARRIER);
        return;
    }
    if (mode_ == ONLINE)
        settle_escape(line_clock_ms());
    pull();
}

void Modem::pull()
{
    if (reading() && link_->fill(rx_, rx_.room() - MODEM_RESULT_ROOM) < 0)
        lost(RES_NO_CARRIER);   // the far end hung up; what it sent comes first
}

// --- command mode --------------------------------------------------------------------------

// Collects "AT..." up to CR; anything before AT is echoed and ignored. "A/" repeats the last
// command line at once.
void Modem::command_byte(unsigned char b)
{
    unsigned char c = b & 0x7F;
    echo(c);
    switch (scan_) {
    case WANT_A:
        if (c == 'A' || c == 'a')
            scan_ = WANT_T;
        break;
    case WANT_T:
        if (c == 'T' || c == 't') {
            scan_ = IN_LINE;
            cmdlen_ = 0;
            overflow_ = false;
        } else if (c == '/') {
            scan_ = WANT_A;
            execute(last_);
        } else if (c != 'A' && c != 'a') {
            scan_ = WANT_A;
        }
        break;
    case IN_LINE:
        if (c == sreg_[S_CR]) {
            scan_ = WANT_A;
            cmd_[cmdlen_] = '\0';
            if (overflow_) {
                result(RES_ERROR);
                break;
            }
            memcpy(last_, cmd_, cmdlen_ + 1);
            execute(cmd_);
        } else if (c == sreg_[S_BS]) {
            if (cmdlen_ > 0)
                cmdlen_--;
        } else if (c >= ' ' && c != 0x7F) {
            if (cmdlen_ < MODEM_CMDLEN)
                cmd_[cmdlen_++] = static_cast<char>(c);
            else
                overflow_ = true;
        }
        break;
    }
}

// An optional decimal number after a command letter; absent means 0. false when above max.
bool Modem::number(const char *line, size_t *i, int max, int *value)
{
    int v = 0;
    bool any = false;
    while (isdigit(static_cast<unsigned char>(line[*i]))) {
        v = v * 10 + (line[*i] - '0');
        (*i)++;
        any = true;
        if (v > 255)
            return false;
    }
    *value = any ? v : 0;
    return v <= max;
}

// Sn=v sets a register, Sn? shows it.
bool Modem::sregister(const char *line, size_t *i)
{
    int n, v;
    if (!isdigit(static_cast<unsigned char>(line[*i])) || !number(line, i, SREG_COUNT - 1, &n))
        return false;
    if (line[*i] == '?') {
        (*i)++;
        char text[8];
        snprintf(text, sizeof text, "%03d", sreg_[n]);
        info(text);
        return true;
    }
    if (line[*i] != '=')
        return false;
    (*i)++;
    if (!number(line, i, 255, &v))
        return false;
    sreg_[n] = static_cast<unsigned char>(v);
    return true;
}

// One command line, without its "AT": commands run left to right; the first that fails
// ends the line with ERROR. D, O and Z use up the rest of the line.
void Modem::execute(const char *line)
{
    size_t i = 0;
    for (;;) {
        while (line[i] == ' ')
            i++;
        char c = static_cast<char>(toupper(static_cast<unsigned char>(line[i])));
        if (c == '\0')
            break;
        i++;
        int v = 0;
        bool ok = true;
        switch (c) {
        case 'D':   // dial: the rest of the line is the number
            dial(line + i);
            return;
        case 'A':   // answer: nobody is calling
            result(RES_NO_CARRIER);
            return;
        case 'E':   // echo of commands
            ok = number(line, &i, 1, &v);
            echo_ = v == 1;
            break;
        case 'Q':   // quiet: no result codes
            ok = number(line, &i, 1, &v);
            quiet_ = v == 1;
            break;
        case 'V':   // verbose result codes (words) or numbers
            ok = number(line, &i, 1, &v);
            verbose_ = v == 1;
            break;
        case 'X':   // which result codes
            ok = number(line, &i, 4, &v);
            xlevel_ = v;
            break;
        case 'H':   // H0 hang up; H1 off hook, which has no meaning here
            ok = number(line, &i, 1, &v);
            if (ok && v == 0)
                hangup();
            break;
        case 'I':   // identification
            ok = number(line, &i, 9, &v);
            if (ok)
                info("ZAVIK telnet modem");
            break;
        case 'O':   // back online
            ok = number(line, &i, 1, &v);
            if (!ok)
                break;
            if (!link_) {
                result(RES_NO_CARRIER);
                return;
            }
            mode_ = ONLINE;
            pluses_ = 0;
            last_tx_ = line_clock_ms();
            result(RES_CONNECT);
            return;
        case 'Z':   // reset: hang up, factory settings
            ok = number(line, &i, 1, &v);
            if (!ok)
                break;
            hangup();
            reset();
            xoff_ = false;
            result(RES_OK);
            return;
        case 'S':
            ok = sregister(line, &i);
            break;
        case '&': {   // &F factory settings; the others (&C, &D, &K, ...) change nothing here
            char a = static_cast<char>(toupper(static_cast<unsigned char>(line[i])));
            ok = isalpha(static_cast<unsigned char>(a)) != 0;
            if (!ok)
                break;
            i++;
            ok = number(line, &i, 9, &v);
            if (ok && a == 'F')
                reset();
            break;
        }
        case 'B': case 'L': case 'M': case 'N': case 'P': case 'T': case 'W': case 'Y':
            // line standard, speaker, dial method and the like: accepted, nothing to do
            ok = number(line, &i, 9, &v);
            break;
        default:
            ok = false;
            break;
        }
        if (!ok) {
            result(RES_ERROR);
            return;
        }
    }
    result(RES_OK);
}

// D[T|P] followed by a phone-book name or host[:port]; blanks are ignored, as in numbers.
void Modem::dial(const char *dialstring)
{
    char target[LINE_HOSTLEN + 8];
    size_t n = 0;
    bool first = true;
    for (const char *p = dialstring; *p; p++) {
        if (*p == ' ')
            continue;
        if (first && (toupper(static_cast<unsigned char>(*p)) == 'T' ||
                      toupper(static_cast<unsigned char>(*p)) == 'P')) {
            first = false;   // tone or pulse: the same on a network
            continue;
        }
        first = false;
        if (n + 1 >= sizeof target) {
            result(RES_ERROR);
            return;
        }
        target[n++] = *p;
    }
    target[n] = '\0';
    if (n == 0 || link_) {   // nothing to dial, or a call is up already (ATH first)
        result(RES_ERROR);
        return;
    }
    char entry[LINE_HOSTLEN + 8];
    bool listed = phonebook_lookup(target, entry, sizeof entry) != 0;
    if (!listed && strcasecmp(target, PRACTICE_NAME) == 0) {
        snprintf(entry, sizeof entry, "%s", PRACTICE_NAME);   // the built-in entry
        listed = true;
    }
    if (listed && strcasecmp(entry, PRACTICE_NAME) == 0) {
        call_practice();
        return;
    }
    if (!listed && strspn(target, "0123456789-") == n) {
        // a telephone number the phone book has no host for
        const char *book = progfile(PHONEBOOK_FILE);
        if (::access(book, R_OK) == 0)
            diagnostic("%s is not in the phone book %s", target, book);
        else
            diagnostic("%s: there is no phone book %s", target, book);
        result(RES_NO_CARRIER);
        return;
    }
    const char *where = listed ? entry : target;
    int port;
    if (line_parse_hostport(where, MODEM_DEFAULT_PORT, dial_host_, sizeof dial_host_, &port) != 0) {
        result(RES_ERROR);
        return;
    }
    dial_port_ = port;
    dial_listed_ = listed;
    dialer_.start(dial_host_, port);
    mode_ = DIALING;
    dial_deadline_ = line_clock_ms() + sreg_[S_CARRIER] * 1000LL;
    dial_step();
}

// --- calls ---------------------------------------------------------------------------------

void Modem::dial_step()
{
    long long now = line_clock_ms();
    if (answered_fd_ < 0) {
        Connector::State st = dialer_.step();
        if (st == Connector::FAILED) {
            if (dialer_.resolved())
                diagnostic("cannot connect to %s:%d: %s", dial_host_, dial_port_, dialer_.error());
            else if (!dial_listed_ && !strpbrk(dial_host_, ".:"))
                diagnostic("%s is not in the phone book %s, nor a host name (%s)", dial_host_,
                           progfile(PHONEBOOK_FILE), dialer_.error());
            else
                diagnostic("cannot resolve %s: %s", dial_host_, dialer_.error());
            hangup();
            result(RES_NO_CARRIER);
            return;
        }
        if (st == Connector::RUNNING && now >= dial_deadline_) {
            diagnostic("no answer from %s:%d within %d seconds", dial_host_, dial_port_,
                       sreg_[S_CARRIER]);
            hangup();
            result(RES_NO_CARRIER);
            return;
        }
        if (st != Connector::CONNECTED)
            return;
        answered_fd_ = dialer_.take_fd();
        answered_at_ = now;
    }
    // Answered. A far end that hangs up again before it says a word is busy.
    pollfd p{answered_fd_, POLLIN, 0};
    if (poll(&p, 1, 0) > 0) {
        char c;
        if (::recv(answered_fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT) > 0) {
            connected(answered_fd_);
        } else {
            hangup();
            result(RES_BUSY);
        }
        return;
    }
    if (now - answered_at_ >= MODEM_BUSY_MS)
        connected(answered_fd_);
}

void Modem::connected(int fd)
{
    answered_fd_ = -1;
    link_ = std::make_unique<TelnetLink>(fd);
    mode_ = ONLINE;
    pluses_ = 0;
    last_tx_ = line_clock_ms();
    result(RES_CONNECT);
}

// The practice server answers at once, on a line of its own.
void Modem::call_practice()
{
    int fd = -1;
    char why[200];
    practice_ = PracticeCall::start(&fd, why, sizeof why);
    if (!practice_) {
        diagnostic("%s", why);
        result(RES_NO_CARRIER);
        return;
    }
    connected(fd);
}

// Ends the call or the dial; the modem is in command mode afterwards. The connection goes
// first, so that the practice server sees its line end and stops by itself.
void Modem::hangup()
{
    dialer_.cancel();
    line_close(&answered_fd_);
    link_.reset();
    practice_.reset();
    mode_ = COMMAND;
    scan_ = WANT_A;
    pluses_ = 0;
}

void Modem::lost(Result r)
{
    hangup();
    result(r);
}

// --- online ----------------------------------------------------------------------------------

// The escape: one second (S12) without a byte, three escape characters (S2) each within the
// guard time of the last, one more second of silence. The escape characters are held back
// until it is clear whether they are an escape or data.
void Modem::online_byte(unsigned char b)
{
    long long now = line_clock_ms();
    if (settle_escape(now)) {   // the escape was complete before this byte came
        command_byte(b);
        return;
    }
    long long quiet = now - last_tx_;
    last_tx_ = now;
    if (sreg_[S_ESCAPE] <= 127 && b == sreg_[S_ESCAPE]) {
        if ((pluses_ == 0 && quiet >= guard_ms()) || (pluses_ > 0 && pluses_ < 3)) {
            pluses_++;
            return;
        }
    }
    release_escape();
    link_->send(b);
}

// After the guard time: three escape characters are the escape (true: command mode now, the
// call stays up); fewer were data after all.
bool Modem::settle_escape(long long now)
{
    if (pluses_ == 0 || now - last_tx_ < guard_ms())
        return false;
    if (pluses_ < 3) {
        release_escape();
        return false;
    }
    pluses_ = 0;
    mode_ = COMMAND;
    scan_ = WANT_A;
    result(RES_OK);
    return true;
}

void Modem::release_escape()
{
    for (; pluses_ > 0; pluses_--)
        link_->send(sreg_[S_ESCAPE]);
}

}  // namespace

std::unique_ptr<LineDevice> make_modem_line(char *, size_t) { return std::make_unique<Modem>(); }
