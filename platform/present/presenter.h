// platform/present: the monitors (the terminal through ncursesw, a window through SDL2, headless
// with a key script, PNG). May use C++, POSIX, ncursesw, SDL2, libpng, zlib, vpc.h and hw/
// (screen, graphics page, fonts, keyboard, mouse, speaker).
//
// A presenter shows the screen to a person and turns their keys and clicks into BIOS keystrokes
// and mouse state.
#pragma once
#include <cstddef>

class Presenter {
public:
    virtual ~Presenter() = default;
    virtual bool start(char *err, size_t errlen) = 0;
    virtual void stop() = 0;            // restores whatever the presenter took over
    virtual void refresh() = 0;         // shows what changed since the last refresh
    virtual int input_fd() const { return -1; }   // readable when pump_input has work
    virtual void pump_input() {}        // decodes waiting input into vpc_key / vpc_mouse
    // Keys can still arrive (a terminal: always; a key script: until it ends). When none can,
    // a wait for a key fails loudly instead of hanging.
    virtual bool input_possible() const { return input_fd() >= 0; }
    // ms until pump_input has work without input on input_fd (a key script's next line or the
    // end of its pause), 0 for now, -1 for none: the idle wait sleeps until then.
    virtual int timeout_ms() const { return -1; }
    // The graphics modes can be shown: initgraph succeeds only then.
    virtual bool shows_pixels() const { return false; }
    virtual void bell() {}
    virtual void tone(unsigned hz) { (void)hz; }   // 0 silences it
};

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
