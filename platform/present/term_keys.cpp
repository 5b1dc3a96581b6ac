// The key table of the terminal presenter: what a terminal sends for each key, by the key's
// name in the key table of platform/hw/keys.cpp, which gives the BIOS keystroke (ASCII byte,
// scan code) the program reads for it.
#include "platform/present/term_keys.h"
#include "platform/hw/keys.h"
#include <curses.h>

// --- Keys that curses reports as codes, and sequences the presenter binds -------------------
// Extended keys arrive with ASCII 0. Ctrl-, Shift- and Alt-function keys follow the xterm
// numbering of terminfo (kf13 Shift-F1, kf25 Ctrl-F1, kf49 Alt-F1), which the terminals of that
// family and tmux share.
const TermKeyRow term_key_rows[] = {
    // key            curses code     capability sequence       second
    {"Backspace",     KEY_BACKSPACE,  nullptr, nullptr,          nullptr},
    {"Enter",         KEY_ENTER,      nullptr, "\033OM",         nullptr},
    {"Shift-Tab",     KEY_BTAB,       nullptr, "\033[Z",         nullptr},
    {"Up",            KEY_UP,         nullptr, "\033[A",         "\033OA"},
    {"Down",          KEY_DOWN,       nullptr, "\033[B",         "\033OB"},
    {"Left",          KEY_LEFT,       nullptr, "\033[D",         "\033OD"},
    {"Right",         KEY_RIGHT,      nullptr, "\033[C",         "\033OC"},
    {"PgUp",          KEY_PPAGE,      nullptr, "\033[5~",        nullptr},
    {"PgDn",          KEY_NPAGE,      nullptr, "\033[6~",        nullptr},
    {"Home",          KEY_HOME,       nullptr, "\033[H",         "\033OH"},
    {"End",           KEY_END,        nullptr, "\033[F",         "\033OF"},
    {"Ins",           KEY_IC,         nullptr, "\033[2~",        nullptr},
    {"Del",           KEY_DC,         nullptr, "\033[3~",        nullptr},
    // Other names terminals give the same keys (VT220 Find/Select, the keypad's corners).
    {"Home",          KEY_FIND,       nullptr, "\033[1~",        nullptr},
    {"End",           KEY_SELECT,     nullptr, "\033[4~",        nullptr},
    {"Home",          KEY_A1,         nullptr, nullptr,          nullptr},
    {"PgUp",          KEY_A3,         nullptr, nullptr,          nullptr},
    {"Keypad-Center", KEY_B2,         nullptr, "\033[E",         "\033OE"},
    {"End",           KEY_C1,         nullptr, nullptr,          nullptr},
    {"PgDn",          KEY_C3,         nullptr, nullptr,          nullptr},
    // Ctrl with the cursor keys: xterm's modifier code 5.
    {"Ctrl-PgUp",     0,              "kPRV5", "\033[5;5~",      nullptr},
    {"Ctrl-PgDn",     0,              "kNXT5", "\033[6;5~",      nullptr},
    {"Ctrl-Home",     0,              "kHOM5", "\033[1;5H",      nullptr},
    {"Ctrl-End",      0,              "kEND5", "\033[1;5F",      nullptr},
    {"Ctrl-Left",     0,              "kLFT5", "\033[1;5D",      nullptr},
    {"Ctrl-Right",    0,              "kRIT5", "\033[1;5C",      nullptr},
    {"Ctrl-Up",       0,              "kUP5",  "\033[1;5A",      nullptr},
    {"Ctrl-Down",     0,              "kDN5",  "\033[1;5B",      nullptr},
    {"Ctrl-Ins",      0,              "kIC5",  "\033[2;5~",      nullptr},
    {"Ctrl-Del",      0,              "kDC5",  "\033[3;5~",      nullptr},
    // Function keys.
    {"F1",            KEY_F(1),       nullptr, nullptr,          nullptr},
    {"F2",            KEY_F(2),       nullptr, nullptr,          nullptr},
    {"F3",            KEY_F(3),       nullptr, nullptr,          nullptr},
    {"F4",            KEY_F(4),       nullptr, nullptr,          nullptr},
    {"F5",            KEY_F(5),       nullptr, nullptr,          nullptr},
    {"F6",            KEY_F(6),       nullptr, nullptr,          nullptr},
    {"F7",            KEY_F(7),       nullptr, nullptr,          nullptr},
    {"F8",            KEY_F(8),       nullptr, nullptr,          nullptr},
    {"F9",            KEY_F(9),       nullptr, nullptr,          nullptr},
    {"F10",           KEY_F(10),      nullptr, nullptr,          nullptr},
    {"F11",           KEY_F(11),      nullptr, nullptr,          nullptr},
    {"F12",           KEY_F(12),      nullptr, nullptr,          nullptr},
    {"Shift-F1",      KEY_F(13),      nullptr, nullptr,          nullptr},
    {"Shift-F2",      KEY_F(14),      nullptr, nullptr,          nullptr},
    {"Shift-F3",      KEY_F(15),      nullptr, nullptr,          nullptr},
    {"Shift-F4",      KEY_F(16),      nullptr, nullptr,          nullptr},
    {"Shift-F5",      KEY_F(17),      nullptr, nullptr,          nullptr},
    {"Shift-F6",      KEY_F(18),      nullptr, nullptr,          nullptr},
    {"Shift-F7",      KEY_F(19),      nullptr, nullptr,          nullptr},
    {"Shift-F8",      KEY_F(20),      nullptr, nullptr,          nullptr},
    {"Shift-F9",      KEY_F(21),      nullptr, nullptr,          nullptr},
    {"Shift-F10",     KEY_F(22),      nullptr, nullptr,          nullptr},
    {"Shift-F11",     KEY_F(23),      nullptr, nullptr,          nullptr},
    {"Shift-F12",     KEY_F(24),      nullptr, nullptr,          nullptr},
    {"Ctrl-F1",       KEY_F(25),      nullptr, nullptr,          nullptr},
    {"Ctrl-F2",       KEY_F(26),      nullptr, nullptr,          nullptr},
    {"Ctrl-F3",       KEY_F(27),      nullptr, nullptr,          nullptr},
    {"Ctrl-F4",       KEY_F(28),      nullptr, nullptr,          nullptr},
    {"Ctrl-F5",       KEY_F(29),      nullptr, nullptr,          nullptr},
    {"Ctrl-F6",       KEY_F(30),      nullptr, nullptr,          nullptr},
    {"Ctrl-F7",       KEY_F(31),      nullptr, nullptr,          nullptr},
    {"Ctrl-F8",       KEY_F(32),      nullptr, nullptr,          nullptr},
    {"Ctrl-F9",       KEY_F(33),      nullptr, nullptr,          nullptr},
    {"Ctrl-F10",      KEY_F(34),      nullptr, nullptr,          nullptr},
    {"Ctrl-F11",      KEY_F(35),      nullptr, nullptr,          nullptr},
    {"Ctrl-F12",      KEY_F(36),      nullptr, nullptr,          nullptr},
    {"Alt-F1",        KEY_F(49),      nullptr, nullptr,          nullptr},
    {"Alt-F2",        KEY_F(50),      nullptr, nullptr,          nullptr},
    {"Alt-F3",        KEY_F(51),      nullptr, nullptr,          nullptr},
    {"Alt-F4",        KEY_F(52),      nullptr, nullptr,          nullptr},
    {"Alt-F5",        KEY_F(53),      nullptr, nullptr,          nullptr},
    {"Alt-F6",        KEY_F(54),      nullptr, nullptr,          nullptr},
    {"Alt-F7",        KEY_F(55),      nullptr, nullptr,          nullptr},
    {"Alt-F8",        KEY_F(56),      nullptr, nullptr,          nullptr},
    {"Alt-F9",        KEY_F(57),      nullptr, nullptr,          nullptr},
    {"Alt-F10",       KEY_F(58),      nullptr, nullptr,          nullptr},
    {"Alt-F11",       KEY_F(59),      nullptr, nullptr,          nullptr},
    {"Alt-F12",       KEY_F(60),      nullptr, nullptr,          nullptr},
    // The numeric keypad in application mode (after smkx): digits with the keypad's scan codes.
    {"Keypad-0",      0,              nullptr, "\033Op",         nullptr},
    {"Keypad-1",      0,              nullptr, "\033Oq",         nullptr},
    {"Keypad-2",      0,              nullptr, "\033Or",         nullptr},
    {"Keypad-3",      0,              nullptr, "\033Os",         nullptr},
    {"Keypad-4",      0,              nullptr, "\033Ot",         nullptr},
    {"Keypad-5",      0,              nullptr, "\033Ou",         nullptr},
    {"Keypad-6",      0,              nullptr, "\033Ov",         nullptr},
    {"Keypad-7",      0,              nullptr, "\033Ow",         nullptr},
    {"Keypad-8",      0,              nullptr, "\033Ox",         nullptr},
    {"Keypad-9",      0,              nullptr, "\033Oy",         nullptr},
    {"Keypad-.",      0,              nullptr, "\033On",         nullptr},
    {"Keypad-/",      0,              nullptr, "\033Oo",         nullptr},
    {"Keypad-*",      0,              nullptr, "\033Oj",         nullptr},
    {"Keypad--",      0,              nullptr, "\033Om",         nullptr},
    {"Keypad-+",      0,              nullptr, "\033Ok",         nullptr},
    // Alt with a letter or digit: ESC and the character. ESC O (Alt-Shift-O) is left out: it
    // begins the keypad's and the function keys' sequences.
    {"Alt-A",         0,              nullptr, "\033a",          "\033A"},
    {"Alt-B",         0,              nullptr, "\033b",          "\033B"},
    {"Alt-C",         0,              nullptr, "\033c",          "\033C"},
    {"Alt-D",         0,              nullptr, "\033d",          "\033D"},
    {"Alt-E",         0,              nullptr, "\033e",          "\033E"},
    {"Alt-F",         0,              nullptr, "\033f",          "\033F"},
    {"Alt-G",         0,              nullptr, "\033g",          "\033G"},
    {"Alt-H",         0,              nullptr, "\033h",          "\033H"},
    {"Alt-I",         0,              nullptr, "\033i",          "\033I"},
    {"Alt-J",         0,              nullptr, "\033j",          "\033J"},
    {"Alt-K",         0,              nullptr, "\033k",          "\033K"},
    {"Alt-L",         0,              nullptr, "\033l",          "\033L"},
    {"Alt-M",         0,              nullptr, "\033m",          "\033M"},
    {"Alt-N",         0,              nullptr, "\033n",          "\033N"},
    {"Alt-O",         0,              nullptr, "\033o",          nullptr},
    {"Alt-P",         0,              nullptr, "\033p",          "\033P"},
    {"Alt-Q",         0,              nullptr, "\033q",          "\033Q"},
    {"Alt-R",         0,              nullptr, "\033r",          "\033R"},
    {"Alt-S",         0,              nullptr, "\033s",          "\033S"},
    {"Alt-T",         0,              nullptr, "\033t",          "\033T"},
    {"Alt-U",         0,              nullptr, "\033u",          "\033U"},
    {"Alt-V",         0,              nullptr, "\033v",          "\033V"},
    {"Alt-W",         0,              nullptr, "\033w",          "\033W"},
    {"Alt-X",         0,              nullptr, "\033x",          "\033X"},
    {"Alt-Y",         0,              nullptr, "\033y",          "\033Y"},
    {"Alt-Z",         0,              nullptr, "\033z",          "\033Z"},
    {"Alt-1",         0,              nullptr, "\0331",          nullptr},
    {"Alt-2",         0,              nullptr, "\0332",          nullptr},
    {"Alt-3",         0,              nullptr, "\0333",          nullptr},
    {"Alt-4",         0,              nullptr, "\0334",          nullptr},
    {"Alt-5",         0,              nullptr, "\0335",          nullptr},
    {"Alt-6",         0,              nullptr, "\0336",          nullptr},
    {"Alt-7",         0,              nullptr, "\0337",          nullptr},
    {"Alt-8",         0,              nullptr, "\0338",          nullptr},
    {"Alt-9",         0,              nullptr, "\0339",          nullptr},
    {"Alt-0",         0,              nullptr, "\0330",          nullptr},
    {"Alt--",         0,              nullptr, "\033-",          nullptr},
    {"Alt-=",         0,              nullptr, "\033=",          nullptr},
};
const int term_key_count = sizeof term_key_rows / sizeof term_key_rows[0];

