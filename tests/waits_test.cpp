// The waits of the commands that need an answer from the server, against a server that does
// not give it: each wait ends 30 seconds after its command (on the virtual clock), whatever
// else arrives, with a notice, and the program goes on; keys typed meanwhile work as in the client loop;
// Ctrl-Break ends the program from inside a wait.
#include "platform/dos.h"
#include "tests/clientfixture.h"

namespace {

// The notice's beginning, which fits the narrow server window beside a board too.
const char NOANSWER[] = "%No answer from the server in 30";

class Waits : public ClientTest {
protected:
    // The server says nothing for ms milliseconds.
    void silence(unsigned ms)
    {
        step([ms] { delay(ms); });
    }
    // The next step once the program has sent what: the sent bytes so far must hold it.
    void sends(const std::string &what)
    {
        step([this, what] {
            out += sent();
            EXPECT_TRUE(has(out, what)) << "sent: " << out;
        });
    }
    std::string out;
};

}  // namespace

// A match the server announces and then never lists: startgame asks for the game and gets
// nothing but chatter, a line every 5 seconds. The wait ends 30 seconds after the question was
// sent, not before and not never; the program follows no game and shows what comes next.
TEST_F(Waits, AMatchWhoseGameIsNeverListedEndsThirtySecondsAfterItsQuestion)
{
    feed({"9 Creating match [5] with bob."});
    sends("\n");
    feed({"1 5"});
    sends("games 5\n");
    for (int i = 0; i < 5; i++) {
        silence(5000);
        feed({"24 *carol*: still there?"});
    }
    silence(4000);   // 29 seconds
    step([] {
        EXPECT_FALSE(has(screen(), NOANSWER)) << screen();
        EXPECT_EQ(answer_pending(), 1);
    });
    silence(2000);
    feed({"24 *carol*: still there?"});
    step([] {
        EXPECT_TRUE(has(screen(), NOANSWER)) << screen();
        EXPECT_EQ(answer_pending(), 0);
        EXPECT_EQ(ingame, -1);
        EXPECT_EQ(boardon, 0);
    });
    feed({"24 *bob*: sorry, lag"});
    type("say hi\r");
    run();
    EXPECT_TRUE(has(screen(), "*bob*: sorry, lag")) << screen();
    EXPECT_TRUE(has(sent(), "say hi\n"));
}

// A server that talks without a pause, a shout on every look at the line, keeps no wait open
// past its 30 seconds either.
TEST_F(Waits, AServerThatNeverPausesDoesNotKeepAWaitOpen)
{
    d_mode = 1;
    struct Talker {
        int shouts = 0;
        bool asked = false;
    } t;
    vpc_set_idle_hook(
        [](void *p) {
            auto *tk = static_cast<Talker *>(p);
            std::string got = vpc_line_sent(2);
            if (got == "\n") {
                vpc_line_feed(2, "1 5\r\n");
                return;
            }
            tk->asked = tk->asked || has(got, "games 5\n");
            if (tk->asked && ++tk->shouts < 10000) {
                vpc_line_feed(2, "21 !carol!: anyone for a game?\r\n");
                delay(100);
            }
        },
        &t);
    unsigned long t0 = vpc_millis();
    EXPECT_EQ(startgame(5), -1);
    vpc_set_idle_hook(nullptr, nullptr);
    EXPECT_TRUE(t.asked);
    EXPECT_LT(t.shouts, 400) << "the wait went on past its 30 seconds";
    EXPECT_GE(vpc_millis() - t0, 30000ul);
    EXPECT_TRUE(has(screen(), NOANSWER)) << screen();
}

// A move list that has begun is not cut off by the count from its command: it has 30 seconds
// from each of its moves, and the chatter between them does not count.
TEST_F(Waits, AMoveListThatHasBegunHasThirtySecondsFromEachMove)
{
    putgame(12, 1);
    type("refresh\r");
    sends("moves 12\n");
    for (int i = 0; i < 4; i++) {
        silence(20000);
        feed({"15 Game 12 I: Ruy (0 600 -1) vs Kaori (0 600 -1)",
              "15 " + std::to_string(i) + "(B): " + std::string(1, "ABCD"[i]) + "1"});
    }
    step([] {
        EXPECT_FALSE(has(screen(), NOANSWER)) << screen();
        EXPECT_EQ(maxmove, 4);
    });
    for (int i = 0; i < 6; i++) {
        silence(5000);
        feed({"24 *carol*: still there?"});
    }
    step([] { EXPECT_TRUE(has(screen(), NOANSWER)) << screen(); });
    run();
    EXPECT_EQ(maxmove, 4);
}

