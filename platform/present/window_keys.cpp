// SDL key presses into BIOS keystrokes, through the one table of key names (keys.cpp): a key
// with modifiers is looked up as "Alt-", "Ctrl-" or "Shift-" and its name, and, when the PC has
// no such combination, as the key alone.
#include "platform/present/window_keys.h"

#include <SDL_keycode.h>
#include <array>
#include <cstdio>
#include <cstring>
#include "platform/hw/font.h"
#include "platform/vpc.h"

namespace {

struct NamedSym {
    int sym;
    const char *name;   // in the key table
};

constexpr NamedSym special_keys[] = {
    {SDLK_F1, "F1"}, {SDLK_F2, "F2"}, {SDLK_F3, "F3"}, {SDLK_F4, "F4"}, {SDLK_F5, "F5"},
    {SDLK_F6, "F6"}, {SDLK_F7, "F7"}, {SDLK_F8, "F8"}, {SDLK_F9, "F9"}, {SDLK_F10, "F10"},
    {SDLK_F11, "F11"}, {SDLK_F12, "F12"},
    {SDLK_UP, "Up"}, {SDLK_DOWN, "Down"}, {SDLK_LEFT, "Left"}, {SDLK_RIGHT, "Right"},
    {SDLK_PAGEUP, "PgUp"}, {SDLK_PAGEDOWN, "PgDn"}, {SDLK_HOME, "Home"}, {SDLK_END, "End"},
    {SDLK_INSERT, "Ins"}, {SDLK_DELETE, "Del"},
    {SDLK_RETURN, "Enter"}, {SDLK_KP_ENTER, "Enter"}, {SDLK_ESCAPE, "Esc"}, {SDLK_TAB, "Tab"},
    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_KP_DIVIDE, "Keypad-/"}, {SDLK_KP_MULTIPLY, "Keypad-*"}, {SDLK_KP_MINUS, "Keypad--"},
    {SDLK_KP_PLUS, "Keypad-+"},
};

// The keypad's digit keys: with Num Lock their digits, without it the keys printed below them.
struct KeypadKey {
    int sym;
    const char *digit, *cursor;
};
constexpr KeypadKey keypad[] = {
    {SDLK_KP_7, "Keypad-7", "Home"}, {SDLK_KP_8, "Keypad-8", "Up"},
    {SDLK_KP_9, "Keypad-9", "PgUp"}, {SDLK_KP_4, "Keypad-4", "Left"},
    {SDLK_KP_5, "Keypad-5", "Keypad-Center"}, {SDLK_KP_6, "Keypad-6", "Right"},
    {SDLK_KP_1, "Keypad-1", "End"}, {SDLK_KP_2, "Keypad-2", "Down"},
    {SDLK_KP_3, "Keypad-3", "PgDn"}, {SDLK_KP_0, "Keypad-0", "Ins"},
    {SDLK_KP_PERIOD, "Keypad-.", "Del"},
};

// Ctrl with these keys gives a control character of its own (the rest: Ctrl with a letter).
constexpr struct {
    int sym;
    unsigned char ascii;
} ctrl_chars[] = {
    {'[', 27}, {']', 29}, {'6', 30}, {'-', 31}, {'2', 0}, {'@', 0},
};

constexpr int NAME_MAX = 32;

// The keystroke of name with the strongest modifier held that the PC knows for it.
bool lookup(const char *name, unsigned mod, BiosKey *key)
{
    const char *prefix = (mod & KMOD_ALT) ? "Alt-" : (mod & KMOD_CTRL) ? "Ctrl-"
                         : (mod & KMOD_SHIFT) ? "Shift-" : "";
    char full[NAME_MAX];
    snprintf(full, sizeof full, "%s%s", prefix, name);
    return key_by_name(full, key) || key_by_name(name, key);
}

WindowStroke stroke(BiosKey k) { return WindowStroke{WindowStroke::KEY, k}; }

// The PC character that shows code point u, -1 if none (the table is made once).
int pc_char(unsigned u)
{
    static const std::array<int, 0x10000> by_unicode = [] {
        std::array<int, 0x10000> t;
        t.fill(-1);
        for (int c = 255; c >= 128; c--)
            t[font_utf8_first(vpc_cp437_utf8(static_cast<unsigned char>(c)))] = c;
        return t;
    }();
    return u < by_unicode.size() ? by_unicode[u] : -1;
}

}  // namespace

WindowStroke window_key(int sym, unsigned mod)
{
    const WindowStroke text = {WindowStroke::TEXT, {0, 0}};
    bool ctrl = mod & KMOD_CTRL;
    bool alt = (mod & KMOD_ALT) && !(mod & KMOD_MODE);   // AltGr types characters
    if (ctrl && (sym == SDLK_PAUSE || sym == '\\'))
        return WindowStroke{WindowStroke::BREAK, {0, 0}};
    BiosKey k;
    for (const KeypadKey &p : keypad)
        if (p.sym == sym) {
            bool digit = (mod & KMOD_NUM) && !(mod & KMOD_SHIFT) && !ctrl && !alt;
            return lookup(digit ? p.digit : p.cursor, digit ? 0 : mod, &k) ? stroke(k) : text;
        }
    for (const NamedSym &s : special_keys)
        if (s.sym == sym)
            return lookup(s.name, mod, &k) ? stroke(k) : text;
    if (sym < 32 || sym > 126)
        return text;   // modifiers alone, and keys the PC has not
    if (alt) {
        char name[NAME_MAX];
        snprintf(name, sizeof name, "Alt-%c", sym);
        return key_by_name(name, &k) ? stroke(k) : text;
    }
    if (ctrl) {
        for (const auto &c : ctrl_chars)
            if (c.sym == sym)
                return stroke(key_for_char(c.ascii));
        if (sym >= 'a' && sym <= 'z')
            return stroke(key_for_char(static_cast<unsigned char>(sym - 'a' + 1)));
    }
    return text;
}

std::vector<BiosKey> window_text(const std::string &utf8)
{
    std::vector<BiosKey> keys;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + len > utf8.size())
            break;
        unsigned u = font_utf8_first(utf8.c_str() + i);
        i += len;
        if (u < 0x80)
            keys.push_back(key_for_char(static_cast<unsigned char>(u)));
        else if (int c = pc_char(u); c >= 0)
            keys.push_back(BiosKey{static_cast<unsigned char>(c), 0});
    }
    return keys;
}
