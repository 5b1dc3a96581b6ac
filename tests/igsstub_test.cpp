// The scripted server stand-in (build/igsstub), run both ways: on pipes as behind exec:, and on
// a loopback port. Also checks that the committed transcripts load and that their generated
// blocks hold what the client's parsers read: a legal game, who columns, games lines.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>
#include "display/video.h"
#include "parser/parse.h"
#include "tests/parser_support.h"
#include "tests/text.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

const std::string stub_path = std::string(ZAVIK_BINARY_DIR) + "/igsstub";
const std::string transcripts = std::string(ZAVIK_FIXTURES) + "/transcripts";
constexpr int patience_ms = 5000;  // a limit so a broken stand-in cannot hang the test

// Splits at LF and drops it; a CR before it would stay in the line. A file that cannot be opened
// gives an empty vector, which the callers catch by checking the number of lines.
std::vector<std::string> lines_of(const std::string &path)
{
    std::vector<std::string> out;
    std::ifstream f(path);
    for (std::string line; std::getline(f, line);) out.push_back(line);
    return out;
}

// Reads fd until it ends, or until it holds `until` when that is given.
std::string read_fd(int fd, const std::string &until = "")
{
    std::string got;
    for (;;) {
        // The whole of what has come so far is searched, since the text may be split over two
        // reads. Bytes that came in the same read after it are returned as well, so a caller that
        // compares for equality also checks that nothing extra was sent.
        if (!until.empty() && got.find(until) != std::string::npos) return got;
        pollfd p{fd, POLLIN, 0};
        // The limit holds for one wait, not for the whole call: it starts again whenever bytes
        // arrive. On a timeout the caller gets what has come so far, and its own comparison
        // reports the failure.
        if (::poll(&p, 1, patience_ms) <= 0) return got;
        char buf[4096];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return got;
        got.append(buf, static_cast<size_t>(n));
    }
}

