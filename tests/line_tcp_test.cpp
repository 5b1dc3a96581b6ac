// The tcp: line device and the telnet it speaks, against a loopback server.
#include <gtest/gtest.h>
#include <cstring>
#include "platform/line/line_io.h"
#include "tests/line_loopback.h"

namespace {

std::unique_ptr<LineDevice> connect_to(const LoopServer &srv)
{
    char err[200] = "";
    auto dev = make_tcp_line(srv.addr().c_str(), err, sizeof err);
    EXPECT_NE(dev, nullptr) << err;
    if (dev)
        dev->control(true, true);   // the program opens the port: DTR and RTS up
    return dev;
}

std::string S(const char *p, size_t n) { return std::string(p, n); }
#define BYTES(lit) S(lit, sizeof(lit) - 1)

// Bytes that never form IAC or CR NUL, so that they pass telnet unchanged; position-dependent
// so that a lost, doubled or reordered byte shows.
char pattern(size_t i) { return static_cast<char>(' ' + (i * 7 + i / 4093) % 95); }

std::string pattern_block(size_t from, size_t n)
{
    std::string s(n, ' ');
    for (size_t i = 0; i < n; i++)
        s[i] = pattern(from + i);
    return s;
}

}  // namespace

struct TelnetCase {
    const char *name;
    std::string from_server;
    std::string program_sees;
    std::string replies;   // every byte the device answers with, in order
};

TEST(TcpLine, TelnetNegotiationIsAnsweredAndNeverReachesTheProgram)
{
    const TelnetCase cases[] = {
        {"server will not echo before its first prompt", BYTES("\xff\xfc\x01Login: "),
         "Login: ", ""},
        {"password prompt wrapped in echo on/off",
         BYTES("\xff\xfb\x01Password: \xff\xfc\x01\r\n"), "Password: \r\n",
         BYTES("\xff\xfd\x01\xff\xfe\x01")},
        {"terminal type and window size",
         BYTES("\xff\xfd\x18\xff\xfd\x1f\xff\xfa\x18\x01\xff\xf0ok"), "ok",
         BYTES("\xff\xfb\x18\xff\xfb\x1f\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0"
               "\xff\xfa\x18\x00" "ANSI\xff\xf0")},
        {"suppress go-ahead and binary", BYTES("\xff\xfb\x03\xff\xfd\x00\xff\xfb\x00x"), "x",
         BYTES("\xff\xfd\x03\xff\xfb\x00\xff\xfd\x00")},
        {"options we do not support are refused", BYTES("\xff\xfd\x05\xff\xfb\x05y"), "y",
         BYTES("\xff\xfc\x05\xff\xfe\x05")},
        {"escaped 0xFF and CR NUL", BYTES("a\xff\xff" "b\r\x00" "c\r\n"), BYTES("a\xff" "b\rc\r\n"),
         ""},
        {"go-ahead and no-operation commands", BYTES("p\xff\xf9q\xff\xf1r"), "pqr", ""},
    };
    // In one piece, and byte by byte: a sequence split between reads works the same.
    for (int split = 0; split < 2; split++) {
        for (const TelnetCase &c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(split ? "byte by byte" : "in one piece");
            LoopServer srv;
            auto dev = connect_to(srv);
            ASSERT_TRUE(dev && srv.accept_client());
            std::string sees;
            if (split) {
                for (char ch : c.from_server) {
                    srv.send(std::string(1, ch));
                    usleep(300);
                    sees += drive_for(*dev, 0).bytes;
                }
            } else {
                srv.send(c.from_server);
            }
            sees += drive(*dev, 500, [&](const std::string &s) {
                        return sees.size() + s.size() >= c.program_sees.size();
                    }).bytes;
            sees += drive_for(*dev, 5).bytes;
            EXPECT_EQ(sees, c.program_sees);
            EXPECT_EQ(c.replies.empty() ? srv.read_all(10) : srv.read_until(c.replies, 500),
                      c.replies);
        }
    }
}

TEST(TcpLine, ProgramBytesAreEscapedAndLineEndsFollowTheNetworkConvention)
{
    LoopServer srv;
    auto dev = connect_to(srv);
    ASSERT_TRUE(dev && srv.accept_client());
    send_text(*dev, BYTES("a\xff" "b\r\nc\rd\n"));
    EXPECT_EQ(srv.read_until("d\n"), BYTES("a\xff\xff" "b\r\nc\r\x00" "d\n"));
    // A CR the program ends with goes out alone at the next service: Enter is not held back.
    send_text(*dev, "e\r");
    EXPECT_EQ(srv.read_all(30), BYTES("e\r\x00"));

    // In binary mode a CR is just a byte.
    srv.send(BYTES("\xff\xfd\x00"));
    drive_for(*dev, 30);
    EXPECT_EQ(srv.read_until(BYTES("\xff\xfb\x00")), BYTES("\xff\xfb\x00"));
    send_text(*dev, "f\rg");
    EXPECT_EQ(srv.read_until("g"), "f\rg");
}

