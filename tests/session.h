// Drives a whole run of the program from the virtual PC's idle hook: the program waits for
// input, the hook runs the next steps. A step returns true when it is done and false to be
// tried again at the next wait (for example until a text is on the screen). When the steps run
// out, or a step keeps failing, the test fails and the program is stopped with Ctrl-Break.
// ProgramTest is the fixture for such runs.
#pragma once
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include "control/zavik.h"
#include "harness.h"
#include "platform/vpc.h"
#include "tempdir.h"

namespace session {
constexpr int PORT = 2;   // the program's line: COM2, where VpcTest plugs the test line
inline constexpr char HINT[] = "Use F3 to enter client mode after you log on to igs.";
}  // namespace session

class Session {
public:
    using Step = std::function<bool()>;

    Session &then(Step step)
    {
        steps_.push_back(std::move(step));
        return *this;
    }
    // Common steps.
    Session &keys(const char *text)
    {
        std::string s = text;
        return then([s] { vpc_keys(s.c_str()); return true; });
    }
    Session &key(int ascii, int scan)
    {
        return then([=] { vpc_key(ascii, scan); return true; });
    }
    Session &feed(const std::string &bytes, int com = 2)
    {
        return then([=] { vpc_line_feed(com, bytes); return true; });
    }
    Session &wait_text(const std::string &text)
    {
        return then([text] { return vpc_screen_utf8().find(text) != std::string::npos; });
    }
    Session &wait_sent(const std::string &bytes, std::string *into, int com = 2)
    {
        return then([=] {
            *into += vpc_line_sent(com);
            return into->find(bytes) != std::string::npos;
        });
    }

    void install() { vpc_set_idle_hook(&Session::hook, this); }
    bool finished() const { return next_ == steps_.size(); }

private:
    static constexpr int MAXTRIES = 2000;   // waits one step may take before the test fails

    // The standard streams may be the virtual screen: the reason goes to descriptor 2 too.
    static void fail(const std::string &why)
    {
        dprintf(2, "%s\n", why.c_str());
        ADD_FAILURE() << why;
    }

    // Runs every step that is done at once, so that a wait for a key (getch) always gets
    // the keys of the steps that lead up to it.
    static void hook(void *ctx)
    {
        auto *s = static_cast<Session *>(ctx);
        if (s->next_ == s->steps_.size()) {
            fail("the program still waits for input after the last step");
            vpc_set_idle_hook(nullptr, nullptr);
            vpc_ctrl_break();
            return;
        }
        while (s->next_ < s->steps_.size()) {
            if (!s->steps_[s->next_]()) {
                if (++s->tries_ > MAXTRIES) {
                    fail("step " + std::to_string(s->next_) + " never completed; screen:\n" +
                         vpc_screen_utf8());
                    s->next_ = s->steps_.size();
                    vpc_set_idle_hook(nullptr, nullptr);
                    vpc_ctrl_break();
                }
                return;
            }
            s->next_++;
            s->tries_ = 0;
        }
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    int tries_ = 0;
};

// A whole run of zavik_main on a fresh virtual PC. The program's directory (ZAVIK_HOME and the
// current directory) is a temporary one that goes with the test, and the standard streams
// are on the virtual screen. The directory holds a configuration file that names the port,
// the baud rate and the parity, so that the program goes straight to terminal mode on COM2;
// a test of the first start removes it.
class ProgramTest : public VpcTest {
protected:
    static constexpr char CONFIG[] = "port=com2:\nbaud=2400\nparity=none\n";

    void SetUp() override
    {
        VpcTest::SetUp();
        ASSERT_TRUE(dir.ok());
        write_config(CONFIG);
        vpc_capture_stdio(true);
    }
    void write_config(const std::string &text)
    {
        FILE *f = fopen(dir.file("zavik.cnf").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    void TearDown() override
    {
        vpc_set_idle_hook(nullptr, nullptr);
        VpcTest::TearDown();
    }

    // Runs the program to its end with these arguments; the session must have used every
    // step.
    int run(Session &s, std::vector<std::string> args = {})
    {
        args.insert(args.begin(), "zavik");
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        s.install();
        int status = zavik_main((int)args.size(), argv.data());
        vpc_set_idle_hook(nullptr, nullptr);
        EXPECT_TRUE(s.finished());
        return status;
    }

    TempDir dir;
};
