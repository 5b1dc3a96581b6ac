// Client-mode loop and message dispatch; entering and leaving client mode.
//
// In client mode every server line arrives numbered by its kind. The loop takes one parsed
// message at a time from the reader, hands it to the board, the game-following code and the
// display by its kind, and between messages serves the keyboard and the mouse. handlemess is
// the smaller dispatcher of the commands that wait for one particular answer.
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
#include "games/stgmsort.h"
#include "parser/parse.h"
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/io.h"
#include "platform/scancode.h"
#include "serial/serial.h"
#include "setup/setup.h"

int showscoremess = 1;
char *wout = nullptr;
char *gout = nullptr;

constexpr int NOTICESIZE = 400;     // "%s: %s\n" of a kibitz: 39 + 299 characters and a few
constexpr int TITLESIZE = NAMESIZE + RANKSIZE + 4;   // "%s (%s)"
constexpr int WHOROWSIZE = 2 * WHOENTRYSIZE + 8;     // "\n" left " | " right

// ---------------------------------------------------------------------------------------------
// Shared steps
// ---------------------------------------------------------------------------------------------

// Ordinary text: the pager for a message of several lines while a board is shown, otherwise
// the server window.
static void showtext(const ServerMessage *m, int colour)
{
    if (m->lines > 1 && boardon)
        bigmess(m->lines, m->text);
    else if (m->text[0])
        putstr(m->text, colour);
}

// Around a change of the board: the board cursor is taken off before and put back after, or
// the command line's cursor mark is drawn again.
static void cursor_off(void)
{
    if (boardmode)
        setcursor(xcur, ycur);
}

static void cursor_on(void)
{
    if (boardmode)
        setcursor(xcur, ycur);
    else
        addcharline(markcol(), '_');
}

// Client mode ends, whatever ended it: the board state cleared, the graphics display closed,
// terminal mode.
static void client_ends(void)
{
    if (boardon)
        clear_board_state();
    if (d_mode == 2)
        my_closegraph();
    d_mode = 0;
}

// The line is gone or the server ended client operation: back to terminal mode, with the
// screen cleared; unlike F2, the terminal window stays the whole screen, rows 1 to 25. text is
// shown by the terminal emulator.
static void drop_to_terminal(const char *text)
{
    client_ends();
    window(1, 1, 80, 25);
    textattr(term_attr[0]);
    clrscr();
    empty_com_buffer(text);
}

// The game was removed from the user's observation list by the server.
static void removed_game(const ServerMessage *m)
{
    if (strstr(m->text, "Removing game"))
        unfollow();
}

static void show_kibitz(ServerMessage *m)
{
    char text[NOTICESIZE];
    snprintf(text, sizeof text, "%.*s: %.*s\n", (int)sizeof m->kibitzer - 1, m->kibitzer,
             (int)sizeof m->kibitztext - 1, m->kibitztext);
    putstr(text, txt_cols[4]);
}

// The server writes its scores with one decimal ("36.0", "28.5"): they are shown as it wrote
// them.
static void show_score(ServerMessage *m)
{
    char text[NOTICESIZE];
    snprintf(text, sizeof text, "  %.*s (B): %.1f\n  %.*s (W): %.1f\n", NAMESIZE - 1, m->bname,
             (double)m->bscore, NAMESIZE - 1, m->wname, (double)m->wscore);
    putstr(text, txt_cols[0]);
}

static void show_stored(ServerMessage *m)
{
    if (m->text[0] == 0)
        putstr("No stored games\n", txt_cols[1]);
    else
        putstr(m->text, txt_cols[0]);
}

// The debug log is written through to disk after the list buffers are first allocated.
static void log_allocation(const char *what, const char *name, const void *buf)
{
    if (!DEBUG || !blah)
        return;
    dlog("farcoreleft after %s allocation: %lu %s = %p\n", what, farcoreleft(), name, buf);
    int copy = dup(fileno(blah));
    if (copy >= 0)
        close(copy);
}

