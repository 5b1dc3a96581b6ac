// The login name: the line the user types after the server's "Login: " prompt in terminal mode,
// a name of letters and digits that fits the server's names; a new prompt (a refused password,
// a new call) drops the name given before it.
#include <gtest/gtest.h>
#include <string>
#include "control/login.h"

namespace {

// The server sends heard, then the user types typed; then the next case's prompt comes.
struct Exchange {
    const char *heard;
    const char *typed;
};

std::string after(std::initializer_list<Exchange> steps)
{
    for (const Exchange &e : steps) {
        for (const char *p = e.heard; *p; p++)
            login_heard(*p);
        for (const char *p = e.typed; *p; p++)
            login_typed(*p);
    }
    return login_name();
}

}  // namespace

TEST(LoginName, IsTheLineTypedAfterTheServersPrompt)
{
    const struct {
        const char *what;
        std::initializer_list<Exchange> steps;
        const char *name;
    } cases[] = {
        {"plain", {{"\r\nLogin: ", "alice\r"}}, "alice"},
        {"the prompt split, a rendition and a line feed",
         {{"\x1b[0mLog", ""}, {"in: ", "alice\n"}}, "alice"},
        {"rubbed out as typed", {{"Login: ", "alicx\x08" "e\r"}}, "alice"},
        {"DEL rubs out too, and not past the start", {{"Login: ", "\x7f\x7f" "bob\x7f" "b\r"}},
         "bob"},
        {"typed before any prompt", {{"Login: ", "alice\r"}, {"#> ", "bob\r"}}, "alice"},
        {"the password is not the name",
         {{"Login: ", "alice\r"}, {"\xff\xfb\x01Password: ", "secret\r"}}, "alice"},
        {"a refused password asks again",
         {{"Login: ", "alice\r"}, {"Password: ", "x\r"}, {"\r\nInvalid password.\r\nLogin: ", ""}},
         ""},
        {"and the second name holds",
         {{"Login: ", "alice\r"}, {"Invalid password.\r\nLogin: ", "guest\r"}}, "guest"},
        {"longer than a name", {{"Login: ", "abcdefghijk\r"}}, ""},
        {"ten letters, after rubbing one out of eleven",
         {{"Login: ", "abcdefghijkl\x08\x08\r"}}, "abcdefghij"},
        {"not a name", {{"Login: ", "al ice\r"}}, ""},
        {"nothing typed", {{"Login: ", "\r"}}, ""},
        {"LLogin: still asks", {{"LLogin: ", "carol\r"}}, "carol"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        after({{"Login: ", "\r"}});   // a fresh prompt, answered with nothing
        EXPECT_EQ(after(c.steps), c.name);
    }
}
