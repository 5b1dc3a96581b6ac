// Test support for whole runs of the program against the scripted IGS stand-in: a ProgramTest
// (session.h) with the stand-in behind exec:, on a loopback port for tcp:, or on a loopback
// port that the modem dials; every stand-in started is ended.
#pragma once
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "control/zavik.h"
#include "games/stgmsort.h"
#include "parser/parse.h"
#include "session.h"
#include "text.h"

namespace stubsession {

using session::HINT;
using session::PORT;
constexpr int SC_F3 = 0x3D, SC_ALT_X = 0x2D;
const std::string STUB = std::string(ZAVIK_BINARY_DIR) + "/igsstub";
const std::string TRANSCRIPTS = std::string(ZAVIK_FIXTURES) + "/transcripts/";

inline bool shown(const std::string &text)
{
    return vpc_screen_utf8().find(text) != std::string::npos;
}

// text is on a row below the last row that shows mark (what came after a command typed in
// terminal mode, for instance).
inline bool shown_after(const std::string &mark, const std::string &text)
{
    int from = 0;
    for (int r = 1; r <= VPC_ROWS; r++)
        if (vpc_row_utf8(r).find(mark) != std::string::npos)
            from = r;
    for (int r = from + 1; from > 0 && r <= VPC_ROWS; r++)
        if (vpc_row_utf8(r).find(text) != std::string::npos)
            return true;
    return false;
}

// The dial command for a stand-in's port.
inline std::string atdt(const std::string &port) { return "ATDT 127.0.0.1:" + port; }

// Client mode is on and the server's first prompt has been read: the user may type.
inline bool server_prompt() { return d_mode == 1 && mesg && mesg->kind == PROMPT; }

// No command waits for the server's answer any more, so what is typed now goes to the client
// loop's command line. A state reached in the middle of a wait (the moves of a game are on the
// board while the prompt that ends the list is still on its way) is no time to type: the keys
// would reach the command line while it still holds the waiting command.
inline bool answered() { return !answer_pending(); }

}  // namespace stubsession

class StubSession : public ProgramTest {
protected:
    static constexpr int DIALPOLL_US = 5000;   // 2000 looks: ten seconds for a call

    void SetUp() override
    {
        ProgramTest::SetUp();
        std::signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override
    {
        vpc_unplug(stubsession::PORT);
        for (pid_t p : pids) {
            kill(p, SIGKILL);
            waitpid(p, nullptr, 0);
        }
        ProgramTest::TearDown();
    }

    static std::vector<std::string> paths(const std::vector<std::string> &transcripts)
    {
        std::vector<std::string> out;
        for (const std::string &t : transcripts)
            out.push_back(stubsession::TRANSCRIPTS + t);
        return out;
    }

    // A stand-in on a free loopback port, recording into NAME.rec; returns the port.
    std::string listen(const std::string &name, const std::vector<std::string> &transcripts)
    {
        return listen_files(name, paths(transcripts));
    }
    // The same with the files it plays named by their whole paths, on a given port or a free
    // one; "" when it did not start.
    std::string listen_files(const std::string &name, const std::vector<std::string> &files,
                             const std::string &on = "0")
    {
        std::vector<std::string> args = {stubsession::STUB, "-l", on, "-p",
                                         dir.file(name + ".port"), "-r",
                                         dir.file(name + ".rec")};
        for (const std::string &f : files)
            args.push_back(f);
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = fork();
        if (pid < 0)
            return "";
        if (pid == 0) {
            execv(argv[0], argv.data());
            _exit(127);
        }
        pids.push_back(pid);
        const std::string portfile = dir.file(name + ".port");
        for (int i = 0; i < 500 && !std::filesystem::exists(portfile); i++)
            usleep(10000);
        std::string port = slurp(portfile);
        port.erase(port.find_last_not_of("\n") + 1);
        return port;
    }

    // The line device that reaches a stand-in named NAME: "modem" is dialled later (the port
    // is kept in modemport), "tcp" connects to it, "exec" runs it as a child.
    std::string line_to(const std::string &how, const std::string &name,
                        const std::vector<std::string> &transcripts)
    {
        if (how == "exec")
            return exec_files(name, paths(transcripts));
        std::string port = listen(name, transcripts);
        if (how == "tcp")
            return "tcp:127.0.0.1:" + port;
        modemport = port;
        return "modem";
    }
    // The line device that runs a stand-in as a child, recording into NAME.rec and playing
    // the files named by their whole paths.
    std::string exec_files(const std::string &name, const std::vector<std::string> &files)
    {
        std::string command = stubsession::STUB + " -r " + dir.file(name + ".rec");
        for (const std::string &f : files)
            command += " " + f;
        return "exec:" + command;
    }

    void plug(const std::string &device)
    {
        char err[200] = "";
        ASSERT_EQ(vpc_plug(stubsession::PORT, device.c_str(), err, sizeof err), 0) << err;
    }

    // Past the splash screen into terminal mode.
    static Session &terminal(Session &s)
    {
        return s.keys(" ").wait_text(stubsession::HINT);
    }
    // The modem dials in real time while the program runs on the virtual clock, which never
    // sleeps: each look at the screen waits a little until the answer is there.
    static Session &dial(Session &s, const std::string &port)
    {
        const std::string command = stubsession::atdt(port);
        return s.keys((command + "\r").c_str()).then([command] {
            if (stubsession::shown_after(command, "CONNECT 2400"))
                return true;
            usleep(DIALPOLL_US);
            return false;
        });
    }
    // F3 and the server's first prompt in client mode.
    static Session &client(Session &s)
    {
        return s.key(0, stubsession::SC_F3).then(stubsession::server_prompt);
    }
    // "quit" logs off; terminal mode shows the server's goodbye; Alt-X ends the program.
    static Session &quit(Session &s)
    {
        return s.keys("quit\r")
            .then([] { return d_mode == 0; })
            .wait_text("Goodbye, alice.")
            .key(0, stubsession::SC_ALT_X);
    }

    // What a stand-in received, cut into lines at CR or LF (empty lines dropped).
    std::vector<std::string> received(const std::string &name)
    {
        std::vector<std::string> out;
        std::string line;
        for (char c : slurp(dir.file(name + ".rec"))) {
            if (c != '\r' && c != '\n' && c != '\0') {
                line += c;
                continue;
            }
            if (!line.empty())
                out.push_back(line);
            line.clear();
        }
        if (!line.empty())
            out.push_back(line);
        return out;
    }

    std::vector<pid_t> pids;
    std::string modemport;
};
