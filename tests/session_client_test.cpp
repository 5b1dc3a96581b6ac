// The whole program in and out of client mode on the test line: F3 from terminal mode, and
// back to terminal mode with its hint when the line is lost, when the server ends client
// operation, after F2 and after "quit".
#include <string>
#include "platform/scancode.h"
#include "control/zavik.h"
#include "display/graph.h"
#include "harness.h"
#include "platform/conio.h"
#include "session.h"
#include "text.h"

namespace {

using session::HINT;
using session::PORT;

class ClientSession : public ProgramTest {
protected:
    // Past the splash screen into terminal mode, then F3 (or Alt-C) into client mode.
    Session &enter(Session &s, int scan = SC_F3)
    {
        return s.keys(" ")
            .wait_text(HINT)
            .key(0, scan)
            .wait_sent("toggle client true\n", &sent)
            .then([] {
                EXPECT_NE(d_mode, 0);
                return true;
            });
    }

    // Terminal mode again: the screen was cleared, then the text and the hint were shown.
    Session &back_in_terminal_mode(Session &s, const std::string &text)
    {
        return s.then([] { return d_mode == 0; }).wait_text(HINT).then([text] {
            const std::string sc = vpc_screen_utf8();
            EXPECT_EQ(count_of(sc, HINT), 1) << sc;
            if (!text.empty()) {
                size_t at = sc.find(text);
                EXPECT_NE(at, std::string::npos) << sc;
                EXPECT_LT(at, sc.find(HINT));
            }
            EXPECT_EQ(vpc_cell(60, 20).attr, term_attr[0]);
            return true;
        });
    }

    std::string sent;
};

}  // namespace

TEST_F(ClientSession, LostLineBringsTerminalModeBackWithTheHint)
{
    Session s;
    enter(s)
        .feed("9 Hello from the server\r\n")
        .wait_text("Hello from the server")
        .then([] {
            vpc_line_hangup(PORT);
            return true;
        })
        .wait_text("Connection closed");
    back_in_terminal_mode(s, "Connection closed").key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
}

// The server's "Connection closed." ends client mode and is what terminal mode shows.
TEST_F(ClientSession, ConnectionClosedLineEndsClientMode)
{
    Session s;
    enter(s, SC_ALT_C).feed("9 The server is shutting down now.\r\nConnection closed.\r\n");
    back_in_terminal_mode(s, "Connection closed.").key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
}

TEST_F(ClientSession, LogoutTextEndsClientModeAndIsShownInTerminalMode)
{
    std::string block = "9 File\r\n~~~~~~~~~~~~~~~~~~~~~\r\nYou have been idle too long.\r\n"
                        "9 File\r\n";
    Session s;
    enter(s).feed(block);
    back_in_terminal_mode(s, "You have been idle too long.").key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
}

TEST_F(ClientSession, F2AndQuitReturnToTerminalModeWithTheHint)
{
    Session s;
    enter(s).key(0, SC_F2).wait_sent("toggle verbose true\n", &sent);
    back_in_terminal_mode(s, "");
    s.key(0, SC_F3).wait_sent("toggle client true\n", &sent).keys("quit\r").wait_sent("quit\n",
                                                                                      &sent);
    back_in_terminal_mode(s, "").then([this] {
        EXPECT_EQ(sent, "toggle client true\ntoggle client false\ntoggle verbose true\n"
                        "toggle client true\ntoggle client false\ntoggle verbose true\nquit\n");
        return true;
    });
    s.key(0, SC_ALT_X);
    EXPECT_EQ(run(s), 0);
}
