// Message field parsers: each decodes the text of one kind of server line into the record.
//
// Lines are matched with the formats of formats.h under the rules of sscanf (scan): the number
// of conversions decides, and a literal that fails after the last conversion does not lower it.
// Strings are scanned into scratch buffers as large as a line, so that no width cuts what the
// line holds, and then cut to the record's field. Numbers are scanned as long and held within
// 16 bits.
#include <cstdio>
#include <cstring>
#include "control/mode.h"
#include "board/movecode.h"
#include "display/video.h"
#include "games/list.h"
#include "games/stgmsort.h"
#include "parser/parse.h"
#include "parser/formats.h"
#include "parser/parsepriv.h"
#include "platform/dos.h"
#include "serial/serial.h"

// ---- State of the field parsers -------------------------------------------------------------

static int16_t firstwho = 1;     // 1: the next WHO line is the header of a new list
static int16_t movegame = -1;    // game number of the last move header line
static char skipbuf[LINEMAX];    // lines read after an undo or a restored game, of any length
                                 // pollserver delivers
// The header of the games list being collected and the lines it counts, kept apart from the
// record's text, which a line that is not part of the list replaces meanwhile.
static char gamesheader[LINEMAX + 1];
static int16_t gameslines = 0;
static bool gamesheld = false;

static long shownnotice = -1;   // the game whose end notice came with its status block

void resetfields(void)
{
    firstwho = 1;
    movegame = -1;
    gamesheld = false;
    shownnotice = -1;
}

constexpr int BOARDMAX = 19;            // the largest status board stored
constexpr size_t WHOFIELD = 34;         // significant characters of one who entry
constexpr size_t WHOSECOND = 37;        // where the second entry of a who line starts
constexpr size_t WHOTWO = 40;           // a who line longer than this holds two entries

// Waits, polling, until the next complete line from the server is in buf: 1. 0 when the server
// sent no line for 30 seconds; the line reader's negative result when it failed.
static int waitline(char *buf)
{
    unsigned long start = clockms();
    int r;
    while ((r = pollserver(buf, 0)) == 0) {
        unsigned long end = answer_deadline(start);
        if (clockms() >= end)
            break;
        wakeat(end);   // the look at the keyboard returns by then at the latest
    }
    wakeat(0);
    return r;
}

// A point written as a column letter and a row number. The letter I is not used on the board;
// rows count from the bottom of the board on display.
static void setpoint(ServerMessage *m, char letter, long row)
{
    int c = (unsigned char)letter;
    if (c > 'I')
        c--;
    m->x = clamp16(c - 'A');
    m->y = clamp16((long)boardsize - clamp16(row));
}

static int16_t colourof(char c) { return c == 'W' ? 2 : 1; }

// ---- Kibitz -----------------------------------------------------------------------------

// kibitzer keeps 39 characters of the player part and kibitztext 299 of the text; the rest is
// cut.
int parsekibitz(ServerMessage *m, const char *text)
{
    char player[SCRATCHSIZE];
    if (scan(text, KIBITZFORMAT, player) == 1) {
        copyfield(m->kibitzer, sizeof m->kibitzer, player);
        return 1;
    }
    while (*text == ' ' || *text == '\t')
        text++;
    copyfield(m->kibitztext, sizeof m->kibitztext, text);
    return 0;
}

// ---- Undo -------------------------------------------------------------------------------

// A line the undo of a player's move brings, read into the record: 1 for the game's header
// ("15 Game 9 I: ..."), 2 for a move ("15   2(B): Pass"), 0 for any other line.
static int undoneline(ServerMessage *m, const char *line)
{
    if (strncmp(line, "15 ", 3) != 0)
        return 0;
    if (parsemove(m, line + 3) == 0)
        return 2;   // a move
    return 1;       // the header
}

