// Client command line and client commands.
//
// The keys typed while the server window is active build the command line. A finished line is
// either one of the program's own commands, carried out here, or goes to the server unchanged,
// behind the prefix when one is set. A line longer than the input field scrolls within it:
// the field shows the line's end, and Enter runs or sends the whole line.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "base/ascii.h"
#include "board/board.h"
#include "control/zavik.h"
#include "display/graph.h"
#include "display/mouse.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/gameclock.h"
#include "games/list.h"
#include "games/stgmsort.h"
#include "parser/parse.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "serial/serial.h"
#include "sgf/sgfinter.h"


constexpr int CTRL_U = 21;
constexpr int NAMECOL = 12;       // a who entry holds the login name from this column
constexpr int SHOWSTATSIZE = 80;  // one line of showstat
static_assert(CMDMAX + 4 < LOCALSIZE, "a whole line, its line end and the NUL fit in local");

static const char SEPARATORS[] = " \n\r\t";

static void notice(const char *text) { putstr(text, txt_cols[1]); }

// ---------------------------------------------------------------------------------------------
// The command line
// ---------------------------------------------------------------------------------------------

static void empty_line(void)
{
    local[0] = '\0';
    loc = local;
}

// A finished line: what it is decides where it goes. The command line is free again before the
// line is carried out: a command that waits for the server's answer keeps the keyboard, and
// what is typed meanwhile builds the next line, which stays on the command line after the wait.
static void finish_line(void)
{
    char line[LOCALSIZE];
    snprintf(line, sizeof line, "%s", local);
    empty_line();
    clrline();
    putstr(line, txt_cols[2]);                   // the echo, line feed included
    size_t len = strlen(line);
    if (len > 0 && line[len - 1] == '\n')
        line[len - 1] = '\0';
    strncat(line, line_end, LOCALSIZE - 1 - strlen(line));
    if (line[0] == '!')
        process(line + 1, 0);
    else if (prefix[0]) {
        sendstr(prefix);                         // no client command while a prefix is set
        sendstr(line);
    } else
        process(line, 1);
    // The command may have redrawn the screen around the line typed during its wait.
    showline();
}

void doservermode(char ch)
{
    int c = (unsigned char)ch;
    int typed = (int)(loc - local);
    // Other control characters are ignored. Nothing is stored for them (nor for a Backspace):
    // the line keeps its length, so the cursor mark drawn after it stays behind the text.
    if (c < ' ' && c != BS && c != LF && c != CTRL_U)
        return;

    if (c == BS || c == DEL) {
        if (typed == 0)
            return;
        const bool scrolled = typed + 1 > linesize();
        if (!scrolled) {
            deletechar(typed + 1);               // the cursor mark
            deletechar(typed);                   // the last character
        }
        loc--;
        *loc = '\0';
        if (scrolled)
            drawline();
        else
            addcharline(typed, '_');
        return;
    }

    if (c == CTRL_U) {
        empty_line();
        clrline();
        return;
    }

    // A full line takes no more characters; Enter still finishes it.
    if (c != LF && typed >= CMDMAX)
        return;
    *loc = (char)c;
    loc[1] = '\0';
    if (c == LF) {
        finish_line();
        return;
    }
    loc++;
    const int length = typed + 1;
    if (length + 1 <= linesize()) {
        addcharline(length, c);
        addcharline(length + 1, '_');
    } else {
        drawline();                              // the field scrolls
    }
}

// ---------------------------------------------------------------------------------------------
// Arguments
// ---------------------------------------------------------------------------------------------

struct Args {
    char *arg;           // the next word, or null
    const char *rest;    // the unchanged rest of the line after the command word and its
                         // separator, without the line end
    int value;           // the value of the table row
};

