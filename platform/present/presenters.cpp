// The presenters by name: the one table the machine (make_presenter) and the host's choice of
// display read, with the display each gives way to when it cannot start.
#include <cstdio>
#include <cstring>
#include "platform/present/presenter.h"

namespace {

constexpr PresenterKind kinds[] = {
    {"term", make_term_presenter, "terminal", true, "headless"},
    {"window", make_window_presenter, "window", false, "term"},
    {"headless", make_headless_presenter, "headless", false, nullptr},
};

}  // namespace

const PresenterKind *presenter_kind(const char *name)
{
    for (const PresenterKind &k : kinds)
        if (strcmp(k.name, name) == 0)
            return &k;
    return nullptr;
}

// The names as a list for messages, built once from the table.
const char *presenter_names()
{
    static char names[64];
    if (names[0])
        return names;
    constexpr size_t n = sizeof kinds / sizeof kinds[0];
    for (size_t i = 0; i < n; i++) {
        const char *sep = i == 0 ? "" : i + 1 == n ? " or " : ", ";
        size_t len = strlen(names);
        snprintf(names + len, sizeof names - len, "%s%s", sep, kinds[i].name);
    }
    return names;
}

Presenter *make_presenter(const char *name, char *err, size_t errlen)
{
    const PresenterKind *kind = presenter_kind(name);
    if (!kind) {
        snprintf(err, errlen, "unknown display '%s' (use %s)", name, presenter_names());
        return nullptr;
    }
    Presenter *p = kind->make();
    if (!p)
        snprintf(err, errlen, "the %s display is not available in this build", name);
    return p;
}
