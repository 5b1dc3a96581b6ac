// The modem line device: AT commands, dialling a loopback server, the escape, hanging up.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include "tests/line_loopback.h"
#include "tests/tempdir.h"

namespace {

// Hands out a modem with DTR and RTS both up, as a running program holds them. Failure is reported
// with EXPECT because ASSERT returns no value and so cannot stand in a function that returns one.
std::unique_ptr<LineDevice> modem()
{
    char err[200] = "";
    auto dev = make_modem_line(err, sizeof err);
    EXPECT_NE(dev, nullptr) << err;
    if (dev)
        dev->control(true, true);
    return dev;
}

// Types a command line and returns what the modem answers up to `until`.
std::string type(LineDevice &dev, const std::string &keys, const std::string &until, int ms = 2000)
{
    send_text(dev, keys);
    // The result holds the echo of the keys as well as the answer while echo is on. If `until`
    // does not come in time, the bytes gathered so far are returned, so a failed comparison shows
    // them.
    return drive_until(dev, until, ms).bytes;
}

// Dials the server and answers the call with a greeting; what the computer sees up to it.
std::string call(LineDevice &dev, LoopServer &srv, const std::string &cmd = "")
{
    send_text(dev, cmd.empty() ? "ATDT" + srv.addr() + "\r" : cmd);
    std::string seen;
    long long end = test_now_ms() + 2000;
    // One thread plays both ends, so accept must not wait here: with 0 ms it only looks, and each
    // lap then serves the modem for 2 ms so that the dial can proceed.
    while (!srv.accept_client(0)) {   // the modem dials while it is served
        // The marker text ends up in the caller's failed comparison, which tells a dial that never
        // arrived from one that got a wrong answer.
        if (test_now_ms() > end)
            return seen + "(no call arrived)";
        seen += drive_for(dev, 2).bytes;
    }
    // The first three bytes are telnet's IAC WONT ECHO, which the modem must keep out of what the
    // computer sees. The greeting matters too: a call that is accepted in silence still counts as
    // a dial in progress.
    srv.send("\xff\xfc\x01" "Login: ");
    return seen + drive_until(dev, "Login: ").bytes;
}

// What a modem reports when the test has not called framing() to set another rate.
const char *const CONNECT_2400 = "\r\nCONNECT 2400\r\n";

}  // namespace

