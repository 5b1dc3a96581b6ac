// The key table of the terminal presenter: what a terminal sends for each key, and the BIOS
// keystroke (ASCII byte, scan code) the program reads for it.
#include "platform/present/term_keys.h"
#include "platform/hw/keys.h"
#include <curses.h>

// --- Keys that curses reports as codes, and sequences the presenter binds -------------------
// Extended keys arrive with ASCII 0. Ctrl-, Shift- and Alt-function keys follow the xterm
// numbering of terminfo (kf13 Shift-F1, kf25 Ctrl-F1, kf49 Alt-F1), which the terminals of that
// family and tmux share.
const TermKeyRow term_key_rows[] = {
    // name           curses code     capability sequence       second       ascii scan
    {"Backspace",     KEY_BACKSPACE,  nullptr, nullptr,         nullptr,     8,   0x0E},
    {"Enter",         KEY_ENTER,      nullptr, "\033OM",        nullptr,     13,  0x1C},
    {"Shift-Tab",     KEY_BTAB,       nullptr, "\033[Z",        nullptr,     0,   0x0F},
    {"Up",            KEY_UP,         nullptr, "\033[A",        "\033OA",    0,   0x48},
    {"Down",          KEY_DOWN,       nullptr, "\033[B",        "\033OB",    0,   0x50},
    {"Left",          KEY_LEFT,       nullptr, "\033[D",        "\033OD",    0,   0x4B},
    {"Right",         KEY_RIGHT,      nullptr, "\033[C",        "\033OC",    0,   0x4D},
    {"PgUp",          KEY_PPAGE,      nullptr, "\033[5~",       nullptr,     0,   0x49},
    {"PgDn",          KEY_NPAGE,      nullptr, "\033[6~",       nullptr,     0,   0x51},
    {"Home",          KEY_HOME,       nullptr, "\033[H",        "\033OH",    0,   0x47},
    {"End",           KEY_END,        nullptr, "\033[F",        "\033OF",    0,   0x4F},
    {"Ins",           KEY_IC,         nullptr, "\033[2~",       nullptr,     0,   0x52},
    {"Del",           KEY_DC,         nullptr, "\033[3~",       nullptr,     0,   0x53},
    // Other names terminals give the same keys (VT220 Find/Select, the keypad's corners).
    {"Home",          KEY_FIND,       nullptr, "\033[1~",       nullptr,     0,   0x47},
    {"End",           KEY_SELECT,     nullptr, "\033[4~",       nullptr,     0,   0x4F},
    {"Home",          KEY_A1,         nullptr, nullptr,         nullptr,     0,   0x47},
    {"PgUp",          KEY_A3,         nullptr, nullptr,         nullptr,     0,   0x49},
    {"Keypad 5",      KEY_B2,         nullptr, "\033[E",        "\033OE",    0,   0x4C},
    {"End",           KEY_C1,         nullptr, nullptr,         nullptr,     0,   0x4F},
    {"PgDn",          KEY_C3,         nullptr, nullptr,         nullptr,     0,   0x51},
    // Ctrl with the cursor keys: xterm's modifier code 5.
    {"Ctrl-PgUp",     0,              "kPRV5", "\033[5;5~",     nullptr,     0,   0x84},
    {"Ctrl-PgDn",     0,              "kNXT5", "\033[6;5~",     nullptr,     0,   0x76},
    {"Ctrl-Home",     0,              "kHOM5", "\033[1;5H",     nullptr,     0,   0x77},
    {"Ctrl-End",      0,              "kEND5", "\033[1;5F",     nullptr,     0,   0x75},
    {"Ctrl-Left",     0,              "kLFT5", "\033[1;5D",     nullptr,     0,   0x73},
    {"Ctrl-Right",    0,              "kRIT5", "\033[1;5C",     nullptr,     0,   0x74},
    {"Ctrl-Up",       0,              "kUP5",  "\033[1;5A",     nullptr,     0,   0x8D},
    {"Ctrl-Down",     0,              "kDN5",  "\033[1;5B",     nullptr,     0,   0x91},
    {"Ctrl-Ins",      0,              "kIC5",  "\033[2;5~",     nullptr,     0,   0x92},
    {"Ctrl-Del",      0,              "kDC5",  "\033[3;5~",     nullptr,     0,   0x93},
    // Function keys.
    {"F1",            KEY_F(1),       nullptr, nullptr,         nullptr,     0,   0x3B},
    {"F2",            KEY_F(2),       nullptr, nullptr,         nullptr,     0,   0x3C},
    {"F3",            KEY_F(3),       nullptr, nullptr,         nullptr,     0,   0x3D},
    {"F4",            KEY_F(4),       nullptr, nullptr,         nullptr,     0,   0x3E},
    {"F5",            KEY_F(5),       nullptr, nullptr,         nullptr,     0,   0x3F},
    {"F6",            KEY_F(6),       nullptr, nullptr,         nullptr,     0,   0x40},
    {"F7",            KEY_F(7),       nullptr, nullptr,         nullptr,     0,   0x41},
    {"F8",            KEY_F(8),       nullptr, nullptr,         nullptr,     0,   0x42},
    {"F9",            KEY_F(9),       nullptr, nullptr,         nullptr,     0,   0x43},
    {"F10",           KEY_F(10),      nullptr, nullptr,         nullptr,     0,   0x44},
    {"F11",           KEY_F(11),      nullptr, nullptr,         nullptr,     0,   0x85},
    {"F12",           KEY_F(12),      nullptr, nullptr,         nullptr,     0,   0x86},
    {"Shift-F1",      KEY_F(13),      nullptr, nullptr,         nullptr,     0,   0x54},
    {"Shift-F2",      KEY_F(14),      nullptr, nullptr,         nullptr,     0,   0x55},
    {"Shift-F3",      KEY_F(15),      nullptr, nullptr,         nullptr,     0,   0x56},
    {"Shift-F4",      KEY_F(16),      nullptr, nullptr,         nullptr,     0,   0x57},
    {"Shift-F5",      KEY_F(17),      nullptr, nullptr,         nullptr,     0,   0x58},
    {"Shift-F6",      KEY_F(18),      nullptr, nullptr,         nullptr,     0,   0x59},
    {"Shift-F7",      KEY_F(19),      nullptr, nullptr,         nullptr,     0,   0x5A},
    {"Shift-F8",      KEY_F(20),      nullptr, nullptr,         nullptr,     0,   0x5B},
    {"Shift-F9",      KEY_F(21),      nullptr, nullptr,         nullptr,     0,   0x5C},
    {"Shift-F10",     KEY_F(22),      nullptr, nullptr,         nullptr,     0,   0x5D},
    {"Shift-F11",     KEY_F(23),      nullptr, nullptr,         nullptr,     0,   0x87},
    {"Shift-F12",     KEY_F(24),      nullptr, nullptr,         nullptr,     0,   0x88},
    {"Ctrl-F1",       KEY_F(25),      nullptr, nullptr,         nullptr,     0,   0x5E},
    {"Ctrl-F2",       KEY_F(26),      nullptr, nullptr,         nullptr,     0,   0x5F},
    {"Ctrl-F3",       KEY_F(27),      nullptr, nullptr,         nullptr,     0,   0x60},
    {"Ctrl-F4",       KEY_F(28),      nullptr, nullptr,         nullptr,     0,   0x61},
    {"Ctrl-F5",       KEY_F(29),      nullptr, nullptr,         nullptr,     0,   0x62},
    {"Ctrl-F6",       KEY_F(30),      nullptr, nullptr,         nullptr,     0,   0x63},
    {"Ctrl-F7",       KEY_F(31),      nullptr, nullptr,         nullptr,     0,   0x64},
    {"Ctrl-F8",       KEY_F(32),      nullptr, nullptr,         nullptr,     0,   0x65},
    {"Ctrl-F9",       KEY_F(33),      nullptr, nullptr,         nullptr,     0,   0x66},
    {"Ctrl-F10",      KEY_F(34),      nullptr, nullptr,         nullptr,     0,   0x67},
    {"Ctrl-F11",      KEY_F(35),      nullptr, nullptr,         nullptr,     0,   0x89},
    {"Ctrl-F12",      KEY_F(36),      nullptr, nullptr,         nullptr,     0,   0x8A},
    {"Alt-F1",        KEY_F(49),      nullptr, nullptr,         nullptr,     0,   0x68},
    {"Alt-F2",        KEY_F(50),      nullptr, nullptr,         nullptr,     0,   0x69},
    {"Alt-F3",        KEY_F(51),      nullptr, nullptr,         nullptr,     0,   0x6A},
    {"Alt-F4",        KEY_F(52),      nullptr, nullptr,         nullptr,     0,   0x6B},
    {"Alt-F5",        KEY_F(53),      nullptr, nullptr,         nullptr,     0,   0x6C},
    {"Alt-F6",        KEY_F(54),      nullptr, nullptr,         nullptr,     0,   0x6D},
    {"Alt-F7",        KEY_F(55),      nullptr, nullptr,         nullptr,     0,   0x6E},
    {"Alt-F8",        KEY_F(56),      nullptr, nullptr,         nullptr,     0,   0x6F},
    {"Alt-F9",        KEY_F(57),      nullptr, nullptr,         nullptr,     0,   0x70},
    {"Alt-F10",       KEY_F(58),      nullptr, nullptr,         nullptr,     0,   0x71},
    {"Alt-F11",       KEY_F(59),      nullptr, nullptr,         nullptr,     0,   0x8B},
    {"Alt-F12",       KEY_F(60),      nullptr, nullptr,         nullptr,     0,   0x8C},
    // The numeric keypad in application mode (after smkx): digits with the keypad's scan codes.
    {"Keypad 0",      0,              nullptr, "\033Op",        nullptr,     '0', 0x52},
    {"Keypad 1",      0,              nullptr, "\033Oq",        nullptr,     '1', 0x4F},
    {"Keypad 2",      0,              nullptr, "\033Or",        nullptr,     '2', 0x50},
    {"Keypad 3",      0,              nullptr, "\033Os",        nullptr,     '3', 0x51},
    {"Keypad 4",      0,              nullptr, "\033Ot",        nullptr,     '4', 0x4B},
    {"Keypad 5",      0,              nullptr, "\033Ou",        nullptr,     '5', 0x4C},
    {"Keypad 6",      0,              nullptr, "\033Ov",        nullptr,     '6', 0x4D},
    {"Keypad 7",      0,              nullptr, "\033Ow",        nullptr,     '7', 0x47},
    {"Keypad 8",      0,              nullptr, "\033Ox",        nullptr,     '8', 0x48},
    {"Keypad 9",      0,              nullptr, "\033Oy",        nullptr,     '9', 0x49},
    {"Keypad .",      0,              nullptr, "\033On",        nullptr,     '.', 0x53},
    {"Keypad /",      0,              nullptr, "\033Oo",        nullptr,     '/', 0x35},
    {"Keypad *",      0,              nullptr, "\033Oj",        nullptr,     '*', 0x37},
    {"Keypad -",      0,              nullptr, "\033Om",        nullptr,     '-', 0x4A},
    {"Keypad +",      0,              nullptr, "\033Ok",        nullptr,     '+', 0x4E},
    // Alt with a letter or digit: ESC and the character. ESC O (Alt-Shift-O) is left out: it
    // begins the keypad's and the function keys' sequences.
    {"Alt-A",         0,              nullptr, "\033a",         "\033A",     0,   0x1E},
    {"Alt-B",         0,              nullptr, "\033b",         "\033B",     0,   0x30},
    {"Alt-C",         0,              nullptr, "\033c",         "\033C",     0,   0x2E},
    {"Alt-D",         0,              nullptr, "\033d",         "\033D",     0,   0x20},
    {"Alt-E",         0,              nullptr, "\033e",         "\033E",     0,   0x12},
    {"Alt-F",         0,              nullptr, "\033f",         "\033F",     0,   0x21},
    {"Alt-G",         0,              nullptr, "\033g",         "\033G",     0,   0x22},
    {"Alt-H",         0,              nullptr, "\033h",         "\033H",     0,   0x23},
    {"Alt-I",         0,              nullptr, "\033i",         "\033I",     0,   0x17},
    {"Alt-J",         0,              nullptr, "\033j",         "\033J",     0,   0x24},
    {"Alt-K",         0,              nullptr, "\033k",         "\033K",     0,   0x25},
    {"Alt-L",         0,              nullptr, "\033l",         "\033L",     0,   0x26},
    {"Alt-M",         0,              nullptr, "\033m",         "\033M",     0,   0x32},
    {"Alt-N",         0,              nullptr, "\033n",         "\033N",     0,   0x31},
    {"Alt-O",         0,              nullptr, "\033o",         nullptr,     0,   0x18},
    {"Alt-P",         0,              nullptr, "\033p",         "\033P",     0,   0x19},
    {"Alt-Q",         0,              nullptr, "\033q",         "\033Q",     0,   0x10},
    {"Alt-R",         0,              nullptr, "\033r",         "\033R",     0,   0x13},
    {"Alt-S",         0,              nullptr, "\033s",         "\033S",     0,   0x1F},
    {"Alt-T",         0,              nullptr, "\033t",         "\033T",     0,   0x14},
    {"Alt-U",         0,              nullptr, "\033u",         "\033U",     0,   0x16},
    {"Alt-V",         0,              nullptr, "\033v",         "\033V",     0,   0x2F},
    {"Alt-W",         0,              nullptr, "\033w",         "\033W",     0,   0x11},
    {"Alt-X",         0,              nullptr, "\033x",         "\033X",     0,   0x2D},
    {"Alt-Y",         0,              nullptr, "\033y",         "\033Y",     0,   0x15},
    {"Alt-Z",         0,              nullptr, "\033z",         "\033Z",     0,   0x2C},
    {"Alt-1",         0,              nullptr, "\0331",         nullptr,     0,   0x78},
    {"Alt-2",         0,              nullptr, "\0332",         nullptr,     0,   0x79},
    {"Alt-3",         0,              nullptr, "\0333",         nullptr,     0,   0x7A},
    {"Alt-4",         0,              nullptr, "\0334",         nullptr,     0,   0x7B},
    {"Alt-5",         0,              nullptr, "\0335",         nullptr,     0,   0x7C},
    {"Alt-6",         0,              nullptr, "\0336",         nullptr,     0,   0x7D},
    {"Alt-7",         0,              nullptr, "\0337",         nullptr,     0,   0x7E},
    {"Alt-8",         0,              nullptr, "\0338",         nullptr,     0,   0x7F},
    {"Alt-9",         0,              nullptr, "\0339",         nullptr,     0,   0x80},
    {"Alt-0",         0,              nullptr, "\0330",         nullptr,     0,   0x81},
    {"Alt--",         0,              nullptr, "\033-",         nullptr,     0,   0x82},
    {"Alt-=",         0,              nullptr, "\033=",         nullptr,     0,   0x83},
};
const int term_key_count = sizeof term_key_rows / sizeof term_key_rows[0];

