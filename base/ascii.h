// The ASCII control characters by their names, for the terminal, the command line, the menu
// and the texts that may hold them.
#pragma once

constexpr char BEL = 7;     // bell
constexpr char BS = 8;      // backspace
constexpr char HT = 9;      // horizontal tab
constexpr char LF = 10;     // line feed
constexpr char VT = 11;     // vertical tab
constexpr char FF = 12;     // form feed
constexpr char CR = 13;     // carriage return
constexpr char CAN = 24;    // cancel
constexpr char SUB = 26;    // substitute
constexpr char ESC = 27;    // escape
constexpr char DEL = 127;   // delete