TEST(Modem, CommandModeAnswersEachCommandAsAHayesModemDoes)
{
    const struct {
        const char *keys;
        // Exact output, echo included. "AT\r" comes back as typed, then the result between line
        // ends; after ATV0 the result is a digit and a bare CR. ATQ1 silences errors too, so ATK
        // adds only its echo. A/ repeats the last line without waiting for a CR, and a backspace
        // takes the K out of ATK, leaving a plain AT.
        std::string answer;
    } cases[] = {
        {"AT\r", "AT\r\r\nOK\r\n"},
        {"ATE0\rAT\r", "ATE0\r\r\nOK\r\n\r\nOK\r\n"},
        {"ATV0\rAT\rATFOO\r", "ATV0\r0\rAT\r0\rATFOO\r4\r"},
        {"ATQ1\rAT\rATK\rATQ0\r", "ATQ1\rAT\rATK\rATQ0\r\r\nOK\r\n"},
        {"at e0 v0\r", "at e0 v0\r0\r"},
        {"noise AT\r", "noise AT\r\r\nOK\r\n"},
        {"ATI\r", "ATI\r\r\nZAVIK telnet modem\r\n\r\nOK\r\n"},
        {"ATS7?\r", "ATS7?\r\r\n050\r\n\r\nOK\r\n"},
        {"ATS7=30S7?\rA/", "ATS7=30S7?\r\r\n030\r\n\r\nOK\r\nA/\r\n030\r\n\r\nOK\r\n"},
        {"AT&F&C1&D2X4M1L2\r", "AT&F&C1&D2X4M1L2\r\r\nOK\r\n"},
        {"ATK\b\r", "ATK\b\r\r\nOK\r\n"},
        {"ATE0V0\rATZ\rAT\r", "ATE0V0\r0\r\r\nOK\r\nAT\r\r\nOK\r\n"},
        // malformed: unknown letters, values out of range, nothing to dial, a bad port
        {"ATK\r", "ATK\r\r\nERROR\r\n"},
        {"ATE2\r", "ATE2\r\r\nERROR\r\n"},
        {"ATS12=300\r", "ATS12=300\r\r\nERROR\r\n"},
        {"ATS99=1\r", "ATS99=1\r\r\nERROR\r\n"},
        {"ATS=1\r", "ATS=1\r\r\nERROR\r\n"},
        {"AT&\r", "AT&\r\r\nERROR\r\n"},
        {"ATD\r", "ATD\r\r\nERROR\r\n"},
        {"ATDT  \r", "ATDT  \r\r\nERROR\r\n"},
        {"ATDTexample.org:99999\r", "ATDTexample.org:99999\r\r\nERROR\r\n"},
        {"ATDT example.org:telnet\r", "ATDT example.org:telnet\r\r\nERROR\r\n"},
        // no call to answer or go back to
        {"ATO\r", "ATO\r\r\nNO CARRIER\r\n"},
        {"ATA\r", "ATA\r\r\nNO CARRIER\r\n"},
        {"ATH\r", "ATH\r\r\nOK\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        // A new modem for each row, since echo, result form and registers set by one row would
        // change the answers of the next.
        auto dev = modem();
        send_text(*dev, c.keys);
        // Driving for a fixed time instead of up to an expected text also catches surplus bytes
        // after the answer.
        EXPECT_EQ(drive_for(*dev, 5).bytes, c.answer);
        EXPECT_FALSE(dev->carrier());
    }
}

TEST(Modem, AnOverlongCommandLineIsAnErrorAndTheModemCarriesOn)
{
    auto dev = modem();
    std::string line = "AT" + std::string(200, 'E') + "\r";
    // Waiting for the line end alone is enough: drive empties the device before it tests the text,
    // so ERROR is in the result as well. The echo covers the whole line, including the part that
    // is too long.
    EXPECT_EQ(type(*dev, line, "\r\n"), line + "\r\nERROR\r\n");
    EXPECT_EQ(type(*dev, "AT\r", "OK\r\n"), "AT\r\r\nOK\r\n");
}

TEST(Modem, DialConnectsAtTheUartRateAndCarriesBytesBothWays)
{
    const struct {
        long rate;
        const char *setup;
        std::string connect;
    } cases[] = {
        {2400, "", CONNECT_2400},
        {9600, "", "\r\nCONNECT 9600\r\n"},
        {2400, "ATV0\r", "10\r"},
        {2400, "ATX0\r", "\r\nCONNECT\r\n"},
        {1200, "ATX0V0\r", "1\r"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.connect);
        auto dev = modem();
        dev->framing(c.rate, 8, 'N', 1);
        // This must come before the setup, because ATV0 would turn the awaited OK into a digit.
        type(*dev, "ATE0\r", "OK\r\n");
        send_text(*dev, c.setup);
        // Swallows the setup's own result, which would otherwise stand in front of the CONNECT
        // text compared below.
        drive_for(*dev, 5);
        LoopServer srv;
        EXPECT_EQ(call(*dev, srv), c.connect + "Login: ");
        EXPECT_TRUE(dev->carrier());
        send_text(*dev, "guest\n");
        EXPECT_EQ(srv.read_until("\n"), "guest\n");
    }
}

TEST(Modem, DialsANameThroughTheResolverAndThroughThePhoneBook)
{
    TempDir dir;   // the program's directory, where the phone book lives
    ASSERT_TRUE(dir.ok());
    LoopServer srv;
    FILE *f = fopen("zavik.dir", "w");
    ASSERT_NE(f, nullptr);
    // The two usable entries stand among a comment, a blank line, a 700-character line and a name
    // with no target, none of which may disturb the lookup. One entry is separated by spaces and
    // has a remark after it, the other uses a tab.
    fprintf(f, "# the servers I call\n\n%s\nIgs   127.0.0.1:%d  the go server\n"
               "5551234\t127.0.0.1:%d\nlonely\n",
            std::string(700, 'x').c_str(), srv.port(), srv.port());
    fclose(f);
    const std::string targets[] = {
        "localhost:" + std::to_string(srv.port()),   // looked up by name
        "igs",                                       // the phone book, any case
        "5551234",                                   // a number the phone book knows
    };
    for (const std::string &t : targets) {
        SCOPED_TRACE(t);
        auto dev = modem();
        std::string seen = call(*dev, srv, "ATDT " + t + "\r");
        // A search and not a full comparison, because echo is on and the dial command comes first.
        EXPECT_NE(seen.find(CONNECT_2400), std::string::npos) << seen;
        // Closes this client so that the same listener can take the next target's call without
        // leaking the descriptor.
        srv.drop();
    }
}

TEST(Modem, DialsThatReachNobodySayWhyBeforeNoCarrier)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    LoopServer closed;
    std::string refused = closed.addr();
    // The port was really assigned and is now closed, so a connection to it is refused at once.
    closed.stop_listening();
    const std::string book = dir.file("zavik.dir");
    const struct {
        std::string target, why;
        // Set for the last row only: the book, once written, stays for the rest of the test, and
        // the row before needs it to be absent.
        bool with_book;
    } cases[] = {
        {refused, "cannot connect to " + refused + ": Connection refused", false},
        {"no-such-host.invalid", "cannot resolve no-such-host.invalid: ", false},
        {"nosuchname", "nosuchname is not in the phone book " + book + ", nor a host name (",
         false},
        {"5551234", "5551234: there is no phone book " + book, false},
        {"5551234", "5551234 is not in the phone book " + book, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        if (c.with_book) {
            FILE *f = fopen("zavik.dir", "w");
            ASSERT_NE(f, nullptr);
            fprintf(f, "igs igs.joyjoy.net:6969\n");
            fclose(f);
        }
        auto dev = modem();
        std::string cmd = "ATDT" + c.target + "\r";
        // Five seconds, as a failing name lookup may take longer than a refused connection.
        std::string got = type(*dev, cmd, "NO CARRIER\r\n", 5000);
        // The command's echo, the diagnostic line, then the result code as it always was.
        EXPECT_EQ(got.substr(0, cmd.size() + 2 + c.why.size()), cmd + "\r\n" + c.why) << got;
        // 14 is the length of the result with its line ends: 2 + 10 + 2.
        EXPECT_EQ(got.substr(got.size() - 14), "\r\nNO CARRIER\r\n");
        // The echo ends in a bare CR, so the three newlines are the one before the diagnostic, the
        // one after it and the one after NO CARRIER.
        EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 3) << got;   // one line each
        EXPECT_FALSE(dev->carrier());
        EXPECT_EQ(type(*dev, "AT\r", "OK\r\n"), "AT\r\r\nOK\r\n");
    }
    // Numeric results and quiet mode stay as they were: no diagnostic.
    auto dev = modem();
    // The phone book written above is still there and lacks this number, so the dial fails, and
    // the answer is just the digit 3.
    EXPECT_EQ(type(*dev, "ATV0\rATDT5551234\r", "3\r"), "ATV0\r0\rATDT5551234\r3\r");
}