// ---------------------------------------------------------------------------------------------
// Assembling the lists: whole lines only. A list that does not fit its buffer ends with the
// last line that fits; the rest, the trailer of a who list included, is not shown.
// ---------------------------------------------------------------------------------------------

struct ListOut {
    char *buf;
    size_t size;     // bytes of buf, the terminator included
    size_t len;
    bool full;       // a line did not fit: nothing more is added
};

static void list_start(ListOut *out, char *buf, size_t size)
{
    out->buf = buf;
    out->size = size;
    out->len = 0;
    out->full = false;
    buf[0] = '\0';
}

static void list_add(ListOut *out, const char *line, size_t maxlen)
{
    if (out->full)
        return;
    size_t n = strnlen(line, maxlen);
    if (out->len + n + 1 > out->size) {
        out->full = true;
        return;
    }
    memcpy(out->buf + out->len, line, n);
    out->len += n;
    out->buf[out->len] = '\0';
}

static void show_games(ServerMessage *m)
{
    if (!gout) {
        gout = (char *)farmalloc(GOUTSIZE);
        log_allocation("games", "gout", gout);
        if (!gout) {
            putstr("OUT OF MEMORY FOR GAMES\n", txt_cols[7]);
            return;
        }
    }
    int n = m->ngames;
    if (n < 0)
        n = 0;
    if (n > MAXGAMES)
        n = MAXGAMES;
    if (gamessort)
        qsort(m->gameorder, (size_t)n, sizeof m->gameorder[0], gamessort);

    ListOut out;
    list_start(&out, gout, GOUTSIZE);
    list_add(&out, m->text, TEXTSIZE);
    for (int i = 0; i < n; i++) {
        int g = m->gameorder[i];
        if (g >= 0 && g < MAXGAMES)
            list_add(&out, m->gamelines[g], GAMELINESIZE);
    }
    if (boardon)
        bigmess(m->lines, gout);
    else
        putstr(gout, txt_cols[0]);
}

static void show_who(ServerMessage *m)
{
    if (!wout) {
        wout = (char *)farmalloc(WOUTSIZE);
        log_allocation("who", "wout", wout);
        if (!wout) {
            putstr("OUT OF MEMORY FOR WHO\n", txt_cols[7]);
            return;
        }
    }
    int n = m->nwho;
    if (n < 0)
        n = 0;
    if (n > MAXWHO)
        n = MAXWHO;
    if (whosort) {
        qsort(m->whoptr, (size_t)n, sizeof m->whoptr[0], whosort);
        weave();
    }

    // Two entries to a row: entries 0 and 1 on the first.
    ListOut out;
    list_start(&out, wout, WOUTSIZE);
    list_add(&out, m->whoheader, sizeof m->whoheader);
    for (int i = 0; i < n; i += 2) {
        char row[WHOROWSIZE];
        const char *left = m->whoptr[i] ? m->whoptr[i] : "";
        if (i + 1 < n) {
            const char *right = m->whoptr[i + 1] ? m->whoptr[i + 1] : "";
            snprintf(row, sizeof row, "\n%.*s | %.*s", WHOENTRYSIZE - 1, left,
                     WHOENTRYSIZE - 1, right);
        } else {
            snprintf(row, sizeof row, "\n%.*s", WHOENTRYSIZE - 1, left);
        }
        list_add(&out, row, sizeof row);
    }
    char trailer[sizeof m->whotrailer + 2];
    snprintf(trailer, sizeof trailer, "\n%.*s\n", (int)sizeof m->whotrailer - 1, m->whotrailer);
    list_add(&out, trailer, sizeof trailer);
    if (boardon)
        bigmess(m->lines, wout);
    else
        putstr(wout, txt_cols[0]);
}

// ---------------------------------------------------------------------------------------------
// The status board of a game, shown in place of the board being followed
// ---------------------------------------------------------------------------------------------

