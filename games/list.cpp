// Friends list file.
#include "games/list.h"

FILE *listfile = nullptr;

void openlistfile(void) {}                  // UNBUILT
void closelistfile(void) {}                 // UNBUILT
int findname(const char *) { return 0; }    // UNBUILT
void addlist(const char *) {}               // UNBUILT
void removelist(const char *) {}            // UNBUILT
void printlist(void) {}                     // UNBUILT
