// SGF reader: "localload" reads a game file into the game record and the move list and shows
// it at its first record.
//
// A small top-down reader, one routine per element of the grammar, reading one character at a
// time and pushing one back for the next routine to see. Only the main line of a game tree is
// read (the first branch at every fork) and only a handful of properties is understood:
// names, ranks, size, komi, handicap and the moves; everything else is passed over.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include "board/board.h"
#include "base/mode.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/gameclock.h"
#include "games/stgmsort.h"
#include "platform/io.h"
#include "sgf/sgfinter.h"

namespace {

constexpr int MAXHANDICAP = 9;        // the most stones the handicap record can place
constexpr int INT16MAX = 32767;
constexpr int INT16MIN = -32768;

// A move of the file was dropped because the move list was already full.
int dropped = 0;
// The record of the first move whose point is off the board (or is no point), 0 while none:
// the reading stops there, and the moves before it are the game loaded.
int badmove = 0;

// The set-up stones of the root (AB, AW), read before the file's size may be known; the loader
// places those that lie on the board as the position before move 1.
Board setup;

// What a refused load puts back: the game record and the move list as they were.
GameRecord keptgame;
MoveRecord keptmoves[MAXMOVES];

// ============================================================================================
// Characters
// ============================================================================================

int sgfblank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The next character that is not a blank.
int nextnonblank(FILE *f)
{
    int c;
    do
        c = getc(f);
    while (sgfblank(c));
    return c;
}

// Opens a value: 1 after its "[", or 0 with the character seen put back (no value follows).
int openvalue(FILE *f)
{
    const int c = nextnonblank(f);
    if (c == '[')
        return 1;
    if (c != EOF)
        ungetc(c, f);
    return 0;
}

// Reads through the closing "]" of a value; c is the last character already read. No escapes
// are seen here.
void skiprest(FILE *f, int c)
{
    while (c != ']' && c != EOF)
        c = getc(f);
}

// An optionally signed decimal number filling an open value, blanks around it allowed, with a
// fraction when fraction is set; the rest of the value is read through its "]". 1 with the
// number in *out (infinite when its digits run past a double); 0 when the value is no number
// of that form ("1e9", "1.5" for an integer, "nan"). Written out rather than taken from a
// formatted read so that a number of any length cannot overflow, and so that the decimal point
// is always ".".
int readnumber(FILE *f, int fraction, double *out)
{
    int c = nextnonblank(f);
    double sign = 1;
    if (c == '+' || c == '-') {
        if (c == '-')
            sign = -1;
        c = getc(f);
    }
    double v = 0;
    int digits = 0;
    for (; c >= '0' && c <= '9'; c = getc(f), digits++)
        v = v * 10 + (c - '0');
    if (fraction && c == '.') {        // "5.5", "5." and ".5" alike
        double scale = 1;
        for (c = getc(f); c >= '0' && c <= '9'; c = getc(f), digits++) {
            scale /= 10;
            v += (c - '0') * scale;
        }
    }
    while (sgfblank(c))
        c = getc(f);
    const int whole = digits > 0 && (c == ']' || c == EOF);
    skiprest(f, c);
    *out = sign * v;
    return whole;
}

// Record index becomes the handicap record of n stones. Counts outside 1 to 9 (HA[0], which
// many programs write for an even game, or more stones than a handicap has) leave it empty.
void sethcaprecord(int index, int n)
{
    const int valid = n >= 1 && n <= MAXHANDICAP;
    if (index > LASTMOVE) {
        dropped = dropped || valid;
        return;
    }
    if (index < 1)
        return;
    if (!valid) {
        moves[index].color = NOMOVE;
        return;
    }
    moves[index].x = moves[index].y = (int16_t)(HANDICAPMOVE + n);
    moves[index].color = 1;
}

// The board size moves are checked against: the size read so far, or the largest board while
// it is none the board can hold (such a file is refused once it has been read).
int movesize(void)
{
    return curgame.size >= 1 && curgame.size <= MAXBOARD ? curgame.size : MAXBOARD;
}

// A point's two letters; false for anything that is not a point of the largest board.
bool readpoint(FILE *f, int *x, int *y)
{
    const int c1 = getc(f);
    if (c1 == ']' || c1 == EOF) {
        ungetc(c1, f);
        return false;
    }
    const int c2 = getc(f);
    if (c2 == ']' || c2 == EOF) {
        ungetc(c2, f);
        return false;
    }
    *x = c1 - 'a';
    *y = c2 - 'a';
    return *x >= 0 && *x < MAXBOARD && *y >= 0 && *y < MAXBOARD;
}

// AB or AW: stones of one colour, each value a point or a rectangle of points ("aa:cc", as
// SGF 4 compresses a list).
void parse_setup(FILE *file, uint8_t colour)
{
    while (openvalue(file)) {
        int x1, y1, x2, y2;
        bool ok = readpoint(file, &x1, &y1);
        int c = getc(file);
        x2 = x1;
        y2 = y1;
        if (ok && c == ':') {
            ok = readpoint(file, &x2, &y2);
            c = getc(file);
        }
        skiprest(file, c);
        if (!ok)
            continue;
        for (int x = x1 < x2 ? x1 : x2; x <= (x1 < x2 ? x2 : x1); x++)
            for (int y = y1 < y2 ? y1 : y2; y <= (y1 < y2 ? y2 : y1); y++)
                setup[x][y] = colour;
    }
}

// The node that is open in parse_seq takes the next record with its first move. Past the end
// of the list the counter stays one beyond it: those moves are read and dropped.
void takerecord(int *counter, int *taken)
{
    if (*taken)
        return;
    if (*counter <= LASTMOVE)
        ++*counter;
    *taken = 1;
}

// The record at index holds a move (a stone, a pass or a handicap record).
int holdsmove(int index)
{
    return index >= 1 && index <= LASTMOVE && (moves[index].color == 1 || moves[index].color == 2);
}

// A value follows (the next non-blank character is "["); it is left unread.
int valuenext(FILE *f)
{
    const int c = nextnonblank(f);
    if (c != EOF)
        ungetc(c, f);
    return c == '[';
}

void keepstate(void)
{
    keptgame = curgame;
    memcpy(keptmoves, moves, sizeof moves);
}

void restorestate(void)
{
    curgame = keptgame;
    memcpy(moves, keptmoves, sizeof moves);
}

}  // namespace

