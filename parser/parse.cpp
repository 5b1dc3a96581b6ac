// Message reader and classifier.
#include "parser/parse.h"

ServerMessage *mesg = nullptr;
int transstart = 1;
int showshout = 1;
int showlogin = 1;
int showgame = 1;

int getmessage(ServerMessage *, int) { return 0; }  // UNBUILT
void initparser(void) {}                    // UNBUILT
void setshowshout(int v) { showshout = v; }
void setshowlogin(int v) { showlogin = v; }
void setshowgame(int v) { showgame = v; }
