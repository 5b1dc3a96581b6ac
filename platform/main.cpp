// The host program: sets up the virtual PC, runs zavik on it, and restores the terminal.
#include "control/zavik.h"

int main(int argc, char **argv) { return zavik_main(argc, argv); }  // UNBUILT
