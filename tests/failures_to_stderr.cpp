// While a test has the standard streams on the virtual screen (vpc_capture_stdio),
// GoogleTest's failure messages would land there too and be lost: this listener repeats them
// on the process's own standard error descriptor.
#include <cstdio>
#include <gtest/gtest.h>

namespace {

FILE *const real_stdout = stdout;

class FailuresToStderr : public ::testing::EmptyTestEventListener {
    void OnTestPartResult(const ::testing::TestPartResult &r) override
    {
        if (stdout == real_stdout || !r.failed())
            return;
        dprintf(2, "%s:%d: Failure\n%s\n", r.file_name() ? r.file_name() : "?",
                r.line_number(), r.message());
    }
};

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailuresToStderr);
    return true;
}();

}  // namespace
