// Message field parsers.
#include "parser/parse.h"

int parsekibitz(ServerMessage *, const char *) { return 0; }   // UNBUILT
int parseundo(const char *, int16_t *) { return 1; }          // UNBUILT
int parsemove(ServerMessage *, const char *) { return 1; }    // UNBUILT
int parsewho(ServerMessage *, const char *) { return 0; }     // UNBUILT
int parsegame(ServerMessage *, const char *) { return 0; }    // UNBUILT
int parsestatus(ServerMessage *, const char *) { return 0; }  // UNBUILT
int parsescore(ServerMessage *, const char *) { return 0; }   // UNBUILT
int parsetrans(ServerMessage *, const char *) { return 0; }   // UNBUILT
int parseinfo(ServerMessage *, const char *) { return 0; }    // UNBUILT
int parseshout(ServerMessage *, const char *) { return 0; }   // UNBUILT
