// The client help text.
#include "control/zavik.h"

const char *helpmsg = "";                   // UNBUILT
