// Tables of BIOS keystrokes: named keys and the scan codes of a US keyboard.
#include "platform/hw/keys.h"
#include "platform/scancode.h"
#include <array>
#include <cstddef>
#include <strings.h>

namespace {

// Translates between key names, characters and BIOS keystrokes, where a keystroke is an ASCII byte
// paired with a scan code. A name first passes through the alias list and is then searched for in
// the table of named keys; the search from keystroke back to name scans that same table, so the
// two directions agree. Plain characters take another path: they index a 128-entry scan code table
// built at compile time from the rows of a US keyboard. The tables are constant, so calls share no
// changing state and may come in any order.
struct NamedKey {
    const char *name;
    // Neither byte identifies a key alone: Tab is 9 and Shift-Tab is 0 with the same SC_TAB, while
    // the F-keys all have ASCII 0 and differ by scan code.
    BiosKey key;
};

// Both lookups take the first match, so a new entry needs a name and a byte pair not already in
// the table.
constexpr NamedKey named_keys[] = {
    // Keys with a character of their own
    {"Enter", {13, SC_ENTER}}, {"Ctrl-Enter", {10, SC_ENTER}}, {"Esc", {27, SC_ESC}},
    {"Tab", {9, SC_TAB}}, {"Shift-Tab", {0, SC_TAB}}, {"Backspace", {8, SC_BACKSPACE}},
    {"Space", {32, SC_SPACE}},
    // Function keys
    {"F1", {0, SC_F1}}, {"F2", {0, SC_F2}}, {"F3", {0, SC_F3}}, {"F4", {0, SC_F4}},
    {"F5", {0, SC_F5}}, {"F6", {0, SC_F6}}, {"F7", {0, SC_F7}}, {"F8", {0, SC_F8}},
    {"F9", {0, SC_F9}}, {"F10", {0, SC_F10}}, {"F11", {0, SC_F11}}, {"F12", {0, SC_F12}},
    {"Shift-F1", {0, SC_SHIFT_F1}}, {"Shift-F2", {0, SC_SHIFT_F2}}, {"Shift-F3", {0, SC_SHIFT_F3}},
    {"Shift-F4", {0, SC_SHIFT_F4}}, {"Shift-F5", {0, SC_SHIFT_F5}}, {"Shift-F6", {0, SC_SHIFT_F6}},
    {"Shift-F7", {0, SC_SHIFT_F7}}, {"Shift-F8", {0, SC_SHIFT_F8}}, {"Shift-F9", {0, SC_SHIFT_F9}},
    {"Shift-F10", {0, SC_SHIFT_F10}}, {"Shift-F11", {0, SC_SHIFT_F11}},
    {"Shift-F12", {0, SC_SHIFT_F12}},
    {"Ctrl-F1", {0, SC_CTRL_F1}}, {"Ctrl-F2", {0, SC_CTRL_F2}}, {"Ctrl-F3", {0, SC_CTRL_F3}},
    {"Ctrl-F4", {0, SC_CTRL_F4}}, {"Ctrl-F5", {0, SC_CTRL_F5}}, {"Ctrl-F6", {0, SC_CTRL_F6}},
    {"Ctrl-F7", {0, SC_CTRL_F7}}, {"Ctrl-F8", {0, SC_CTRL_F8}}, {"Ctrl-F9", {0, SC_CTRL_F9}},
    {"Ctrl-F10", {0, SC_CTRL_F10}}, {"Ctrl-F11", {0, SC_CTRL_F11}}, {"Ctrl-F12", {0, SC_CTRL_F12}},
    {"Alt-F1", {0, SC_ALT_F1}}, {"Alt-F2", {0, SC_ALT_F2}}, {"Alt-F3", {0, SC_ALT_F3}},
    {"Alt-F4", {0, SC_ALT_F4}}, {"Alt-F5", {0, SC_ALT_F5}}, {"Alt-F6", {0, SC_ALT_F6}},
    {"Alt-F7", {0, SC_ALT_F7}}, {"Alt-F8", {0, SC_ALT_F8}}, {"Alt-F9", {0, SC_ALT_F9}},
    {"Alt-F10", {0, SC_ALT_F10}}, {"Alt-F11", {0, SC_ALT_F11}}, {"Alt-F12", {0, SC_ALT_F12}},
    // Alt with a letter, a digit, minus or equals
    {"Alt-Q", {0, SC_ALT_Q}}, {"Alt-W", {0, SC_ALT_W}}, {"Alt-E", {0, SC_ALT_E}},
    {"Alt-R", {0, SC_ALT_R}}, {"Alt-T", {0, SC_ALT_T}}, {"Alt-Y", {0, SC_ALT_Y}},
    {"Alt-U", {0, SC_ALT_U}}, {"Alt-I", {0, SC_ALT_I}}, {"Alt-O", {0, SC_ALT_O}},
    {"Alt-P", {0, SC_ALT_P}}, {"Alt-A", {0, SC_ALT_A}}, {"Alt-S", {0, SC_ALT_S}},
    {"Alt-D", {0, SC_ALT_D}}, {"Alt-F", {0, SC_ALT_F}}, {"Alt-G", {0, SC_ALT_G}},
    {"Alt-H", {0, SC_ALT_H}}, {"Alt-J", {0, SC_ALT_J}}, {"Alt-K", {0, SC_ALT_K}},
    {"Alt-L", {0, SC_ALT_L}}, {"Alt-Z", {0, SC_ALT_Z}}, {"Alt-X", {0, SC_ALT_X}},
    {"Alt-C", {0, SC_ALT_C}}, {"Alt-V", {0, SC_ALT_V}}, {"Alt-B", {0, SC_ALT_B}},
    {"Alt-N", {0, SC_ALT_N}}, {"Alt-M", {0, SC_ALT_M}},
    {"Alt-1", {0, SC_ALT_1}}, {"Alt-2", {0, SC_ALT_2}}, {"Alt-3", {0, SC_ALT_3}},
    {"Alt-4", {0, SC_ALT_4}}, {"Alt-5", {0, SC_ALT_5}}, {"Alt-6", {0, SC_ALT_6}},
    {"Alt-7", {0, SC_ALT_7}}, {"Alt-8", {0, SC_ALT_8}}, {"Alt-9", {0, SC_ALT_9}},
    {"Alt-0", {0, SC_ALT_0}}, {"Alt--", {0, SC_ALT_MINUS}}, {"Alt-=", {0, SC_ALT_EQUALS}},
    // The cursor and editing keys
    {"Up", {0, SC_UP}}, {"Down", {0, SC_DOWN}}, {"Left", {0, SC_LEFT}}, {"Right", {0, SC_RIGHT}},
    {"PgUp", {0, SC_PGUP}}, {"PgDn", {0, SC_PGDN}}, {"Home", {0, SC_HOME}}, {"End", {0, SC_END}},
    {"Ins", {0, SC_INS}}, {"Del", {0, SC_DEL}},
    {"Ctrl-Up", {0, SC_CTRL_UP}}, {"Ctrl-Down", {0, SC_CTRL_DOWN}},
    {"Ctrl-Left", {0, SC_CTRL_LEFT}}, {"Ctrl-Right", {0, SC_CTRL_RIGHT}},
    {"Ctrl-PgUp", {0, SC_CTRL_PGUP}}, {"Ctrl-PgDn", {0, SC_CTRL_PGDN}},
    {"Ctrl-Home", {0, SC_CTRL_HOME}}, {"Ctrl-End", {0, SC_CTRL_END}},
    {"Ctrl-Ins", {0, SC_CTRL_INS}}, {"Ctrl-Del", {0, SC_CTRL_DEL}},
    // The keypad with Num Lock on (its digits and signs) and its middle key with Num Lock off
    {"Keypad-0", {'0', SC_KP_0}}, {"Keypad-1", {'1', SC_KP_1}}, {"Keypad-2", {'2', SC_KP_2}},
    {"Keypad-3", {'3', SC_KP_3}}, {"Keypad-4", {'4', SC_KP_4}}, {"Keypad-5", {'5', SC_KP_5}},
    {"Keypad-6", {'6', SC_KP_6}}, {"Keypad-7", {'7', SC_KP_7}}, {"Keypad-8", {'8', SC_KP_8}},
    {"Keypad-9", {'9', SC_KP_9}}, {"Keypad-.", {'.', SC_KP_PERIOD}},
    {"Keypad-/", {'/', SC_KP_SLASH}}, {"Keypad-*", {'*', SC_KP_STAR}},
    {"Keypad--", {'-', SC_KP_MINUS}}, {"Keypad-+", {'+', SC_KP_PLUS}},
    {"Keypad-Center", {0, SC_KP_5}},
};

// Other spellings people type for the same keys.
constexpr struct {
    // The name must be spelled as in named_keys, or the alias leads to an unknown key.
    const char *alias, *name;
} aliases[] = {
    {"Return", "Enter"},  {"Escape", "Esc"},    {"BS", "Backspace"},  {"PageUp", "PgUp"},
    {"PageDown", "PgDn"}, {"PgDown", "PgDn"},   {"Insert", "Ins"},    {"Delete", "Del"},
    {"BTab", "Shift-Tab"}, {"Ctrl-PageUp", "Ctrl-PgUp"}, {"Ctrl-PageDown", "Ctrl-PgDn"},
};

// Scan codes of the US keyboard by character 0..127 (shifted characters share the key).
constexpr std::array<unsigned char, 128> us_scan = [] {
    // Zeroed first, because the Ctrl-letter loop below reads 0 as not yet set.
    std::array<unsigned char, 128> t{};
    const char *rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'", "zxcvbnm,./"};
    // Must match rows in length and order, since the loop stops only at the end of the unshifted
    // string.
    const char *shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"", "ZXCVBNM<>?"};
    // Scan codes run consecutively along a row, so its first key is enough: 'e' is at index 2 of
    // the second row, and both 'e' and 'E' get SC_Q + 2.
    const unsigned char first[] = {SC_1, SC_Q, SC_A, SC_Z};
    for (int r = 0; r < 4; r++)
        for (int i = 0; rows[r][i]; i++) {
            t[static_cast<unsigned char>(rows[r][i])] = static_cast<unsigned char>(first[r] + i);
            t[static_cast<unsigned char>(shifted[r][i])] = static_cast<unsigned char>(first[r] + i);
        }
    t['`'] = t['~'] = SC_BACKQUOTE;
    t['\\'] = t['|'] = SC_BACKSLASH;
    t[' '] = SC_SPACE;
    t['\r'] = SC_ENTER;
    t['\n'] = SC_ENTER;       // Ctrl-Enter
    t['\b'] = SC_BACKSPACE;
    t[127] = SC_BACKSPACE;    // Ctrl-Backspace
    t['\t'] = SC_TAB;
    t[27] = SC_ESC;
    // Runs after the rows are filled, as it copies from the letters: 3 (Ctrl-C) takes the code of
    // 'c'. Codes 8, 9, 10 and 13 are also Ctrl-H, I, J and M, but keep the Backspace, Tab and
    // Enter keys set above.
    for (int c = 1; c <= 26; c++)   // Ctrl-A .. Ctrl-Z, where not taken above
        if (t[c] == 0)
            t[c] = t['a' + c - 1];
    t[0x1C] = SC_BACKSLASH;   // Ctrl-backslash
    t[0x1D] = SC_RBRACKET;    // Ctrl-]
    t[0x1E] = SC_6;           // Ctrl-^
    t[0x1F] = SC_MINUS;       // Ctrl-_
    t[0] = SC_2;              // Ctrl-@
    return t;
}();

}  // namespace

// On failure *key is left untouched.
bool key_by_name(const char *name, BiosKey *key)
{
    // Aliases match whole names, so a Ctrl- form needs its own entry. No target is itself an
    // alias, so running on after a match changes nothing more.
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

// Gives the table's own spelling, never an alias, as a string constant the caller must not free.
// Both bytes must match: {13, SC_ENTER} is "Enter", {10, SC_ENTER} is "Ctrl-Enter".
const char *key_name(BiosKey key)
{
    for (const auto &k : named_keys)
        if (k.key.ascii == key.ascii && k.key.scan == key.scan)
            return k.name;
    return nullptr;
}

BiosKey key_for_char(unsigned char c)
{
    // The bound keeps bytes from 128 up out of the 128-entry table; the character itself is still
    // passed on as ASCII.
    return BiosKey{c, c < 128 ? us_scan[c] : static_cast<unsigned char>(0)};
}
