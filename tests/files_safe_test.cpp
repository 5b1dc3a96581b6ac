// The program's files on a disk that fills up and in the hands of someone who puts odd files in
// their place: a saved game and the friends list are never cut short or lost, a dump file that
// fails stops once with a notice, and FIFOs and devices are refused at once.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include "games/list.h"
#include "platform/line/phonebook.h"
#include "tests/permissions.h"
#include "tests/sgffixture.h"

namespace {

// Files may grow to `bytes` while it lives, as under "ulimit -f"; a write past the limit fails
// with EFBIG (the signal is ignored, as the program ignores it).
class FileLimit {
public:
    explicit FileLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = {bytes, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
        oldxfsz_ = signal(SIGXFSZ, SIG_IGN);
    }
    ~FileLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldxfsz_);
    }

private:
    rlimit old_;
    void (*oldxfsz_)(int);
};

// The files of the directory other than those named.
std::vector<std::string> others(const TempDir &dir, std::initializer_list<std::string> known)
{
    std::vector<std::string> out;
    for (const auto &e : std::filesystem::directory_iterator(dir.file(".")))
        if (std::find(known.begin(), known.end(), e.path().filename().string()) == known.end())
            out.push_back(e.path().filename().string());
    return out;
}

class SafeFiles : public SgfTest {
protected:
    std::string screen() { return vpc_screen_utf8(); }
};

}  // namespace

// localsave over a game saved before, on a disk that takes only part of the new one: the old
// file stays whole, no partial file is left, and the user is told.
TEST_F(SafeFiles, ASaveThatDoesNotFitKeepsTheGameSavedBefore)
{
    setgame("alice", "3d", "bob", "2k", 0, 5.5f, 19);
    setrecords(handicapgame(19, 0, 250, 7));
    const std::string old = "(;GM[1]SZ[19];B[pd];W[dp])\n";
    writefile("game.sgf", old);
    debuglog::close();   // the log would not fit either
    {
        FileLimit limit(1024);
        vpc_keys("y");
        localsave("game.sgf");
    }
    EXPECT_EQ(readfile("game.sgf"), old);
    EXPECT_TRUE(others(dir, {"game.sgf"}).empty());
    EXPECT_TRUE(contains(screen(), "error writing sgf file: File too large; the file is as it"))
        << screen();

    // A first save that fails leaves no file at all.
    {
        FileLimit limit(1024);
        localsave("new.sgf");
    }
    EXPECT_NE(::access("new.sgf", F_OK), 0);
    EXPECT_TRUE(contains(screen(), "nothing was saved")) << screen();
}

// addlist and removelist on a full disk: the list keeps every name and no half name, the
// new file is gone, and the user is told; with room again both work.
TEST_F(SafeFiles, TheFriendsListIsNeverCutShort)
{
    std::string names;
    for (int i = 0; i < 200; i++)
        names += "friend" + std::to_string(i) + "\n";
    writefile("zaviklog.lst", names);
    openlistfile();
    debuglog::close();
    {
        FileLimit limit(names.size() / 2);
        addlist("frankie");
        removelist("friend3");
    }
    EXPECT_EQ(readfile("zaviklog.lst"), names);
    EXPECT_TRUE(others(dir, {"zaviklog.lst"}).empty());
    EXPECT_TRUE(contains(screen(), "Can not add frankie: File too large; the list is unchanged"))
        << screen();
    EXPECT_TRUE(contains(screen(), "Can not remove friend3: File too large")) << screen();
    EXPECT_EQ(findname("frankie"), 0);

    addlist("frankie");
    EXPECT_EQ(readfile("zaviklog.lst"), names + "frankie\n");
    EXPECT_EQ(findname("frankie"), 1);
    closelistfile();
}

// A dump file that cannot be written on stops at its first failure, once, with a notice.
TEST_F(SafeFiles, ADumpFileThatFailsIsClosedWithANotice)
{
    debuglog::close();
    d_mode = 0;
    vpc_capture_stdio(true);   // terminal mode tells on standard output
    init_dump();
    ASSERT_EQ(DEBUG, 1);
    {
        FileLimit limit(100);
        for (int i = 0; i < 100; i++)
            dlog("a line of the log that will not fit for long: %d\n", i);
    }
    EXPECT_EQ(DEBUG, 0);
    EXPECT_EQ(blah, nullptr);
    const std::string s = screen();
    const std::string note = "Dump file dump1.qev: File too large; the debug log is closed";
    ASSERT_TRUE(contains(s, note)) << s;
    EXPECT_EQ(s.find(note), s.rfind(note)) << "told once";
}

