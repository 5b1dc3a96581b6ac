// The practice server (zavik-practice, built beside the zavik binary) as the far end of a
// call: "ATDT practice" on the modem, or ZAVIK_COMn=practice as a cable to it. It runs as a
// child on one end of a socket pair and speaks telnet, as a server on the network does.
// Internal to platform/.
#pragma once
#include <cstddef>
#include <memory>
#include <sys/types.h>

// The name the modem's built-in phone-book entry answers to, and the target it stands for.
constexpr const char *PRACTICE_NAME = "practice";

// Something at the far end of a line that must be ended when the line is (a child process).
class FarEnd {
public:
    virtual ~FarEnd() = default;
};

class PracticeCall : public FarEnd {
public:
    // Starts the server. *fd is our end of the line (non-blocking), for a TelnetLink. nullptr
    // with the reason in err when there is no server to start.
    static std::unique_ptr<PracticeCall> start(int *fd, char *err, size_t errlen);
    explicit PracticeCall(pid_t pid) : pid_(pid) {}
    // Ends the server and the GNU Go it runs, and waits (briefly) until they are gone. Close
    // the line first: the server ends by itself when its input ends.
    ~PracticeCall() override;

private:
    bool reaped();
    pid_t pid_;
};

// The program: $ZAVIK_PRACTICE when set, else zavik-practice in the folder of the running
// binary.
const char *practice_program();