// A hang-up (DTR dropped) right after Enter still sends the CR typed last.
TEST(TcpLine, HangingUpSendsWhatWasTypedLast)
{
    LoopServer srv;
    auto dev = connect_to(srv);
    ASSERT_TRUE(dev && srv.accept_client());
    dev->send('w');
    dev->send('\r');
    dev->control(false, true);
    EXPECT_EQ(srv.read_all(100), BYTES("w\r\x00"));
}

TEST(TcpLine, FarEndClosingGivesEveryByteThenTheLineIsSilent)
{
    LoopServer srv;
    auto dev = connect_to(srv);
    ASSERT_TRUE(dev && srv.accept_client());
    std::string sent = pattern_block(0, 3 * LINE_RXBUF + 17);
    srv.send(sent);
    srv.drop();
    Drained d = drive_for(*dev, 2000);
    EXPECT_TRUE(d.gone);
    EXPECT_EQ(d.bytes, sent);
    EXPECT_FALSE(dev->carrier());
    unsigned char b;
    EXPECT_EQ(dev->recv(&b), -1);
    EXPECT_EQ(dev->poll_fd(), -1);
}

TEST(TcpLine, DtrDropClosesTheConnectionButOnlyAfterItWasRaised)
{
    LoopServer srv;
    char err[200] = "";
    auto dev = make_tcp_line(srv.addr().c_str(), err, sizeof err);
    ASSERT_TRUE(dev && srv.accept_client()) << err;
    dev->control(false, false);   // the UART before the program opens the port
    EXPECT_TRUE(dev->carrier());
    dev->control(true, true);
    srv.send("hi");
    EXPECT_EQ(drive_until(*dev, "hi").bytes, "hi");
    dev->control(false, true);
    EXPECT_TRUE(srv.closed_by_peer());
    EXPECT_FALSE(dev->carrier());
    unsigned char b;
    EXPECT_EQ(dev->recv(&b), -1);
    dev->send('x');   // nothing to send on: harmless
}

TEST(TcpLine, XonXoffPaceTheLineAndAreNotSentToTheServer)
{
    LoopServer srv;
    auto dev = connect_to(srv);
    ASSERT_TRUE(dev && srv.accept_client());
    send_text(*dev, "a\x13");
    srv.send("held");
    Drained d = drive_for(*dev, 50);
    EXPECT_EQ(d.bytes, "");
    EXPECT_EQ(dev->poll_fd(), -1);
    send_text(*dev, "b\x11" "c");
    EXPECT_EQ(drive_until(*dev, "held").bytes, "held");
    EXPECT_EQ(srv.read_until("c"), "abc");
}

TEST(TcpLine, RtsLowStopsReadingSoTheServerIsHeldBack)
{
    LoopServer srv;
    auto dev = connect_to(srv);
    ASSERT_TRUE(dev && srv.accept_client());
    srv.small_sndbuf(16 * 1024);
    dev->control(true, false);
    EXPECT_EQ(dev->poll_fd(), -1);
    srv.send(pattern_block(0, 10));
    EXPECT_EQ(drive_for(*dev, 20).bytes, "") << "a byte was taken in with RTS low";
    size_t sent = 10;
    // The server pushes until its sends stop being taken.
    const size_t limit = 64u << 20;
    long long quiet_since = test_now_ms();
    while (sent < limit && test_now_ms() - quiet_since < 200) {
        std::string chunk = pattern_block(sent, 65536);
        size_t n = srv.send_some(chunk.data(), chunk.size());
        if (n)
            quiet_since = test_now_ms();
        sent += n;
        dev->service();
        if (!n)
            usleep(1000);
    }
    EXPECT_LT(sent, limit) << "the device kept reading with RTS low";
    // RTS up again: every byte arrives, in order, and the server can send the rest.
    dev->control(true, true);
    std::string got;
    size_t total = sent + 100000;
    long long end = test_now_ms() + 5000;
    while (got.size() < total && test_now_ms() < end) {
        if (sent < total) {
            std::string chunk = pattern_block(sent, std::min<size_t>(65536, total - sent));
            sent += srv.send_some(chunk.data(), chunk.size());
        }
        Drained d = drive_for(*dev, 0);
        got += d.bytes;
    }
    ASSERT_EQ(got.size(), total);
    EXPECT_TRUE(got == pattern_block(0, total));
}

TEST(TcpLine, TenMegabytesArriveIntactWhenTheReaderIsSlow)
{
    LoopServer srv;
    auto dev = connect_to(srv);
    ASSERT_TRUE(dev && srv.accept_client());
    const size_t total = 10u << 20;
    size_t sent = 0;
    std::string got;
    got.reserve(total);
    long long end = test_now_ms() + 20000;
    while (got.size() < total && test_now_ms() < end) {
        if (sent < total) {
            std::string chunk = pattern_block(sent, std::min<size_t>(65536, total - sent));
            sent += srv.send_some(chunk.data(), chunk.size());
        }
        // The reader takes a little and then dawdles, now and then.
        dev->service();
        unsigned char b;
        for (int i = 0; i < 4096 && dev->recv(&b) == 1; i++)
            got += static_cast<char>(b);
        if ((got.size() / 4096) % 64 == 63)
            usleep(200);
    }
    ASSERT_EQ(got.size(), total);
    EXPECT_TRUE(got == pattern_block(0, total));
}