// A FIFO or a device where a game file is named is refused at once, whatever it holds (a FIFO
// without a writer would wait for one forever, /dev/zero never ends).
TEST_F(SafeFiles, ALoadOfAFifoOrADeviceIsRefusedAtOnce)
{
    ASSERT_EQ(mkfifo("fifo.sgf", 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", "zero.sgf"), 0);
    for (const char *name : {"fifo.sgf", "zero.sgf"}) {
        SCOPED_TRACE(name);
        messages();
        localload(name);
        EXPECT_EQ(messages(), std::vector<std::string>{"File can't be opened: not a regular "
                                                       "file\n"});
    }
    vpc_keys("y");
    localsave("fifo.sgf");
    EXPECT_EQ(messages().back(), "error opening sgf file: not a regular file");
}

// A friends list that is a FIFO or a link to a device ends the program at start with the
// reason, rather than stopping it at the first login notice.
TEST_F(SafeFiles, AFriendsListThatIsNoRegularFileIsRefused)
{
    ASSERT_EQ(mkfifo("zaviklog.lst", 0600), 0);
    EXPECT_EXIT(openlistfile(), ::testing::ExitedWithCode(1), "");
    ::unlink("zaviklog.lst");
    ASSERT_EQ(symlink("/dev/zero", "zaviklog.lst"), 0);
    EXPECT_EXIT(openlistfile(), ::testing::ExitedWithCode(1), "");
}

// A phone book that is a FIFO is no phone book: a dial looks nothing up in it and goes on.
TEST_F(SafeFiles, APhoneBookThatIsAFifoIsPassedOver)
{
    ASSERT_EQ(mkfifo("zavik.dir", 0600), 0);
    char target[64] = "";
    EXPECT_EQ(phonebook_lookup("igs", target, sizeof target), 0);
}

// A folder the user may not write, with its files writable: localsave over a saved game, addlist
// and removelist write their files in place; a new game file cannot be made there, and the
// user is told why in the system's words.
TEST_F(SafeFiles, AFolderThatTakesNoNewFileIsWrittenInPlace)
{
    ASSERT_TRUE(obey_permissions());
    setgame("alice", "3d", "bob", "2k", 0, 5.5f, 19);
    setrecords(handicapgame(19, 0, 30, 7));
    writefile("game.sgf", std::string(3000, 'x'));   // longer than the new text
    writefile("zaviklog.lst", "tobo\nzaggy\n");
    openlistfile();
    {
        FolderMode ro(dir.file("."), 0555);
        vpc_keys("y");
        localsave("game.sgf");
        localsave("new.sgf");
        addlist("frankie");
        removelist("tobo");
    }
    const std::string saved = readfile("game.sgf");
    EXPECT_EQ(saved.find('x'), std::string::npos) << "the old text is cut off";
    EXPECT_TRUE(contains(saved, "PlayerWhite [alice]")) << saved;
    EXPECT_EQ(saved.substr(saved.size() - 4), ";\n)\n");
    EXPECT_NE(::access("new.sgf", F_OK), 0);
    EXPECT_TRUE(contains(screen(), "error opening sgf file: Permission denied")) << screen();
    EXPECT_EQ(readfile("zaviklog.lst"), "zaggy\nfrankie\n");
    EXPECT_EQ(findname("frankie"), 1);
    EXPECT_EQ(findname("tobo"), 0);
    EXPECT_FALSE(contains(screen(), "Can not")) << screen();
    EXPECT_TRUE(others(dir, {"game.sgf", "zaviklog.lst", "dump1.qev"}).empty());
    closelistfile();
}

// A friends list the user may read but not write (or not even read, in a folder where none can
// be made): the program starts, the list filters as it stands, and addlist and removelist say
// why they cannot change it.
TEST_F(SafeFiles, AReadOnlyFriendsListIsUsedAsItStands)
{
    ASSERT_TRUE(obey_permissions());
    writefile("zaviklog.lst", "tobo\nzaggy\n");
    chmod("zaviklog.lst", 0444);
    openlistfile();
    EXPECT_EQ(findname("zaggy"), 1);
    addlist("frankie");
    removelist("tobo");
    EXPECT_EQ(readfile("zaviklog.lst"), "tobo\nzaggy\n");
    EXPECT_TRUE(contains(screen(), "Can not add frankie: zaviklog.lst is read-only (Permission "
                                   "denied)"))
        << screen();
    EXPECT_TRUE(contains(screen(), "Can not remove tobo: zaviklog.lst is read-only")) << screen();
    removelist("nobody");
    EXPECT_TRUE(contains(screen(), "Name 'nobody' not found")) << screen();
    closelistfile();

    // No list, and a folder where none can be made.
    chmod("zaviklog.lst", 0644);
    ::unlink("zaviklog.lst");
    FolderMode ro(dir.file("."), 0555);
    openlistfile();
    EXPECT_EQ(findname("zaggy"), 0);
    addlist("frankie");
    EXPECT_TRUE(contains(screen(), "Can not add frankie: zaviklog.lst is read-only (Permission"))
        << screen();
    closelistfile();
}

// Written in place, a list larger than any buffer is read as it is written over: nothing of it
// is lost or doubled, whether a name goes or comes.
TEST_F(SafeFiles, ALargeListWrittenInPlaceKeepsEveryName)
{
    ASSERT_TRUE(obey_permissions());
    std::string names, without;
    for (int i = 0; i < 5000; i++) {
        const std::string n = "friend" + std::to_string(i) + "\n";
        names += (i % 7 ? "" : "  ") + n;   // hand-written blanks, dropped on a rewrite
        if (i != 3)
            without += n;
    }
    writefile("zaviklog.lst", names);
    openlistfile();
    {
        FolderMode ro(dir.file("."), 0555);
        removelist("friend3");
        EXPECT_EQ(readfile("zaviklog.lst"), without);
        addlist("frankie");
        EXPECT_EQ(readfile("zaviklog.lst"), without + "frankie\n");
    }
    EXPECT_FALSE(contains(screen(), "Can not")) << screen();
    closelistfile();
}
