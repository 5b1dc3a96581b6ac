// SGF writer: "localsave" writes the game held in the move list to a text file.
//
// Property names are written in the mixed case that SGF readers pass over ("PlayerBlack" is
// PB, "SiZe" is SZ), each on a line of its own; every move is a node of its own, and an empty
// node closes the game. The writer only reads the game record, the move list and the handicap
// lines: it changes nothing in the program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "board/board.h"
#include "display/video.h"
#include "games/stgmsort.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/io.h"
#include "sgf/sgfinter.h"

namespace {

constexpr int VERTSIZES = 26;      // board sizes the handicap table has a column for

// The handicap points of 2 to 9 stones, in the order they are listed: each pair is column
// then row, L, M and H standing for the low, middle and high handicap line.
constexpr const char *hcappoints[10] = {
    "",                      // 0
    "",                      // 1: no stone to list
    "HLLH",                  // 2
    "LLHLLH",                // 3
    "HHLLHLLH",              // 4
    "MMHHLLHLLH",            // 5
    "HMLMHHLLHLLH",          // 6
    "HMLMMMHHLLHLLH",        // 7
    "MLMHHMLMHHLLHLLH",      // 8
    "MLMHHMLMMMHHLLHLLH",    // 9
};

// A name or rank inside a value: the two characters that end or escape a value are escaped,
// so that a name read from a file ("a\]b" gives "a]b") is written back as it was read. Names
// are simple text, in which SGF makes every white space a blank: tabs and line ends are written
// as blanks, and the other control characters (ESC, BEL...) that a server or a file may have
// put in a name are dropped, so that showing the file on a terminal does nothing to it.
void putvalue(FILE *f, const char *s)
{
    for (; *s; s++) {
        const unsigned char c = (unsigned char)*s;
        if (c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            fputc(' ', f);
            continue;
        }
        if (c < ' ' || c == 127)
            continue;
        if (c == ']' || c == '\\')
            fputc('\\', f);
        fputc(c, f);
    }
}

// The size whose handicap lines are listed: the board shown, or the game's own size while no
// board is up. -1 when the table has no column for it.
int hcapsize(void)
{
    if (boardsize >= 0 && boardsize < VERTSIZES)
        return boardsize;
    if (curgame.size >= 0 && curgame.size < VERTSIZES)
        return curgame.size;
    return -1;
}

void writeroot(FILE *f)
{
    fputs("(\n;\nEVent [A game on the Internet Go Server]\n", f);
    fputs("USer [Recorded by ZAVIK]\nGaMe [1]\nVieW[]\n", f);
    fputs("PlayerBlack [", f);
    putvalue(f, curgame.bname);
    fputs("]\nBlackRank [", f);
    putvalue(f, curgame.brank);
    fputs("]\nPlayerWhite [", f);
    putvalue(f, curgame.wname);
    fputs("]\nWhiteRank [", f);
    putvalue(f, curgame.wrank);
    fputs("]\n", f);
    fprintf(f, "SiZe [%d]\nKoMi [%f]\n", curgame.size, (double)curgame.komi);
    // The ranks stand in brackets inside the game name, so their closing brackets are escaped.
    fputs("GameName [(ZAVIK) ", f);
    putvalue(f, curgame.wname);
    fputs(" [", f);
    putvalue(f, curgame.wrank);
    fputs("\\] (W) vs ", f);
    putvalue(f, curgame.bname);
    fputs(" [", f);
    putvalue(f, curgame.brank);
    fputs("\\] (B)]\n", f);
    struct date d;
    getdate(&d);
    fprintf(f, "DaTe [%4d-%02d-%02d]\n", d.da_year, d.da_mon, d.da_day);
    if (gameresult[0])
        fprintf(f, "RE[%s]\n", gameresult);
}

// One point of a set-up list: the property's name before the first.
void putpoint(FILE *f, const char *property, bool *any, int x, int y)
{
    if (!*any)
        fprintf(f, "%s ", property);
    *any = true;
    fprintf(f, "[%c%c]", 'a' + x, 'a' + y);
}

// HA with the number of stones, then the position the game starts from: AB with the handicap
// stones' points in their order and the black set-up stones not among them, AW with the white
// ones. AB and AW are written only when they have a point to list: a property needs at least
// one value, and readers refuse a file with an empty one. A handicap of 1, above 9, or on a
// size without handicap lines (where the board places no stones either) lists no point.
void writehandicap(FILE *f)
{
    const int n = curgame.handicap;
    if (n > 0)
        fprintf(f, "HA [%d]\n", n);
    Board listed = {};
    bool any = false;
    const int size = hcapsize();
    if (n > 0 && n <= 9 && size >= 0) {
        const int L = verts[0][size], M = verts[1][size], H = verts[2][size];
        for (const char *p = hcappoints[n]; (L || M || H) && p[0] && p[1]; p += 2) {
            const int col = p[0] == 'L' ? L : p[0] == 'M' ? M : H;
            const int row = p[1] == 'L' ? L : p[1] == 'M' ? M : H;
            putpoint(f, "AB", &any, col, row);
            if (col < MAXBOARD && row < MAXBOARD)
                listed[col][row] = 1;
        }
    }
    for (int x = 0; x < MAXBOARD; x++)
        for (int y = 0; y < MAXBOARD; y++)
            if (startpos[x][y] == 1 && !listed[x][y])
                putpoint(f, "AB", &any, x, y);
    if (any)
        fputc('\n', f);
    any = false;
    for (int x = 0; x < MAXBOARD; x++)
        for (int y = 0; y < MAXBOARD; y++)
            if (startpos[x][y] == 2)
                putpoint(f, "AW", &any, x, y);
    if (any)
        fputc('\n', f);
}

// Every record up to maxmove that the replay plays, whatever move the board shows. Handicap
// records are left out (their stones are under AB), and so are empty records and any whose
// point lies off the board arrays, which would have no letters to be written with.
void writemoves(FILE *f)
{
    const int last = maxmove < LASTMOVE ? maxmove : LASTMOVE;
    for (int i = 1; i <= last; i++) {
        const MoveRecord &m = moves[i];
        if (m.color != 1 && m.color != 2)
            continue;
        const char who = m.color == 1 ? 'B' : 'W';
        if (m.x == PASSMOVE) {
            fprintf(f, ";\n%c [tt]\n", who);
        } else if (m.x >= 0 && m.x < MAXBOARD && m.y >= 0 && m.y < MAXBOARD) {
            fprintf(f, ";\n%c [%c%c]\n", who, 'a' + m.x, 'a' + m.y);
        }
    }
}

}  // namespace

