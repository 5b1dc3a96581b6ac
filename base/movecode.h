// The codes that a move's x and y carry in place of a point, alike in the server's move
// messages, in the move list and in SGF records read back.
#pragma once

constexpr int PASSMOVE = 99;         // x and y of a pass
constexpr int HANDICAPMOVE = 100;    // x and y of a handicap of n stones are HANDICAPMOVE + n
