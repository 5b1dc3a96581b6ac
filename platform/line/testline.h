// The "test" line device: a serial cable whose far end is the test itself. Fed bytes wait in
// the device until the UART takes them (so flow control holds them back for real); what the
// program transmits is kept for the test to read. Internal to platform/.
#pragma once
#include <deque>
#include <string>
#include "platform/line/line.h"

class TestLine : public LineDevice {
public:
    int recv(unsigned char *b) override;
    void send(unsigned char b) override { sent_ += static_cast<char>(b); }
    void control(bool dtr, bool rts) override
    {
        dtr_ = dtr;
        rts_ = rts;
    }
    void framing(long baud, int databits, char parity, int stopbits) override;
    bool carrier() override { return !hung_up_ || !fed_.empty(); }

    void feed(const std::string &bytes) { fed_.insert(fed_.end(), bytes.begin(), bytes.end()); }
    void hang_up() { hung_up_ = true; }
    std::string take_sent(bool clear);
    size_t pending() const { return fed_.size(); }
    bool dtr() const { return dtr_; }
    bool rts() const { return rts_; }

    // The framing last reported by the UART (baud 0 until one is).
    long baud = 0;
    int databits = 0, stopbits = 0;
    char parity = 0;
    int framing_calls = 0;

private:
    std::deque<unsigned char> fed_;
    std::string sent_;
    bool hung_up_ = false;
    bool dtr_ = false, rts_ = false;
};

// The test line in a COM port (1..4), or nullptr when something else (or nothing) is there.
TestLine *test_line(int com);
