// The terminal presenter: the virtual screen on the host terminal through ncursesw.
#include "platform/presenter.h"

Presenter *make_term_presenter() { return nullptr; }  // UNBUILT