int statusasked = 0;

// The block is the final or current board of the game on the board: the same two players.
static bool game_on_board(const ServerMessage *m)
{
    return boardon && strncmp(m->wname, curgame.wname, NAMESIZE) == 0 &&
           strncmp(m->bname, curgame.bname, NAMESIZE) == 0;
}

// The server sends the final board of every game that ends to everyone: a block is drawn only
// when it answers the user's "status" or shows the game on the board. Any other leaves the
// board, its size, the mouse's points and the clocks to the user's game.
static void show_status(ServerMessage *m)
{
    const int asked = statusasked;
    const bool ours = game_on_board(m);
    // The figure after each player's rank counts that player's stones taken off the board; the
    // board shows the stones of each colour captured, as during play.
    const int16_t caps[2] = {m->bcap, m->wcap};
    statusasked = 0;
    if (!asked && !ours)
        return;
    if (m->stsize > MAXBOARD) {
        putstr("%Boardsize too big.\n", txt_cols[1]);
        return;
    }
    if (m->stsize < 1)
        return;   // no board lines arrived: there is nothing to draw
    needrestore = 1;
    savemaxmoves();
    bool afresh = false;   // the screen is cleared for the board, the command line too
    if (!boardon || m->stsize != boardsize) {
        if (!boardon)
            needrestore = 0;   // no game to put back
        initboard(m->stsize);
        if (!boardon)
            addchar(5, 0);
        board_displayed(m->stsize);
        afresh = true;
    }
    unmark();
    char black[TITLESIZE], white[TITLESIZE];
    snprintf(black, sizeof black, "%.*s (%.*s)", NAMESIZE - 1, m->bname, RANKSIZE - 1, m->brank);
    snprintf(white, sizeof white, "%.*s (%.*s)", NAMESIZE - 1, m->wname, RANKSIZE - 1, m->wrank);
    boardtitle(black, white);
    highlight(0, 0, 0, 0, m->btime, m->bbyo, m->wtime, m->wbyo);
    // The followed game's clock runs on over its own board; another game's clocks are shown,
    // not kept for the game's, which counts on unseen.
    clock_cover(!ours);
    drawpris(caps);
    showboard(m->stboard);
    displaygamenumber(-2);
    show_stat(0);
    addchar(0, 0);
    if (afresh && !boardmode)
        showline();
}

// ---------------------------------------------------------------------------------------------
// Dispatch by kind
// ---------------------------------------------------------------------------------------------

// The server joins the byo-yomi notice and the period's figures into one line ("...
// byo-yomi.9 You have 25 stones and 1 minutes."): shown as the two lines they are.
static bool show_byoyomi(const ServerMessage *m)
{
    const char *join = strstr(m->text, "byo-yomi.9 ");
    if (!join || !strstr(m->text, " is now in byo-yomi"))
        return false;
    char text[NOTICESIZE];
    snprintf(text, sizeof text, "%.*s\n%.*s\n", (int)(join - m->text) + 9, m->text,
             NOTICESIZE / 2, join + 11);
    putstr(text, txt_cols[0]);
    return true;
}

static void on_info(ServerMessage *m)
{
    if (strstr(m->text, "Removing game")) {
        removed_game(m);
        putstr(m->text, txt_cols[0]);
    } else if (!show_byoyomi(m)) {
        showtext(m, txt_cols[0]);
    }
}

static void on_komi(ServerMessage *m)
{
    setkomi(m->komi);
    showkomi(curgame.komi);
    on_info(m);
}

static void on_boardrestored(ServerMessage *)
{
    restgame();
    if (endgame(clock_figures()))
        putstr("%score undo error\n", txt_cols[1]);
    else
        putstr("Scoring undone.\n", txt_cols[1]);
}