TEST(TcpLine, AddressesThatCannotBeReachedAreReported)
{
    LoopServer closed;
    std::string refused = closed.addr();
    closed.stop_listening();
    struct {
        std::string device;
        const char *message;
    } cases[] = {
        {"127.0.0.1:port", "bad address"},
        {"127.0.0.1:70000", "bad address"},
        {":23", "bad address"},
        {refused, "Connection refused"},
        {"no-such-host.invalid:23", "cannot resolve no-such-host.invalid"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.device);
        char err[200] = "";
        EXPECT_EQ(make_tcp_line(c.device.c_str(), err, sizeof err), nullptr);
        EXPECT_NE(strstr(err, c.message), nullptr) << err;
    }
}

// Until the server takes the echo over (WILL ECHO), the terminal echoes what the user types;
// WONT ECHO gives it back. A connection that drops asks for a carriage return, which calls the
// same address again; the call that fails asks again.
TEST(TcpLine, TheTerminalEchoesUntilTheServerDoesAndEnterCallsADroppedLineAgain)
{
    LoopServer srv;
    auto dev = connect_to(srv);
    ASSERT_TRUE(dev && srv.accept_client());
    drive_for(*dev, 5);
    EXPECT_EQ(dev->terminal_needs(), LINE_ECHO);
    srv.send(BYTES("\xff\xfb\x01Password: "));
    drive_until(*dev, "Password: ");
    EXPECT_EQ(dev->terminal_needs(), 0);
    srv.send(BYTES("\xff\xfc\x01\r\n#> "));
    drive_until(*dev, "#> ");
    EXPECT_EQ(dev->terminal_needs(), LINE_ECHO);

    srv.send("bye\r\n");
    srv.drop();
    Drained d = drive(*dev, 2000, [](const std::string &) { return false; });
    EXPECT_TRUE(d.gone);
    EXPECT_EQ(d.bytes, "bye\r\n");
    EXPECT_EQ(dev->terminal_needs(), LINE_REDIAL);
    send_text(*dev, "x");                        // any other key does nothing
    EXPECT_EQ(dev->terminal_needs(), LINE_REDIAL);
    send_text(*dev, "\r");
    EXPECT_EQ(dev->terminal_needs(), 0) << "calling";
    ASSERT_TRUE(srv.accept_client());
    srv.send("again\r\n");
    EXPECT_EQ(drive_until(*dev, "again").bytes, "again\r\n");
    EXPECT_TRUE(dev->carrier());
    EXPECT_EQ(dev->terminal_needs(), LINE_ECHO);

    srv.drop();
    srv.stop_listening();
    drive_for(*dev, 100);
    send_text(*dev, "\r");                       // nobody answers now
    Drained none = drive(*dev, 2000, [&](const std::string &) {
        return dev->terminal_needs() == LINE_REDIAL;
    });
    EXPECT_EQ(none.bytes, "");
    EXPECT_EQ(dev->terminal_needs(), LINE_REDIAL);
    EXPECT_FALSE(dev->carrier());
}

// A server that never reads: what the program sends piles up only to a bound, every send
// returns at once, and what the server says still arrives. The idle wait is told to wait for
// the socket to take bytes again.
TEST(TcpLine, AServerThatNeverReadsNeverMakesTheProgramWait)
{
    LoopServer srv;
    srv.small_rcvbuf(4096);
    char err[200] = "";
    auto dev = make_tcp_line(srv.addr().c_str(), err, sizeof err);
    ASSERT_NE(dev, nullptr) << err;
    ASSERT_TRUE(srv.accept_client());
    dev->control(true, true);
    // Reports until the device has to drop some: by then the socket's send buffer, however far
    // the kernel lets it grow (4 MB by default), and the device's own bound are both full. A
    // fixed amount could all fit in a grown send buffer and leave nothing waiting.
    const std::string report = "\x1b[24;80R";   // what the emulator answers to ESC [ 6 n
    for (int i = 0; i < 8000000 && dev->dropped() == 0; i++) {
        for (char c : report)
            dev->send(static_cast<unsigned char>(c));
        if (i % 1000 == 0)
            dev->service();
    }
    dev->service();
    EXPECT_GT(dev->dropped(), 0u) << "64 MB of reports never filled the socket";
    EXPECT_GE(dev->write_fd(), 0) << "bytes wait for the socket";
    srv.send("still here\r\n");
    EXPECT_NE(drive_until(*dev, "still here").bytes.find("still here"), std::string::npos);
    EXPECT_TRUE(dev->carrier());
}
