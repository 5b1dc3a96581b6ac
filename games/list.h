// The friends list file "zaviklog.lst": login names whose login notices are shown when the
// login filter is on "list".
#pragma once
#include <cstdio>

extern FILE *listfile;

void openlistfile(void);
void closelistfile(void);
int findname(const char *name);
void addlist(const char *name);
void removelist(const char *name);
void printlist(void);