void write_fd(int fd, const std::string &bytes)
{
    // One write must take everything; a short write counts as a failure and is not continued. The
    // assertion leaves only this function, so the calling test goes on after it.
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

class IgsstubTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/igsstub_test.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override
    {
        // finish sets pid to -1 once it has the exit status, so this only meets a child that was
        // not waited for. The waitpid after the kill keeps it from staying behind as a zombie.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        for (int fd : {to, from, err, sock})
            if (fd >= 0) ::close(fd);
        fs::remove_all(dir);
    }

    std::string file(const std::string &name, const std::string &content)
    {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Runs the stand-in with its standard input, output and error on pipes.
    void start(std::vector<std::string> args)
    {
        int in[2], out[2], er[2];
        // Close-on-exec keeps the child from inheriting the test's ends. If it held a copy of
        // in[1], closing `to` would not give it an end of input. The copies made by dup2 do not
        // carry the flag, so the three standard descriptors survive the exec.
        ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(er, O_CLOEXEC), 0);
        args.insert(args.begin(), stub_path);
        std::vector<char *> argv;
        // The pointers go into the strings of args, so args must have its final length before this
        // loop and must not change until the exec.
        for (std::string &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The child ends with status 127 if the exec fails. The parent closes the child's ends of
        // the pipes after the fork; with its own copy of out[1] or er[1] open, read_fd would not
        // see the end of the output.
        pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(er[1], 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(er[1]);
        to = in[1];
        from = out[0];
        err = er[0];
    }

    // Runs it on a loopback port and connects; the port comes from a port file or stdout.
    void start_tcp(std::vector<std::string> args, bool portfile)
    {
        std::vector<std::string> opts = {"-l", "0"};
        if (portfile) opts.insert(opts.end(), {"-p", dir + "/port"});
        args.insert(args.begin(), opts.begin(), opts.end());
        start(args);
        std::string number;
        if (portfile) {
            // Looks every 10 ms, 500 times at most, which makes 5 seconds. If the file does not
            // come, number stays empty or lacks its line end and the assertions below stop here.
            for (int i = 0; i < patience_ms / 10 && !fs::exists(dir + "/port"); i++) ::usleep(10000);
            number = slurp(dir + "/port");
        } else {
            number = read_fd(from, "\n");
        }
        ASSERT_FALSE(number.empty());
        // The line end shows that the number was written completely: a port cut short would still
        // convert, but to the wrong port. stoi stops at that line end.
        ASSERT_EQ(number.back(), '\n');
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(std::stoi(number)));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::connect(sock, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    }

    // Waits for the stand-in to end: its exit status, and what it said on stderr.
    int finish(std::string *message = nullptr)
    {
        std::string said = read_fd(err);
        if (message) *message = said;
        int status = 0;
        for (int i = 0; i < patience_ms / 10; i++) {
            // WNOHANG makes this a look and not a wait, so the loop can give up after 500 rounds
            // of 10 ms. The result is -1 for a child ended by a signal and -2 for one still
            // running; neither can be mistaken for an exit status, which is 0 or more.
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(10000);
        }
        return -2;  // still running: TearDown ends it
    }

    void hang_up(int &fd)
    {
        ::close(fd);
        fd = -1;
    }

    std::string dir;
    pid_t pid = -1;
    int to = -1, from = -1, err = -1, sock = -1;
};

// ---- what the stand-in sends ----------------------------------------------------------------

TEST_F(IgsstubTest, SendsLinesRawBytesTelnetAndBlocks)
{
    file("blk.txt", "a\r\nb\n\nc");  // mixed line ends, last line without one
    // A bare send gives an empty line, while the blank line in the script gives nothing. Blanks
    // before a directive are skipped, but after send only one blank is the separator, so the other
    // two are part of the text.
    std::string t = file("t.txt",
                         "# comment\n"
                         "send 1 5\n"
                         "send\n"
                         "\n"
                         "raw Login:\\s\n"
                         "raw \\xff\\xfb\\x01\\e[0m\\\\\\t\\0x\\r\\n\n"
                         "telnet wont echo\n"
                         "telnet do 200\n"
                         "  block blk.txt\n"
                         "send   leading blanks kept\n");
    start({t});
    std::string got = read_fd(from);
    // The s suffix covers all the joined pieces and keeps the NUL byte that a plain C string would
    // end at. The telnet bytes stand in a piece of their own because \xc8 followed by the letter a
    // would be read as one longer hex escape. They are FF FC 01, wont echo, and FF FD C8, do 200.
    EXPECT_EQ(got, "1 5\r\n\r\nLogin: \xff\xfb\x01\x1b[0m\\\t\0x\r\n"s
                   "\xff\xfc\x01\xff\xfd\xc8"
                   "a\r\nb\r\n\r\nc\r\n  leading blanks kept\r\n");
    std::string message;
    EXPECT_EQ(finish(&message), 0);
    EXPECT_EQ(message, "");
}

// Rules answer whenever their line arrives, also during a pause; the newest matching rule
// answers; lines no rule matches get nothing.
TEST_F(IgsstubTest, RulesAnswerTheirCommandsEveryTime)
{
    std::string t = file("t.txt",
                         "on games *\n"
                         "  send any games\n"
                         "end\n"
                         "on games 12\n"
                         "  send 7 game twelve\n"
                         "  send 1 5\n"
                         "end\n"
                         "on\n"
                         "  send 1 5 empty\n"
                         "end\n"
                         "pause 100\n"
                         "expect done\n"
                         "send bye\n");
    start({t});
    // Traced: "games 3" fits only the first rule, and "games 12" fits both, so the later one
    // answers. "observe 12" gets nothing, and the empty line meets the rule with no pattern. The
    // second "games 12", ended by a lone CR, is answered again, and "done" lets the script go on
    // to bye.
    write_fd(to, "games 3\ngames 12\r\nobserve 12\n\ngames 12\rdone\n");
    EXPECT_EQ(read_fd(from),
              "any games\r\n7 game twelve\r\n1 5\r\n1 5 empty\r\n7 game twelve\r\n1 5\r\nbye\r\n");
    EXPECT_EQ(finish(), 0);
}

// A client that types ahead of the script: the line that arrived before its rule is answered
// when the rule is defined, once; a line some rule already answered is not answered again.
TEST_F(IgsstubTest, ANewRuleAnswersLinesThatArrivedBeforeIt)
{
    std::string t = file("t.txt",
                         "on games*\n"
                         "  send games answered\n"
                         "end\n"
                         "pause 100\n"
                         "on who\n"
                         "  send who answered\n"
                         "end\n"
                         "on games*\n"
                         "  send games again\n"
                         "end\n"
                         "expect done\n"
                         "send bye\n");
    start({t});
    write_fd(to, "who\ngames 3\ndone\n");   // all of it before the pause ends
    // "games again" is missing because the first rule had already answered "games 3" when the
    // third rule was defined. "who" had no answer until its rule came.
    EXPECT_EQ(read_fd(from), "games answered\r\nwho answered\r\nbye\r\n");
    EXPECT_EQ(finish(), 0);
}

// ---- waiting for the client -----------------------------------------------------------------

TEST_F(IgsstubTest, ExpectPassesOverOtherLinesAndCountsEarlyOnes)
{
    std::string t = file("t.txt",
                         "pause 100\n"  // everything has arrived before the first wait
                         "expect obs*\n"
                         "send A\n"
                         "expect moves [0-9]*\n"
                         "send B\n"
                         "expect\n"
                         "send C\n");
    start({t});
    // The first expect passes over "who" and takes "observe 12"; the second passes over "moves x",
    // where no digit follows, and takes "moves 12". The bare expect takes the empty line at the
    // end. The waits use up the lines in order.
    write_fd(to, "who\nobserve 12\nmoves x\nmoves 12\n\n");
    EXPECT_EQ(read_fd(from), "A\r\nB\r\nC\r\n");
    EXPECT_EQ(finish(), 0);
}

// Every client line end is one end: CR, LF, CR LF, CR NUL; a last line counts at the close.
TEST_F(IgsstubTest, ClientLineEnds)
{
    std::string t = file("t.txt", "on *\n  send got\nend\nexpect e\n");
    start({t});
    // Five lines: a ended by CR, b by LF, c by CR LF, d by CR NUL, and e with no end. The suffix
    // is needed for the NUL, and e becomes a line only through the hang-up that follows.
    write_fd(to, "a\rb\nc\r\nd\r\0e"s);
    hang_up(to);
    std::string got = read_fd(from);
    // Five answers show that CR LF and CR NUL did not count twice, which would have given extra
    // empty lines and so extra answers. The last line is answered by the rule and also satisfies
    // the expect.
    EXPECT_EQ(got, "got\r\ngot\r\ngot\r\ngot\r\ngot\r\n");
    EXPECT_EQ(finish(), 0);
}

TEST_F(IgsstubTest, WaitOutcomes)
{
    struct Case {
        const char *script;
        const char *client;
        bool client_closes;
        int status;
        const char *message;  // part of stderr
    } cases[] = {
        {"send hi\ntimeout 100\nexpect observe 12\nsend never\n", "observe 123\nobserve\n", false,
         1, "t.txt:3: expect observe 12: timed out after 100 ms (last line received: 'observe')"},
        {"timeout 100\nexpect quit\n", "", false, 1, "(last line received: none)"},
        {"expect quit\n", "who\n", true, 1, "t.txt:1: expect quit: the client closed"},
        {"timeout 100\nexpect-close\n", "quit\n", false, 1, "t.txt:2: expect-close: timed out"},
        {"expect-close\nsend hi\n", "quit\n", true, 0, ""},
        {"close\nsend never\n", "", false, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        std::string t = file("t.txt", c.script);
        start({t});
        write_fd(to, c.client);
        if (c.client_closes) hang_up(to);
        read_fd(from);
        std::string message;
        EXPECT_EQ(finish(&message), c.status);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        TearDown();
        SetUp();
    }
}

// ---- telnet and recording -------------------------------------------------------------------

TEST_F(IgsstubTest, TelnetCommandsAreDroppedFromLinesAndRecordButKeptInRawLog)
{
    std::string t = file("t.txt", "expect observe 12\nsend ok\nexpect ?xy\nsend ok2\n");
    std::string rec = dir + "/rec", raw = dir + "/raw";
    start({"-r", rec, "-R", raw, t});
    // The literal is cut after \x18 and \x00 because the next letter, e or A, would count as a
    // further hex digit. The bytes hold two option commands, one of them in the middle of a word,
    // a subnegotiation from FF FA to FF F0, a doubled FF that stands for one data byte, and a
    // two-byte command between x and y.
    std::string sent = "\xff\xfd\x01obs\xff\xfb\x18"
                       "erve 12\r\0"
                       "\xff\xfa\x18\x00"
                       "ANSI\xff\xf0"
                       "\xff\xffx\xff\xf1y\n"s;
    write_fd(to, sent);
    EXPECT_EQ(read_fd(from), "ok\r\nok2\r\n");
    EXPECT_EQ(finish(), 0);
    EXPECT_EQ(slurp(rec), "observe 12\r\0\xffxy\n"s);
    EXPECT_EQ(slurp(raw), sent);
}

TEST_F(IgsstubTest, OverTcp)
{
    for (bool portfile : {true, false}) {
        SCOPED_TRACE(portfile ? "port file" : "port on stdout");
        std::string t = file("t.txt",
                             "telnet will echo\n"
                             "raw Password:\\s\n"
                             "expect secret\n"
                             "telnet wont echo\n"
                             "send 1 5\n"
                             "on games\n  send G\nend\n"
                             "expect quit\n"
                             "send bye\n");
        std::string rec = dir + "/rec";
        start_tcp({"-r", rec, t}, portfile);
        // The prompt has no line end, so the read stops at its text. The equality also shows that
        // nothing after the prompt was sent before the password came.
        EXPECT_EQ(read_fd(sock, "Password: "), "\xff\xfb\x01Password: ");
        write_fd(sock, "\xff\xfd\x01secret\r\0"s);
        // The literal is cut after \x01 since the digit 1 would be taken into the hex escape.
        EXPECT_EQ(read_fd(sock, "1 5\r\n"), "\xff\xfc\x01" "1 5\r\n");
        // Both lines go out in one write: the rule answers the first and the expect takes the
        // second. It does not matter whether they come before or after the rule is defined,
        // because a new rule also answers earlier lines.
        write_fd(sock, "games\r\nquit\r\n");
        EXPECT_EQ(read_fd(sock), "G\r\nbye\r\n");  // then the stand-in hangs up
        hang_up(sock);
        EXPECT_EQ(finish(), 0);
        EXPECT_EQ(slurp(rec), "secret\r\0games\r\nquit\r\n"s);
        TearDown();
        SetUp();
    }
}

TEST_F(IgsstubTest, NobodyConnects)
{
    std::string t = file("t.txt", "send hi\n");
    start({"-t", "100", "-l", "0", "-p", dir + "/port", t});
    std::string message;
    EXPECT_EQ(finish(&message), 1);
    EXPECT_NE(message.find("nobody connected within 100 ms"), std::string::npos) << message;
}

// ---- transcript errors: reported with the line, before anything is sent ----------------------

TEST_F(IgsstubTest, BadTranscripts)
{
    struct Case {
        const char *script;
        const char *message;
    } cases[] = {
        {"send ok\nfrobnicate x\n", "t.txt:2: frobnicate x: unknown directive 'frobnicate'"},
        {"send \\q\n", "t.txt:1: send \\q: unknown escape \\q"},
        {"raw \\x4\n", "\\x needs two hex digits"},
        {"send trailing\\\n", "backslash at the end"},
        {"raw\n", "raw needs bytes"},
        {"on who\n  send x\n", "t.txt:1: on who: on without end"},
        {"end\n", "t.txt:1: end: end without on"},
        {"on who\n  expect x\nend\n", "t.txt:2: expect x: only send, raw, block, telnet and pause"},
        {"block missing.txt\n", "cannot read block file 'missing.txt'"},
        {"telnet will\n", "telnet needs"},
        {"telnet maybe echo\n", "telnet needs"},
        {"pause soon\n", "t.txt:1: pause soon: a time in ms is needed"},
        {"close now\n", "takes no argument"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        std::string t = file("t.txt", c.script);
        start({t});
        // The first script has a good send before its bad line, so the empty output shows that the
        // whole transcript is checked before its first directive runs.
        EXPECT_EQ(read_fd(from), "");
        std::string message;
        EXPECT_EQ(finish(&message), 2);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        TearDown();
        SetUp();
    }
    // A transcript that cannot be read ends with the same status 2 as one with an error in it.
    start({dir + "/absent.txt"});
    EXPECT_EQ(finish(), 2);
}

// ---- the committed transcripts -------------------------------------------------------------

TEST_F(IgsstubTest, CommittedTranscriptsLoad)
{
    std::vector<std::string> args = {"-c"};
    for (const auto &e : fs::directory_iterator(transcripts))
        if (e.path().extension() == ".txt") args.push_back(e.path().string());
    // The -c option is one of the ten, so at least nine transcripts must have been found; a
    // directory without them cannot pass. The iterator does not go into subdirectories, so the
    // files under blocks are not taken for transcripts.
    ASSERT_GE(args.size(), 10u);
    start(args);
    std::string message;
    EXPECT_EQ(finish(&message), 0) << message;
}

// What the client's message reader makes of the blocks: each one delivered whole, with the
// kind and fields the scenario needs.
TEST(IgsstubTranscripts, TheMessageReaderReadsTheBlocks)
{
    // m and the global mesg are one record, used for all the blocks in turn, so what one block
    // leaves in it is there when the next begins. The global goes back to null after the free at
    // the end, so no later test finds a freed record.
    ServerMessage *m = mesg = newrecord();
    boardsize = 19;
    std::vector<int> kinds;
    auto feed = [&](const std::vector<std::string> &lines) {
        // Starts the list afresh for each block while the record itself is kept. A kind is noted
        // at the moment classifyline returns 1, since the next message overwrites it in the
        // record.
        kinds.clear();
        for (const std::string &line : lines)
            if (classifyline(m, line.c_str()) == 1) kinds.push_back(m->kind);
    };
    auto block = [&](const char *name, std::vector<std::string> before = {},
                     std::vector<std::string> after = {}) {
        // The lines before and after stand for what surrounds a block in a session, such as the "1
        // 5" that follows a games list. Comparing kinds with a single value also shows that those
        // lines are not delivered as messages of their own.
        std::vector<std::string> lines = before;
        for (const std::string &l : lines_of(transcripts + "/blocks/" + name)) lines.push_back(l);
        lines.insert(lines.end(), after.begin(), after.end());
        feed(lines);
    };

    block("who-120.txt");
    EXPECT_EQ(kinds, std::vector<int>{WHO});
    EXPECT_EQ(m->nwho, 120);
    block("games-40.txt", {}, {"1 5"});
    EXPECT_EQ(kinds, std::vector<int>{GAMES});
    EXPECT_EQ(m->ngames, 40);
    block("game5-entry.txt", {}, {"1 6"});
    ASSERT_EQ(m->ngames, 1);
    EXPECT_EQ(m->games[0].num, 5);
    EXPECT_STREQ(m->games[0].wrank, "3d*");
    EXPECT_EQ(m->games[0].handicap, 3);

    block("game12-moves.txt");
    // One header and 150 moves, each delivered separately. The moves in the file are numbered 0 to
    // 149, so the moveno of 150 is one more than the number on the last line.
    ASSERT_EQ(kinds.size(), 151u);
    EXPECT_EQ(kinds[0], PLAIN);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), MOVE), 150);
    EXPECT_EQ(m->gamenum, 12);
    EXPECT_EQ(m->moveno, 150);

    for (auto [name, kind, size] : {std::tuple{"status-12.txt", STATUS, 19},
                                    std::tuple{"status-21.txt", STATUS, 9},
                                    std::tuple{"status-33.txt", STATUSHELD, 13}}) {
        SCOPED_TRACE(name);
        block(name, {}, {"1 5"});
        ASSERT_FALSE(kinds.empty());
        EXPECT_EQ(kinds[0], kind);
        EXPECT_EQ(m->stsize, size);
    }
    // The record still holds the last block of the loop, so these are the names from
    // status-33.txt.
    EXPECT_STREQ(m->wname, "Lena");
    EXPECT_STREQ(m->bname, "Tomo");

    for (auto [name, kind, last] : {std::tuple{"help.txt", "8", 8}, {"help-client.txt", "8", 8},
                                    {"tilde-help.txt", "8", 8}, {"news.txt", "9", INFO},
                                    {"logout.txt", "9", DISCONNECT}}) {
        SCOPED_TRACE(name);
        // The same line, "8 File" or "9 File", goes before and after the text, and the whole must
        // come out as exactly one message.
        std::string marker = std::string(kind) + " File";
        block(name, {marker}, {marker});
        EXPECT_EQ(kinds, std::vector<int>{last});
    }
    EXPECT_EQ(recordfault(m), nullptr);
    std::free(m);
    mesg = nullptr;
}

// A scenario chain played as the client plays it, each command after the answer to the last:
// the stand-in answers and ends cleanly.
TEST_F(IgsstubTest, ObserveScenarioPlaysThrough)
{
    // The three transcripts run as one script in the order given, so the rules and waits of each
    // must fit what the one before has left.
    start({transcripts + "/session-client.txt", transcripts + "/observe-12.txt",
           transcripts + "/quit.txt"});
    struct Step {
        const char *command;
        const char *answer_holds;
        const char *answer_ends;
    } steps[] = {
        {"toggle client true\n", "", "1 5\r\n"},
        {"\n", "", "1 5\r\n"},
        {"games 12\n", "\r\n7 [12]         Ruy [ 5d*] vs.       Kaori [ 4d*] (150", "1 5\r\n"},
        {"observe 12\n", "\r\n15 149(W): ", "1 8\r\n"},
        {"moves 12\n", "\r\n28 Undo in game 12\r\n", "\r\n21 {Game 12: Ruy vs Kaori : W+Resign}\r\n1 5\r\n"},
        {"toggle client false\n", "", "#> "},
        {"toggle verbose true\n", "", "#> "},
        {"quit\n", "", "Goodbye, alice.\r\n"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.command);
        write_fd(to, s.command);
        // Waiting for the end of the answer before the next command keeps the two sides in step.
        // An empty answer_holds is found in everything, so those steps check only the ending.
        std::string got = read_fd(from, s.answer_ends);
        EXPECT_NE(got.find(s.answer_holds), std::string::npos) << got;
        // Without this check a short answer would make the subtraction below wrap round, and
        // substr would throw instead of the test failing with a message.
        ASSERT_GE(got.size(), std::strlen(s.answer_ends));
        EXPECT_EQ(got.substr(got.size() - std::strlen(s.answer_ends)), s.answer_ends);
    }
    EXPECT_EQ(read_fd(from), "");
    EXPECT_EQ(finish(), 0);
}

// The blocks of game 12: the moves list and the live moves form a legal game whose listed
// captures are the ones the rules make, and the status board is the position after the list.
constexpr int N = 19;
using Board = std::array<std::array<int, N>, N>;  // [x][y], y 0 the top row; 1 black, 2 white

// Counts the empty points next to the group of the stone at (x, y) and leaves the group's points
// in stones, replacing what was there. The point must hold a stone, since its colour decides what
// belongs to the group.
int liberties(const Board &b, int x, int y, std::set<std::pair<int, int>> &stones)
{
    std::set<std::pair<int, int>> libs;
    std::vector<std::pair<int, int>> todo = {{x, y}};
    stones = {{x, y}};
    while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto &dd : d) {
            int qx = px + dd[0], qy = py + dd[1];
            if (qx < 0 || qy < 0 || qx >= N || qy >= N) continue;
            // A set counts an empty point once even when several stones of the group touch it. In
            // the same way a stone goes on the list only when it is new in stones, which is what
            // ends the search.
            if (b[qx][qy] == 0) libs.insert({qx, qy});
            else if (b[qx][qy] == b[x][y] && stones.insert({qx, qy}).second) todo.push_back({qx, qy});
        }
    }
    return static_cast<int>(libs.size());
}

