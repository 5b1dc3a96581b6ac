// Configuration and setup: the configuration file "zavik.cnf", the command line and the
// two-page setup menu.
#pragma once

int readrc(void);
int doargs(int argc, char **argv);
void save_file(void);
int setup_menu(int flags);
