// The friends list file: lookups, additions and removals, files written by hand, and a list
// that survives a program dying while it is rewritten.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include "control/zavik.h"
#include "display/video.h"
#include "games/list.h"
#include "tests/harness.h"
#include "tests/tempdir.h"

namespace {

class List : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override
    {
        ASSERT_TRUE(dir.ok());
        vpc_reset();
    }
    void TearDown() override { closelistfile(); }

    void write(const std::string &name, const std::string &content)
    {
        std::ofstream(dir.file(name), std::ios::binary) << content;
    }
    std::string read(const std::string &name)
    {
        std::ifstream f(dir.file(name), std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    bool exists(const std::string &name) { return access(dir.file(name).c_str(), 0) == 0; }

    // What printlist shows in client mode: every putstr, as the debug log records it.
    std::string printed()
    {
        d_mode = 1;
        FILE *log = tmpfile();
        EXPECT_NE(log, nullptr);
        if (log == nullptr)
            return "";
        blah = log;
        DEBUG = 1;
        printlist();
        DEBUG = 0;
        blah = nullptr;
        rewind(log);
        std::string got;
        char buf[200];
        while (fgets(buf, sizeof buf, log))
            got += buf;
        fclose(log);
        return got;
    }
    // The debug log's record of one putstr in the notices' colour.
    static std::string notice(const std::string &text)
    {
        return "PutString:(" + std::to_string(txt_cols[1]) + ")'" + text + "'\n";
    }
};

TEST_F(List, MissingFileIsCreatedEmpty)
{
    openlistfile();
    ASSERT_NE(listfile, nullptr);
    EXPECT_TRUE(exists("zaviklog.lst"));
    EXPECT_EQ(findname("zaggy"), 0);
    EXPECT_EQ(printed(), notice("List of login names to print.\n"));   // the heading alone
    EXPECT_EQ(read("zaviklog.lst"), "");
}

TEST_F(List, AddingTwiceKeepsOneLine)
{
    openlistfile();
    addlist("zaggy");
    addlist("ziggy0");
    addlist("zaggy");
    EXPECT_EQ(read("zaviklog.lst"), "zaggy\nziggy0\n");
    EXPECT_EQ(findname("ziggy0"), 1);

    // The list carries over to the next run.
    closelistfile();
    openlistfile();
    EXPECT_EQ(findname("zaggy"), 1);
}

TEST_F(List, NamesAreWholeWordsAndCaseMatters)
{
    write("zaviklog.lst", "zaggy\nkaya0\n");
    openlistfile();
    for (const char *n : {"zag", "zaggy2", "Zaggy", "kaya", "", "zaggy kaya0"})
        EXPECT_EQ(findname(n), 0) << n;
    EXPECT_EQ(findname("kaya0"), 1);
}

TEST_F(List, HandWrittenFileIsRewrittenOneNamePerLine)
{
    write("zaviklog.lst", "tobo zaggy\r\n\n  Dwarf\tzaggy kaya0\r\nzaggy\n");
    openlistfile();
    for (const char *n : {"tobo", "Dwarf", "kaya0", "zaggy"})
        EXPECT_EQ(findname(n), 1) << n;
    removelist("zaggy");
    EXPECT_EQ(read("zaviklog.lst"), "tobo\nDwarf\nkaya0\n");
    EXPECT_FALSE(exists("zaviklog.new"));
    // The reopened list is the one in use.
    EXPECT_EQ(findname("zaggy"), 0);
    addlist("hikaru1");
    EXPECT_EQ(read("zaviklog.lst"), "tobo\nDwarf\nkaya0\nhikaru1\n");
}

// A name added to a hand-written file that lacks its last newline goes on a line of its own.
TEST_F(List, AddingAfterALastLineWithoutNewline)
{
    write("zaviklog.lst", "tobo\nzaggy");
    openlistfile();
    addlist("kaya0");
    EXPECT_EQ(read("zaviklog.lst"), "tobo\nzaggy\nkaya0\n");
    EXPECT_EQ(findname("zaggy"), 1);
    EXPECT_EQ(findname("kaya0"), 1);
}

TEST_F(List, RemovingAnAbsentNameChangesNothing)
{
    write("zaviklog.lst", "tobo  zaggy\n");
    openlistfile();
    d_mode = 1;
    removelist("ziggy0");
    EXPECT_EQ(read("zaviklog.lst"), "tobo  zaggy\n");
    EXPECT_FALSE(exists("zaviklog.new"));
    EXPECT_NE(vpc_screen_utf8().find("Name 'ziggy0' not found"), std::string::npos);
}

TEST_F(List, OverlongWordsNeverMatchAndAreKeptWhole)
{
    std::string longword(45, 'x');
    write("zaviklog.lst", longword + " bob\n");
    openlistfile();
    EXPECT_EQ(findname(longword.substr(0, 31).c_str()), 0);
    EXPECT_EQ(findname(longword.c_str()), 0);
    EXPECT_EQ(findname("bob"), 1);
    removelist("bob");
    EXPECT_EQ(read("zaviklog.lst"), longword + "\n");

    // Names that cannot stand on the list are refused.
    addlist(longword.c_str());
    addlist("two words");
    addlist("");
    EXPECT_EQ(read("zaviklog.lst"), longword + "\n");
    std::string longest(31, 'y');
    addlist(longest.c_str());
    EXPECT_EQ(findname(longest.c_str()), 1);
}

TEST_F(List, UncreatableNewFileLeavesTheListAlone)
{
    write("zaviklog.lst", "tobo\nzaggy\n");
    ASSERT_EQ(mkdir(dir.file("zaviklog.new").c_str(), 0700), 0);
    openlistfile();
    removelist("zaggy");
    EXPECT_EQ(read("zaviklog.lst"), "tobo\nzaggy\n");
    EXPECT_EQ(findname("zaggy"), 1);
}

TEST_F(List, UnopenableFileEndsTheProgram)
{
    ASSERT_EQ(mkdir(dir.file("zaviklog.lst").c_str(), 0700), 0);
    EXPECT_EXIT(openlistfile(), ::testing::ExitedWithCode(1), "");
}

// printlist shows the file in pieces of at most 19 characters, each through putstr in the
// notices' colour, after its heading (the debug log records every putstr).
TEST_F(List, PrintlistShowsPiecesOfTheFile)
{
    write("zaviklog.lst", "zaggy\r\nabcdefghijklmnopqrstuvwxyz\n");
    openlistfile();
    EXPECT_EQ(printed(), notice("List of login names to print.\n") + notice("zaggy\n") +
                             notice("abcdefghijklmnopqrs") + notice("tuvwxyz\n"));
    std::string screen = vpc_screen_utf8();
    EXPECT_NE(screen.find("List of login names to print."), std::string::npos);
    EXPECT_NE(screen.find("abcdefghijklmnopqrs"), std::string::npos);
    EXPECT_NE(screen.find("tuvwxyz"), std::string::npos);
}

// Removes a name with the size of files limited to limit bytes (and no core dump).
void removeunderlimit(const char *name, rlim_t limit)
{
    struct rlimit none = {0, 0}, small = {limit, limit};
    setrlimit(RLIMIT_CORE, &none);
    setrlimit(RLIMIT_FSIZE, &small);
    removelist(name);
    exit(0);
}

// The program dies while the new list is being written (the file size limit stops it in the
// middle of zaviklog.new): the old list is still whole, and the next removal succeeds.
TEST_F(List, DeathDuringRemovalLeavesTheOldList)
{
    std::string names;
    for (int i = 0; i < 3000; i++)
        names += "player" + std::to_string(i) + "\n";
    write("zaviklog.lst", names);
    openlistfile();
    EXPECT_EXIT(removeunderlimit("player7", 2000), ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(read("zaviklog.lst"), names);
    EXPECT_EQ(read("zaviklog.new").size(), 2000u);

    removelist("player7");
    std::string want = names;
    want.erase(want.find("player7\n"), 8);
    EXPECT_EQ(read("zaviklog.lst"), want);
}

}  // namespace
