// The window's keyboard as the PC's: SDL key presses and typed text into BIOS keystrokes.
// Internal to platform/present.
#pragma once
#include <string>
#include <vector>
#include "platform/hw/keys.h"

struct WindowStroke {
    enum Kind { TEXT, KEY, BREAK } kind;   // TEXT: the key's character comes as typed text
    BiosKey key;
};

// One key press: sym an SDL key code, mod SDL's modifier bits. Function keys, the cursor and
// editing keys, the keypad (with and without Num Lock), Enter, Esc, Tab and Backspace, and
// every key with Ctrl or Alt, are keystrokes of their own; Ctrl-Break is Ctrl with Pause or
// with backslash (as on the terminal display). Other keys give their character as text.
WindowStroke window_key(int sym, unsigned mod);

// Typed text (UTF-8) as keystrokes: ASCII with its key's scan code, other characters as the
// PC character of the same glyph (scan code 0), characters the PC has not dropped.
std::vector<BiosKey> window_text(const std::string &utf8);