TEST(Modem, AFarEndThatHangsUpAtOnceIsBusy)
{
    for (const char *setup : {"", "ATX0\r"}) {
        SCOPED_TRACE(setup);
        auto dev = modem();
        type(*dev, std::string(setup) + "ATE0\r", "OK\r\n");
        LoopServer srv;
        send_text(*dev, "ATDT" + srv.addr() + "\r");
        // Nothing serves the modem during this wait. The service call in send_text has to have
        // begun the connection, which the kernel then completes by itself.
        ASSERT_TRUE(srv.accept_client());
        srv.drop();
        // With ATX0 the modem reports the same hang-up as NO CARRIER instead of BUSY.
        std::string want = *setup ? "\r\nNO CARRIER\r\n" : "\r\nBUSY\r\n";
        EXPECT_EQ(drive_until(*dev, want).bytes, want);
        EXPECT_FALSE(dev->carrier());
    }
}

TEST(Modem, AKeyAbortsADialThatIsStillWaiting)
{
    auto dev = modem();
    type(*dev, "ATE0\r", "OK\r\n");
    LoopServer srv;   // answers, but says nothing yet
    send_text(*dev, "ATDT" + srv.addr() + "\r");
    ASSERT_TRUE(srv.accept_client());
    EXPECT_EQ(dev->terminal_needs(), LINE_MODEM) << "a key would abort the dial";
    send_text(*dev, "x");
    // The whole output is compared, so the key that aborts the dial must not be echoed or taken as
    // the start of a command.
    EXPECT_EQ(drive_until(*dev, "NO CARRIER\r\n").bytes, "\r\nNO CARRIER\r\n");
    EXPECT_TRUE(srv.closed_by_peer());
    EXPECT_FALSE(dev->carrier());
}

