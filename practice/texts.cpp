// What the practice server says in words: the banner, the message of the day, help, logout.
#include "practice/server.h"

// Supplies the server's wording in two forms. Text that is the same in every run is an array of C
// strings closed by a nullptr, which marks the end because the extern declarations give no length.
// Text that depends on Settings is built afresh on each call as a vector, and an empty gnugo path
// adds the reason held in gnugo_missing.
const char *const HELP_TEXT[] = {
    "Commands of the zavik practice server:",
    "  match gnugo B 9 10 0   play GNU Go: your colour (B or W), board size (5-19),",
    "                         minutes, byo-yomi minutes (25 stones each)",
    "  E5, pass               a move, or a pass; two passes start the scoring",
    "  handicap 2-9, komi N   before the first move (handicap on 9, 13, 19 lines)",
    "  undo                   take back GNU Go's move and yours",
    "  E5, undo, done         while scoring: remove a dead group, start again, finish",
    "  score, status          the score while scoring; the board as the server has it",
    "  resign, adjourn        end the game, or keep it for load",
    "  load, stored           go on with an adjourned game; list them",
    "  games, who, stats      the games, the players, a player's results",
    "  observe N, unobserve   follow a game (gnugo1 and gnugo2 always play one)",
    "  moves N, kibitz N text a game's moves; a remark to its observers",
    "  tell gnugo text        a word to a player",
    "  quit                   log out and hang up",
    nullptr,
};

// The empty strings are blank lines to show; only the nullptr ends the list.
const char *const LOGOUT_TEXT[] = {
    "",
    "Thank you for practising with GNU Go. Adjourned games are kept only while the",
    "practice server runs: they end with this call.",
    "",
    nullptr,
};

std::vector<std::string> banner_text(const Settings &s)
{
    std::vector<std::string> b = {
        "",
        "                         zavik practice server",
        "",
        "   GNU Go plays you here on any board from 5x5 to 19x19, and plays a game",
        "   of its own that you can observe. Log in with any name: no password.",
        "",
    };
    // The reason is added unchecked, so gnugo_missing must be filled whenever gnugo is empty, or
    // the banner gains a line of three spaces.
    if (s.gnugo.empty()) {
        b.push_back("   " + s.gnugo_missing);
        b.push_back("");
    }
    return b;
}

std::vector<std::string> motd_text(const Settings &s)
{
    std::vector<std::string> m = {
        "Welcome to the zavik practice server.",
        "",
        "  match gnugo B 9 10 0   play GNU Go: you Black on 9x9, 10 minutes",
        "  games, observe N       watch gnugo1 and gnugo2 play each other",
        "  help                   every command; quit to hang up",
    };
    // The blank line goes first here, because the list above does not end with one as the banner's
    // does.
    if (s.gnugo.empty()) {
        m.push_back("");
        m.push_back(s.gnugo_missing);
    }
    return m;
}
