// The practice server as the far end of a line: "ATDT practice" on the modem (a built-in
// phone-book entry zavik.dir may override) and the "practice" device; hanging up leaves no
// process behind.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "platform/vpc.h"
#include "tests/line_loopback.h"
#include "tests/tempdir.h"

namespace {

// The practice server of this build, with no GNU Go so that nothing but the server runs.
struct PracticeEnv {
    PracticeEnv(const char *program = ZAVIK_BINARY_DIR "/zavik-practice")
    {
        setenv("ZAVIK_PRACTICE", program, 1);
        setenv("ZAVIK_PRACTICE_GNUGO", "/nonexistent/gnugo", 1);
    }
    ~PracticeEnv()
    {
        unsetenv("ZAVIK_PRACTICE");
        unsetenv("ZAVIK_PRACTICE_GNUGO");
    }
};

// Processes whose parent is this one, by name.
int children_named(const std::string &name)
{
    int n = 0;
    DIR *d = opendir("/proc");
    if (!d)
        return -1;
    while (dirent *e = readdir(d)) {
        std::string stat = std::string("/proc/") + e->d_name + "/stat";
        FILE *f = fopen(stat.c_str(), "r");
        if (!f)
            continue;
        char comm[64] = "";
        char state = 0;
        int pid = 0, ppid = 0;
        if (fscanf(f, "%d (%63[^)]) %c %d", &pid, comm, &state, &ppid) == 4 && ppid == getpid() &&
            name == comm)
            n++;
        fclose(f);
    }
    closedir(d);
    return n;
}

std::unique_ptr<LineDevice> device(const char *name)
{
    char err[200] = "";
    auto dev = make_line_device(name, err, sizeof err);
    EXPECT_NE(dev, nullptr) << err;
    if (dev)
        dev->control(true, true);
    return dev;
}

}  // namespace

TEST(PracticeLine, ATDTPracticeCallsTheServerAndHangingUpEndsIt)
{
    TempDir dir;
    PracticeEnv env;
    auto dev = device("modem");
    send_text(*dev, "ATDT practice\r");
    std::string seen = drive_until(*dev, "Login: ", 5000).bytes;
    EXPECT_NE(seen.find("\r\nCONNECT 2400\r\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("GNU Go is not there: /nonexistent/gnugo is no program."),
              std::string::npos) << seen;
    EXPECT_TRUE(dev->carrier());
    EXPECT_EQ(children_named("zavik-practice"), 1);
    send_text(*dev, "me\r");
    EXPECT_NE(drive_until(*dev, "#> ", 3000).bytes.find("#> "), std::string::npos);
    dev->control(false, true);   // DTR drops: the modem hangs up
    EXPECT_FALSE(dev->carrier());
    EXPECT_EQ(children_named("zavik-practice"), 0);
    // The server's own quit hangs up as well, and the modem dials again.
    dev->control(true, true);
    send_text(*dev, "ATDTPRACTICE\r");
    drive_until(*dev, "Login: ", 5000);
    send_text(*dev, "me\rquit\r");
    seen = drive_until(*dev, "NO CARRIER\r\n", 5000).bytes;
    EXPECT_NE(seen.find("Thank you for practising"), std::string::npos) << seen;
    EXPECT_EQ(children_named("zavik-practice"), 0);
}

TEST(PracticeLine, ThePhoneBookOverridesTheBuiltInEntry)
{
    TempDir dir;
    PracticeEnv env;
    LoopServer srv;
    FILE *f = fopen("zavik.dir", "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "practice 127.0.0.1:%d\n", srv.port());
    fclose(f);
    auto dev = device("modem");
    send_text(*dev, "ATDT practice\r");
    long long end = test_now_ms() + 3000;
    bool called = false;
    while (!called && test_now_ms() < end) {
        called = srv.accept_client(0);
        drive_for(*dev, 2);
    }
    EXPECT_TRUE(called);
    EXPECT_EQ(children_named("zavik-practice"), 0);
}

// A port is checked when the program starts and its device built only when the port is
// opened: checking the devices that run a program at the far end runs none (the program here
// leaves a file behind the moment it runs), and a missing practice server is told by the
// check itself.
TEST(PracticeLine, CheckingAPortStartsNoProgram)
{
    TempDir dir;
    FILE *f = fopen("server", "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "#!/bin/sh\ntouch \"$0.ran\"\n");
    fclose(f);
    ASSERT_EQ(chmod("server", 0755), 0);
    std::string server = dir.file("server");
    PracticeEnv env(server.c_str());
    std::string exec = "exec:" + server;
    char err[200] = "";
    for (const char *name : {"practice", exec.c_str()}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(line_device_starts_program(name));
        EXPECT_EQ(check_line_device(name, err, sizeof err), 0) << err;
        EXPECT_EQ(vpc_plug_on_open(1, name, err, sizeof err), 0) << err;
        vpc_unplug(1);
        EXPECT_NE(access("server.ran", F_OK), 0);
    }
    EXPECT_FALSE(line_device_starts_program("modem"));
    PracticeEnv missing("/nonexistent/zavik-practice");
    EXPECT_EQ(check_line_device("practice", err, sizeof err), -1);
    EXPECT_STREQ(err, "no practice server: /nonexistent/zavik-practice: No such file or directory");
}

TEST(PracticeLine, AMissingServerIsSaidBeforeNoCarrier)
{
    TempDir dir;
    PracticeEnv env("/nonexistent/zavik-practice");
    auto dev = device("modem");
    std::string cmd = "ATDT practice\r";
    send_text(*dev, cmd);
    EXPECT_EQ(drive_until(*dev, "NO CARRIER\r\n").bytes,
              cmd + "\r\nno practice server: /nonexistent/zavik-practice: No such file or "
                    "directory\r\nNO CARRIER\r\n");
    char err[200] = "";
    EXPECT_EQ(make_line_device("practice", err, sizeof err), nullptr);
    EXPECT_STREQ(err, "no practice server: /nonexistent/zavik-practice: No such file or directory");
}

TEST(PracticeLine, ThePracticeDeviceIsACableToTheServer)
{
    TempDir dir;
    PracticeEnv env;
    auto dev = device("practice");
    ASSERT_NE(dev, nullptr);
    EXPECT_TRUE(dev->carrier());
    std::string seen = drive_until(*dev, "Login: ", 5000).bytes;
    EXPECT_NE(seen.find("zavik practice server"), std::string::npos) << seen;
    EXPECT_EQ(children_named("zavik-practice"), 1);
    dev->control(false, true);
    EXPECT_EQ(children_named("zavik-practice"), 0);
    // Ending the program ends the server just the same.
    auto again = device("practice");
    drive_until(*again, "Login: ", 5000);
    again.reset();
    EXPECT_EQ(children_named("zavik-practice"), 0);
}
