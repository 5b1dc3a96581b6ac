// Message reader and classifier: one server line per call, classified by its kind number and a
// few text forms, with multi-line blocks collected in the record until they are complete.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "parser/parse.h"
#include "parser/formats.h"
#include "parser/parsepriv.h"
#include "serial/serial.h"

ServerMessage *mesg = nullptr;
int transstart = 1;
int showshout = 1;
int showlogin = 1;
int showgame = 1;

// ---- Reader state -------------------------------------------------------------------------

// The current line, as pollserver delivers it: a longer line is cut there at LINEMAX - 1
// characters.
static char linebuf[LINEMAX];

// 0 no block held; GAMES, STATUSHELD, SCORE or TRANS while that block waits for the next
// prompt; INFILE while the raw lines of a file block are collected.
constexpr int32_t INFILE = -1;
static int32_t heldkind = 0;

constexpr size_t FILEPIECE = 79;   // file-block lines are stored in pieces of this width

// The two banners that open the server's text when it ends client operation.
static const char tildes[] = "~~~~~~~~~~~~~~~~~~~~~";          // 21 tildes
static const char barline[] = "                |=======";      // 16 blanks, a bar, 7 '='

// ---- Bounded text of the record -----------------------------------------------------------

// Blocks append line after line; remembering the length keeps a 10000-byte text linear to
// build. The cache is checked against the text itself, so a text changed elsewhere is measured
// again.
static const ServerMessage *lenrec = nullptr;
static size_t lencache = 0;

size_t textlength(const ServerMessage *m)
{
    if (m == lenrec && lencache < TEXTSIZE && m->text[lencache] == 0 &&
        (lencache == 0 || m->text[lencache - 1] != 0))
        return lencache;
    size_t n = strnlen(m->text, TEXTSIZE - 1);
    const_cast<ServerMessage *>(m)->text[n] = 0;
    lenrec = m;
    lencache = n;
    return n;
}

bool textfull(const ServerMessage *m) { return textlength(m) >= TEXTSIZE - 1; }

size_t textcat(ServerMessage *m, const char *s, size_t n)
{
    size_t len = textlength(m);
    size_t room = TEXTSIZE - 1 - len;
    size_t k = strnlen(s, n < room ? n : room);
    memcpy(m->text + len, s, k);
    m->text[len + k] = 0;
    lenrec = m;
    lencache = len + k;
    return k;
}

void settext(ServerMessage *m, const char *s)
{
    m->text[0] = 0;
    lenrec = m;
    lencache = 0;
    textcat(m, s, TEXTSIZE);
}

void addline(ServerMessage *m)
{
    if (m->lines < INT16_MAX)
        m->lines++;
}

int16_t clamp16(long v)
{
    if (v > INT16_MAX)
        return INT16_MAX;
    if (v < INT16_MIN)
        return INT16_MIN;
    return (int16_t)v;
}

void copyfield(char *dst, size_t size, const char *src)
{
    size_t n = strnlen(src, size - 1);
    memcpy(dst, src, n);
    dst[n] = 0;
}

// ---- File blocks ----------------------------------------------------------------------------

// One raw line of a file block, cut into pieces of FILEPIECE characters, each piece a line of
// the text. Once the text is full the rest of the block is dropped and no longer counted.
static void fileline(ServerMessage *m, const char *line)
{
    if (m->text[0] != 0) {
        if (textfull(m))
            return;
        textcat(m, "\n", 1);
        addline(m);
    }
    size_t len = strlen(line);
    size_t pos = 0;
    for (;;) {
        size_t piece = len - pos < FILEPIECE ? len - pos : FILEPIECE;
        textcat(m, line + pos, piece);
        pos += piece;
        if (pos >= len || textfull(m))
            return;
        textcat(m, "\n", 1);
        addline(m);
    }
}

// ---- The reader -----------------------------------------------------------------------------

void initparser(void)
{
    // Entering client mode again continues where the last period stopped: a block that was
    // being collected, the who-list and move-header state and transstart all carry over.
}

void resetparser(void)
{
    heldkind = 0;
    transstart = 1;
    lenrec = nullptr;
    resetfields();
}

