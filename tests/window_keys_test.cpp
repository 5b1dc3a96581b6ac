// The window's keyboard: SDL key presses and typed text as the PC's keystrokes.
#include <gtest/gtest.h>
#include <SDL_keycode.h>
#include <string>
#include "platform/present/window_keys.h"
#include "platform/scancode.h"

namespace {

// Flattens a stroke to one string so that a table row can compare kind, character and scan code at
// once, and a failure prints them readably. The kind is tested first because the key is looked at
// only when the stroke is neither text nor a break.
std::string show(const WindowStroke &s)
{
    if (s.kind == WindowStroke::TEXT)
        return "text";
    if (s.kind == WindowStroke::BREAK)
        return "break";
    return std::to_string(s.key.ascii) + "/" + std::to_string(s.key.scan);
}

// Builds the expected string in the same form as show, so the two must change together. Both
// numbers are decimal: '8' as the character gives "56/" and then the scan code.
std::string key(int ascii, int scan) { return std::to_string(ascii) + "/" + std::to_string(scan); }

}  // namespace

// Each row is a key symbol, the modifier mask and the expected stroke. Ctrl with a letter keeps
// the low five bits of its code: 'c' is 0x63, so 3, and 'l' is 0x6C, so 12. Ctrl with '\' would
// give 28 by that rule but is expected as a break.
TEST(WindowKeys, KeysOfThePartsAsBiosKeystrokes)
{
    // Num Lock comes in the same mask as the held keys. It must not disturb Alt-S, and Shift
    // reverses it on the keypad, so keypad 3 with both is Page Down.
    const unsigned NUM = KMOD_NUM;
    struct Case {
        int sym;
        unsigned mod;
        std::string want;
    } cases[] = {
        {SDLK_F1, 0, key(0, SC_F1)},
        {SDLK_F2, 0, key(0, SC_F2)},
        {SDLK_F3, 0, key(0, SC_F3)},
        {SDLK_F7, 0, key(0, SC_F7)},
        {SDLK_F8, 0, key(0, SC_F8)},
        {SDLK_F1, KMOD_LCTRL, key(0, SC_CTRL_F1)},
        {SDLK_F1, KMOD_LALT, key(0, SC_ALT_F1)},
        {SDLK_F1, KMOD_LSHIFT, key(0, SC_SHIFT_F1)},
        {'x', KMOD_LALT, key(0, SC_ALT_X)},
        {'a', KMOD_RALT, key(0, SC_ALT_A)},
        {'s', KMOD_LALT | NUM, key(0, SC_ALT_S)},
        {'1', KMOD_LALT, key(0, SC_ALT_1)},
        {'-', KMOD_LALT, key(0, SC_ALT_MINUS)},
        {'c', KMOD_LCTRL, key(3, SC_C)},
        {'l', KMOD_RCTRL, key(12, SC_L)},
        {'[', KMOD_LCTRL, key(27, SC_ESC)},
        {SDLK_PAGEUP, 0, key(0, SC_PGUP)},
        {SDLK_PAGEUP, KMOD_LCTRL, key(0, SC_CTRL_PGUP)},
        {SDLK_PAGEDOWN, KMOD_RCTRL, key(0, SC_CTRL_PGDN)},
        {SDLK_HOME, 0, key(0, SC_HOME)},
        {SDLK_END, 0, key(0, SC_END)},
        {SDLK_UP, 0, key(0, SC_UP)},
        {SDLK_UP, KMOD_LSHIFT, key(0, SC_UP)},   // no code of its own: the key alone
        {SDLK_LEFT, KMOD_LCTRL, key(0, SC_CTRL_LEFT)},
        {SDLK_DELETE, 0, key(0, SC_DEL)},
        {SDLK_RETURN, 0, key(13, SC_ENTER)},
        {SDLK_KP_ENTER, 0, key(13, SC_ENTER)},
        {SDLK_RETURN, KMOD_LCTRL, key(10, SC_ENTER)},
        {SDLK_ESCAPE, 0, key(27, SC_ESC)},
        {SDLK_BACKSPACE, 0, key(8, SC_BACKSPACE)},
        {SDLK_TAB, 0, key(9, SC_TAB)},
        {SDLK_TAB, KMOD_LSHIFT, key(0, SC_TAB)},
        // The keypad: digits with Num Lock, the keys below them without it.
        {SDLK_KP_8, NUM, key('8', SC_KP_8)},
        {SDLK_KP_5, NUM, key('5', SC_KP_5)},
        {SDLK_KP_8, 0, key(0, SC_UP)},
        {SDLK_KP_5, 0, key(0, SC_KP_5)},
        {SDLK_KP_9, KMOD_LCTRL, key(0, SC_CTRL_PGUP)},
        {SDLK_KP_3, NUM | KMOD_LSHIFT, key(0, SC_PGDN)},
        {SDLK_KP_PLUS, 0, key('+', SC_KP_PLUS)},
        // Ctrl-Break.
        {SDLK_PAUSE, KMOD_LCTRL, "break"},
        {'\\', KMOD_LCTRL, "break"},
        // Characters come as typed text; so do AltGr's and keys the PC has not.
        {'a', 0, "text"},
        {'a', KMOD_LSHIFT, "text"},
        {'q', KMOD_RALT | KMOD_MODE, "text"},
        {SDLK_LSHIFT, KMOD_LSHIFT, "text"},
        {SDLK_PAUSE, 0, "text"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(show(window_key(c.sym, c.mod)), c.want) << c.sym << " mod " << c.mod;
}

TEST(WindowKeys, TypedTextAsThePcsCharacters)
{
    std::vector<BiosKey> k = window_text("aZ ");
    // An assertion that ends the test here, since the lines below index into the vector.
    ASSERT_EQ(k.size(), 3u);
    EXPECT_EQ(k[0].ascii, 'a');
    EXPECT_EQ(k[0].scan, SC_A);
    EXPECT_EQ(k[1].ascii, 'Z');
    EXPECT_EQ(k[2].scan, SC_SPACE);
    // Letters of the PC's character set, by glyph; others are dropped.
    k = window_text("\xc3\xa9\xe2\x82\xac\xc3\x9c");   // é € Ü
    // Seven bytes hold three characters; the euro sign yields no key, so Ü follows é directly at
    // index 1.
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0].ascii, 0x82);
    // A character found by its glyph carries no scan code, unlike the 'a' above.
    EXPECT_EQ(k[0].scan, 0);
    EXPECT_EQ(k[1].ascii, 0x9A);
    // 0xE2 opens a three-byte sequence, and the text ends before the other two.
    EXPECT_TRUE(window_text("\xe2").empty()) << "a cut sequence";
}