// Each command's wait, the server silent after the command: the wait ends with the notice, the
// command tells nothing else ("No such game" would be wrong), and the program is usable.
struct SilentCase {
    const char *name;
    const char *typed;
    std::vector<std::pair<std::string, std::string>> answers;   // sent, then answered
};

class SilentServer : public Waits, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentServer, TheCommandsWaitEndsWithANotice)
{
    const SilentCase &c = GetParam();
    type(c.typed);
    for (const auto &a : c.answers) {
        sends(a.first);
        if (!a.second.empty())
            feed({a.second});
    }
    silence(31000);
    step([] {
        EXPECT_TRUE(has(screen(), NOANSWER)) << screen();
        EXPECT_FALSE(has(screen(), "No such game")) << screen();
    });
    type("who\r");
    run();
    EXPECT_TRUE(has(sent(), "who\n"));
}

const std::string GAMES12 = "7 [##]  white name [ rk ] black name [ rk ] (Move size H Komi BY "
                            "FR) (###)\r\n7 [12]         Ruy [ 3d*] vs.       Kaori [ 2d*] (  5 "
                            "  19  0  5.5 12  I) (  3)\r\n1 5";

INSTANTIATE_TEST_SUITE_P(
    Commands, SilentServer,
    ::testing::Values(
        SilentCase{"observe", "observe 12\r",
                   {{"\n", "1 5"}, {"games 12\n", GAMES12}, {"observe 12\n", ""}}},
        SilentCase{"games", "observe 12\r", {{"\n", "1 5"}, {"games 12\n", ""}}},
        SilentCase{"peek", "peek 7\r", {{"\n", ""}}},
        SilentCase{"load", "load alice-bob\r", {{"load alice-bob\n", ""}}},
        SilentCase{"teach", "teach 9\r", {{"teach 9\n", ""}}}),
    [](const ::testing::TestParamInfo<SilentCase> &i) { return std::string(i.param.name); });

// The moves that came before the server went quiet stay, shown with the last one's marks.
TEST_F(Waits, AMoveListCutShortKeepsTheMovesThatCame)
{
    putgame(12, 1);
    type("refresh\r");
    sends("moves 12\n");
    feed({"15 Game 12 I: Ruy (0 600 -1) vs Kaori (0 600 -1)", "15   0(B): D4",
          "15 Game 12 I: Ruy (0 600 -1) vs Kaori (0 600 -1)", "15   1(W): E5"});
    silence(31000);
    run();
    EXPECT_TRUE(has(screen(), NOANSWER)) << screen();
    EXPECT_EQ(maxmove, 2);
    EXPECT_EQ(movenum, 2);
}

// Keys in a wait: typed lines go to the server, the commands that would wait for an answer of
// their own are refused until this one has its answer, Esc and F2 do what they always do, and
// F2 ends the wait with client mode.
TEST_F(Waits, KeysWorkWhileACommandWaits)
{
    feed({"9 Creating match [5] with bob."});
    sends("\n");
    type("say one moment\r");
    sends("say one moment\n");
    type("observe 7\r");
    step([] { EXPECT_TRUE(has(screen(), "%Wait for the server's answer first.")) << screen(); });
    step([this] {
        out += sent();
        EXPECT_FALSE(has(out, "observe 7")) << out;
    });
    key(SCAN_F2);
    step([] { EXPECT_EQ(d_mode, 0); });
    run();
    EXPECT_TRUE(has(out + sent(), "toggle client false\n"));
    EXPECT_EQ(ingame, -1);
}

TEST_F(Waits, EscSwitchesTheWindowsDuringAWait)
{
    putgame(12, 1);
    type("refresh\r");
    sends("moves 12\n");
    step([] { vpc_key(27, 0x01); });
    step([] { EXPECT_EQ(boardmode, 1); });
    feed({"1 8"});
    run();
    EXPECT_EQ(boardmode, 1);
}

// Ctrl-Break ends the program from inside a wait, a key typed before it unread or not.
TEST_F(Waits, CtrlBreakEndsTheProgramFromAWait)
{
    EXPECT_EXIT(
        {
            feed({"9 Creating match [5] with bob."});
            sends("\n");
            step([] { vpc_ctrl_break(); });
            run();
            dprintf(2, "the wait went on\n");
            abort();
        },
        ::testing::ExitedWithCode(1), "");
}