static void on_removestone(ServerMessage *m)
{
    cursor_off();
    restgame();
    removeGroup(m->x, m->y);
    cursor_on();
    putstr(m->text, txt_cols[0]);
}

static void on_disconnect(ServerMessage *m) { drop_to_terminal(m->text); }

constexpr int NOTICEKEPT = 250;           // a game notice is one short line
static char lastnotice[NOTICEKEPT];       // the last game notice shown, "{Game ...}"

static void on_matchstart(ServerMessage *m)
{
    lastnotice[0] = '\0';
    startgame(m->gamenum);
    show_stat(0);
}

static void on_plain(ServerMessage *) {}

// The server's prompt state against what the program follows, in this order.
static void on_prompt(ServerMessage *m)
{
    if (m->prompt == SCORING && playing()) {
        secondpass();       // the pass that ended play, which the players are never sent
        scoring = 1;
    } else if (m->prompt == PLAYING) {
        scoring = 0;        // an undo in scoring goes back to play
    }
    if (m->prompt == SCORING) {
        clock_stop();       // no clock runs while the players score
        if (showscoremess) {
            putstr("Enter Dead Groups:\n", txt_cols[0]);
            showscoremess = 0;
        }
    } else {
        showscoremess = 1;
    }
    if (ingame != -1 && m->prompt == IDLE) {
        unfollow();         // the game is over; its board stays up
        show_stat(1);
    }
    if (m->prompt == IDLE)
        gameended = 0;
    if (m->prompt == OBSERVING && observing == 0)
        unobserve(0);       // the server has the user observe a game the program does not follow
    // After the end of the user's game the server sends playing prompts before the idle one:
    // those are no sign of a game the program does not follow.
    if ((m->prompt == PLAYING || m->prompt == PLAYING2) && ingame == -1 && !gameended) {
        putstr("Warning, IGS thinks you are playing a game!\n", txt_cols[1]);
        putstr("You should adjourn and restart the game\n", txt_cols[1]);
        putstr("to make sure zavik records the game corectly\n", txt_cols[1]);
    }
}

static void on_beep(ServerMessage *m)
{
    if (m->beep)
        dobeep(0);
}

// An error answers the last command: a "status" the user typed gets no block now.
static void on_error(ServerMessage *m)
{
    statusasked = 0;
    showtext(m, txt_cols[7]);
}

static void on_load(ServerMessage *m)
{
    lastnotice[0] = '\0';
    if (startgame(m->gamenum) == 0)
        getmoves();
    show_stat(0);
}

static void on_move(ServerMessage *m)
{
    if (!boardon || m->gamenum != ingame) {
        putstr("%Error: isolated move received\n", txt_cols[1]);
        return;
    }
    lastnotice[0] = '\0';   // the game goes on: its end is still to be told
    cursor_off();
    restgame();
    followmove(m->x, m->y, m->moveno, (uint8_t)m->color, m->btime, m->bbyo, m->wtime, m->wbyo);
    cursor_on();
    clock_start(clocksof(m));
}

static void on_say(ServerMessage *m)
{
    if (saybeep)
        dobeep(SAY);
    showtext(m, txt_cols[3]);
}

static void on_tell(ServerMessage *m)
{
    if (tellbeep)
        dobeep(TELL);
    showtext(m, txt_cols[3]);
}

// An undo that names another game than the one followed changes nothing here. The players'
// form says which move stands last: the list is cut back to it and it is recorded again, for
// the move taken back may be one the players never got (the second pass that began the
// scoring). The observers' form takes back the last move. Either way the clocks are those of
// the move that stands last.
static void on_undo(ServerMessage *m)
{
    if (!boardon) {
        putstr("%Error: isolated undo received\n", txt_cols[1]);
        return;
    }
    if (ingame != -1 && m->gamenum != ingame)
        return;
    putstr(m->text, txt_cols[0]);
    cursor_off();
    restgame();
    setgame(m->gamenum);
    // The observers' form brings no figures: those kept with the move that now stands last.
    const Clocks c = m->moveno < 0 ? clock_figuresof(maxmove - 1) : clocksof(m);
    if (m->moveno < 0) {
        undo(c);
    } else {
        if (m->moveno < maxmove) {
            maxmove = m->moveno + 1;
            undo(c);
        }
        if (m->moveno > 0)
            followmove(m->x, m->y, m->moveno, (uint8_t)m->color, c.btime, c.bbyo, c.wtime,
                     c.wbyo);
    }
    cursor_on();
    clock_start(c);
}

