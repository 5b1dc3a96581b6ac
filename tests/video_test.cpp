// The server text window, its line store and word wrap, the command and prefix lines, the
// pager and the beeps, on the virtual screen.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "control/zavik.h"
#include "display/video.h"
#include "harness.h"

namespace {

// Screen row of window row r of the server text window while a board is displayed.
int serverrow(int r) { return txt_serverwin.top + r; }

// The text of the server window's bottom rows, oldest first, trailing blanks cut.
std::string trimmed(std::string s)
{
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::vector<std::string> lastrows(int n)
{
    std::vector<std::string> rows;
    for (int r = 22 - n; r < 22; r++)
        rows.push_back(trimmed(screen_text(txt_serverwin.left, serverrow(r), 34)));
    return rows;
}

// Runs fn each time the program waits for a key, then gives it one: Space, the key that turns
// a pager page.
struct KeyWaits {
    std::function<void()> fn;
    int waits = 0;
    static void hook(void *ctx)
    {
        auto *k = static_cast<KeyWaits *>(ctx);
        k->waits++;
        if (k->fn)
            k->fn();
        vpc_key(' ', 0x39);
    }
    explicit KeyWaits(std::function<void()> f) : fn(std::move(f)) { vpc_set_idle_hook(hook, this); }
    ~KeyWaits() { vpc_set_idle_hook(nullptr, nullptr); }
};

class ServerWindow : public VpcTest {
protected:
    void SetUp() override
    {
        VpcTest::SetUp();
        textmode(3);
        d_mode = 1;
        tog_multi_text(-1);
        window(1, 1, 80, 25);
        textattr(0x70);
        clrscr();
    }
    void boardup()
    {
        boardon = 1;
        servecols = 46;
        addchar(5, 0);
    }
};

}  // namespace

TEST_F(ServerWindow, WrapsAtLastBlankWithinWidthAndScrollsByRedraw)
{
    boardup();
    putstr("alpha bravo charl delta echoo foxtr golfs", 0);
    EXPECT_EQ(lastrows(2), (std::vector<std::string>{"alpha bravo charl delta echoo", " foxtr golfs"}));
    EXPECT_EQ(screen_attr(txt_serverwin.left, serverrow(21)), 0x70);
}

TEST_F(ServerWindow, LineEndsOfTheText)
{
    struct Case {
        const char *text;
        std::vector<std::string> rows;   // the bottom three rows after it
    } cases[] = {
        {"word", {"", "", "word"}},
        {"word\n", {"", "", "word"}},
        {"word\n\n", {"", "word", ""}},
        {"ab\tcd\n", {"", "", "ab      cd"}},
        {"a b\tc\n", {"", "", "a b     c"}},
    };
    boardup();
    for (const Case &c : cases) {
        addchar(5, 0);
        putstr(c.text, 0);
        EXPECT_EQ(lastrows(3), c.rows) << "text '" << c.text << "'";
    }
}

TEST_F(ServerWindow, ServerTextCannotEmptyTheWindow)
{
    boardup();
    putstr("first line", 0);
    putstr("odd \x05 byte", 0);
    EXPECT_EQ(lastrows(2), (std::vector<std::string>{"first line", "odd   byte"}));
}

TEST_F(ServerWindow, LongWordsAreBrokenByTheStore)
{
    boardup();
    // More than 32 columns: an empty line is completed first, the store breaks at 33.
    putstr("abcdefghijklmnopqrstuvwxyz0123456789 end", 0);
    EXPECT_EQ(lastrows(3),
              (std::vector<std::string>{"", "abcdefghijklmnopqrstuvwxyz0123456", "789 end"}));

    // A word longer than the window is cut at the window's width each time, wherever it
    // starts, and never overruns a row of the store.
    const std::string a33(33, 'a');
    struct Case {
        std::string text;
        std::vector<std::string> rows;
    } cases[] = {
        {std::string(100, 'a'), {"", a33, a33, a33, "a"}},
        {"see " + std::string(70, 'a') + " end", {"see", " " + std::string(32, 'a'), a33,
                                                  "aaaaa end"}},
        {"line\n" + std::string(66, 'a'), {"", "line", a33, a33}},   // no empty row after
        {std::string(33, 'b') + "\nnext\n", {std::string(33, 'b'), "next"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        addchar(5, 0);
        putstr(c.text.c_str(), 0);
        EXPECT_EQ(lastrows((int)c.rows.size()), c.rows);
        for (int k = 0; k < STORELINES; k++)
            EXPECT_LT(strlen(textlines[k]), (size_t)STORECOLS);
    }
}

TEST_F(ServerWindow, TwentyThirdLinePushesTheOldestOut)
{
    boardup();
    char line[16];
    for (int i = 1; i <= 22; i++) {
        snprintf(line, sizeof line, "line %d\n", i);
        putstr(line, 0);
    }
    EXPECT_EQ(trimmed(screen_text(46, serverrow(0), 34)), "line 1");
    EXPECT_EQ(trimmed(screen_text(46, serverrow(21), 34)), "line 22");
    putstr("line 23\n", 0);
    EXPECT_EQ(trimmed(screen_text(46, serverrow(0), 34)), "line 2");
    EXPECT_EQ(trimmed(screen_text(46, serverrow(21), 34)), "line 23");
    for (int k = 0; k < STORELINES; k++)
        EXPECT_STRNE(textlines[k], "line 1") << "store line " << k;
    // The store keeps the window while it is covered: a redraw shows the same rows.
    clrscr();
    addchar(0, 0);
    EXPECT_EQ(trimmed(screen_text(46, serverrow(0), 34)), "line 2");
    EXPECT_EQ(trimmed(screen_text(46, serverrow(21), 34)), "line 23");
}

// An arrow key answers "-more-" whole: its scan code is not left to be read as a character
// later. A pager page leaves the arrow whole for its usual work.
TEST_F(ServerWindow, AnExtendedKeyAnswersAPauseWhole)
{
    std::string text;
    for (int i = 1; i <= 30; i++)
        text += "row " + std::to_string(i) + "\n";
    vpc_set_idle_hook([](void *) { vpc_key(0, 0x4B); }, nullptr);
    putstr(text.c_str(), 0);
    vpc_keys("x");
    EXPECT_EQ(getch(), 'x');
    vpc_set_idle_hook(nullptr, nullptr);
    boardup();
    vpc_key(0, 0x4B);
    bigmess(3, "one\ntwo\nthree\n");
    vpc_keys("y");
    int scan = 0;
    EXPECT_EQ(pager_endkey(&scan), 0);
    EXPECT_EQ(scan, 0x4B);
    EXPECT_EQ(pager_endkey(&scan), -1) << "handed over once";
    EXPECT_EQ(getch(), 'y');
}

// Space turns the pages and is taken; any other key ends them all and is left to be read, and
// so is news of the game on the board, which ends the pages before any key.
TEST_F(ServerWindow, APageEndsWithItsKeyLeftOrWithNewsOfTheGame)
{
    boardup();
    std::string text;
    for (int i = 1; i <= 50; i++)
        text += "row " + std::to_string(i) + "\n";
    struct Case {
        const char *keys;
        bool news;
        const char *left;    // the key that ended the pages, then the keys still queued
    } cases[] = {
        {"   ", false, ""},      // three pages, each turned by Space
        {" s", false, "s"},      // page 2 ends with a typed character
        {"\r", false, "\r"},
        {"", true, ""},
        {"x", true, "x"},
        {"ab", false, "ab"},     // one key ends the pages, the next is not touched
    };
    static bool news;
    pager_endswhen([] { return news ? 1 : 0; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        news = c.news;
        vpc_keys(c.keys);
        bigmess(50, text.c_str());
        std::string left;
        int scan, key = pager_endkey(&scan);
        if (key >= 0)
            left += (char)key;
        while (kbhit())
            left += (char)getch();
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(pager_showing(), 0);
        EXPECT_EQ(boardon, 1);
    }
    pager_endswhen(nullptr);
}

TEST_F(ServerWindow, ColoursFollowTheirLinesUpTheWindow)
{
    boardup();
    putstr("red\n", 4);
    putstr("blue\n", 1);
    EXPECT_EQ(screen_attr(46, serverrow(20)), 0x74);
    EXPECT_EQ(screen_attr(46, serverrow(21)), 0x71);
}

TEST_F(ServerWindow, WithoutBoardFiftyLinesPauseTwiceWithMore)
{
    std::string text;
    for (int i = 1; i <= 50; i++)
        text += "row " + std::to_string(i) + "\n";
    std::vector<std::string> cmdline, bottom;
    {
        KeyWaits keys([&] {
            cmdline.push_back(screen_text(2, 24, 6));
            bottom.push_back(trimmed(screen_text(2, 22, 79)));
        });
        putstr(text.c_str(), 0);
        EXPECT_EQ(keys.waits, 2);
    }
    EXPECT_EQ(cmdline, (std::vector<std::string>{"-more-", "-more-"}));
    EXPECT_EQ(bottom, (std::vector<std::string>{"row 21", "row 42"}));
    EXPECT_EQ(trimmed(screen_text(2, 22, 79)), "row 50");
    EXPECT_EQ(trimmed(screen_text(2, 2, 79)), "row 30");
    EXPECT_EQ(screen_text(2, 24, 6), "_     ") << "the mark is back behind the empty line";
}

TEST_F(ServerWindow, WithoutBoardLongRowsBreakAtTheLineWidth)
{
    std::string text(80, 'x');
    putstr(text.c_str(), 0);
    EXPECT_EQ(trimmed(screen_text(2, 21, 79)), std::string(77, 'x'));
    EXPECT_EQ(trimmed(screen_text(2, 22, 79)), "xxx");
}

TEST_F(ServerWindow, PagerCentresAShortMessageAndRestoresTheScreen)
{
    boardup();
    for (int row = 2; row <= 25; row++) {
        gotoxy(1, row);
        cputs(std::string(79, '#').c_str());
    }
    std::vector<std::string> before;
    for (int row = 2; row <= 25; row++)
        before.push_back(vpc_row_text(row));
    std::vector<std::string> shown;
    {
        KeyWaits keys([&] {
            for (int row = 10; row <= 14; row++)
                shown.push_back(trimmed(vpc_row_text(row)));
        });
        bigmess(3, "one\ntwo\nthree\n");
        EXPECT_EQ(keys.waits, 1);
    }
    // Rows 9 to 11 of the pager window (screen rows 11 to 13), over the unchanged screen.
    EXPECT_EQ(shown, (std::vector<std::string>{std::string(79, '#'), "#one", "#two", "#three",
                                               std::string(79, '#')}));
    for (int row = 2; row <= 25; row++)
        EXPECT_EQ(vpc_row_text(row), before[row - 2]) << "row " << row;
    EXPECT_EQ(boardon, 1);
}

// The board stays up behind a pager page, but text shown meanwhile does not go into the line
// store of the server window under the page.
TEST_F(ServerWindow, PagerPageKeepsTextOutOfTheLineStore)
{
    boardup();
    putstr("before\n", 0);
    {
        KeyWaits keys([] {
            EXPECT_EQ(pager_showing(), 1);
            EXPECT_EQ(boardon, 1);
            putstr("meanwhile\n", 0);
        });
        bigmess(2, "page\ntwo\n");
        EXPECT_EQ(keys.waits, 1);
    }
    EXPECT_EQ(pager_showing(), 0);
    EXPECT_STREQ(textlines[1], "before");
    putstr("after\n", 0);
    EXPECT_STREQ(textlines[1], "after");
    EXPECT_STREQ(textlines[2], "before");
}

TEST_F(ServerWindow, PagerShowsFiftyLinesInThreeBlankedPages)
{
    boardup();
    std::string text;
    char line[16];
    for (int i = 1; i <= 50; i++) {
        snprintf(line, sizeof line, "L%02d\n", i);
        text += line;
    }
    std::vector<std::vector<std::string>> pages;
    {
        KeyWaits keys([&] {
            std::vector<std::string> rows;
            for (int row = 2; row <= 23; row++)
                rows.push_back(trimmed(screen_text(2, row, 79)));
            pages.push_back(rows);
        });
        bigmess(50, text.c_str());
    }
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0][0], "L01");
    EXPECT_EQ(pages[0][21], "L22");
    EXPECT_EQ(pages[1][0], "L23");
    EXPECT_EQ(pages[1][21], "L44");
    EXPECT_EQ(pages[2][0], "L45");
    EXPECT_EQ(pages[2][5], "L50");
    for (int r = 6; r < 22; r++)
        EXPECT_EQ(pages[2][r], "") << "the last page is shown on a blanked screen";
}

// A full page covers the whole screen: nothing of the board, its game number in the first
// column, the status line or the command lines shows through.
TEST_F(ServerWindow, AFullPagerPageCoversTheWholeScreen)
{
    boardup();
    for (int row = 1; row <= 25; row++) {
        gotoxy(1, row);
        cputs(std::string(row == 25 ? 79 : 80, '#').c_str());
    }
    std::string text;
    for (int i = 1; i <= 30; i++)
        text += "line " + std::to_string(i) + "\n";
    std::vector<std::string> first;
    {
        KeyWaits keys([&] {
            if (first.empty())
                for (int row = 1; row <= 25; row++)
                    first.push_back(vpc_row_text(row));
        });
        bigmess(30, text.c_str());
        EXPECT_EQ(keys.waits, 2);
    }
    ASSERT_EQ(first.size(), 25u);
    EXPECT_EQ(trimmed(first[0]), "");
    EXPECT_EQ(trimmed(first[1]), " line 1");
    EXPECT_EQ(trimmed(first[22]), " line 22");
    EXPECT_EQ(trimmed(first[23]), "");
    EXPECT_EQ(trimmed(first[24]), "");
}

// A pager with nothing to show takes no key, nor does a page past the end of the text when the
// line count says more than the text holds.
TEST_F(ServerWindow, APagerPageWithNothingOnItTakesNoKey)
{
    boardup();
    struct Case {
        int nlines;
        const char *text;
        int waits;
    } cases[] = {{3, "", 0}, {70, "just one line\n", 1}, {50, "one\ntwo\n", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nlines);
        KeyWaits keys(nullptr);
        bigmess(c.nlines, c.text);
        EXPECT_EQ(keys.waits, c.waits);
        EXPECT_EQ(pager_showing(), 0);
    }
}

// Without a board, a line exactly as wide as the window ends its row once: no empty row after
// it (the games list's lines are such lines).
TEST_F(ServerWindow, LinesAsWideAsTheWindowAreNotDoubleSpaced)
{
    const std::string a(77, 'a'), b(77, 'b');
    putstr((a + "\n" + b + "\n" + "c\n").c_str(), 0);
    EXPECT_EQ(trimmed(screen_text(2, 20, 79)), a);
    EXPECT_EQ(trimmed(screen_text(2, 21, 79)), b);
    EXPECT_EQ(trimmed(screen_text(2, 22, 79)), "c");
    EXPECT_EQ(trimmed(screen_text(2, 23, 79)), "");
}

TEST_F(ServerWindow, CommandLine)
{
    boardup();
    // Position p is screen column 46 + p of row 24.
    addcharline(1, 'a');
    addcharline(2, 'b');
    addcharline(3, '_');
    EXPECT_EQ(screen_text(47, 24, 3), "ab_");
    tog_multi_text(1);
    addcharline(1, 'a');
    EXPECT_EQ(screen_attr(47, 24), 0x74) << "the input colour on the grey line";
    tog_multi_text(-1);
    deletechar(-1);
    EXPECT_EQ(screen_text(47, 24, 3), "ab_");
    deletechar(3);
    EXPECT_EQ(screen_text(47, 24, 3), "ab ");
    EXPECT_EQ(screen_attr(49, 24), 0x70);
    // Past the width of 32 the visible line starts over.
    addcharline(33, 'x');
    EXPECT_EQ(screen_text(47, 24, 3), "x  ");
    addcharline(34, '_');
    EXPECT_EQ(screen_text(47, 24, 3), "_  ");
    addcharline(5, '\n');
    EXPECT_EQ(trimmed(screen_text(47, 24, 34)), "_");
    EXPECT_EQ(screen_text(1, 24, 46), std::string(46, ' ')) << "nothing left of the line";
}

TEST_F(ServerWindow, PutstrPutsTheMarkBackBehindTheTypedTextUnlessTheBoardIsActive)
{
    struct Case {
        int board, boardwin;
        const char *typed;
        int col;   // screen column of row 24 that shows the mark, 0 for none
    } cases[] = {
        {0, 0, "", 2}, {0, 0, "who", 5}, {1, 0, "say hi", 53}, {1, 1, "say hi", 0},
    };
    for (const Case &c : cases) {
        window(1, 1, 80, 25);
        textattr(0x70);
        clrscr();
        boardon = c.board;
        servecols = c.board ? 46 : 1;
        boardmode = c.boardwin;
        snprintf(local, sizeof local, "%s", c.typed);
        putstr("text\n", 0);
        std::string row = vpc_row_text(24);
        size_t mark = row.find('_');
        EXPECT_EQ(mark == std::string::npos ? 0 : (int)mark + 1, c.col)
            << "board " << c.board << " board window " << c.boardwin;
    }
    local[0] = '\0';
}

TEST_F(ServerWindow, PrefixLineBesideTheCommandLine)
{
    boardup();
    showprefix("tell bob");
    EXPECT_EQ(trimmed(screen_text(46, 25, 34)), "Prefix: 'tell bob'");
    showprefix("");
    EXPECT_EQ(trimmed(screen_text(46, 25, 34)), "");
    boardon = 0;
    servecols = 1;
    showprefix("say");
    EXPECT_EQ(trimmed(screen_text(2, 25, 79)), "Prefix: 'say'");
    EXPECT_EQ(vpc_row_text(1), std::string(80, ' ')) << "nothing scrolled";
}

TEST_F(ServerWindow, OperationsRestoreTheConsole)
{
    boardup();
    window(10, 5, 30, 12);
    textattr(0x1E);
    gotoxy(3, 4);
    putstr("hello\n", 0);
    {
        KeyWaits keys(nullptr);
        bigmess(2, "page\ntwo\n");
    }
    addcharline(1, 'q');
    showprefix("p");
    clrline();
    struct text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.winleft, 10);
    EXPECT_EQ(ti.wintop, 5);
    EXPECT_EQ(ti.winright, 30);
    EXPECT_EQ(ti.winbottom, 12);
    EXPECT_EQ(ti.curx, 3);
    EXPECT_EQ(ti.cury, 4);
    EXPECT_EQ(ti.attribute, 0x70) << "the prefix line leaves its attribute";
}

TEST_F(ServerWindow, ClearTextScreenBlanksOnlyTheServerArea)
{
    putstr("something\n", 0);
    window(1, 1, 80, 25);
    gotoxy(1, 1);
    cputs("status");
    clear_text_screen();
    EXPECT_EQ(trimmed(vpc_row_text(1)), "status");
    for (int row = 2; row <= 23; row++)
        EXPECT_EQ(screen_text(2, row, 79), std::string(79, ' '));
}

TEST_F(ServerWindow, PutstrWritesTheDebugLog)
{
    FILE *log = tmpfile();
    ASSERT_NE(log, nullptr);
    blah = log;
    DEBUG = 1;
    boardup();
    putstr("hi there\n", 3);
    DEBUG = 0;
    blah = nullptr;
    rewind(log);
    char buf[100] = "";
    size_t n = fread(buf, 1, sizeof buf - 1, log);
    fclose(log);
    EXPECT_EQ(std::string(buf, n), "PutString:(3)'hi there\n'\n");
}

TEST_F(ServerWindow, TonesForTellAndSay)
{
    struct Case {
        int kind, count;
        std::vector<unsigned> hz;   // one entry per tone
    } cases[] = {
        {24, 3, {440, 440, 440}},
        {19, 1, {660}},
        {24, 0, {}},
        {19, 0x102, {660, 660}},   // the low byte of the count
    };
    for (const Case &c : cases) {
        vpc_clear_tones();
        beepcount = c.count;
        dobeep(c.kind);
        std::vector<unsigned> hz;
        for (const VpcTone &t : vpc_tones()) {
            hz.push_back(t.hz);
            if (t.hz != 0) {
                EXPECT_EQ(t.ms, 80u);
            }
        }
        EXPECT_EQ(hz, c.hz) << "kind " << c.kind << " count " << c.count;
    }
}

TEST_F(ServerWindow, BellOnStandardOutput)
{
    vpc_capture_stdio(true);
    const int cases[][2] = {{0, 2}, {7, 1}, {0, 0}};   // kind, count
    for (auto &c : cases) {
        vpc_clear_tones();
        beepcount = c[1];
        dobeep(c[0]);
        EXPECT_EQ(vpc_tones().size(), (size_t)c[1]) << "kind " << c[0];
        for (const VpcTone &t : vpc_tones())
            EXPECT_EQ(t.hz, 0u);
    }
}

TEST_F(ServerWindow, TerminalModeScreenIsLeftAlone)
{
    d_mode = 0;
    gotoxy(1, 10);
    cputs("terminal text");
    std::string before = vpc_screen_utf8();
    putstr("a notice\n", 1);
    addcharline(1, 'x');
    clrline();
    deletechar(1);
    showprefix("pfx");
    printtext("row", 0, 3, 0);
    bigmess(3, "a\nb\nc\n");
    addchar(0, 0);
    EXPECT_EQ(vpc_screen_utf8(), before);
}
