// Server protocol parser: turns the numbered client-protocol lines into typed messages in the
// one shared record, holding multi-line blocks until they are complete.
#pragma once
#include <cstdint>

// Message kinds. Server numbers not listed here are delivered unchanged.
enum {
    KOMI = -8,
    BEEPTEXT = -6,
    BOARDRESTORED = -5,
    REMOVESTONE = -4,
    DISCONNECT = -3,
    MATCHSTART = -2,
    PLAIN = 0,
    PROMPT = 1,
    BEEP = 2,
    ERROR = 5,
    GAMES = 7,
    INFO = 9,
    KIBITZ = 11,
    LOAD = 12,
    STATUSHELD = 13,
    MOVE = 15,
    KIND16 = 16,        // a kind the client shows and a waiting command passes over
    SAY = 19,
    SCORE = 20,
    SHOUT = 21,
    STATUS = 22,
    STORED = 23,
    TELL = 24,
    WHO = 27,
    UNDO = 28,
    TRANS = 30,
};

// The states a prompt names (its number, in the record's prompt).
constexpr int IDLE = 5;
constexpr int PLAYING = 6;
constexpr int SCORING = 7;
constexpr int OBSERVING = 8;
constexpr int PLAYING2 = 9;

constexpr int TEXTSIZE = 10000;
// What a modem says when the far end drops the call: a PLAIN message with this text.
inline constexpr char NOCARRIER[] = "NO CARRIER";
// Today's servers list far more at busy hours than the lists of 1993 held: whole lists of this
// many are kept and sorted.
constexpr int MAXGAMES = 500;
constexpr int GAMELINESIZE = 320;
constexpr int MAXWHO = 2000;
constexpr int WHOENTRYSIZE = 40;
constexpr int NAMESIZE = 11;
constexpr int RANKSIZE = 6;

struct GameEntry {               // one parsed line of the games list (first player white)
    int16_t num;
    char wname[NAMESIZE];
    char wrank[RANKSIZE];
    char bname[NAMESIZE];
    char brank[RANKSIZE];
    int16_t movecount;
    int16_t size;
    int16_t handicap;
    float komi;
    // What the message asks of the games that follow it (readmessage does it): the notice of
    // the end of the game on display ends it; a login notice under the friends-only filter is
    // shown only for a name on the friends list.
    int16_t endsgame;
    char friendname[32];
};

struct ServerMessage {
    int16_t kind;
    int16_t prompt;
    int16_t x, y;                // a point; PASSMOVE, or HANDICAPMOVE + n stones (movecode.h)
    int16_t moveno;
    int16_t color;               // 1 black, 2 white
    int16_t gamenum;
    int16_t bcap, btime, bbyo;
    int16_t wcap, wtime, wbyo;
    char text[TEXTSIZE];
    int16_t lines;
    int16_t ngames;
    GameEntry games[MAXGAMES];
    int16_t gameorder[MAXGAMES];
    char gamelines[MAXGAMES][GAMELINESIZE];
    int16_t stsize;
    float wscore, bscore;
    uint8_t stboard[19][19];
    int16_t stblack;
    char wname[NAMESIZE], wrank[RANKSIZE];
    char bname[NAMESIZE], brank[RANKSIZE];
    int16_t beep;
    char kibitzer[40];
    char kibitztext[300];
    int16_t nwho;                // never more than MAXWHO
    char *whoptr[MAXWHO];
    char whoentries[MAXWHO][WHOENTRYSIZE];
    char whotrailer[80];
    char whoheader[80];
    float komi;
    // What the message asks of the games that follow it (readmessage does it): the notice of
    // the end of the game on display ends it; a login notice under the friends-only filter is
    // shown only for a name on the friends list.
    int16_t endsgame;
    char friendname[32];
};

extern ServerMessage *mesg;
extern int transstart;

int getmessage(ServerMessage *m, int keyabort);
// The work of getmessage on one line already read (without its line end): the same results.
int classifyline(ServerMessage *m, const char *line);

// 1 when a server line, as it arrives, is news of game number `game`: the header of a move or
// an undo, or a notice of the game (its end, its final board's last line); else 0.
int gamenews(const char *line, int game);

// Field parsers (called from getmessage with the line's text).
int parsekibitz(ServerMessage *m, const char *text);
// The lines that follow a message and belong to it, which the reader reads before it delivers
// the message: the three after an undo, dropped (an empty line ends them early), and the three
// after a restored game, which parserestored reads.
enum Following { FOLLOWNONE, FOLLOWUNDO, FOLLOWRESTORED };
constexpr int FOLLOWLINES = 3;
// The undo of a move. A player's form ends with the move that now stands last: its number in
// moveno (0: none stands) with its point and colour, the header's clocks in the clock fields;
// moveno -1 when the line does not say (the observers' form). The lines after it go to
// parseundone one by one (i from 0), then undodone once they are over, however they ended.
int parseundo(ServerMessage *m, const char *text, int *follows);
void parseundone(ServerMessage *m, int i, const char *line);
void undodone(ServerMessage *m);
void parserestored(ServerMessage *m, int i, const char *line, bool ended);
int parsemove(ServerMessage *m, const char *text);
int parsewho(ServerMessage *m, const char *text);
int parsegame(ServerMessage *m, const char *text);
// 1 on the last board line; STATUSNOTICE for the game notice that ends a status block; else 0.
constexpr int STATUSNOTICE = 2;
int parsestatus(ServerMessage *m, const char *text);
void parsestatusnotice(ServerMessage *m, const char *text);   // kind SHOUT or PLAIN
int parsescore(ServerMessage *m, const char *text);
int parsetrans(ServerMessage *m, const char *text);
int parseinfo(ServerMessage *m, const char *text);   // FOLLOWNONE or FOLLOWRESTORED
int parseshout(ServerMessage *m, const char *text);

// Message filters (configuration keys show_shout, show_login, show_game).
extern int showshout;   // 1 show shouts
extern int showlogin;   // 0 none, 1 only friends (list), 2 all
extern int showgame;    // 1 show game notices
void setshowshout(int v);
void setshowlogin(int v);
void setshowgame(int v);