static void on_other(ServerMessage *m) { showtext(m, txt_cols[0]); }

// The players of a game get the notice of its end three times: after its final board (kind
// 22), as a shout (21) and as information (9). A notice the same as the last one shown is not
// shown again; a new game, or a move, clears the memory.
static bool repeated_notice(const ServerMessage *m)
{
    if ((m->kind != SHOUT && m->kind != INFO) || strncmp(m->text, "{Game ", 6) != 0)
        return false;
    if (strncmp(m->text, lastnotice, sizeof lastnotice - 1) == 0)
        return true;
    snprintf(lastnotice, sizeof lastnotice, "%.*s", (int)sizeof lastnotice - 1, m->text);
    return false;
}

// ---------------------------------------------------------------------------------------------
// What arrives while a command waits for its answer
// ---------------------------------------------------------------------------------------------

static void hm_ignore(ServerMessage *) {}

static void hm_text(ServerMessage *m, int colour)
{
    if (m->text[0])
        putstr(m->text, colour);
}

static void hm_error(ServerMessage *m) { hm_text(m, txt_cols[7]); }

static void hm_info(ServerMessage *m)
{
    removed_game(m);
    if (!show_byoyomi(m))
        hm_text(m, txt_cols[0]);
}

static void hm_say(ServerMessage *m)
{
    if (saybeep)
        dobeep(SAY);
    putstr(m->text, txt_cols[3]);
}

static void hm_tell(ServerMessage *m)
{
    if (tellbeep)
        dobeep(TELL);
    putstr(m->text, txt_cols[3]);
}

// ---------------------------------------------------------------------------------------------
// The message kinds: what the client loop does with each, and what is done with it when it
// arrives while a command waits for its answer. nullptr: the column's default (the loop shows
// the text, on_other; the wait shows it in the server colour, hm_other).
// ---------------------------------------------------------------------------------------------

static void hm_other(ServerMessage *m) { hm_text(m, txt_cols[0]); }

struct KindRow {
    int kind;
    void (*loop)(ServerMessage *m);
    void (*wait)(ServerMessage *m);
};

static constexpr KindRow kinds[] = {
    // kind          the client loop     while a command waits
    {KOMI,           on_komi,            hm_ignore},
    {BOARDRESTORED,  on_boardrestored,   hm_ignore},
    {REMOVESTONE,    on_removestone,     hm_ignore},
    {DISCONNECT,     on_disconnect,      on_disconnect},
    {MATCHSTART,     on_matchstart,      hm_ignore},
    {PLAIN,          on_plain,           hm_ignore},
    {PROMPT,         on_prompt,          hm_ignore},
    {BEEP,           on_beep,            hm_ignore},
    {ERROR,          on_error,           hm_error},
    {GAMES,          show_games,         hm_ignore},
    {INFO,           on_info,            hm_info},
    {KIBITZ,         show_kibitz,        show_kibitz},
    {LOAD,           on_load,            hm_ignore},
    {STATUSHELD,     show_status,        hm_ignore},
    {STATUS,         show_status,        nullptr},
    {MOVE,           on_move,            hm_ignore},
    {KIND16,         nullptr,            hm_ignore},
    {SAY,            on_say,             hm_say},
    {SCORE,          show_score,         show_score},
    {STORED,         show_stored,        show_stored},
    {TELL,           on_tell,            hm_tell},
    {WHO,            show_who,           hm_ignore},
    {UNDO,           on_undo,            hm_ignore},
    // BEEPTEXT, SHOUT and every unnamed number: the defaults
};