int parseundo(ServerMessage *m, const char *text)
{
    char col;
    long n;
    char word[8];
    char close;

    // Nothing says yet which move stands last: the observers' form names the move taken back.
    m->moveno = -1;
    // The undo of a stone, and the undo of a pass, which today's servers send in the same way:
    // both are followed by the game's header line, the last move that still stands and an
    // empty line. The header's clocks and the standing move go into the record: the undo may
    // take back a move the players never got (the second pass that began the scoring), and
    // only the standing move says where the game is. When no move stands, the empty line comes
    // right after the header: the reading ends there, so that the line after it (the prompt, or
    // the opponent's next move) is not taken too, nor waited for.
    bool stone = scan(text, UNDOSTONEFORMAT, &col, &n) == 2;
    bool pass = !stone &&
                scan(text, UNDOPASSFORMAT, word, &close) == 2 &&
                strcmp(word, "Pass") == 0;
    if (stone || pass) {
        // The move line fills the point fields: the record's own are put back after it.
        const int16_t x = m->x, y = m->y, colour = m->color;
        int16_t game = m->gamenum;
        int16_t standing = -1, sx = 0, sy = 0, scolour = 0;
        for (int i = 0; i < 3; i++) {
            int r = waitline(skipbuf);
            if (r < 0)
                return r;
            if (r == 0)
                break;   // the server went quiet: there is nothing more to drop
            if (i > 0 && skipbuf[0] == '\0') {
                if (standing < 0 && i == 1)
                    standing = 0;   // no move stands
                break;
            }
            const int what = undoneline(m, skipbuf);
            if (what == 1 && i == 0)
                game = movegame;
            if (what == 2 && i == 1) {
                standing = m->moveno;
                sx = m->x;
                sy = m->y;
                scolour = m->color;
            }
        }
        m->x = standing > 0 ? sx : x;
        m->y = standing > 0 ? sy : y;
        m->color = standing > 0 ? scolour : colour;
        m->gamenum = game;
        m->moveno = standing;
        return 0;
    }
    if (scan(text, UNDOHCAPFORMAT, &n) == 1)
        return 0;
    if (scan(text, UNDOGAMEFORMAT, &n) == 1) {
        m->gamenum = clamp16(n);
        return 0;
    }
    return 1;
}

// ---- Moves ------------------------------------------------------------------------------

