// SGF game files: "localsave" writes the game shown, "localload" reads one back.
#pragma once
#include <cstdio>

constexpr int SGFNAMESIZE = 128;   // the file name as used, NUL included
constexpr int SGFIDSIZE = 3;       // a property identifier: two characters and the NUL
constexpr int SGFDEFSIZE = 19;     // SGF's board size when a file names none and no game was shown

// parse_root results besides the record counter (0 or 1).
constexpr int SGF_NOTSGF = -1;     // the root node does not begin with ";"
constexpr int SGF_NOTGO = -2;      // GM names a game other than Go

void localsave(const char *name);
void localload(const char *name);

// The name the file is opened under, from the token typed: 1 with it in used (SGFNAMESIZE
// bytes), or 0 after telling the user why the name can't be used.
int sgfname(const char *token, char *used);
// The debug line of a failed file operation: the name as typed and the name used.
void sgflogname(const char *token, const char *used);

int parse_root(FILE *file);
int parse_seq(FILE *file, int *counter);
int parse_prop_id(FILE *file, char *id);                // id: SGFIDSIZE bytes
void parse_text(FILE *file, char *field, int room);     // room: the field's size, NUL included
// A number value; old when the property has no value or its value is no number ("1e9", "1.5"
// for an integer, "nan", a real too large for 32 bits).
int parse_num(FILE *file, int old = 0);
float parse_float(FILE *file, float old = 0);
void parse_move(FILE *file, int index, int colour);
void parse_prop_val(FILE *file);