static const KindRow *kindrow(int kind)
{
    for (const KindRow &k : kinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

static void dispatch(ServerMessage *m)
{
    clock_heard(m);
    if (repeated_notice(m))
        return;
    const KindRow *k = kindrow(m->kind);
    (k && k->loop ? k->loop : on_other)(m);
}

int handlemess(ServerMessage *m)
{
    clock_heard(m);
    if (repeated_notice(m))
        return 0;
    const KindRow *k = kindrow(m->kind);
    (k && k->wait ? k->wait : hm_other)(m);
    return m->kind == DISCONNECT ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------------------------

static void key_pgup(void)
{
    if (boardon) {
        restgame();
        forward(1, clock_figures());
    }
}

static void key_ctrlpgup(void)
{
    if (boardon) {
        restgame();
        forward(10, clock_figures());
    }
}

static void key_pgdn(void)
{
    if (boardon) {
        restgame();
        backward(1, clock_figures());
    }
}

static void key_ctrlpgdn(void)
{
    if (boardon) {
        restgame();
        backward(10, clock_figures());
    }
}

static void key_home(void)
{
    if (boardon) {
        restgame();
        beginninggame(clock_figures());
    }
}

static void key_end(void)
{
    if (boardon) {
        restgame();
        endgame(clock_figures());
    }
}

static void key_up(void)
{
    if (boardmode)
        doboardmode('k');
}

static void key_down(void)
{
    if (boardmode)
        doboardmode('j');
}

static void key_left(void)
{
    if (boardmode)
        doboardmode('h');
}

static void key_right(void)
{
    if (boardmode)
        doboardmode('l');
}

// The text board, and the text display as the setting.
static void key_textboard(void)
{
    if (d_mode == 2)
        set_amode();
    set_stat(2, 1);
}

static void key_setup(void)
{
    if (d_mode == 2)
        my_closegraph();
    int result = setup_menu(6);
    if (d_mode == 2)
        init_graphic();                // d_mode 1 when the graphics display does not open
    if (d_mode == 2) {
        init_mouse();
        if (boardon)
            redrawboard(0);
    } else {
        set_amode();
    }
    if (result > 0)
        init_dump();
    else if (result < 0)
        putstr("Dump file closed\n", txt_cols[1]);
}

static void key_background(void)
{
    if (!monochrome)
        tog_gry_back(0);
}

static void key_multitext(void)
{
    if (monochrome)
        return;
    if (tog_multi_text(0))
        putstr("multi-colored text\n", txt_cols[1]);
    else
        putstr("Black text\n", txt_cols[1]);
}

static void key_faces(void)
{
    faces = (faces + 1) % 3;
    if (boardon)
        redrawboard(0);
}

struct ClientKey {
    unsigned char scan;     // BIOS scan code of the extended key
    void (*run)(void);
};

static constexpr ClientKey clientkeys[] = {
    {SC_PGUP, key_pgup},
    {SC_CTRL_PGUP, key_ctrlpgup},
    {SC_PGDN, key_pgdn},
    {SC_CTRL_PGDN, key_ctrlpgdn},
    {SC_HOME, key_home},
    {SC_END, key_end},
    {SC_UP, key_up},
    {SC_DOWN, key_down},
    {SC_LEFT, key_left},
    {SC_RIGHT, key_right},
    {SC_F1, help},
    {SC_F2, leave_client},
    {SC_ALT_T, leave_client},
    {SC_F3, key_textboard},
    {SC_ALT_A, key_textboard},
    {SC_ALT_S, key_setup},
    {SC_F7, key_background},
    {SC_F8, key_multitext},
    {SC_CTRL_F1, key_faces},
    {SC_ALT_F1, key_faces},
};

constexpr int CTRL_L = 12;

// One key: a character c, or with c 0 the extended key scan.
static void dokey(int c, int scan)
{
    if (c != 0) {
        if (c == '\r')
            c = '\n';
        if (c == CTRL_L && boardon)
            redrawboard(0);
        else if (c == ESC && boardon)
            switchmode();
        else if (boardmode)
            doboardmode((char)c);
        else
            doservermode((char)c);
        return;
    }
    for (const ClientKey &k : clientkeys)
        if (k.scan == scan) {
            k.run();
            return;
        }
}

void clientkey(void)
{
    int c = getch();
    dokey(c, c == 0 ? getch() : 0);
}

// ---------------------------------------------------------------------------------------------
// Entering and leaving client mode, and the loop
// ---------------------------------------------------------------------------------------------

void end_client_display(void)
{
    mouse_off();
    if (observing)
        unobserve(0);
    client_ends();
}

void leave_client(void)
{
    if (playing()) {
        putstr("You can not enter Terminal mode while playing\n", txt_cols[1]);
        return;
    }
    end_client_display();
    // A modem that is not online would only echo the commands (their line feeds a staircase
    // across the terminal's screen): there is no server to tell.
    if (!(comline(COM) & COMLINE_MODEM)) {
        sendstr("toggle client false");
        sendstr(line_end);
        delay(300);
        sendstr("toggle verbose true");
        sendstr(line_end);
    }
    window(1, 1, 80, 25);
    textattr(term_attr[0]);
    clrscr();
    window(1, 1, 80, 24);
}

// A page over the board gives way to a move or the end of the game on the board: the server
// has sent one and the reader has yet to take it.
static int followed_line(const char *line) { return gamenews(line, ingame); }
static int followed_news(void) { return ingame != -1 && lineahead(followed_line); }

void client_mode(void)
{
    pager_endswhen(followed_news);
    set_amode();
    // No line is being typed yet: whatever was left of one when client mode was last left
    // (F2 in the middle of a line) is gone.
    local[0] = '\0';
    loc = local;
    delay(300);
    if (!(comline(COM) & COMLINE_MODEM)) {   // a server to tell, as in leave_client
        sendstr("toggle client true");
        sendstr(line_end);
    }
    show_stat(0);
    // The client screen opens all the same: a cable without carrier detect must work.
    if (!carrier_detect())
        putstr("The line is not connected. Press F2 for the terminal and call a server:\n"
               "ATDT practice for the practice server, or ATDT host:port.\n", txt_cols[1]);

    // The last message was the modem's word that the call dropped: terminal mode shows it as
    // the modem said it.
    int nocarrier = 0;
    while (d_mode == 1 || d_mode == 2) {
        int r = readmessage(mesg, 1);
        if (r < 0 && r != KEYWAITING) {
            // What the server sent last without ending its line is shown before the notice.
            char text[LINEMAX + 32];
            char last[LINEMAX];
            const char *modem = nocarrier ? "NO CARRIER\n" : "";
            if (takepartial(last))
                snprintf(text, sizeof text, "%s\n%sConnection closed\n", last, modem);
            else
                snprintf(text, sizeof text, "%sConnection closed\n", modem);
            drop_to_terminal(text);
            return;
        }
        if (r > 0) {
            nocarrier = mesg->kind == PLAIN && strcmp(mesg->text, NOCARRIER) == 0;
            dispatch(mesg);
        }
        if (r == KEYWAITING)
            clientkey();
        // The key that took a page down does its usual work.
        int scan;
        int c = pager_endkey(&scan);
        if (c >= 0)
            dokey(c, scan);
        mousemove();
        clock_tick();
        char lost[96], line[100];
        if (lost_output(lost, sizeof lost)) {
            snprintf(line, sizeof line, "%s\n", lost);
            putstr(line, txt_cols[7]);
        }
        if (!boardmode)
            parkcursor();
    }
}
