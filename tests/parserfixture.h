// Test support for the message reader's tests on text lines: a record set up as start-up sets
// it, in mesg, with a 19 board up; at the end of every test no field of the record may have
// broken its bounds.
#pragma once
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "display/video.h"
#include "games/stgmsort.h"
#include "parser/parse.h"
#include "tests/parser_support.h"

class RecordTest : public ::testing::Test {
protected:
    ServerMessage *m = nullptr;
    void SetUp() override
    {
        m = mesg = newrecord();
        boardsize = 19;
    }
    void TearDown() override
    {
        EXPECT_EQ(recordfault(m), nullptr);
        free(m);
        mesg = nullptr;
    }
    // What the reader makes of one line of server text, with what the message asks of the
    // games followed done, as the client reads it.
    int line(const std::string &s)
    {
        int r = classifyline(m, s.c_str());
        if (r == 1)
            follow_message(m);
        return r;
    }
};
