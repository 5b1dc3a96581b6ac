// Graphics: no presenter shows pixels, so initgraph fails and the program keeps its text board.
#include <gtest/gtest.h>
#include "platform/graphics.h"

TEST(Bgi, NoAdapterIsDetected)
{
    const int drivers[][2] = {{EGA, EGAHI}, {VGA, VGAHI}, {IBM8514, IBM8514LO},
                              {HERCMONO, HERCMONOHI}};
    for (const auto &d : drivers) {
        int driver = d[0], mode = d[1];
        initgraph(&driver, &mode, "");
        EXPECT_EQ(driver, grNotDetected);
        EXPECT_EQ(graphresult(), grNotDetected);
        EXPECT_EQ(graphresult(), grOk);   // reading the result clears it
        closegraph();
    }
}