// Plays one move line ("15 %3d(%c): POINT CAPTURED..."); false when it is not a legal move
// numbered `number` that captures exactly the stones it lists. Adds the captures to *captured.
bool play(Board &b, const std::string &line, int number, std::string &why, int *captured)
{
    int n = -1;
    char colour = 0;
    char rest[200] = "";
    // Moves count from 0 and Black starts, so even numbers are B and odd ones W. The blank before
    // %199 skips spaces, so rest starts with a visible character and points below has at least one
    // entry.
    if (std::sscanf(line.c_str(), "15 %3d(%c): %199[^\n]", &n, &colour, rest) != 3 || n != number ||
        colour != (number % 2 ? 'W' : 'B')) {
        why = "bad numbering or colour";
        return false;
    }
    if (std::strcmp(rest, "Pass") == 0) return true;
    std::istringstream words(rest);
    std::vector<std::pair<int, int>> points;
    for (std::string w; words >> w;) {
        const char *cols = "ABCDEFGHJKLMNOPQRST";
        const char *c = std::strchr(cols, w[0]);
        int row = std::atoi(w.c_str() + 1);
        if (!c || row < 1 || row > N) {
            why = "bad point " + w;
            return false;
        }
        // Rows count from the bottom while y counts from the top: Q16 becomes x 15 and y 19 - 16 =
        // 3.
        points.push_back({static_cast<int>(c - cols), N - row});
    }
    auto [x, y] = points[0];
    int me = colour == 'B' ? 1 : 2;
    if (b[x][y] != 0) {
        why = "point taken";
        return false;
    }
    // The stone is put down before the neighbours are examined, because it may fill their last
    // liberty. When a later check fails it stays on the board, so a caller must not play on after
    // false.
    b[x][y] = me;
    std::set<std::pair<int, int>> taken, group;
    const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto &dd : d) {
        int qx = x + dd[0], qy = y + dd[1];
        if (qx < 0 || qy < 0 || qx >= N || qy >= N || b[qx][qy] != 3 - me) continue;
        // 3 - me is the other colour. The captured points are only collected here and removed
        // after the loop, so all four sides are judged on the same position; the set holds a group
        // once even if the move touches it on two sides.
        if (liberties(b, qx, qy, group) == 0) taken.insert(group.begin(), group.end());
    }
    // The captures must go before the move's own liberties are counted: a stone with no free
    // neighbour is legal when its captures open one.
    for (auto [tx, ty] : taken) b[tx][ty] = 0;
    if (liberties(b, x, y, group) == 0) {
        why = "suicide";
        return false;
    }
    // The first point is the move and the rest are the captures. Comparing sets makes the order in
    // which the line lists them irrelevant.
    std::set<std::pair<int, int>> listed(points.begin() + 1, points.end());
    if (listed != taken) {
        why = "listed captures differ";
        return false;
    }
    *captured += static_cast<int>(taken.size());
    return true;
}