void localsave(const char *name)
{
    char used[SGFNAMESIZE];
    if (!sgfname(name, used))
        return;
    if (access(used, 0) == 0) {
        putstr("File exists, do you want to overwrite? (y/n)\n", txt_cols[1]);
        const int c = getch();
        if (c == 0)
            getch();        // an extended key: its scan code is no keystroke of its own
        if (c != 'y' && c != 'Y')
            return;
    }
    // The game is written to a new file beside the old one, which it replaces only once all of
    // it is on the disk: a full disk never costs the game saved there before. In a folder that
    // takes no new file the old one is written over in place.
    const bool existed = access(used, 0) == 0;
    ReplaceFile rf;
    if (replace_open(&rf, used) != 0) {
        char msg[120];
        snprintf(msg, sizeof msg, "error opening sgf file: %s",
                 errno == EINVAL ? "not a regular file" : strerror(errno));
        putstr(msg, txt_cols[1]);
        sgflogname(name, used);
        return;
    }
    FILE *f = rf.fp;
    writeroot(f);
    writehandicap(f);
    writemoves(f);
    fputs(";\n)\n", f);
    if (replace_close(&rf) != 0) {
        char msg[SGFNAMESIZE + 120];
        const char *left = rf.inplace ? "the file may be cut short"
                           : existed  ? "the file is as it was"
                                      : "nothing was saved";
        snprintf(msg, sizeof msg, "error writing sgf file: %s; %s\n", strerror(errno), left);
        putstr(msg, txt_cols[1]);
    }
}