int classifyline(ServerMessage *m, const char *line)
{
    // The kind number; the text starts one character after it (the separating blank), or at
    // the second character of a line without a number, and never beyond the line's end.
    const char *p = line;
    long kind = 0;
    while (*p >= '0' && *p <= '9') {
        if (kind <= INT16_MAX)
            kind = kind * 10 + (*p - '0');
        p++;
    }
    m->kind = clamp16(kind);
    const char *text = *p ? p + 1 : p;

    if (m->kind == BEEP && (strstr(text, "Game") || strstr(text, "min")))
        m->kind = BEEPTEXT;

    // Unless a block is being collected in the text, the line itself is the text of this
    // DISCONNECT, so that terminal mode shows why client mode ended rather than whatever
    // message happened to come before it.
    if (m->kind == PLAIN && strstr(line, "Connection closed.")) {
        m->kind = DISCONNECT;
        if (heldkind == 0) {
            settext(m, line);
            m->lines = 1;
        }
        return 1;
    }

    // A modem's word that the call has dropped is kept whole, for terminal mode to show.
    if (m->kind == PLAIN && heldkind == 0 && strcmp(line, NOCARRIER) == 0) {
        settext(m, line);
        m->lines = 1;
        return 1;
    }

    if (heldkind == INFILE) {
        if (m->kind != PLAIN && strncmp(text, "File", 4) == 0) {
            heldkind = 0;
            if (m->kind == INFO && (strncmp(m->text, tildes, 21) == 0 ||
                                    strncmp(m->text, barline, 23) == 0))
                m->kind = DISCONNECT;
            return 1;
        }
        fileline(m, line);
        return 0;
    }

    if (m->kind == PROMPT) {
        if (heldkind == STATUSHELD) {
            m->kind = STATUSHELD;
            heldkind = 0;
            return 1;
        }
        if (heldkind != 0) {
            m->kind = (int16_t)heldkind;
            if (heldkind == GAMES)
                deliver_games(m);
            heldkind = 0;
            transstart = 1;
            return 1;
        }
        // A who list whose closing line never came is shown as far as it came.
        if (who_cut(m)) {
            m->kind = WHO;
            return 1;
        }
        m->prompt = clamp16(strtol(text, nullptr, 10));
    }

    if (text[0] == 'F' && strcmp(text, "File") == 0) {
        heldkind = INFILE;
        settext(m, "");
        m->lines = 1;
        return 0;
    }

    switch (m->kind) {
    case BEEP:
        m->beep = text[0] == 7;
        break;
    case KIBITZ:
        if (parsekibitz(m, text))
            return 0;
        break;
    case UNDO: {
        int r = parseundo(m, text);
        if (r != 0)
            return r < 0 ? r : 0;
        break;
    }
    case MOVE:
        if (parsemove(m, text))
            m->kind = PLAIN;
        break;
    case WHO:
        return parsewho(m, text);
    case GAMES:
        heldkind = GAMES;
        parsegame(m, text);
        return 0;
    // The game notice after a status block is a message of its own (below).
    case STATUSHELD:
        if (parsestatus(m, text) != STATUSNOTICE) {
            heldkind = STATUSHELD;
            return 0;
        }
        break;
    case STATUS: {
        int r = parsestatus(m, text);
        if (r != STATUSNOTICE)
            return r;
        break;
    }
    case SCORE:
        heldkind = SCORE;
        parsescore(m, text);
        return 0;
    case TRANS:
        heldkind = TRANS;
        parsetrans(m, text);
        return 0;
    default:
        break;
    }

    settext(m, text);
    m->lines = 1;

    if (m->kind == INFO) {
        int r = parseinfo(m, text);
        if (r != 0)
            return r;
    }
    if (m->kind == STATUS || m->kind == STATUSHELD)
        parsestatusnotice(m, text);
    else if (m->kind == SHOUT)
        parseshout(m, text);
    return 1;
}

int getmessage(ServerMessage *m, int keyabort)
{
    int r = pollserver(linebuf, keyabort);
    if (r <= 0)
        return r;
    return classifyline(m, linebuf);
}

int gamenews(const char *line, int game)
{
    char *rest;
    long kind = strtol(line, &rest, 10);
    if (rest == line || *rest != ' ')
        return 0;
    long num = -1;
    if (kind == MOVE) {
        // The header that comes before every move and after an undo.
        if (sscanf(rest + 1, "Game %ld", &num) != 1)
            return 0;
    } else if (kind == INFO || kind == SHOUT || kind == STATUS) {
        // The game's end: its notice, and the line that ends its final board.
        const char *note = strstr(rest, "{Game ");
        if (!note || sscanf(note, GAMENOTEFORMAT, &num) != 1)
            return 0;
    } else {
        return 0;
    }
    return num == game;
}

void setshowshout(int v) { showshout = v; }
void setshowlogin(int v) { showlogin = v; }
void setshowgame(int v) { showgame = v; }
