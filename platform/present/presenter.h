// platform/present: the monitors (the terminal through ncursesw, a window through SDL2, headless
// with a key script, PNG). May use C++, POSIX, ncursesw, SDL2, libpng, zlib, vpc.h and hw/
// (screen, graphics page, fonts, keyboard, mouse, speaker).
//
// The presenters here implement the machine's contract, Presenter (hw/presenter.h), and are
// chosen by name from the table in presenters.cpp.
#pragma once
#include <cstddef>
#include "platform/hw/presenter.h"

Presenter *make_term_presenter();
Presenter *make_window_presenter();
Presenter *make_headless_presenter();

// The presenters by the names ZAVIK_DISPLAY gives them (presenters.cpp).
struct PresenterKind {
    const char *name;
    Presenter *(*make)();
    const char *what;          // "the ... display" in messages
    bool needs_terminal;       // stdin and stdout must be a terminal
    const char *gives_way_to;  // the display tried when this one cannot start, or nullptr
};
const PresenterKind *presenter_kind(const char *name);   // nullptr for an unknown name
const char *presenter_names();                           // "term, window or headless"
