// The settings table: every configuration key with its values, what applies and reads it, its
// default, its place among the saved lines and where the setup menu shows it. readrc,
// save_file and the menu all work from it, so a new setting is one more row.
#pragma once
#include <array>
#include <cstdint>

// How a setting is written in the file.
enum SetKind : uint8_t {
    S_VALUE,    // key=value, the value one of the words (one word per choice)
    S_KEYWORD,  // a key of its own for each choice and no value ("saybeep" / "nosaybeep");
                // a choice without a word is written as no line at all ("debug" off)
    S_NUMBER,   // key=a decimal number (beepcount)
    S_CHARS,    // key=one to eight board characters (chars)
    S_BORDER,   // key=a character, or the key alone for a space (chars[7])
};

constexpr int MAXCHOICES = 5;    // the most boxes of one group: the who sorts, the displays

// Bits of the settings that readrc must find for the file to count as complete.
constexpr uint8_t GIVEN_PORT = 1, GIVEN_BAUD = 2, GIVEN_PARITY = 4;
constexpr uint8_t GIVEN_ALL = GIVEN_PORT | GIVEN_BAUD | GIVEN_PARITY;

constexpr int MENU_CHARS = 7;    // board characters the menu edits: chars[0] to chars[6]

// Where the setup menu shows a setting: the screen cells of its boxes (of its characters, of
// its field). The menu's rows and columns for the arrow keys follow from them: the page's
// screen rows from the top, a row's boxes from the left.
struct MenuPlace {
    int8_t page;                            // 1 or 2; 0: not on the menu (the default)
    int8_t row;                             // screen row (1-based)
    std::array<int8_t, MENU_CHARS> cols;    // screen column of each box, by choice
};

struct Setting {
    const char *key;
    SetKind kind;
    int8_t nchoices;                            // S_VALUE, S_KEYWORD: the choices, and boxes
    std::array<const char *, MAXCHOICES> words; // the text of each choice in the file
    void (*set)(int choice);                    // applies a choice read from the file
    int (*get)(void);                           // the choice in effect; -1 when none matches
                                                // (S_NUMBER: stores and gives the number)
    int16_t dflt;                               // the choice before the file is read (S_NUMBER:
                                                // the number; S_CHARS, S_BORDER: see chars)
    uint8_t given;                              // readrc's GIVEN_ bit, 0 for the others
    int8_t orelse = -1;                         // saved as this choice when none matches;
                                                // -1: the line is left out
    uint8_t line;                               // its place among the saved lines, 0: not saved
    MenuPlace menu;
    void (*choose)(int choice);                 // the menu's action where it is not set's
};

// The key "term_faces" alone: a terminal shows the stones as the PC's faces instead of round
// ones (textfaces). The board's characters stay what they are; only their picture changes.
extern int term_faces;

constexpr int NSETTINGS = 25;
constexpr int SAVEDLINES = 24;
extern const Setting settings[NSETTINGS];

// The menu's colour choice: the colours, and the screen left in them (setup.cpp).
void choose_color(int choice);

// The boxes the menu shows for a setting: its choices, its characters, or one field.
constexpr int menu_width(const Setting &s)
{
    return s.kind == S_VALUE || s.kind == S_KEYWORD ? s.nchoices
           : s.kind == S_CHARS                      ? MENU_CHARS
                                                    : 1;
}
