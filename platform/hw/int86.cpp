// Software interrupts of the virtual PC and the BIOS data area: the video BIOS's palette
// registers (INT 10h, AX = 1000h), the video-mode byte at 0040:0049, and the mouse driver
// (INT 33h, mousedrv.cpp).
#include <array>
#include "platform/dos.h"
#include "platform/hw/ega.h"
#include "platform/hw/vpc_internal.h"
#include "platform/vpc.h"

int mouse_driver_call(union REGS *in, union REGS *out);

namespace {

constexpr unsigned BIOS_SEGMENT = 0x40;
constexpr unsigned BIOS_AREA = 0x100;          // the data area's 256 bytes at 0040:0000
constexpr unsigned VIDEO_MODE = 0x49;          // current video mode
constexpr unsigned VIDEO_COLUMNS = 0x4A;       // columns on screen (a word; low byte here)
constexpr unsigned VIDEO_ROWS_LESS_1 = 0x84;   // rows on screen minus one (EGA and later)

std::array<unsigned char, EGA_PALETTE_SIZE> palette = ega_default_palette;
std::array<unsigned char, BIOS_AREA> bios_area{};

// INT 10h. Only the palette-register service is wired: AH = 10h, AL = 00h sets register BL
// to the colour value BH.
void video_bios(union REGS *in, union REGS *out)
{
    *out = *in;
    if (in->h.ah == 0x10 && in->h.al == 0x00 && in->h.bl < EGA_PALETTE_SIZE) {
        palette[in->h.bl] = in->h.bh & EGA_VALUE_MASK;
        console_touch();
    }
}

}  // namespace

void palette_reset()
{
    palette = ega_default_palette;
    console_touch();
}

void video_reset()
{
    palette_reset();
    bios_area.fill(0);
    bios_area[VIDEO_MODE] = 3;
    bios_area[VIDEO_COLUMNS] = VPC_COLS;
    bios_area[VIDEO_ROWS_LESS_1] = VPC_ROWS - 1;
}

unsigned char bios_video_mode() { return bios_area[VIDEO_MODE]; }
void bios_set_video_mode(unsigned char mode) { bios_area[VIDEO_MODE] = mode; }

int vpc_palette(int reg) { return reg >= 0 && reg < EGA_PALETTE_SIZE ? palette[reg] : 0; }

int int86(int intno, union REGS *in, union REGS *out)
{
    switch (intno) {
    case 0x10:
        video_bios(in, out);
        break;
    case 0x33:
        mouse_driver_call(in, out);
        break;
    default:
        *out = *in;   // nothing answers: the registers come back as they went in
        break;
    }
    return out->x.ax;
}

unsigned char peekb(unsigned segment, unsigned offset)
{
    if (segment == BIOS_SEGMENT && offset < BIOS_AREA)
        return bios_area[offset];
    return 0;
}

void pokeb(unsigned segment, unsigned offset, unsigned char value)
{
    if (segment == BIOS_SEGMENT && offset < BIOS_AREA)
        bios_area[offset] = value;
}