// ============================================================================================
// Values
// ============================================================================================

void parse_text(FILE *file, char *field, int room)
{
    field[0] = '\0';
    if (!openvalue(file))
        return;
    int n = 0;
    int c;
    while ((c = getc(file)) != EOF && c != ']') {
        if (c == '\\' && (c = getc(file)) == EOF)
            break;
        if (n < room - 1)
            field[n++] = (char)c;      // beyond the field's room: read and dropped
    }
    field[n] = '\0';
}

// A whole number beyond 16 bits is held at the nearest end, which no figure takes: a board of
// that size is refused with its size named.
int parse_num(FILE *file, int old)
{
    double v;
    if (!openvalue(file) || !readnumber(file, 0, &v))
        return old;
    if (v > INT16MAX)
        return INT16MAX;
    if (v < INT16MIN)
        return INT16MIN;
    return (int)v;
}

// A real beyond the range of the 32-bit komi (infinite ones too) is no number either.
float parse_float(FILE *file, float old)
{
    double v;
    if (!openvalue(file) || !readnumber(file, 1, &v) || std::fabs(v) > FLT_MAX)
        return old;
    return (float)v;
}

// A move value: two letters, column then row, or a pass. "tt" (any value beginning with "t")
// and the empty value are passes. A point off the board, or a single letter, leaves the record
// empty and is the file's bad move (badmove). Only records 1 to 499 are stored; a move beyond
// them is read and dropped.
void parse_move(FILE *file, int index, int colour)
{
    if (!openvalue(file))
        return;                        // no value: the record is left alone
    MoveRecord m = {0, 0, (uint8_t)colour};
    int store = 1;
    bool cut = false;
    const int c1 = getc(file);
    if (c1 == EOF)
        return;
    if (c1 == ']') {
        m.x = m.y = PASSMOVE;
    } else if (c1 == 't') {
        m.x = m.y = PASSMOVE;
        skiprest(file, c1);
    } else {
        const int c2 = getc(file);
        const int size = movesize();
        m.x = (int16_t)(c1 - 'a');
        m.y = (int16_t)(c2 - 'a');
        if (c2 == ']' || c2 == EOF || m.x < 0 || m.x >= size || m.y < 0 || m.y >= size)
            store = 0;
        cut = c2 == EOF;
        skiprest(file, c2);
    }
    if (index > LASTMOVE) {
        dropped = 1;
        return;
    }
    if (index < 1)
        return;                        // a move before any node: record 0 is not a move
    if (store) {
        moves[index] = m;
    } else {
        moves[index].color = NOMOVE;
        if (!badmove && !cut)
            badmove = index;   // a file cut off inside the value is no bad move
    }
}

