// UNBUILT: placeholder bodies of the virtual PC until its real modules replace them.
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/line.h"
#include "platform/presenter.h"
#include "platform/vpc.h"
#include "platform/vpc_internal.h"

void initgraph(int *, int *, const char *) {}
int graphresult(void) { return grNotDetected; }
void closegraph(void) {}


