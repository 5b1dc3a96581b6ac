// The build links and the program's defaults are in place.
#include <gtest/gtest.h>
#include "control/zavik.h"
#include "serial/serial.h"

TEST(Build, DefaultsBeforeStart)
{
    EXPECT_EQ(d_mode, 0);
    EXPECT_EQ(ingame, -1);
    EXPECT_EQ(COM, 0x2F8u);
    EXPECT_STREQ(line_end, "\n");
}
