// The EGA's colours: the six-bit colour values its palette registers hold, as RGB, and the
// palette a mode set loads. The video BIOS, the terminal presenter and the PNG dump share them.
// Internal to platform/.
#pragma once
#include <array>

constexpr int EGA_PALETTE_SIZE = 16;            // palette registers, one per DOS colour
constexpr unsigned char EGA_VALUE_MASK = 0x3F;  // six bits: rgbRGB

// The default palette: colours 0-5 and 7 as their index, brown (6) as 0x14, the bright colours
// 8-15 as 0x38-0x3F.
constexpr std::array<unsigned char, EGA_PALETTE_SIZE> ega_default_palette = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

struct Rgb {
    int r, g, b;   // 0..255
};

// An EGA colour value as RGB: bits 0-2 (blue, green, red) two thirds of full intensity, bits
// 3-5 (the same colours) one third.
constexpr Rgb ega_rgb(int value)
{
    auto level = [value](int strong, int weak) {
        return ((value >> strong) & 1) * 0xAA + ((value >> weak) & 1) * 0x55;
    };
    return {level(2, 5), level(1, 4), level(0, 3)};
}
