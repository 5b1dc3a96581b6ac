// The user's login name on the server, learned from the log-on in terminal mode: the name the
// user types after the server's "Login: " prompt. The server's words after log-in do not name
// the user, so the prompt and the answer are what makes it known. An unknown name logs on as a
// guest under the name typed.
#pragma once

// A byte the server sent in terminal mode: "Login: " asks for a name, and a name given before
// it no longer holds (a wrong password brings the prompt back, as does a new call).
void login_heard(char c);
// A key the user sent in terminal mode: after the prompt, the line up to Enter is the name
// (Backspace rubs out as the terminal shows it).
void login_typed(char c);
// The name the user logged on with; "" while none is known.
const char *login_name(void);
