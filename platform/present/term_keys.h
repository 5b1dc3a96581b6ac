// Terminal keys to BIOS keystrokes: the key table of the terminal presenter.
// Internal to platform/.
#pragma once

// One BIOS keystroke: the ASCII byte (0 for an extended key) and the scan code.
struct TermStroke {
    int ascii;
    int scan;
};

// The ASCII value term_keys_decode gives for Ctrl-Break (it is not a keystroke).
constexpr int TERM_BREAK = -1;

// A key the terminal reports through curses: by a curses key code, or by escape sequences that
// the presenter binds to codes of its own (the sequences an xterm-like terminal sends, or the
// one its description names under an extended capability). The keystroke is the one the key
// table (platform/hw/keys.h) gives the key's name.
struct TermKeyRow {
    const char *name;   // the key's name in the key table
    int code;           // a curses KEY_ code, or 0
    const char *cap;    // an extended terminfo capability naming the key's sequence, or nullptr
    const char *seq;    // a sequence to bind, or nullptr
    const char *seq2;   // a second one (Alt with Shift, a terminal's other mode), or nullptr
};

// A byte a terminal sends for another key than the PC character of that code.
struct TermCharRow {
    const char *name;   // the key's name in the key table (for Ctrl-Break, only its name)
    int byte;
    bool ctrl_break;    // Ctrl-Break, which is not a keystroke
};

extern const TermKeyRow term_key_rows[];
extern const int term_key_count;
extern const TermCharRow term_char_rows[];
extern const int term_char_count;

// Key codes the presenter gives the sequences it binds: row r of term_key_rows gets
// TERM_KEY_BASE + r. Far above the codes curses assigns to extended capabilities by itself.
constexpr int TERM_KEY_BASE = 0x2000;

// Binds the table's sequences in the current curses screen (define_key). Call once per screen,
// after keypad mode is on.
void term_keys_bind();

// Decodes one result of wget_wch: is_code for KEY_CODE_YES. Returns false for what is not a
// key of the table (mouse and resize codes, unknown codes, characters above ASCII).
bool term_keys_decode(bool is_code, unsigned value, TermStroke *out);
