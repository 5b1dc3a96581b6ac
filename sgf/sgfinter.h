// SGF game files: "localsave" writes the game shown, "localload" reads one back.
#pragma once
#include <cstdio>

void localsave(const char *name);
void localload(const char *name);

int parse_root(FILE *file);
int parse_seq(FILE *file, int *counter);
int parse_prop_id(FILE *file, char *id);
void parse_text(FILE *file, char *field, int room);
int parse_num(FILE *file);
float parse_float(FILE *file);
void parse_move(FILE *file, int index, int colour);
void parse_prop_val(FILE *file);
