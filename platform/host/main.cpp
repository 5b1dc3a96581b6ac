// The host program: zavik on the virtual PC.
#include "control/zavik.h"
#include "platform/vpc.h"

int main(int argc, char **argv) { return vpc_run(argc, argv, zavik_main); }
