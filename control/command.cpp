// Client command line and client commands.
#include "control/zavik.h"

char local[LOCALSIZE];
char *loc = local;
int notfirst = 0;
char prefix[PREFIXSIZE];

void doservermode(char) {}                  // UNBUILT
void process(char *, int) {}                // UNBUILT
