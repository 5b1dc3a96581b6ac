// Who and games list sorting.
#include "games/stgmsort.h"

sortfunc whosort = nullptr;
sortfunc gamessort = nullptr;

int choosesort(const char *) { return 1; }        // UNBUILT
int choosegamesort(const char *) { return 1; }    // UNBUILT
int namesort(const void *, const void *) { return 0; }    // UNBUILT
int ranksort(const void *, const void *) { return 0; }    // UNBUILT
int gamesort(const void *, const void *) { return 0; }    // UNBUILT
int idlesort(const void *, const void *) { return 0; }    // UNBUILT
int gamenumsort(const void *, const void *) { return 0; } // UNBUILT
void weave(void) {}                               // UNBUILT