TEST(IgsstubTranscripts, Game12IsALegalGameWithCaptures)
{
    std::vector<std::string> moves = lines_of(transcripts + "/blocks/game12-moves.txt");
    ASSERT_EQ(moves.size(), 151u);
    EXPECT_EQ(moves[0].rfind("15 Game 12: Ruy (", 0), 0u);  // the older header form
    Board b{};
    int captures = 0, passes = 0;
    std::string why;
    for (int i = 0; i < 150; i++) {
        ASSERT_TRUE(play(b, moves[i + 1], i, why, &captures)) << moves[i + 1] << ": " << why;
        passes += moves[i + 1].find("Pass") != std::string::npos;
    }
    EXPECT_GE(captures, 5);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(moves[58], "15  57(W): Pass");

    // The status board of game 12: player lines, then column k of the position on line k.
    std::vector<std::string> status = lines_of(transcripts + "/blocks/status-12.txt");
    ASSERT_EQ(status.size(), 21u);
    for (int x = 0; x < N; x++) {
        char expect[40];
        std::string cells;
        // Picks the digit of the status format from the cell value: 0, empty, gives '2'; 1, black,
        // gives '0'; 2, white, gives '1'.
        for (int y = 0; y < N; y++) cells += "201"[b[x][y]];
        std::snprintf(expect, sizeof expect, "22 %2d: %s", x, cells.c_str());
        // The first two lines belong to the players, which with 19 columns makes the 21 lines
        // asserted above.
        EXPECT_EQ(status[2 + x], expect);
    }

    // The live moves go on from there (the first live move is taken back by an undo).
    std::vector<std::string> live = lines_of(transcripts + "/blocks/game12-live2.txt");
    ASSERT_EQ(live.size() % 2, 0u);
    for (size_t i = 0; i < live.size(); i += 2) {
        EXPECT_EQ(live[i].rfind("15 Game 12 I: Ruy (", 0), 0u);
        // Each live move takes two lines, a header and the move, so the lines at i = 2 and 3 hold
        // move 151. The board goes on from the 150 moves played above.
        int number = 150 + static_cast<int>(i / 2);
        ASSERT_TRUE(play(b, live[i + 1], number, why, &captures)) << live[i + 1] << ": " << why;
    }
}

