// The monitor, as the machine sees it: a presenter shows the screen to a person and turns their
// keys and clicks into BIOS keystrokes and mouse state. The machine (hw/) uses this contract;
// the presenters that implement it are in platform/present/.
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

// Builds the presenter a name of ZAVIK_DISPLAY stands for, not yet started (the table of
// platform/present): nullptr with a message in err for an unknown name or one this build lacks.
Presenter *make_presenter(const char *name, char *err, size_t errlen);
