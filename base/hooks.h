// What the folders below program control ask of it and only it can do: end the program, put
// the text screen of client mode up again, draw the followed game's board again. Program
// control fills these in when the program is loaded (control/zavik.cpp), so they are there
// before anything runs; the lower folders call them without knowing who answers.
#pragma once

struct Hooks {
    void (*quit)(int status);           // myexit: everything restored and closed, then the end
    void (*quit_at_once)(int status);   // the end, leaving the screen as it is
    void (*textscreen)(void);           // set_amode: the text display of client mode, redrawn
    void (*redrawboard)(void);          // the board of the followed game and its titles again
};
extern Hooks hooks;

// hooks.quit, which does not return; without program control (a fuzz target of one folder),
// the process ends with the status.
[[noreturn]] void endprogram(int status);
