// The modem's phone book: names the user can dial instead of host:port.
//
// The file zavik.dir in the program's directory holds one entry a line: a name, then blanks,
// then host or host:port; anything after that is ignored. Lines that begin with '#' or ';' are
// comments. Names are compared without regard to case and cannot contain blanks; the first
// entry with a name wins. A name may look like a phone number, so that "ATDT 5551234" can
// reach a server.
//
//     # name     host:port
//     igs        igs.joyjoy.net:6969
//     5551234    igs.joyjoy.net:6969
//
// Internal to platform/.
#pragma once
#include <cstddef>

constexpr const char *PHONEBOOK_FILE = "zavik.dir";

// 1 and the entry's target in target (bounded by len) when name is in the phone book; 0 when
// it is not or there is no phone book.
int phonebook_lookup(const char *name, char *target, size_t len);