// The who list in the columns the who sort reads, and games lines in the client's format.
TEST(IgsstubTranscripts, WhoAndGamesListsHaveTheClientsLayout)
{
    std::vector<std::string> who = lines_of(transcripts + "/blocks/who-120.txt");
    // A heading, 60 lines with two players each, and the closing totals.
    ASSERT_EQ(who.size(), 62u);
    EXPECT_EQ(who[0].rfind("27  Info       Name      Idle   Rank  |  Info", 0), 0u);
    EXPECT_NE(who.back().find("******** 120 Players 40 Total Games ********"), std::string::npos);
    std::set<std::string> names, classes;
    for (size_t i = 1; i + 1 < who.size(); i++) {
        std::string text = who[i].substr(3);
        ASSERT_GT(text.size(), 40u) << who[i];
        // Past the leading "27 " a line holds two entries of 34 characters with three between
        // them, so the second starts at 37. The length check above keeps that substr from
        // throwing.
        for (const std::string &e : {text.substr(0, 34), text.substr(37, 34)}) {
            SCOPED_TRACE(e);
            EXPECT_TRUE(e[10] == '-' || std::isdigit(static_cast<unsigned char>(e[10])));
            EXPECT_NE(e[12], ' ');
            EXPECT_NE(std::string("smh").find(e[25]), std::string::npos);
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(e[24])));
            // A rank may end in a star, which pushes its letter one column to the left: in "3d*"
            // the star is at 32 and the d at 31.
            char cls = e[32] == '*' ? e[31] : e[32];
            EXPECT_NE(std::string("dkpR?").find(cls), std::string::npos);
            classes.insert(std::string(1, cls) + (e[32] == '*' ? "*" : ""));
            names.insert(e.substr(12, 11));
        }
    }
    // The names are gathered in a set, so 120 of them means that no two players share one.
    EXPECT_EQ(names.size(), 120u);
    for (const char *form : {"d*", "d", "k*", "k", "p", "R", "?"}) EXPECT_EQ(classes.count(form), 1u) << form;

    std::vector<std::string> games = lines_of(transcripts + "/blocks/games-40.txt");
    ASSERT_EQ(games.size(), 41u);
    EXPECT_EQ(games[0].substr(0, 6), "7 [##]");
    std::set<int> numbers, sizes;
    for (size_t i = 1; i < games.size(); i++) {
        int num, moves, size, handicap;
        char wname[13], wrank[8], bname[13], brank[8];
        float komi;
        // Scanning starts after the "7 ". The widths leave room for the closing NUL: 12 characters
        // in 13 bytes and 7 in 8. A rank is read up to its bracket, so blanks inside it are kept,
        // and all nine fields must convert.
        int got = std::sscanf(games[i].c_str() + 2, "[%3d]%12s [%7[^]]] vs.%12s [%7[^]]] (%3d %d %d %f)",
                              &num, wname, wrank, bname, brank, &moves, &size, &handicap, &komi);
        EXPECT_EQ(got, 9) << games[i];
        numbers.insert(num);
        sizes.insert(size);
    }
    EXPECT_EQ(numbers.size(), 40u);
    EXPECT_EQ(sizes, (std::set<int>{9, 13, 19}));
}

}  // namespace