// The header line before the moves of a game: its number, then white's and black's captures,
// time and byo-yomi stones. Today's servers put a status letter before the colon
// ("Game 1 I: ..."); the older form has none. Whatever matches is stored.
static void moveheader(ServerMessage *m, const char *text)
{
    long v[7];
    int n = 7;
    if (!plainheader(text, v))
        n = scan(text, HEADERFORMAT, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
    if (n == 1) {
        int k = scan(text, LETTERHEADFORMAT, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
        if (k > n)
            n = k;
    }
    int16_t *field[7] = {&movegame, &m->wcap, &m->wtime, &m->wbyo,
                         &m->bcap, &m->btime, &m->bbyo};
    for (int i = 0; i < n; i++)
        *field[i] = clamp16(v[i]);
}

int parsemove(ServerMessage *m, const char *text)
{
    char colour = 0;
    char letter = 0;
    long row = 0;
    // Only a number (after blanks) can start a move; anything else is read as a header.
    const char *p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        p++;
    bool number = (*p >= '0' && *p <= '9') || *p == '+' || *p == '-';
    int n = 0;
    if (plainmove(text, &m->moveno, &colour, &letter, &row))
        n = 4;
    else if (number)
        n = scan(text, MOVEFORMAT, &m->moveno, &colour, &letter, &row);
    if (n == 3) {
        // A word after the colon: a handicap, or else a pass (moveno and the colour are
        // already read).
        long stones;
        if (scan(text, HANDICAPFORMAT, &m->moveno, &colour, &stones) == 3)
            m->x = m->y = clamp16(HANDICAPMOVE + clamp16(stones));
        else
            m->x = m->y = PASSMOVE;
    } else if (n == 4) {
        setpoint(m, letter, row);
    } else {
        moveheader(m, text);
        return 1;
    }
    m->gamenum = movegame;
    m->color = colourof(colour);
    m->moveno = clamp16(m->moveno + 1L);
    return 0;
}

// ---- Who list ---------------------------------------------------------------------------

// One who entry into the next slot the pointer table names (a table that was never set up
// names the slots in order).
static void whoentry(ServerMessage *m, const char *src)
{
    char *e = m->whoptr[m->nwho];
    if (e == nullptr)
        e = m->whoptr[m->nwho] = m->whoentries[m->nwho];
    size_t n = strnlen(src, WHOFIELD);
    memcpy(e, src, n);
    memset(e + n, 0, WHOENTRYSIZE - n);
    m->nwho++;
}

// The header line of a who list: its first word is "Info", the heading of the flags column,
// and it names the columns. No entry starts so: the flags or "--" come first.
static bool whoheaderline(const char *text)
{
    while (*text == ' ')
        text++;
    return strncmp(text, "Info ", 5) == 0 && strstr(text, "Name") != nullptr;
}

// At most MAXWHO entries are kept; the entries of further lines are dropped, but the list is
// still closed by its "******" line. lines counts the header, the lines whose entries were kept
// and the closing line: the lines of the list as it is shown. whoheader and whotrailer keep 79
// characters; text takes the lines while they fit. A header starts a new list even when the
// last one never had its closing line, so that a list cut short is not shown again at the head
// of the next one.
int parsewho(ServerMessage *m, const char *text)
{
    if (firstwho == 1 || whoheaderline(text)) {
        m->nwho = 0;
        settext(m, text);
        copyfield(m->whoheader, sizeof m->whoheader, text);
        m->lines = 1;
        firstwho = 0;
        return 0;
    }
    if (!textfull(m)) {
        textcat(m, "\n", 1);
        textcat(m, text, TEXTSIZE);
    }
    if (strstr(text, "******")) {
        addline(m);
        copyfield(m->whotrailer, sizeof m->whotrailer, text);
        firstwho = 1;
        return 1;
    }
    if (m->nwho < 0 || m->nwho >= MAXWHO)
        return 0;
    addline(m);
    whoentry(m, text);
    if (strlen(text) > WHOTWO && m->nwho < MAXWHO)
        whoentry(m, text + WHOSECOND);
    return 0;
}

int who_cut(ServerMessage *m)
{
    if (firstwho)
        return 0;
    m->whotrailer[0] = '\0';
    addline(m);
    firstwho = 1;
    return 1;
}

// ---- Games list -------------------------------------------------------------------------

// At most MAXGAMES lines are kept: further game lines are neither stored nor counted. A line
// keeps 318 characters and its "\n"; names keep 10 characters and ranks 5.
int parsegame(ServerMessage *m, const char *text)
{
    if (text[0] != 0 && text[1] == '#') {
        m->ngames = 0;
        settext(m, text);
        textcat(m, "\n", 1);
        m->lines = 1;
        copyfield(gamesheader, sizeof gamesheader - 1, text);
        strcat(gamesheader, "\n");
        gameslines = 1;
        gamesheld = true;
        return 0;
    }
    if (m->ngames < 0 || m->ngames >= MAXGAMES)
        return 0;
    int i = m->ngames;
    m->gameorder[i] = (int16_t)i;
    char *slot = m->gamelines[i];
    copyfield(slot, GAMELINESIZE - 1, text);
    strcat(slot, "\n");
    addline(m);
    if (gameslines < INT16_MAX)
        gameslines++;

    int16_t num, movecount;
    char wname[13], bname[13];
    char wrank[SCRATCHSIZE], brank[SCRATCHSIZE];
    long size, handicap;
    float komi;
    int n = scan(text, GAMESFORMAT, &num, wname, wrank, bname, brank, &movecount, &size, &handicap, &komi);
    if (n != 9)
        return 0;
    GameEntry *g = &m->games[i];
    g->num = num;
    copyfield(g->wname, sizeof g->wname, wname);
    copyfield(g->wrank, sizeof g->wrank, wrank[0] == ' ' ? wrank + 1 : wrank);
    copyfield(g->bname, sizeof g->bname, bname);
    copyfield(g->brank, sizeof g->brank, brank[0] == ' ' ? brank + 1 : brank);
    g->movecount = movecount;
    g->size = clamp16(size);
    g->handicap = clamp16(handicap);
    g->komi = komi;
    m->ngames++;
    return 0;
}

void deliver_games(ServerMessage *m)
{
    if (!gamesheld)
        return;
    settext(m, gamesheader);
    m->lines = gameslines;
    gamesheld = false;
}

// ---- Status board -----------------------------------------------------------------------

// Board value of each status digit "0" to "6".
static constexpr uint8_t stcell[7] = {1, 2, 0, 3, 5, 4, 0};

int parsestatus(ServerMessage *m, const char *text)
{
    long k;
    if (scan(text, BOARDLINEFORMAT, &k) == 1) {
        // A board line: its index, then one character per point from the fifth character on.
        // Lines and positions past the largest board are not stored.
        long line = clamp16(k);
        m->stsize = clamp16(line + 1);
        size_t len = strlen(text);
        const char *cells = text + (len < 4 ? len : 4);
        size_t count = strlen(cells);
        if (line >= 0 && line < BOARDMAX) {
            for (size_t p = 0; p < count && p < (size_t)BOARDMAX; p++) {
                char c = cells[p];
                if (c >= '0' && c <= '6')
                    m->stboard[line][p] = stcell[c - '0'];
            }
        }
        return (long)count == line + 1;
    }

    // A player line, white's first, then black's: only a line whose eight fields all read is
    // one. Names keep 10 characters and ranks 5.
    char name[SCRATCHSIZE], rank[SCRATCHSIZE];
    long cap, time, byo, last;
    char flag;
    float komi;
    if (scan(text, PLAYERFORMAT, name, rank, &cap, &time, &byo, &flag, &komi, &last) == 8) {
        bool black = m->stblack != 0;
        copyfield(black ? m->bname : m->wname, NAMESIZE, name);
        copyfield(black ? m->brank : m->wrank, RANKSIZE, rank);
        *(black ? &m->bcap : &m->wcap) = clamp16(cap);
        *(black ? &m->btime : &m->wtime) = clamp16(time);
        *(black ? &m->bbyo : &m->wbyo) = flag == 'F' ? -1 : clamp16(byo);
        m->komi = komi;
        m->stblack = black ? 0 : 1;
        return 0;
    }
    // Any other line leaves the sides as they were: the notice of the game's end that follows
    // the final board of every game ("{Game 2: frank vs erin : Black resigns. ...}"), or a
    // line that is nothing the block holds, which is dropped.
    if (scan(text, GAMENOTEFORMAT, &k) == 1)
        return STATUSNOTICE;
    return 0;
}

// The notice that ends a status block. The same notice comes next as a shout, which shows it
// by the rules of game notices; only the end of the game on display is shown here at once, and
// then not again as the shout.
void parsestatusnotice(ServerMessage *m, const char *text)
{
    long g;
    m->kind = PLAIN;
    if (scan(text, GAMENOTEFORMAT, &g) == 1 && g == ingame) {
        noteresult(text);
        gameover();
        m->kind = SHOUT;
        shownnotice = g;
    }
}

// ---- Score ------------------------------------------------------------------------------

// Names keep 10 characters.
int parsescore(ServerMessage *m, const char *text)
{
    char wname[SCRATCHSIZE], bname[SCRATCHSIZE];
    float wscore, bscore;
    int n = scan(text, SCOREFORMAT, wname, &wscore, bname, &bscore);
    if (n >= 1)
        copyfield(m->wname, sizeof m->wname, wname);
    if (n >= 2)
        m->wscore = wscore;
    if (n >= 3)
        copyfield(m->bname, sizeof m->bname, bname);
    if (n >= 4)
        m->bscore = bscore;
    return 0;
}

// ---- Kind 30 blocks -----------------------------------------------------------------------

// Each line is followed by "\n". Once the text is full, further lines are dropped and not
// counted.
int parsetrans(ServerMessage *m, const char *text)
{
    if (transstart == 1) {
        settext(m, text);
        textcat(m, "\n", 1);
        m->lines = 1;
        transstart = 0;
    } else if (!textfull(m)) {
        textcat(m, text, TEXTSIZE);
        textcat(m, "\n", 1);
        addline(m);
    }
    return 0;
}

// ---- Information lines ----------------------------------------------------------------------

int parseinfo(ServerMessage *m, const char *text)
{
    float komi;
    long a, b;
    char col;

    // The player who accepted a komi is told "Set the komi to 0.5."; the one who proposed it,
    // on today's servers, "Komi is now set to 0.5".
    if (scan(text, SETKOMIFORMAT, &komi) == 1 ||
        scan(text, KOMISETFORMAT, &komi) == 1) {
        m->komi = komi;
        m->kind = KOMI;
        return 0;
    }
    // A match request ("Match [19x19] ...") would also pass the next test with one number.
    if (scan(text, MATCHSIZEFORMAT, &a, &b) == 2)
        return 0;
    if (scan(text, MATCHFORMAT, &a) == 1 || scan(text, CREATINGFORMAT, &a) == 1) {
        m->gamenum = clamp16(a);
        m->kind = MATCHSTART;
        return 0;
    }
    if (scan(text, REMOVINGFORMAT, &col, &a) == 2) {
        setpoint(m, col, a);
        m->kind = REMOVESTONE;
        return 0;
    }
    if (strncmp(text, "Board is restored", 17) == 0) {
        m->kind = BOARDRESTORED;
        return 0;
    }
    if (strstr(text, "has restored your old game.")) {
        // Three lines follow: one dropped, the game's header line, which names the game (the
        // clocks on it are replaced by the move list that follows), and one dropped.
        // Should the server go quiet before the game is named, the line is shown as it is.
        m->kind = LOAD;
        for (int i = 0; i < 3; i++) {
            int r = waitline(skipbuf);
            if (r < 0)
                return r;
            if (r == 0) {
                if (i <= 1)
                    m->kind = INFO;
                break;
            }
            if (i == 1 && scan(skipbuf, RESTOREDFORMAT, &a) == 1)
                m->gamenum = clamp16(a);
        }
    }
    return 0;
}

// ---- Shouts and notices -----------------------------------------------------------------

int parseshout(ServerMessage *m, const char *text)
{
    if (strstr(text, "connected")) {
        // A login or logout notice.
        if (showlogin == 0) {
            m->kind = PLAIN;
        } else if (showlogin == 1) {
            // The whole first word is looked up: a word too long for the list is on no list.
            char name[SCRATCHSIZE];
            if (scan(text, LOGINFORMAT, name) != 1 || !findname(name))
                m->kind = PLAIN;
        }
        return 0;
    }
    if (text[0] == '!' && text[1] != '!') {
        if (showshout == 0)
            m->kind = PLAIN;
        return 0;
    }
    if (text[0] == '!')
        return 0;   // "!!" is always shown

    // A game notice. The end of the game on display is shown whatever the filter says; a notice
    // its status block has shown already is not shown twice.
    long g;
    bool numbered = scan(text, GAMENOTEFORMAT, &g) == 1;
    bool shown = numbered && g == shownnotice;
    shownnotice = -1;
    if (showgame == 0 || shown)
        m->kind = PLAIN;
    if (numbered && g == ingame) {
        noteresult(text);
        gameover();
        m->kind = SHOUT;
    }
    return 0;
}
