// SGF writer: "localsave".
#include "sgf/sgfinter.h"

void localsave(const char *) {}             // UNBUILT
