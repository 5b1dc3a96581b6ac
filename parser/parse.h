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
};

extern ServerMessage *mesg;
extern int transstart;

int getmessage(ServerMessage *m, int keyabort);
void initparser(void);
// The work of getmessage on one line already read (without its line end): the same results.
int classifyline(ServerMessage *m, const char *line);

// 1 when a server line, as it arrives, is news of game number `game`: the header of a move or
// an undo, or a notice of the game (its end, its final board's last line); else 0.
int gamenews(const char *line, int game);

// Field parsers (called from getmessage with the line's text).
int parsekibitz(ServerMessage *m, const char *text);
// The undo of a move. A player's form ends with the move that now stands last: its number in
// moveno (0: none stands) with its point and colour, the header's clocks in the clock fields;
// moveno -1 when the line does not say (the observers' form).
int parseundo(ServerMessage *m, const char *text);
int parsemove(ServerMessage *m, const char *text);
int parsewho(ServerMessage *m, const char *text);
int parsegame(ServerMessage *m, const char *text);
// 1 on the last board line; STATUSNOTICE for the game notice that ends a status block; else 0.
constexpr int STATUSNOTICE = 2;
int parsestatus(ServerMessage *m, const char *text);
void parsestatusnotice(ServerMessage *m, const char *text);   // kind SHOUT or PLAIN
int parsescore(ServerMessage *m, const char *text);
int parsetrans(ServerMessage *m, const char *text);
int parseinfo(ServerMessage *m, const char *text);
int parseshout(ServerMessage *m, const char *text);

// Message filters (configuration keys show_shout, show_login, show_game).
extern int showshout;   // 1 show shouts
extern int showlogin;   // 0 none, 1 only friends (list), 2 all
extern int showgame;    // 1 show game notices
void setshowshout(int v);
void setshowlogin(int v);
void setshowgame(int v);
