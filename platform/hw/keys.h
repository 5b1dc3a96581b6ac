// BIOS keystrokes by name ("F1", "Alt-X", "Ctrl-PgUp", "Enter", "Keypad-5", ...) and the
// US-layout scan codes of ordinary characters: the one table of key names, shared by the
// keyboard, the headless key script and the terminal's key decoder (and their tests).
// Internal to platform/.
#pragma once

struct BiosKey {
    unsigned char ascii;   // 0 for an extended key
    unsigned char scan;    // BIOS scan code
};

// The keystroke a name stands for, case-insensitively ("f1", "ALT-x", "Ctrl-PgDn"); false
// for an unknown name.
bool key_by_name(const char *name, BiosKey *key);
// The name of a keystroke from the table, or nullptr.
const char *key_name(BiosKey key);
// The keystroke an ordinary character makes on a US keyboard: letters, digits, punctuation,
// Enter 13, Backspace 8, Tab 9, Esc 27, Ctrl-letters 1..26 with the letter's scan code.
// Bytes without a key of their own (above 127) get scan code 0, as Alt+keypad typing gives.
BiosKey key_for_char(unsigned char c);