// --- Bytes that mean another key on a terminal than on a PC --------------------------------
// Every other byte below 128 is the PC character of the same code (Ctrl-C is byte 3: the
// terminal runs without signals, so it is an ordinary key).
const TermCharRow term_char_rows[] = {
    {"Backspace",     0x7F,  8,          0x0E},   // most terminals' Backspace sends DEL
    // Ctrl-Break has no key on a terminal. Ctrl-\ is sent by every terminal and, with signals
    // off, means nothing else to the user.
    {"Ctrl-Break",    0x1C,  TERM_BREAK, 0},
};
const int term_char_count = sizeof term_char_rows / sizeof term_char_rows[0];

// --- Binding and decoding ----------------------------------------------------------------------
namespace {

// A curses code some row of the table decodes by itself.
bool code_has_row(int code)
{
    for (int r = 0; r < term_key_count; r++)
        if (term_key_rows[r].code == code) return true;
    return false;
}

void bind_sequence(const char *s, int row)
{
    if (!s || !*s) return;
    // A sequence the terminal's description already gives a key the table knows decodes as
    // that key; any other gets the row's own code. A sequence that is a prefix of another
    // (or has one) is refused by define_key and stays unbound.
    int existing = key_defined(s);
    if (existing > 0 && code_has_row(existing)) return;
    define_key(s, TERM_KEY_BASE + row);
}

}  // namespace

