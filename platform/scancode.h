// BIOS scan codes of the PC keyboard, by key: the code getch returns after the 0 of an extended
// key, and the high byte of a bioskey keystroke. Alt with a letter or a digit, Ctrl and Shift
// with a function key have codes of their own; Alt with a letter has its letter key's code.
#pragma once

enum scan_codes {
    // The main block, by the key's character
    SC_ESC = 0x01,
    SC_1 = 0x02, SC_2 = 0x03, SC_3 = 0x04, SC_4 = 0x05, SC_5 = 0x06,
    SC_6 = 0x07, SC_7 = 0x08, SC_8 = 0x09, SC_9 = 0x0A, SC_0 = 0x0B,
    SC_MINUS = 0x0C, SC_EQUALS = 0x0D, SC_BACKSPACE = 0x0E, SC_TAB = 0x0F,
    SC_Q = 0x10, SC_W = 0x11, SC_E = 0x12, SC_R = 0x13, SC_T = 0x14,
    SC_Y = 0x15, SC_U = 0x16, SC_I = 0x17, SC_O = 0x18, SC_P = 0x19,
    SC_LBRACKET = 0x1A, SC_RBRACKET = 0x1B, SC_ENTER = 0x1C,
    SC_A = 0x1E, SC_S = 0x1F, SC_D = 0x20, SC_F = 0x21, SC_G = 0x22,
    SC_H = 0x23, SC_J = 0x24, SC_K = 0x25, SC_L = 0x26,
    SC_SEMICOLON = 0x27, SC_QUOTE = 0x28, SC_BACKQUOTE = 0x29, SC_BACKSLASH = 0x2B,
    SC_Z = 0x2C, SC_X = 0x2D, SC_C = 0x2E, SC_V = 0x2F, SC_B = 0x30,
    SC_N = 0x31, SC_M = 0x32, SC_COMMA = 0x33, SC_PERIOD = 0x34, SC_SLASH = 0x35,
    SC_SPACE = 0x39,

    // Function keys
    SC_F1 = 0x3B, SC_F2 = 0x3C, SC_F3 = 0x3D, SC_F4 = 0x3E, SC_F5 = 0x3F,
    SC_F6 = 0x40, SC_F7 = 0x41, SC_F8 = 0x42, SC_F9 = 0x43, SC_F10 = 0x44,
    SC_F11 = 0x85, SC_F12 = 0x86,
    SC_SHIFT_F1 = 0x54, SC_SHIFT_F2 = 0x55, SC_SHIFT_F3 = 0x56, SC_SHIFT_F4 = 0x57,
    SC_SHIFT_F5 = 0x58, SC_SHIFT_F6 = 0x59, SC_SHIFT_F7 = 0x5A, SC_SHIFT_F8 = 0x5B,
    SC_SHIFT_F9 = 0x5C, SC_SHIFT_F10 = 0x5D, SC_SHIFT_F11 = 0x87, SC_SHIFT_F12 = 0x88,
    SC_CTRL_F1 = 0x5E, SC_CTRL_F2 = 0x5F, SC_CTRL_F3 = 0x60, SC_CTRL_F4 = 0x61,
    SC_CTRL_F5 = 0x62, SC_CTRL_F6 = 0x63, SC_CTRL_F7 = 0x64, SC_CTRL_F8 = 0x65,
    SC_CTRL_F9 = 0x66, SC_CTRL_F10 = 0x67, SC_CTRL_F11 = 0x89, SC_CTRL_F12 = 0x8A,
    SC_ALT_F1 = 0x68, SC_ALT_F2 = 0x69, SC_ALT_F3 = 0x6A, SC_ALT_F4 = 0x6B,
    SC_ALT_F5 = 0x6C, SC_ALT_F6 = 0x6D, SC_ALT_F7 = 0x6E, SC_ALT_F8 = 0x6F,
    SC_ALT_F9 = 0x70, SC_ALT_F10 = 0x71, SC_ALT_F11 = 0x8B, SC_ALT_F12 = 0x8C,

    // The cursor and editing keys, and the keypad keys that share them
    SC_HOME = 0x47, SC_UP = 0x48, SC_PGUP = 0x49, SC_LEFT = 0x4B, SC_RIGHT = 0x4D,
    SC_END = 0x4F, SC_DOWN = 0x50, SC_PGDN = 0x51, SC_INS = 0x52, SC_DEL = 0x53,
    SC_KP_7 = SC_HOME, SC_KP_8 = SC_UP, SC_KP_9 = SC_PGUP, SC_KP_4 = SC_LEFT,
    SC_KP_5 = 0x4C, SC_KP_6 = SC_RIGHT, SC_KP_1 = SC_END, SC_KP_2 = SC_DOWN,
    SC_KP_3 = SC_PGDN, SC_KP_0 = SC_INS, SC_KP_PERIOD = SC_DEL,
    SC_KP_SLASH = SC_SLASH, SC_KP_STAR = 0x37, SC_KP_MINUS = 0x4A, SC_KP_PLUS = 0x4E,
    SC_CTRL_LEFT = 0x73, SC_CTRL_RIGHT = 0x74, SC_CTRL_END = 0x75, SC_CTRL_PGDN = 0x76,
    SC_CTRL_HOME = 0x77, SC_CTRL_PGUP = 0x84, SC_CTRL_UP = 0x8D, SC_CTRL_DOWN = 0x91,
    SC_CTRL_INS = 0x92, SC_CTRL_DEL = 0x93,

    // Alt with a letter: the letter's key
    SC_ALT_A = SC_A, SC_ALT_B = SC_B, SC_ALT_C = SC_C, SC_ALT_D = SC_D, SC_ALT_E = SC_E,
    SC_ALT_F = SC_F, SC_ALT_G = SC_G, SC_ALT_H = SC_H, SC_ALT_I = SC_I, SC_ALT_J = SC_J,
    SC_ALT_K = SC_K, SC_ALT_L = SC_L, SC_ALT_M = SC_M, SC_ALT_N = SC_N, SC_ALT_O = SC_O,
    SC_ALT_P = SC_P, SC_ALT_Q = SC_Q, SC_ALT_R = SC_R, SC_ALT_S = SC_S, SC_ALT_T = SC_T,
    SC_ALT_U = SC_U, SC_ALT_V = SC_V, SC_ALT_W = SC_W, SC_ALT_X = SC_X, SC_ALT_Y = SC_Y,
    SC_ALT_Z = SC_Z,
    // Alt with a digit, minus or equals: codes of their own
    SC_ALT_1 = 0x78, SC_ALT_2 = 0x79, SC_ALT_3 = 0x7A, SC_ALT_4 = 0x7B, SC_ALT_5 = 0x7C,
    SC_ALT_6 = 0x7D, SC_ALT_7 = 0x7E, SC_ALT_8 = 0x7F, SC_ALT_9 = 0x80, SC_ALT_0 = 0x81,
    SC_ALT_MINUS = 0x82, SC_ALT_EQUALS = 0x83,
};