// --- Bytes that mean another key on a terminal than on a PC --------------------------------
// Every other byte below 128 is the PC character of the same code (Ctrl-C is byte 3: the
// terminal runs without signals, so it is an ordinary key).
const TermCharRow term_char_rows[] = {
    {"Backspace",     0x7F,  false},   // most terminals' Backspace sends DEL
    // Ctrl-Break has no key on a terminal. Ctrl-\ is sent by every terminal and, with signals
    // off, means nothing else to the user.
    {"Ctrl-Break",    0x1C,  true},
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

// The keystroke of a key by its name in the key table.
bool stroke_of(const char *name, TermStroke *out)
{
    BiosKey k;
    if (!key_by_name(name, &k)) return false;
    *out = {k.ascii, k.scan};
    return true;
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
        return row >= 0 && stroke_of(term_key_rows[row].name, out);
    }
    if (value >= 128) return false;
    for (int r = 0; r < term_char_count; r++) {
        const TermCharRow &c = term_char_rows[r];
        if (c.byte != static_cast<int>(value)) continue;
        if (c.ctrl_break) {
            *out = {TERM_BREAK, 0};
            return true;
        }
        return stroke_of(c.name, out);
    }
    BiosKey k = key_for_char(static_cast<unsigned char>(value));
    *out = {k.ascii, k.scan};
    return true;
}