// The lines that follow an undo or a restored game are waited for too, with the same limit:
// the message is delivered once 30 seconds have passed without them.
TEST_F(Waits, TheLinesAfterAnUndoOrARestoredGameAreNotWaitedForEndlessly)
{
    vpc_set_idle_hook([](void *) { delay(1000); }, nullptr);
    vpc_line_feed(2, "28 bob undid the last move (R9).\r\n");
    int r;
    while ((r = getmessage(mesg, 0)) == 0) {
    }
    EXPECT_EQ(r, 1);
    EXPECT_EQ(mesg->kind, UNDO);
    unsigned long t = vpc_millis();
    vpc_line_feed(2, "9 bob has restored your old game.\r\n1 6\r\n");
    while ((r = getmessage(mesg, 0)) == 0) {
    }
    EXPECT_EQ(r, 1);
    EXPECT_EQ(mesg->kind, INFO) << "no game named: shown as it is";
    EXPECT_GE(vpc_millis() - t, 30000ul);
    vpc_set_idle_hook(nullptr, nullptr);
}

// A user who keeps typing while the server says nothing does not keep the wait from its end.
TEST_F(Waits, TypingWithoutAPauseDoesNotKeepAWaitFromItsEnd)
{
    d_mode = 1;
    struct Typist {
        int looks = 0;
        bool asked = false;
    } t;
    vpc_set_idle_hook(
        [](void *p) {
            auto *ty = static_cast<Typist *>(p);
            std::string got = vpc_line_sent(2);
            if (got == "\n") {
                vpc_line_feed(2, "1 5\r\n");
                return;
            }
            ty->asked = ty->asked || has(got, "games 5\n");
            if (ty->asked && ++ty->looks < 1000) {
                vpc_keys("x");
                delay(1000);
            }
        },
        &t);
    EXPECT_EQ(startgame(5), -1);
    vpc_set_idle_hook(nullptr, nullptr);
    EXPECT_TRUE(t.asked);
    EXPECT_LT(t.looks, 100);
    EXPECT_TRUE(has(screen(), NOANSWER)) << screen();
}

// Text typed while a command waits builds the next command line: it is drawn where the line
// begins, stays there when the wait is over and the board has gone up, and Enter sends it.
TEST_F(Waits, TextTypedDuringAWaitStaysOnTheCommandLineUntilEnter)
{
    type("observe 12\r");
    sends("\n");
    type("say hi");
    step([] {
        EXPECT_EQ(screen_text(2, 24, 8), "say hi_ ") << screen();
        EXPECT_STREQ(local, "say hi");
    });
    feed({"1 5"});
    sends("games 12\n");
    feed({GAMES12});
    sends("observe 12\n");
    feed({"15 Game 12 I: Ruy (0 600 -1) vs Kaori (0 600 -1)", "15   0(B): D4", "1 8"});
    sends("moves 12\n");
    feed({"15 Game 12 I: Ruy (0 600 -1) vs Kaori (0 600 -1)", "15   0(B): D4", "1 8"});
    step([this] {
        EXPECT_EQ(ingame, 12);
        EXPECT_EQ(boardon, 1);
        EXPECT_STREQ(local, "say hi");
        EXPECT_TRUE(has(screen(), "say hi_")) << screen();
        out += sent();
        EXPECT_FALSE(has(out, "say hi")) << out;
    });
    type("\r");
    sends("say hi\n");
    run();
}

// The same for a wait the server starts (a match): the line typed meanwhile is on the command
// line beside the board once the game is up.
TEST_F(Waits, TextTypedDuringAMatchsWaitStaysOnTheCommandLine)
{
    feed({"9 Creating match [5] with bob."});
    sends("\n");
    type("say hi");
    feed({"1 5"});
    sends("games 5\n");
    feed({"7 [##]  white name [ rk ] black name [ rk ] (Move size H Komi BY FR) (###)\r\n7 [ 5]"
          "         Ruy [ 3d*] vs.       Kaori [ 2d*] (  0   19  0  5.5 12  I) (  3)\r\n1 6"});
    step([] {
        EXPECT_EQ(ingame, 5);
        EXPECT_STREQ(local, "say hi");
        EXPECT_TRUE(has(screen(), "say hi_")) << screen();
    });
    type("\r");
    sends("say hi\n");
    run();
}
