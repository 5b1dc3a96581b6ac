// Configuration file, command line and setup menu.
#include "setup/setup.h"

int readrc(void) { return 0; }              // UNBUILT
int doargs(int, char **) { return 1; }      // UNBUILT
void save_file(void) {}                     // UNBUILT
int setup_menu(int) { return 0; }           // UNBUILT
