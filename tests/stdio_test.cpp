// Standard streams on the virtual screen and keyboard, and the text handed back at exit.
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include "platform/conio.h"
#include "platform/host/host.h"
#include "tests/harness.h"

class Stdio : public VpcTest {};

// What capture_flush_exit_text writes to descriptor 1.
static std::string exit_text()
{
    fflush(stdout);
    char path[] = "/tmp/zavik-exit-XXXXXX";
    int fd = mkstemp(path);
    int saved = dup(1);
    dup2(fd, 1);
    capture_flush_exit_text();
    dup2(saved, 1);
    close(saved);
    std::string s;
    char buf[4096];
    lseek(fd, 0, SEEK_SET);
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        s.append(buf, static_cast<size_t>(n));
    close(fd);
    unlink(path);
    return s;
}

TEST_F(Stdio, StdoutIsConsoleOutput)
{
    FILE *real = stdout;
    window(1, 1, 80, 24);
    gotoxy(5, 3);
    textattr(0x17);
    vpc_capture_stdio(true);
    EXPECT_NE(stdout, real);
    printf("one\ntwo %d\a", 2);
    putchar('!');
    fputs("\xCD\n", stdout);
    vpc_capture_stdio(false);
    EXPECT_EQ(stdout, real);
    EXPECT_EQ(screen_text(5, 3, 3), "one");
    EXPECT_EQ(screen_text(1, 4, 7), "two 2!\xCD");   // "\n" is CR LF
    EXPECT_EQ(screen_attr(1, 4), 0x17);
    ASSERT_EQ(vpc_tones().size(), 1u);
    EXPECT_EQ(vpc_tones()[0].hz, 0u);
    int col, row;
    vpc_cursor(&col, &row);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 5);
}

TEST_F(Stdio, StderrIsConsoleOutputToo)
{
    FILE *real = stderr;
    gotoxy(1, 2);
    vpc_capture_stdio(true);
    errno = ENOENT;
    perror("Error opening Dump file");
    vpc_capture_stdio(false);
    EXPECT_EQ(stderr, real);
    EXPECT_EQ(screen_text(1, 2, 50), "Error opening Dump file: No such file or directory");
}

TEST_F(Stdio, StdinReadsAnEchoedEditedLine)
{
    vpc_keys("yx\b\bno");
    vpc_key(0, 0x48);            // extended keys do not edit the line
    vpc_keys("pe\r");
    vpc_keys("second\r");
    vpc_capture_stdio(true);
    char line[443];
    char *got = fgets(line, sizeof line, stdin);
    char second[20];
    char *got2 = fgets(second, sizeof second, stdin);
    vpc_capture_stdio(false);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(line, "nope\n");
    ASSERT_NE(got2, nullptr);
    EXPECT_STREQ(second, "second\n");
    EXPECT_EQ(screen_text(1, 1, 6), "nope  ");
    EXPECT_EQ(screen_text(1, 2, 7), "second ");
}

TEST_F(Stdio, LongInputLinesAreBounded)
{
    vpc_keys(std::string(200, 'a').c_str());
    vpc_keys("\r");
    vpc_capture_stdio(true);
    char line[443];
    char *got = fgets(line, sizeof line, stdin);
    vpc_capture_stdio(false);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::string(line), std::string(127, 'a') + "\n");
    EXPECT_EQ(vpc_tones().size(), 73u);    // each key beyond the room rang the bell
}

TEST_F(Stdio, ExitTextIsWhatStdoutGotAfterTheLastConsoleDrawing)
{
    vpc_capture_stdio(true);
    printf("Creating dump file: dump1.qev\n");
    clrscr();                              // the program draws again: that text was seen
    printf("\x1b[2J\xC9MY Exit\n");
    vpc_keys("q\r");                       // reading stdin echoes, which is not program output
    char line[10];
    char *got = fgets(line, sizeof line, stdin);
    vpc_capture_stdio(false);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(exit_text(), "[2J╔MY Exit\n");
    EXPECT_EQ(exit_text(), "");            // handed over once

    vpc_capture_stdio(true);
    for (int i = 0; i < 300; i++)
        printf("line %03d\n", i);          // 2700 bytes: only the last 2048 are kept
    vpc_capture_stdio(false);
    std::string t = exit_text();
    EXPECT_EQ(t.size(), 2048u);
    EXPECT_EQ(t.substr(t.size() - 9), "line 299\n");
}