// What the modem asks of the terminal follows its state: in command mode what is sent is the
// modem's (LINE_MODEM); online, with a server that does not echo, the terminal echoes.
TEST(Modem, EscapeWithGuardTimesReturnsToCommandModeAndAtoGoesBack)
{
    auto dev = modem();
    type(*dev, "ATE0S12=3\r", "OK\r\n");   // guard time 60 ms
    EXPECT_EQ(dev->terminal_needs(), LINE_MODEM) << "before the call";
    LoopServer srv;
    ASSERT_EQ(call(*dev, srv), CONNECT_2400 + std::string("Login: "));
    srv.read_all(0);
    EXPECT_EQ(dev->terminal_needs(), LINE_ECHO) << "online";

    // Escape characters inside data, or too slow, are data.
    send_text(*dev, "x+++y");
    // An exact match also shows that the modem has sent the server nothing of its own since the
    // call came up.
    EXPECT_EQ(srv.read_until("y"), "x+++y");
    drive_for(*dev, 90);
    send_text(*dev, "++");
    // Two characters are one short of an escape. After 120 ms, twice the guard time, there is no
    // OK, and the server gets both as data.
    EXPECT_EQ(drive_for(*dev, 120).bytes, "");
    EXPECT_EQ(srv.read_until("++"), "++");

    // Silence, +++, silence: command mode with the call up.
    drive_for(*dev, 90);
    send_text(*dev, "+++");
    // The OK can come only after the closing guard time, so the modem has to be driven through
    // that silence.
    EXPECT_EQ(drive_until(*dev, "OK\r\n").bytes, "\r\nOK\r\n");
    EXPECT_TRUE(dev->carrier());
    EXPECT_EQ(dev->terminal_needs(), LINE_MODEM) << "escaped, the call up";
    srv.send("while you were away");
    // Data from the server is held while the modem is in command mode, and ATO delivers it after
    // the CONNECT line.
    EXPECT_EQ(drive_for(*dev, 30).bytes, "");
    EXPECT_EQ(type(*dev, "ATO\r", "away"), CONNECT_2400 + std::string("while you were away"));
    send_text(*dev, "z");
    // Only the z arrives, so the three escape characters were not passed on to the server.
    EXPECT_EQ(srv.read_until("z"), "z");
    EXPECT_EQ(dev->terminal_needs(), LINE_ECHO) << "online again";

    // Escape again and hang up.
    drive_for(*dev, 90);
    send_text(*dev, "+++");
    drive_until(*dev, "OK\r\n");
    EXPECT_EQ(type(*dev, "ATH\r", "OK\r\n"), "\r\nOK\r\n");
    EXPECT_FALSE(dev->carrier());
    EXPECT_TRUE(srv.closed_by_peer());
}

TEST(Modem, DtrDropHangsUpAndTheServerSeesIt)
{
    auto dev = modem();
    dev->control(false, false);   // with no call up, nothing happens
    dev->control(true, true);
    EXPECT_EQ(drive_for(*dev, 5).bytes, "");
    LoopServer srv;
    ASSERT_NE(call(*dev, srv).find(CONNECT_2400), std::string::npos);
    dev->control(false, true);
    // Dropping DTR gives NO CARRIER, whereas hanging up with ATH gives only OK.
    EXPECT_EQ(drive_for(*dev, 20).bytes, "\r\nNO CARRIER\r\n");
    EXPECT_TRUE(srv.closed_by_peer());
    EXPECT_FALSE(dev->carrier());
    dev->control(true, true);
    EXPECT_EQ(type(*dev, "AT\r", "OK\r\n"), "AT\r\r\nOK\r\n");
}

TEST(Modem, FarEndClosingGivesItsLastWordsThenNoCarrierAndTheModemCanDialAgain)
{
    auto dev = modem();
    LoopServer srv;
    ASSERT_NE(call(*dev, srv).find(CONNECT_2400), std::string::npos);
    srv.send("Goodbye.\r\n");
    srv.drop();
    Drained d = drive_until(*dev, "NO CARRIER\r\n");
    // The call has ended but the modem is still there, so recv reports no data (0) and not a
    // vanished far end (-1).
    EXPECT_FALSE(d.gone);
    EXPECT_EQ(d.bytes, "Goodbye.\r\n\r\nNO CARRIER\r\n");
    EXPECT_FALSE(dev->carrier());
    unsigned char b;
    EXPECT_EQ(dev->recv(&b), 0);
    EXPECT_NE(call(*dev, srv).find(CONNECT_2400), std::string::npos);
    EXPECT_TRUE(dev->carrier());
}

TEST(Modem, FlowControlOnlineHoldsTheServerBackAndIsNotSentAsData)
{
    auto dev = modem();
    LoopServer srv;
    ASSERT_NE(call(*dev, srv).find(CONNECT_2400), std::string::npos);
    srv.read_all(0);
    // XOFF/XON
    send_text(*dev, "a\x13");
    srv.send("one");
    EXPECT_EQ(drive_for(*dev, 30).bytes, "");
    // With no descriptor to wait on, a caller is not woken again and again by bytes it may not
    // take yet; drive sleeps instead.
    EXPECT_EQ(dev->poll_fd(), -1);
    // The literal is split because b is a hex digit and would otherwise become part of the escape.
    send_text(*dev, "\x11" "b");
    EXPECT_EQ(drive_until(*dev, "one").bytes, "one");
    // The server sees a and b side by side: XOFF and XON were acted on by the modem and not sent.
    EXPECT_EQ(srv.read_until("b"), "ab");
    // RTS
    dev->control(true, false);
    srv.send("two");
    EXPECT_EQ(drive_for(*dev, 30).bytes, "");
    // Low RTS holds the server's data back in the same way as XOFF, and raising it releases what
    // was waiting.
    EXPECT_EQ(dev->poll_fd(), -1);
    dev->control(true, true);
    EXPECT_EQ(drive_until(*dev, "two").bytes, "two");
}
