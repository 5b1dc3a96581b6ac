// Test support: a fresh virtual PC with the test line in COM2 and the virtual clock.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "platform/vpc.h"

class VpcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vpc_reset();
        vpc_virtual_clock(true);
        char err[200] = "";
        ASSERT_EQ(vpc_plug(2, "test", err, sizeof err), 0) << err;
    }
    void TearDown() override { vpc_capture_stdio(false); }
};

// len characters of the screen from (col, row), 1-based, as CP437 bytes.
inline std::string screen_text(int col, int row, int len)
{
    return vpc_row_text(row).substr(col - 1, len);
}

inline int screen_attr(int col, int row) { return vpc_cell(col, row).attr; }