void parse_prop_val(FILE *file)
{
    int c = nextnonblank(file);
    while (c == '[') {
        while ((c = getc(file)) != EOF && c != ']')
            if (c == '\\' && getc(file) == EOF)
                break;
        c = nextnonblank(file);
    }
    if (c != EOF)
        ungetc(c, file);
}

// ============================================================================================
// Properties and nodes
// ============================================================================================

// The identifier is built from the capitals of the name in the file and a digit in second
// place; every other character of the name is passed over ("PlayerBlack" is PB).
int parse_prop_id(FILE *file, char *id)
{
    id[0] = '\0';
    int c = nextnonblank(file);
    if (c == EOF)
        return 0;
    if (c == ';' || c == '(' || c == ')') {
        ungetc(c, file);
        return 0;
    }
    int n = 0;
    for (; c != EOF && !sgfblank(c) && c != '['; c = getc(file)) {
        if (c >= 'A' && c <= 'Z' && n < 2)
            id[n++] = (char)c;
        else if (c >= '0' && c <= '9' && n == 1)
            id[n++] = (char)c;
    }
    if (c == '[')
        ungetc(c, file);
    id[n] = '\0';
    return 1;
}

int parse_root(FILE *file)
{
    // 1. Every record is marked empty, no set-up stone yet.
    clear_moves();
    dropped = 0;
    badmove = 0;
    memset(setup, 0, sizeof setup);
    // 2. The root is a node.
    const int c = nextnonblank(file);
    if (c != ';') {
        if (c != EOF)
            ungetc(c, file);
        return SGF_NOTSGF;
    }
    // 3. Its properties.
    int result = 0;
    char id[SGFIDSIZE];
    while (parse_prop_id(file, id)) {
        if (!strcmp(id, "PB")) {
            parse_text(file, curgame.bname, sizeof curgame.bname);
        } else if (!strcmp(id, "PW")) {
            parse_text(file, curgame.wname, sizeof curgame.wname);
        } else if (!strcmp(id, "BR")) {
            parse_text(file, curgame.brank, sizeof curgame.brank);
        } else if (!strcmp(id, "WR")) {
            parse_text(file, curgame.wrank, sizeof curgame.wrank);
        } else if (!strcmp(id, "SZ")) {
            curgame.size = (int16_t)parse_num(file, curgame.size);
        } else if (!strcmp(id, "KM")) {
            setkomi(parse_float(file, curgame.komi));
        } else if (!strcmp(id, "HA")) {
            // Counts outside 1 to 9 are no handicap.
            const int n = parse_num(file);
            curgame.handicap = (int16_t)(n >= 1 && n <= MAXHANDICAP ? n : 0);
            sethcaprecord(1, n);
            result = curgame.handicap ? 1 : 0;
        } else if (!strcmp(id, "GM")) {
            if (parse_num(file) != 1)
                return SGF_NOTGO;
        } else if (!strcmp(id, "AB") || !strcmp(id, "AW")) {
            // Set-up stones: the position the game starts from (a handicap written as AB too
            // puts its stones where HA puts them).
            parse_setup(file, id[1] == 'B' ? 1 : 2);
        } else {
            parse_prop_val(file);
        }
    }
    // 4. The character that ended the root is left for parse_seq.
    return result;
}

// A node takes a record only when it holds a move (a stone, a pass or a handicap), so that
// the records are the file's moves in order: a node of comments, marks or nothing at all (the
// empty node that ends every file written here, or one between moves) takes none. A move
// that leaves its record empty (a point off the board) keeps its place, except in the last
// node of the run, which then gives the record back.
int parse_seq(FILE *file, int *counter)
{
    int opened = 0;                    // a node has been opened in this run
    int taken = 1;                     // the node open has its record (none is open yet)
    int c = nextnonblank(file);
    char id[SGFIDSIZE];
    while (c != '(' && c != ')' && c != EOF) {
        if (c == ';') {
            opened = 1;
            taken = 0;
        } else {
            ungetc(c, file);           // the first character of a property identifier
        }
        if (parse_prop_id(file, id)) {
            const int colour = !strcmp(id, "B") ? 1 : !strcmp(id, "W") ? 2 : 0;
            if (colour && valuenext(file)) {
                takerecord(counter, &taken);
                parse_move(file, *counter, colour);
                if (badmove) {
                    *counter = badmove - 1;
                    return ')';        // nothing after it is read
                }
            } else if (!strcmp(id, "HA")) {
                const int n = parse_num(file);
                if (taken || (n >= 1 && n <= MAXHANDICAP)) {
                    takerecord(counter, &taken);
                    sethcaprecord(*counter, n);
                }
            } else {
                parse_prop_val(file);
            }
        }
        c = nextnonblank(file);
    }
    if (opened && taken && !holdsmove(*counter))
        --*counter;
    return c;
}

