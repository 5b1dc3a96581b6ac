// Tables of BIOS keystrokes: named keys and the scan codes of a US keyboard.
#include "platform/hw/keys.h"
#include <array>
#include <cstddef>
#include <strings.h>

namespace {

struct NamedKey {
    const char *name;
    BiosKey key;
};

constexpr NamedKey named_keys[] = {
    {"Enter", {13, 0x1C}},     {"Esc", {27, 0x01}},        {"Tab", {9, 0x0F}},
    {"Backspace", {8, 0x0E}},  {"Space", {32, 0x39}},      {"Shift-Tab", {0, 0x0F}},
    {"Ctrl-Enter", {10, 0x1C}},
    {"F1", {0, 0x3B}},  {"F2", {0, 0x3C}},  {"F3", {0, 0x3D}},  {"F4", {0, 0x3E}},
    {"F5", {0, 0x3F}},  {"F6", {0, 0x40}},  {"F7", {0, 0x41}},  {"F8", {0, 0x42}},
    {"F9", {0, 0x43}},  {"F10", {0, 0x44}}, {"F11", {0, 0x85}}, {"F12", {0, 0x86}},
    {"Shift-F1", {0, 0x54}}, {"Shift-F2", {0, 0x55}}, {"Shift-F3", {0, 0x56}},
    {"Shift-F4", {0, 0x57}}, {"Shift-F5", {0, 0x58}}, {"Shift-F6", {0, 0x59}},
    {"Shift-F7", {0, 0x5A}}, {"Shift-F8", {0, 0x5B}}, {"Shift-F9", {0, 0x5C}},
    {"Shift-F10", {0, 0x5D}},
    {"Ctrl-F1", {0, 0x5E}}, {"Ctrl-F2", {0, 0x5F}}, {"Ctrl-F3", {0, 0x60}},
    {"Ctrl-F4", {0, 0x61}}, {"Ctrl-F5", {0, 0x62}}, {"Ctrl-F6", {0, 0x63}},
    {"Ctrl-F7", {0, 0x64}}, {"Ctrl-F8", {0, 0x65}}, {"Ctrl-F9", {0, 0x66}},
    {"Ctrl-F10", {0, 0x67}},
    {"Alt-F1", {0, 0x68}}, {"Alt-F2", {0, 0x69}}, {"Alt-F3", {0, 0x6A}},
    {"Alt-F4", {0, 0x6B}}, {"Alt-F5", {0, 0x6C}}, {"Alt-F6", {0, 0x6D}},
    {"Alt-F7", {0, 0x6E}}, {"Alt-F8", {0, 0x6F}}, {"Alt-F9", {0, 0x70}},
    {"Alt-F10", {0, 0x71}},
    {"Alt-Q", {0, 0x10}}, {"Alt-W", {0, 0x11}}, {"Alt-E", {0, 0x12}}, {"Alt-R", {0, 0x13}},
    {"Alt-T", {0, 0x14}}, {"Alt-Y", {0, 0x15}}, {"Alt-U", {0, 0x16}}, {"Alt-I", {0, 0x17}},
    {"Alt-O", {0, 0x18}}, {"Alt-P", {0, 0x19}}, {"Alt-A", {0, 0x1E}}, {"Alt-S", {0, 0x1F}},
    {"Alt-D", {0, 0x20}}, {"Alt-F", {0, 0x21}}, {"Alt-G", {0, 0x22}}, {"Alt-H", {0, 0x23}},
    {"Alt-J", {0, 0x24}}, {"Alt-K", {0, 0x25}}, {"Alt-L", {0, 0x26}}, {"Alt-Z", {0, 0x2C}},
    {"Alt-X", {0, 0x2D}}, {"Alt-C", {0, 0x2E}}, {"Alt-V", {0, 0x2F}}, {"Alt-B", {0, 0x30}},
    {"Alt-N", {0, 0x31}}, {"Alt-M", {0, 0x32}},
    {"Alt-1", {0, 0x78}}, {"Alt-2", {0, 0x79}}, {"Alt-3", {0, 0x7A}}, {"Alt-4", {0, 0x7B}},
    {"Alt-5", {0, 0x7C}}, {"Alt-6", {0, 0x7D}}, {"Alt-7", {0, 0x7E}}, {"Alt-8", {0, 0x7F}},
    {"Alt-9", {0, 0x80}}, {"Alt-0", {0, 0x81}},
    {"Up", {0, 0x48}},    {"Down", {0, 0x50}},   {"Left", {0, 0x4B}},  {"Right", {0, 0x4D}},
    {"PgUp", {0, 0x49}},  {"PgDn", {0, 0x51}},   {"Home", {0, 0x47}},  {"End", {0, 0x4F}},
    {"Ins", {0, 0x52}},   {"Del", {0, 0x53}},
    {"Ctrl-PgUp", {0, 0x84}}, {"Ctrl-PgDn", {0, 0x76}}, {"Ctrl-Home", {0, 0x77}},
    {"Ctrl-End", {0, 0x75}},  {"Ctrl-Left", {0, 0x73}}, {"Ctrl-Right", {0, 0x74}},
    {"Shift-F11", {0, 0x87}}, {"Shift-F12", {0, 0x88}}, {"Ctrl-F11", {0, 0x89}},
    {"Ctrl-F12", {0, 0x8A}},  {"Alt-F11", {0, 0x8B}},   {"Alt-F12", {0, 0x8C}},
    {"Ctrl-Up", {0, 0x8D}},   {"Ctrl-Down", {0, 0x91}}, {"Ctrl-Ins", {0, 0x92}},
    {"Ctrl-Del", {0, 0x93}},  {"Alt--", {0, 0x82}},     {"Alt-=", {0, 0x83}},
    {"Keypad-0", {'0', 0x52}}, {"Keypad-1", {'1', 0x4F}}, {"Keypad-2", {'2', 0x50}},
    {"Keypad-3", {'3', 0x51}}, {"Keypad-4", {'4', 0x4B}}, {"Keypad-5", {'5', 0x4C}},
    {"Keypad-6", {'6', 0x4D}}, {"Keypad-7", {'7', 0x47}}, {"Keypad-8", {'8', 0x48}},
    {"Keypad-9", {'9', 0x49}}, {"Keypad-.", {'.', 0x53}}, {"Keypad-/", {'/', 0x35}},
    {"Keypad-*", {'*', 0x37}}, {"Keypad--", {'-', 0x4A}}, {"Keypad-+", {'+', 0x4E}},
    {"Keypad-Center", {0, 0x4C}},
};

// Other spellings people type for the same keys.
constexpr struct {
    const char *alias, *name;
} aliases[] = {
    {"Return", "Enter"},  {"Escape", "Esc"},    {"BS", "Backspace"},  {"PageUp", "PgUp"},
    {"PageDown", "PgDn"}, {"PgDown", "PgDn"},   {"Insert", "Ins"},    {"Delete", "Del"},
    {"BTab", "Shift-Tab"}, {"Ctrl-PageUp", "Ctrl-PgUp"}, {"Ctrl-PageDown", "Ctrl-PgDn"},
};

// Scan codes of the US keyboard by character 0..127 (shifted characters share the key).
constexpr std::array<unsigned char, 128> us_scan = [] {
    std::array<unsigned char, 128> t{};
    const char *rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'", "zxcvbnm,./"};
    const char *shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"", "ZXCVBNM<>?"};
    const unsigned char first[] = {0x02, 0x10, 0x1E, 0x2C};
    for (int r = 0; r < 4; r++)
        for (int i = 0; rows[r][i]; i++) {
            t[static_cast<unsigned char>(rows[r][i])] = static_cast<unsigned char>(first[r] + i);
            t[static_cast<unsigned char>(shifted[r][i])] = static_cast<unsigned char>(first[r] + i);
        }
    t['`'] = t['~'] = 0x29;
    t['\\'] = t['|'] = 0x2B;
    t[' '] = 0x39;
    t['\r'] = 0x1C;   // Enter
    t['\n'] = 0x1C;   // Ctrl-Enter
    t['\b'] = 0x0E;   // Backspace
    t[127] = 0x0E;    // Ctrl-Backspace
    t['\t'] = 0x0F;
    t[27] = 0x01;     // Esc
    for (int c = 1; c <= 26; c++)   // Ctrl-A .. Ctrl-Z, where not taken above
        if (t[c] == 0)
            t[c] = t['a' + c - 1];
    t[0x1C] = 0x2B;   // Ctrl-backslash
    t[0x1D] = 0x1B;   // Ctrl-]
    t[0x1E] = 0x07;   // Ctrl-^ (the 6 key)
    t[0x1F] = 0x0C;   // Ctrl-_ (the minus key)
    t[0] = 0x03;      // Ctrl-@ (the 2 key)
    return t;
}();

}  // namespace

bool key_by_name(const char *name, BiosKey *key)
{
    for (const auto &a : aliases)
        if (strcasecmp(name, a.alias) == 0)
            name = a.name;
    for (const auto &k : named_keys)
        if (strcasecmp(name, k.name) == 0) {
            *key = k.key;
            return true;
        }
    return false;
}

const char *key_name(BiosKey key)
{
    for (const auto &k : named_keys)
        if (k.key.ascii == key.ascii && k.key.scan == key.scan)
            return k.name;
    return nullptr;
}

BiosKey key_for_char(unsigned char c)
{
    return BiosKey{c, c < 128 ? us_scan[c] : static_cast<unsigned char>(0)};
}
