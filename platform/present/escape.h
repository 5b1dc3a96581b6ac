// The escapes of key scripts (the headless presenter's "type") and of the IGS stand-in's
// transcripts ("send", "raw"): one dialect, so that a text means the same bytes in both.
//   \\ backslash   \r CR   \n LF   \t tab   \b backspace   \e ESC
//   \s a blank (for trailing blanks an editor might strip)   \0 NUL   \xHH any byte
// Any other backslash, one at the end of the text, and \x without two hex digits are errors.
// Internal to platform/ (the stand-in and the tests build it too).
#pragma once
#include <string>

// Appends the bytes text stands for to *out; false with the reason in *why on an error.
bool unescape(const std::string &text, std::string *out, std::string *why);
