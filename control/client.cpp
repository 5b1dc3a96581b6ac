// Client-mode loop and message dispatch; entering and leaving client mode.
#include "control/zavik.h"
#include "parser/parse.h"

int faces = 0;
int showscoremess = 1;
int needrestore = 0;
char *wout = nullptr;
char *gout = nullptr;

void client_mode(void) { d_mode = 0; }      // UNBUILT
void leave_client(void) {}                  // UNBUILT
int handlemess(ServerMessage *) { return 0; }  // UNBUILT
