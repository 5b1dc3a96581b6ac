// SGF reader: "localload".
#include "sgf/sgfinter.h"

void localload(const char *) {}             // UNBUILT
int parse_root(FILE *) { return -1; }       // UNBUILT
int parse_seq(FILE *, int *) { return EOF; }    // UNBUILT
int parse_prop_id(FILE *, char *) { return 0; } // UNBUILT
void parse_text(FILE *, char *, int) {}     // UNBUILT
int parse_num(FILE *) { return 0; }         // UNBUILT
float parse_float(FILE *) { return 0; }     // UNBUILT
void parse_move(FILE *, int, int) {}        // UNBUILT
void parse_prop_val(FILE *) {}              // UNBUILT
