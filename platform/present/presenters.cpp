// The presenters by name: the one table vpc_present and the host's choice of display read.
#include <cstdio>
#include <cstring>
#include "platform/present/presenter.h"

namespace {

constexpr PresenterKind kinds[] = {
    {"term", make_term_presenter},
    {"window", make_window_presenter},
    {"headless", make_headless_presenter},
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