// ============================================================================================
// Loading
// ============================================================================================

void localload(const char *name)
{
    char used[SGFNAMESIZE];
    char msg[80];
    if (!sgfname(name, used))
        return;
    if (access(used, 0) != 0) {
        putstr("File not found\n", txt_cols[1]);
        sgflogname(name, used);
        return;
    }
    // Only a regular file is read: a FIFO or a device would never end.
    FILE *f = fopen_regular(used, "rt");
    if (!f) {
        if (errno == EINVAL)
            putstr("File can't be opened: not a regular file\n", txt_cols[1]);
        else
            putstr("File can't be opened\n", txt_cols[1]);
        sgflogname(name, used);
        return;
    }
    // Text before the first "(" is not part of the game.
    int c;
    while ((c = getc(f)) != EOF && c != '(')
        ;
    if (c == EOF) {
        putstr("File is not a SGF file\n", txt_cols[1]);
        fclose(f);
        return;
    }
    // Read into the game record and the move list, keeping them to put back if the file is
    // refused. A file without a size takes the size of the game shown before, or SGF's own
    // when no game has been shown; names, ranks, komi and handicap are only the file's.
    keepstate();
    if (curgame.size < 1)
        curgame.size = SGFDEFSIZE;
    curgame.wname[0] = curgame.wrank[0] = curgame.bname[0] = curgame.brank[0] = '\0';
    curgame.komi = 0;
    curgame.handicap = 0;
    int counter = parse_root(f);
    if (counter == SGF_NOTSGF) {
        putstr("File is not a SGF file\n", txt_cols[1]);
        fclose(f);
        curgame = keptgame;            // the records stay marked empty
        return;
    }
    if (counter == SGF_NOTGO) {
        putstr("%File is not a game of Go\n", txt_cols[1]);
        fclose(f);
        restorestate();
        return;
    }
    int end;
    while ((end = parse_seq(f, &counter)) == '(')
        ;
    fclose(f);
    if (curgame.size < 1 || curgame.size > MAXBOARD) {
        snprintf(msg, sizeof msg, "%%Board size %d in the file: sizes 1 to %d can be loaded\n",
                 curgame.size, MAXBOARD);
        putstr(msg, txt_cols[1]);
        restorestate();
        return;
    }
    if (counter > LASTMOVE)
        counter = LASTMOVE;

    // Show the game loaded, with the records just read and its set-up stones: no server game
    // is followed any more, and a file has no clocks.
    if (observing)
        unobserve(0);
    clock_none();
    putboard(-1, 1);
    for (int x = 0; x < MAXBOARD; x++)
        for (int y = 0; y < MAXBOARD; y++)
            startpos[x][y] = x < curgame.size && y < curgame.size ? setup[x][y] : 0;
    // The list's end is set before the replay, which never shows a move beyond it.
    maxmove = counter;
    movenum = construct(1, clock_figures());
    show_stat(0);
    // The notices come after the board, which empties the server window as it goes up.
    if (dropped) {
        snprintf(msg, sizeof msg, "%%The move list is full: moves after %d not read\n",
                 LASTMOVE);
        putstr(msg, txt_cols[1]);
    }
    // The moves before a bad one, or before the end of a file cut off, are the game loaded.
    if (badmove) {
        snprintf(msg, sizeof msg, "%%Move %d is off the board: not read, nor what follows\n",
                 badmove);
        putstr(msg, txt_cols[1]);
    } else if (end == EOF) {
        putstr("%The file is cut off before the game's end\n", txt_cols[1]);
    }
    // The moves kept: a record the file left without a move is passed over by the replay.
    int kept = 0;
    for (int i = 1; i <= counter; i++)
        kept += holdsmove(i);
    snprintf(msg, sizeof msg, "%d moves read", kept);
    putstr(msg, txt_cols[1]);
}
