// The client help text, shown by F1 and by the "?" and "helpqev" commands: 60 lines.
#include "control/zavik.h"
#include "display/video.h"

// Supplies the client's help as one text and shows it by one of three routes, picked from the
// display state at the moment of the call. Typed commands arrive through process, whose table maps
// both help words to c_help, which calls help. While a prefix is set, finish_line sends a plain
// "?" to the server, but "!?" still gets here. The compiler joins the adjacent literals into a
// single string, so each row must carry its own \n or it runs into the next one. HELPLINES is
// written by hand, not computed from the text, so adding or removing rows does not change it.
const char *helpmsg =
    "    Client commands:\n"
    " observe # or ob #    observe game     |  unobserve or unob   unobserve game\n"
    " noboard          removes board display|  clear               clears the text\n"
    " redraw           redraws the board    |  goto #              goes to move #\n"
    " refresh          gets a new list of moves from the server.\n"
    " localsave <file_name> saves the game being displayed into the named sgf file\n"
    " localload <file_name> loads the moves from the named sgf file\n"
    " peek #  moves #  peek at a game without observing\n"
    " status #         get a snapshot of the current status of a game\n"
    " [no]piecemarks   whether to draw marks showing the last move\n"
    " [no]edgemarks    whether to draw marks along the edge showing the last move\n"
    " [no]showshout    whether to print shouts if quiet is off\n"
    " [no]showgame     whether to print game announcements if quiet is off\n"
    " [no]saybeep      whether to beep when you get a say message\n"
    " [no]tellbeep     whether to beep when you get a tell message\n"
    " [no|list]showlogin  whether to print all, none, or some of the login messages\n"
    " match            IGS command to start a match, if a graphic board display is\n"
    "                  set, it will be drawn once the game starts.\n"
    " quit             in addition to quitting IGS, this command will toggle\n"
    "                  client mode off and return you to terminal mode.\n"
    " sort {name|rank|game|idle|none} sets your who sort method\n"
    " user <name>      prints out <name>'s line from your last who\n"
    " gamesort {number|none} sets your games sort method\n"
    " addlist <name>   adds name to your list of friends\n"
    " removelist <name> removes name from your list of friends\n"
    " printlist        prints a list of login names to print with listshowlogin\n"
    " beeps #          sounds n beeps when a beep is received\n"
    " debug            starts or stops recording into a dump file\n"
    " prefix <string>  sets the prefix to <string>. Don't forget to include a\n"
    "                  trailing space.\n"
    " !<command>       execute command without sending the prefix.\n"
    " !prefix          removes the prefix if there is one set.\n"
    "\n"
    " Esc switches between text and board windows when a game is being displayed.\n"
    "\n"
    "    Board Window commands:\n"
    "   Use arrow keys, number pad or vi keys (hjklyubn) to move cursor.\n"
    "   Hit return or space to select the cursor position for your move.\n"
    " 's' or <Home> goto start of game        'e' or <End> goto end of game\n"
    " ',' or <Page Down> go back one move     '.' or <Page Up> go forward one move\n"
    " Control-<Page Down> go back 10 moves    Control-<Page Up> go forward 10 moves\n"
    "        <Home>, <End>, <Page Up>, and <Page Down> keys will work when either\n"
    "    window is active.\n"
    "\n"
    "        If you are playing, use the Mouse to select moves by clicking\n"
    "    on the desired board space.\n"
    "\n"
    "    Function key Summary:               Alternate command keys\n"
    "    F1 = Help                           (\"?\", \"helpqev\" only in client mode)\n"
    "    F2 = Terminal Mode                  Alt-T\n"
    "    F3 = Client Mode/Ascii board view   Alt-C/Alt-A\n"
    "\n"
    "    (These only available in color mode)\n"
    "    F7 = toggles background color between White and Grey in graph modes.\n"
    "    F8 = toggles multi-colored/shaded text\n"
    "\n"
    "    Alt-S Setup menu. Allows you to set and save all options\n"
    "\n"
    "    Alt-X or Alt-Q quits ZAVIK from terminal mode.\n"
    "    Alt-Z quits without hanging up.\n";

// The pager lays the help out as 65 lines: its 60 and the room its last page has always been
// centred in.
constexpr int HELPLINES = 65;

// In terminal mode too the help is paged: its 60 lines would scroll past the screen.
void help(void)
{
    // The order of the tests matters: d_mode is checked first, so at 0 the text goes to termpager
    // whatever boardon holds. For example, d_mode 0 with boardon 1 takes termpager, d_mode 1 with
    // boardon 1 takes bigmess, and d_mode 1 with boardon 0 takes putstr. Both pagers are handed
    // the same count, 65, along with the text, so a change to HELPLINES reaches both. The last
    // branch passes no count: the whole string goes out in one putstr call, in the first text
    // colour rather than the second one that notice uses in the command code.
    if (d_mode == 0)
        termpager(HELPLINES, helpmsg);
    else if (boardon)
        bigmess(HELPLINES, helpmsg);
    else
        putstr(helpmsg, txt_cols[0]);
}