// A decimal number that fills the whole word and fits in 16 bits; 0 when the word is missing
// or is not such a number.
static int number(const char *word, int *n)
{
    if (!word)
        return 0;
    char *end;
    errno = 0;
    long v = strtol(word, &end, 10);
    if (end == word || *end != '\0' || errno != 0 || v < SHRT_MIN || v > SHRT_MAX)
        return 0;
    *n = (int)v;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The client commands
// ---------------------------------------------------------------------------------------------

static void c_help(Args &) { help(); }

static void c_peek(Args &a)
{
    int g;
    if (!number(a.arg, &g))
        return;
    if (playing())
        notice("Can't peek while playing.\nUse status # instead.\n");
    else if (observing && g == ingame)
        unobserve(ingame);
    else if (peekgame(g) > 0)
        notice("No such game\n");
}

static void c_observe(Args &a)
{
    int g;
    if (!number(a.arg, &g))
        return;
    if (playing())
        notice("Can't observe while playing\nUse status # instead.\n");
    else if (observing && g == ingame)
        unobserve(ingame);
    else if (observegame(g) > 0)
        notice("No such game\n");
}

static void c_teach(Args &a)
{
    int size;
    if (!number(a.arg, &size))
        return;
    if (playing())
        notice("Can't start a teaching game while playing\n");
    else
        teachgame(size);
}

// A word that is no number counts as no number: every observation stops.
static void c_unobserve(Args &a)
{
    int g;
    if (number(a.arg, &g))
        unobserve(g);
    else
        unobserve(0);
}

static void c_noabbrev_observe(Args &)
{
    notice("Do not use abreviations for observe or unobserve\n");
    notice("The only acceptable abreviations are \"ob\" and \"unob\"\n");
}

static void c_load(Args &a)
{
    if (a.arg)
        loadgame(a.arg);
}

static void c_localsave(Args &a)
{
    if (a.arg)
        localsave(a.arg);
}

static void c_localload(Args &a)
{
    if (a.arg)
        localload(a.arg);
}

static void c_noabbrev_load(Args &) { notice("Do not use an abreviation for load\n"); }

// The board drawn again with new characters or marks.
static void redraw_marks(void)
{
    if (boardon) {
        reinitboard(boardsize);
        endgame(clock_figures());
    }
}

static void c_chars(Args &a)
{
    if (!a.arg)
        return;
    setchars(a.arg);
    redraw_marks();
}

// Without a method the sort stays and the user is told, as for an unknown method.
static void c_sort(Args &a)
{
    if (choosesort(a.arg))
        notice("unknown who sort type\n");
}

static void c_gamesort(Args &a)
{
    if (choosegamesort(a.arg))
        notice("unknown games sort type\n");
}

static void c_edgemark(Args &a)
{
    setedgemark(a.value);
    redraw_marks();
}

static void c_piecemark(Args &a)
{
    setpiecemark(a.value);
    redraw_marks();
}

static void c_showshout(Args &a) { setshowshout(a.value); }
static void c_showlogin(Args &a) { setshowlogin(a.value); }
static void c_showgame(Args &a) { setshowgame(a.value); }

static void c_redraw(Args &)
{
    if (boardon)
        redrawboard(0);
}

static void c_refresh(Args &)
{
    if (boardon && ingame != -1) {
        redrawboard(1);
        getmoves();
    }
}

static void c_prefix(Args &a)
{
    snprintf(prefix, sizeof prefix, "%s", a.rest);
    showprefix(prefix);
}

// Every entry of the last who list with the name at its name column, followed by a blank, so
// that "abc" does not find "abcd".
static void c_user(Args &a)
{
    int found = 0;
    size_t len = a.arg ? strlen(a.arg) : 0;
    if (len > 0 && NAMECOL + len < (size_t)WHOENTRYSIZE) {
        int n = mesg->nwho < MAXWHO ? mesg->nwho : MAXWHO;
        for (int i = 0; i < n; i++) {
            const char *e = mesg->whoptr[i];
            if (e && strnlen(e, WHOENTRYSIZE) > NAMECOL + len &&
                strncmp(e + NAMECOL, a.arg, len) == 0 && e[NAMECOL + len] == ' ') {
                putstr(e, txt_cols[0]);
                found = 1;
            }
        }
    }
    if (!found)
        notice("User not found in last who\n");
}

static void c_saybeep(Args &a)
{
    saybeep = a.value;
    notice(saybeep ? "A say message beeps\n" : "A say message does not beep\n");
}

static void c_tellbeep(Args &a)
{
    tellbeep = a.value;
    notice(tellbeep ? "A tell message beeps\n" : "A tell message does not beep\n");
}

// Every beep sounds the low byte of the count times: counts beyond it would say one thing and
// do another.
constexpr int BEEPSMAX = 255;

static void c_beeps(Args &a)
{
    int n;
    if (!number(a.arg, &n) || n < 0 || n > BEEPSMAX) {
        notice("%beeps takes a count from 0 to 255\n");
        return;
    }
    beepcount = n;
    char text[48];
    snprintf(text, sizeof text, "Each beep sounds %d time%s\n", n, n == 1 ? "" : "s");
    notice(text);
}

static void c_clear(Args &)
{
    if (boardon)
        addchar(5, 0);
    else
        clear_text_screen();
}

static void c_noboard(Args &)
{
    if (!boardon) {
        notice("%No board to remove.\n");
        return;
    }
    if (playing()) {
        notice("Board in use.  Cannot remove.\n");
        return;
    }
    if (observing) {
        notice("Removing observe\n");
        unobserve(0);
    }
    clear_board_state();
}

// A move outside the game shows its nearest end, and the game's range is told.
static void c_goto(Args &a)
{
    int n;
    if (!number(a.arg, &n)) {
        notice("%goto takes a move number\n");
        return;
    }
    if (!boardon) {
        notice("%no board\n");
        return;
    }
    const int shown = construct(n, clock_figures());
    if (n >= 1 && n <= maxmove)
        return;
    char text[64];
    if (maxmove < 1)
        snprintf(text, sizeof text, "The game has no moves\n");
    else
        snprintf(text, sizeof text, "Moves 1 to %d: showing move %d\n", maxmove, shown);
    notice(text);
}

// Client mode off and the user logged off the server; terminal mode follows. Unlike F2 this
// is not refused while the user plays.
static void c_quit(Args &)
{
    end_client_display();
    delay(700);
    sendstr("toggle client false");
    sendstr(line_end);
    delay(700);
    sendstr("toggle verbose true");
    sendstr(line_end);
    delay(700);
    sendstr("quit");
    sendstr(line_end);
    window(1, 1, 80, 25);
    textattr(term_attr[0]);
    clrscr();
    window(1, 1, 80, 24);
}

static void c_addlist(Args &a)
{
    if (a.arg)
        addlist(a.arg);
}

static void c_removelist(Args &a)
{
    if (a.arg)
        removelist(a.arg);
}

static void c_printlist(Args &) { printlist(); }

static void c_illegal(Args &) { putstr("%Illegal command\n", txt_cols[7]); }

static void showstat_line(const char *format, int a, int b, int c)
{
    char text[SHOWSTATSIZE];
    snprintf(text, sizeof text, format, a, b, c);
    notice(text);
}

static void c_showstat(Args &)
{
    showstat_line("DM: %d BDM: %d BO: %d\n", d_mode, board_disp_mode, boardon);
    showstat_line("BM: %d OB: %d IG %d\n", boardmode, observing, ingame);
    showstat_line("BS: %d XC: %d YC %d\n", boardsize, xcur, ycur);
    showstat_line("XR: %d YR: %d TR: %d\n", res_x, res_y, text_res_y);
    showstat_line("TxR: %d\n", text_rows, 0, 0);
    showstat_line("SS %d SL %d SG %d\n", showshout, showlogin, showgame);
    showstat_line("FC: %d\n", faces, 0, 0);
    showstat_line("MX: %d MN:%d\n", maxmove, movenum, 0);
}

static void c_debug(Args &)
{
    if (DEBUG) {
        close_dump();
        notice("Dump file closed\n");
    } else {
        init_dump();
    }
}

// ---------------------------------------------------------------------------------------------
// The table of client commands, tested in this order; the first match decides
// ---------------------------------------------------------------------------------------------

// EXACT: the whole word. BEGINS: the word begins with it. PREFIX: the word is a beginning of
// it, at least value characters long.
enum Match { EXACT, BEGINS, PREFIX };

struct Command {
    const char *word;
    Match match;
    void (*run)(Args &a);
    int value;
    // Waits for an answer of its own or changes the game followed: refused while a key is typed
    // during another command's wait for the server's answer.
    bool waits = false;
};

static bool matches(const Command &c, const char *word)
{
    switch (c.match) {
    case EXACT:
        return strcmp(word, c.word) == 0;
    case BEGINS:
        return strncmp(word, c.word, strlen(c.word)) == 0;
    case PREFIX: {
        size_t n = strlen(word);
        return n >= (size_t)c.value && n <= strlen(c.word) && strncmp(word, c.word, n) == 0;
    }
    }
    return false;
}

static constexpr Command commands[] = {
    {"helpqev", EXACT, c_help, 0},
    {"?", EXACT, c_help, 0},
    {"peek", EXACT, c_peek, 0, true},
    {"moves", EXACT, c_peek, 0, true},
    {"observe", EXACT, c_observe, 0, true},
    {"ob", EXACT, c_observe, 0, true},
    {"teach", EXACT, c_teach, 0, true},
    {"unobserve", EXACT, c_unobserve, 0},
    {"unob", EXACT, c_unobserve, 0},
    // The other beginnings of these two words are refused; every other word goes to the
    // server ("open", "oops").
    {"observe", PREFIX, c_noabbrev_observe, 1},
    {"unobserve", PREFIX, c_noabbrev_observe, 3},
    {"load", EXACT, c_load, 0, true},
    {"localsave", EXACT, c_localsave, 0},
    {"localload", EXACT, c_localload, 0, true},
    {"loa", BEGINS, c_noabbrev_load, 0},
    {"chars", EXACT, c_chars, 0},
    {"sort", EXACT, c_sort, 0},
    {"gamesort", EXACT, c_gamesort, 0},
    {"noedgemarks", EXACT, c_edgemark, 0},
    {"edgemarks", EXACT, c_edgemark, 1},
    {"piecemarks", EXACT, c_piecemark, 1},
    {"nopiecemarks", EXACT, c_piecemark, 0},
    {"showshout", EXACT, c_showshout, 1},
    {"noshowshout", EXACT, c_showshout, 0},
    {"showlogin", EXACT, c_showlogin, 2},
    {"listshowlogin", EXACT, c_showlogin, 1},
    {"noshowlogin", EXACT, c_showlogin, 0},
    {"showgame", EXACT, c_showgame, 1},
    {"noshowgame", EXACT, c_showgame, 0},
    {"redraw", EXACT, c_redraw, 0},
    {"refresh", EXACT, c_refresh, 0, true},
    {"prefix", EXACT, c_prefix, 0},
    {"user", EXACT, c_user, 0},
    {"saybeep", EXACT, c_saybeep, 1},
    {"nosaybeep", EXACT, c_saybeep, 0},
    {"tellbeep", EXACT, c_tellbeep, 1},
    {"notellbeep", EXACT, c_tellbeep, 0},
    {"beeps", EXACT, c_beeps, 0},
    {"clear", EXACT, c_clear, 0},
    {"noboard", EXACT, c_noboard, 0, true},
    {"goto", EXACT, c_goto, 0},
    {"quit", BEGINS, c_quit, 0},
    {"addlist", EXACT, c_addlist, 0},
    {"removelist", EXACT, c_removelist, 0},
    {"printlist", EXACT, c_printlist, 0},
    {"moves", BEGINS, c_illegal, 0},
    {"showstat", EXACT, c_showstat, 0},
    {"debug", EXACT, c_debug, 0},
};

// A move of the game typed as the server takes it: a point of the board ("e5", "Q16") or
// "pass", alone on the line.
static bool typedmove(const char *line)
{
    char word[8];
    char more;
    if (sscanf(line, "%7s %c", word, &more) != 1)
        return false;
    for (char &ch : word)
        ch = (char)tolower((unsigned char)ch);
    if (strcmp(word, "pass") == 0)
        return true;
    const int c = toupper((unsigned char)word[0]);
    if (c < 'A' || c > 'T' || c == 'I' || word[1] < '1' || word[1] > '9')
        return false;
    char *end = nullptr;
    const long row = strtol(word + 1, &end, 10);
    const int column = c - 'A' - (c > 'I' ? 1 : 0);
    return *end == '\0' && row >= 1 && row <= boardsize && column < boardsize;
}

static const Command *find_command(const char *word)
{
    for (const Command &c : commands)
        if (matches(c, word))
            return &c;
    return nullptr;
}

void process(char *line, int prefixflag)
{
    char copy[LOCALSIZE];
    snprintf(copy, sizeof copy, "%s", line);

    char *word = strtok(line, SEPARATORS);
    if (!word)
        return;
    const Command *c = find_command(word);
    if (!c) {
        // Not a client command: the server answers it. A status board it sends back is the
        // one the user asked for.
        if (strcmp(word, "status") == 0)
            statusasked = 1;
        else if (boardon && typedmove(copy))
            clock_mymove();   // the side to move is the user's
        if (prefixflag)
            sendstr(prefix);
        sendstr(copy);
        return;
    }

    // The rest of the line: everything after the command word and the one separator that
    // follows it, up to the line end.
    char rest[LOCALSIZE];
    size_t after = (size_t)(word - line) + strlen(word);
    rest[0] = '\0';
    if (after < strlen(copy))
        snprintf(rest, sizeof rest, "%s", copy + after + 1);
    rest[strcspn(rest, "\r\n")] = '\0';

    if (c->waits && answer_pending()) {
        notice("%Wait for the server's answer first.\n");
        return;
    }
    Args a = {strtok(nullptr, SEPARATORS), rest, c->value};
    c->run(a);
}
