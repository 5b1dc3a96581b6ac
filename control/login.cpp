// The login name: the server's "Login: " prompt watched in what terminal mode receives, and
// the line the user types after it.
#include "control/login.h"
#include <cctype>
#include <cstring>
#include "parser/parse.h"

namespace {

constexpr char ASKING[] = "Login: ";
constexpr int ASKLEN = sizeof ASKING - 1;
constexpr int LONGEST = 30000;   // a line typed longer than this is counted as this long
constexpr char BS = 8, DEL = 0x7F, CR = 13, LF = 10;

int matched = 0;                // how much of the prompt the last bytes received spell
bool asked = false;             // the prompt has come and the user's line is not yet sent
char typed[NAMESIZE] = "";      // the line typed so far after it, as far as a name goes
int length = 0;                 // its length, which may be more than a name holds
char name[NAMESIZE] = "";       // the name the user logged on with

// A name on the server: letters and digits only, as the server's names are.
bool isname(const char *s)
{
    if (!*s)
        return false;
    for (; *s; s++)
        if (!isalnum((unsigned char)*s))
            return false;
    return true;
}

}  // namespace

void login_heard(char c)
{
    if (c == ASKING[matched]) {
        matched++;
    } else {
        matched = c == ASKING[0] ? 1 : 0;
    }
    if (matched < ASKLEN)
        return;
    matched = 0;
    asked = true;
    length = 0;
    typed[0] = '\0';
    name[0] = '\0';
}

void login_typed(char c)
{
    if (!asked)
        return;
    if (c == CR || c == LF) {
        asked = false;
        if (length < NAMESIZE && isname(typed))
            memcpy(name, typed, sizeof name);
        return;
    }
    if (c == BS || c == DEL) {
        if (length > 0 && --length < NAMESIZE)
            typed[length] = '\0';
        return;
    }
    if (length < NAMESIZE - 1) {
        typed[length] = c;
        typed[length + 1] = '\0';
    }
    if (length < LONGEST)
        length++;
}

const char *login_name(void) { return name; }
