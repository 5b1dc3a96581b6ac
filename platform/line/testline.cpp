// The "test" line device and the tests' access to it.
#include "platform/hw/vpc_internal.h"
#include "platform/line/testline.h"
#include "platform/vpc.h"

// Gives out one fed byte per call. The queue is looked at before the hang-up flag, so bytes fed
// before a hang-up still arrive, and -1 comes only once they are used up.
int TestLine::recv(unsigned char *b)
{
    if (!fed_.empty()) {
        *b = fed_.front();
        fed_.pop_front();
        return 1;
    }
    return hung_up_ ? -1 : 0;
}

void TestLine::framing(long baud_, int databits_, char parity_, int stopbits_)
{
    baud = baud_;
    databits = databits_;
    parity = parity_;
    stopbits = stopbits_;
    // Counts each report, even one that repeats the same settings.
    framing_calls++;
}

std::string TestLine::take_sent(bool clear)
{
    // Copied before the clear, so the caller gets the text either way.
    std::string s = sent_;
    if (clear)
        sent_.clear();
    return s;
}

std::unique_ptr<LineDevice> make_test_line() { return std::make_unique<TestLine>(); }

TestLine *test_line(int com) { return dynamic_cast<TestLine *>(uart_device(com)); }

namespace {

TestLine *need_test_line(int com, const char *what)
{
    TestLine *t = test_line(com);
    if (!t)
        vpc_diag("zavik: %s: no test line in COM%d\n", what, com);
    return t;
}

}  // namespace

void vpc_line_feed(int com, const std::string &bytes)
{
    if (TestLine *t = need_test_line(com, "vpc_line_feed")) {
        t->feed(bytes);
        line_activity_note();
    }
}

std::string vpc_line_sent(int com, bool clear)
{
    TestLine *t = need_test_line(com, "vpc_line_sent");
    // Without a test line the result is empty, just as when nothing was sent; only the diagnostic
    // tells the two apart.
    return t ? t->take_sent(clear) : std::string();
}

void vpc_line_hangup(int com)
{
    if (TestLine *t = need_test_line(com, "vpc_line_hangup")) {
        t->hang_up();
        line_activity_note();
    }
}

size_t vpc_line_pending(int com)
{
    // Asks test_line directly, so a port without a test line gives 0 and no diagnostic.
    TestLine *t = test_line(com);
    return t ? t->pending() : 0;
}