void term_keys_bind()
{
    for (int r = 0; r < term_key_count; r++) {
        const TermKeyRow &k = term_key_rows[r];
        if (k.cap) {
            char *s = tigetstr(k.cap);
            if (s && s != reinterpret_cast<char *>(-1)) bind_sequence(s, r);
        }
        bind_sequence(k.seq, r);
        bind_sequence(k.seq2, r);
    }
}

bool term_keys_decode(bool is_code, unsigned value, TermStroke *out)
{
    if (is_code) {
        int code = static_cast<int>(value);
        int row = -1;
        if (code >= TERM_KEY_BASE && code < TERM_KEY_BASE + term_key_count) {
            row = code - TERM_KEY_BASE;
        } else {
            for (int r = 0; r < term_key_count && row < 0; r++)
                if (term_key_rows[r].code == code) row = r;
        }
        if (row < 0) return false;
        *out = {term_key_rows[row].ascii, term_key_rows[row].scan};
        return true;
    }
    if (value >= 128) return false;
    for (int r = 0; r < term_char_count; r++) {
        if (term_char_rows[r].byte == static_cast<int>(value)) {
            *out = {term_char_rows[r].ascii, term_char_rows[r].scan};
            return true;
        }
    }
    BiosKey k = key_for_char(static_cast<unsigned char>(value));
    *out = {k.ascii, k.scan};
    return true;
}
