// Software interrupts: the video BIOS's palette registers, the BIOS video-mode byte, and the
// mouse driver's functions 0 to 5 with its press bookkeeping.
#include "platform/dos.h"
#include "tests/harness.h"

namespace {

REGS call(int intno, unsigned ax, unsigned bx = 0, unsigned cx = 0, unsigned dx = 0)
{
    REGS in{}, out{};
    in.x.ax = static_cast<unsigned short>(ax);
    in.x.bx = static_cast<unsigned short>(bx);
    in.x.cx = static_cast<unsigned short>(cx);
    in.x.dx = static_cast<unsigned short>(dx);
    int86(intno, &in, &out);
    return out;
}

void set_palette(int reg, int value) { call(0x10, 0x1000, static_cast<unsigned>(value << 8 | reg)); }

}  // namespace

class Int86 : public VpcTest {};

TEST_F(Int86, PaletteRegisters)
{
    const int ega[16] = {0, 1, 2, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    for (int r = 0; r < 16; r++)
        EXPECT_EQ(vpc_palette(r), ega[r]) << r;
    unsigned g = vpc_screen_generation();
    set_palette(6, 6);
    EXPECT_EQ(vpc_palette(6), 6);
    EXPECT_NE(vpc_screen_generation(), g);   // the monitor must redraw
    set_palette(7, 0x7F);                    // six bits only
    EXPECT_EQ(vpc_palette(7), 0x3F);
    set_palette(16, 1);                      // there is no register 16
    EXPECT_EQ(vpc_palette(16), 0);
    call(0x10, 0x1001, 0x0500);              // other services change nothing
    EXPECT_EQ(vpc_palette(5), 5);
    set_palette(6, 0x14);
    set_palette(7, 7);
    EXPECT_EQ(vpc_palette(6), 0x14);
}

TEST_F(Int86, VideoModeByte)
{
    EXPECT_EQ(peekb(0x40, 0x49), 3);
    pokeb(0x40, 0x49, 6);
    EXPECT_EQ(peekb(0x40, 0x49), 6);
    pokeb(0x40, 0x49, 7);
    EXPECT_EQ(peekb(0x40, 0x49), 7);
    EXPECT_EQ(peekb(0xB800, 0), 0);          // nothing else is mapped
}

TEST_F(Int86, MouseResetShowHide)
{
    REGS r = call(0x33, 0);
    EXPECT_EQ(r.x.ax, 0xFFFF);
    EXPECT_EQ(r.x.bx, 2);
    int col, row;
    EXPECT_FALSE(vpc_mouse_pointer(&col, &row));   // hidden after reset
    call(0x33, 1);
    EXPECT_TRUE(vpc_mouse_pointer(&col, &row));
    call(0x33, 1);                                 // showing twice does not need two hides
    call(0x33, 2);
    EXPECT_FALSE(vpc_mouse_pointer(&col, &row));
    call(0x33, 2);
    call(0x33, 1);
    EXPECT_FALSE(vpc_mouse_pointer(&col, &row));   // hidden twice: shown after two shows
    call(0x33, 1);
    EXPECT_TRUE(vpc_mouse_pointer(&col, &row));
    call(0x33, 4, 0, 585, 25);                     // text mode: whole 8x8 cells
    r = call(0x33, 3);
    EXPECT_EQ(r.x.cx, 584);
    EXPECT_EQ(r.x.dx, 24);
    vpc_mouse_pointer(&col, &row);
    EXPECT_EQ(col, 74);
    EXPECT_EQ(row, 4);
    call(0x33, 4, 0, 9999, 9999);                  // kept inside the 640x200 grid
    r = call(0x33, 3);
    EXPECT_EQ(r.x.cx, 632);
    EXPECT_EQ(r.x.dx, 192);

    vpc_mouse_present(false);
    r = call(0x33, 0);
    EXPECT_EQ(r.x.ax, 0);                          // no driver answers
}

TEST_F(Int86, MousePressBookkeeping)
{
    call(0x33, 0);
    vpc_mouse(80, 40, 1);                          // left down at cell (11, 6)
    vpc_mouse(160, 80, 0);                         // and up somewhere else
    vpc_mouse(16, 16, 2);                          // right down
    REGS r = call(0x33, 5, 0);
    EXPECT_EQ(r.x.ax, 2);                          // buttons held now
    EXPECT_EQ(r.x.bx, 1);                          // one left press since last asked
    EXPECT_EQ(r.x.cx, 80);                         // where it was pressed
    EXPECT_EQ(r.x.dx, 40);
    r = call(0x33, 5, 0);
    EXPECT_EQ(r.x.bx, 0);                          // the count cleared, the place kept
    EXPECT_EQ(r.x.cx, 80);
    r = call(0x33, 5, 1);
    EXPECT_EQ(r.x.bx, 1);
    EXPECT_EQ(r.x.cx, 16);
    vpc_mouse_cell(5, 3, 1);
    r = call(0x33, 5, 0);
    EXPECT_EQ(r.x.cx, 32);
    EXPECT_EQ(r.x.dx, 16);
    call(0x33, 0);                                 // a reset forgets the presses
    r = call(0x33, 5, 1);
    EXPECT_EQ(r.x.bx, 0);
}

TEST_F(Int86, QueuedMouseEventsAreTakenOnePerPoll)
{
    call(0x33, 0);
    vpc_mouse_event(40, 64, 1);                    // a quick click: press and release together
    vpc_mouse_event(40, 64, 0);
    REGS first = call(0x33, 5, 0);
    REGS second = call(0x33, 5, 0);
    REGS third = call(0x33, 5, 0);
    EXPECT_EQ(first.x.ax, 1);                      // the button is seen down ...
    EXPECT_EQ(first.x.bx, 1);
    EXPECT_EQ(first.x.cx, 40);
    EXPECT_EQ(first.x.dx, 64);
    EXPECT_EQ(second.x.ax, 0);                     // ... and then up: a click the program sees
    EXPECT_EQ(second.x.cx, 40);
    EXPECT_EQ(third.x.ax, 0);
    // The same two changes made at once are one press the program never sees held.
    vpc_mouse(40, 64, 1);
    vpc_mouse(40, 64, 0);
    REGS r = call(0x33, 5, 0);
    EXPECT_EQ(r.x.ax, 0);
    EXPECT_EQ(r.x.bx, 1);
}
