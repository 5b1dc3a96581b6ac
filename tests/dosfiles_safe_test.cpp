// The program's files: read only when they are regular files, replaced whole or not at all.
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include "platform/io.h"
#include "permissions.h"
#include "tempdir.h"
#include "text.h"

namespace fs = std::filesystem;

namespace {

void put(const std::string &path, const std::string &text)
{
    FILE *f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(text.c_str(), f);
    fclose(f);
}

int entries(const TempDir &dir)
{
    int n = 0;
    for (const auto &e : fs::directory_iterator(dir.file(".")))
        (void)e, n++;
    return n;
}

}  // namespace

TEST(RegularFiles, OnlyRegularFilesAreOpenedAndNothingWaits)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    put(dir.file("game.sgf"), "(;GM[1])");
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    fs::create_directory(dir.file("sub"));

    FILE *f = fopen_regular(dir.file("game.sgf").c_str(), "rt");
    ASSERT_NE(f, nullptr);
    char buf[16] = {};
    EXPECT_NE(fgets(buf, sizeof buf, f), nullptr);   // reads block as usual once open
    EXPECT_STREQ(buf, "(;GM[1])");
    fclose(f);

    struct Case { std::string name; const char *mode; int err; };
    const Case refused[] = {
        {dir.file("fifo"), "r", EINVAL},     // would wait for a writer
        {dir.file("fifo"), "r+", EINVAL},
        {"/dev/zero", "r", EINVAL},          // would never end
        {dir.file("sub"), "r", EISDIR},
        {dir.file("missing"), "r", ENOENT},
    };
    for (const Case &c : refused) {
        errno = 0;
        EXPECT_EQ(fopen_regular(c.name.c_str(), c.mode), nullptr) << c.name;
        EXPECT_EQ(errno, c.err) << c.name;
    }
}

TEST(ReplaceFile, NewTextTakesTheOldNameAndKeepsItsPermissions)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string path = dir.file("zavik.cnf");
    put(path, "old\n");
    chmod(path.c_str(), 0640);

    ReplaceFile rf;
    ASSERT_EQ(replace_open(&rf, path.c_str()), 0);
    fputs("new\n", rf.fp);
    EXPECT_EQ(slurp(path), "old\n");   // untouched until the new file is complete
    ASSERT_EQ(replace_close(&rf), 0);
    EXPECT_EQ(slurp(path), "new\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(dir), 1);            // nothing left beside it

    // A first file, and one given up half-way.
    std::string first = dir.file("zaviklog.lst");
    ASSERT_EQ(replace_open(&rf, first.c_str()), 0);
    fputs("bob\n", rf.fp);
    replace_drop(&rf);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(entries(dir), 1);
}

TEST(ReplaceFile, AFailedWriteKeepsTheOldFileAndRemovesTheNewOne)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string path = dir.file("game.sgf");
    std::string old(300, 'o');
    put(path, old);

    // A file size limit stands in for a full disk: writes past it fail with EFBIG.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {4096, 4096};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
    ReplaceFile rf;
    ASSERT_EQ(replace_open(&rf, path.c_str()), 0);
    std::string big(20000, 'n');
    fputs(big.c_str(), rf.fp);
    errno = 0;
    EXPECT_EQ(replace_close(&rf), -1);
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(slurp(path), old);
    EXPECT_EQ(entries(dir), 1);
}

TEST(ReplaceFile, ALinkStaysALinkToTheReplacedFile)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    fs::create_directory(dir.file("dotfiles"));
    std::string target = dir.file("dotfiles/zavik.cnf");
    put(target, "old\n");
    std::string link = dir.file("zavik.cnf");
    fs::create_symlink(target, link);

    ReplaceFile rf;
    ASSERT_EQ(replace_open(&rf, link.c_str()), 0);
    fputs("new\n", rf.fp);
    ASSERT_EQ(replace_close(&rf), 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(slurp(target), "new\n");

    // A directory in the file's place is refused before anything is written.
    fs::create_directory(dir.file("cnfdir"));
    errno = 0;
    EXPECT_EQ(replace_open(&rf, dir.file("cnfdir").c_str()), -1);
    EXPECT_EQ(errno, EISDIR);
}

// A folder that refuses new files, with its files writable: the file is written in place,
// keeps its permissions, ends where the new text ends, and every write is still checked. Where
// the file cannot be written either, or does not exist yet, the system's reason is given.
TEST(ReplaceFile, AFolderThatRefusesNewFilesIsWrittenInPlace)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_TRUE(obey_permissions());
    fs::create_directory(dir.file("ro"));
    const std::string path = dir.file("ro/game.sgf");
    const std::string locked = dir.file("ro/locked.sgf");
    put(locked, "locked\n");
    chmod(locked.c_str(), 0444);

    struct Case { const char *name; std::string old, text; };
    const Case cases[] = {
        {"shorter", std::string(300, 'o'), "new\n"},
        {"longer", "old\n", std::string(5000, 'n')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        put(path, c.old);
        chmod(path.c_str(), 0604);
        FolderMode ro(dir.file("ro"), 0555);
        ReplaceFile rf;
        ASSERT_EQ(replace_open(&rf, path.c_str()), 0);
        EXPECT_EQ(rf.inplace, 1);
        fputs(c.text.c_str(), rf.fp);
        ASSERT_EQ(replace_close(&rf), 0);
        EXPECT_EQ(slurp(path), c.text);
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0604u);
    }
    FolderMode ro(dir.file("ro"), 0555);
    ReplaceFile rf;
    errno = 0;
    EXPECT_EQ(replace_open(&rf, locked.c_str()), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(slurp(locked), "locked\n");
    errno = 0;
    EXPECT_EQ(replace_open(&rf, dir.file("ro/new.sgf").c_str()), -1);
    EXPECT_EQ(errno, EACCES);
    errno = 0;
    EXPECT_EQ(replace_open_as(&rf, path.c_str(), "zaviklog.new"), 0);
    EXPECT_EQ(rf.inplace, 1);
    fputs("dropped\n", rf.fp);
    replace_drop(&rf);
    EXPECT_EQ(slurp(path), std::string(5000, 'n'));   // nothing of it reached the file

    // A write that fails in place is reported with its reason.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {8192, 8192};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
    ASSERT_EQ(replace_open(&rf, path.c_str()), 0);
    std::string big(20000, 'b');
    fputs(big.c_str(), rf.fp);
    errno = 0;
    EXPECT_EQ(replace_close(&rf), -1);
    EXPECT_EQ(errno, EFBIG);
}
