// The game there is to observe: gnugo1 (Black) and gnugo2 (White), one GNU Go playing both
// sides at a steady pace, and the user's observing commands.
#include <cstdlib>
#include "practice/server.h"

namespace {

// Runs one engine-against-engine game at a time and lets the user follow it. start_watch puts a
// new Game into games_ and sets up the engine, watch_move feeds each engine reply to
// take_engine_move, and watch_scored turns the list of dead stones into a result and ends the
// game. The commands share the game's observed flag with this path: it decides whether a move is
// followed by a prompt and who may kibitz.
constexpr const char *WATCH_BLACK = "gnugo1";
constexpr const char *WATCH_WHITE = "gnugo2";
constexpr const char *WATCH_RANK = "16k*";
// With both times above 0, Game::timed() is true, so this game has clocks.
constexpr int WATCH_MAIN_MIN = 10;
constexpr int WATCH_BYO_MIN = 10;
constexpr float WATCH_KOMI = 5.5f;
// An engine game that could not start is tried again after this long.
constexpr long long WATCH_RETRY_MS = 60000;

}  // namespace

void Server::start_watch(long long now)
{
    // Cleared first, so that no restart stays pending when a watch game already exists; a failed
    // engine start sets it again.
    watch_restart_ = -1;
    for (const Game &g : games_)
        if (g.watch)
            return;
    if (!ensure_engine(WATCHER, now)) {
        watch_restart_ = now + WATCH_RETRY_MS;
        return;
    }
    Game g;
    g.id = next_id_++;
    g.number = free_number();
    g.size = WATCH_SIZE;
    g.komi = WATCH_KOMI;
    g.main_min = WATCH_MAIN_MIN;
    g.byo_min = WATCH_BYO_MIN;
    g.black = Player{WATCH_BLACK, WATCH_RANK, false, {}};
    g.white = Player{WATCH_WHITE, WATCH_RANK, false, {}};
    g.black.clock.main_ms = g.white.clock.main_ms = WATCH_MAIN_MIN * 60000LL;
    g.board.clear(g.size);
    g.watch = true;
    g.turn_start = now;
    g.due = now + settings_.pace_ms;
    // games_ takes a copy, so the fields must be set before this. Growing the vector can move its
    // elements: a Game reference or pointer held across start_watch may dangle.
    games_.push_back(g);
    setup_engine(WATCHER, g, now);
    blank();
    line(21, "{Match " + std::to_string(g.number) + ": " + g.white.name + " [" +
                 rank_field(g.white.rank) + "] vs. " + g.black.name + " [" +
                 rank_field(g.black.rank) + "] }");
}

void Server::watch_move(Game &g, const std::string &vertex, long long now)
{
    g.thinking = false;
    // Read before the call, so that nothing in g is needed once take_engine_move has returned.
    bool seen = g.observed;   // only an observer hears a move of the engine game
    if (take_engine_move(g, vertex, "", now) && seen)
        prompt();
}

// The engine game is counted as GNU Go sees its dead stones.
void Server::watch_scored(Game &g, const std::string &dead)
{
    size_t i = 0;
    // A scratch copy: g.board keeps the final position with the dead stones still on it.
    GoBoard counted = g.board;
    while (i < dead.size()) {
        while (i < dead.size() && isspace(static_cast<unsigned char>(dead[i])))
            i++;
        size_t start = i;
        while (i < dead.size() && !isspace(static_cast<unsigned char>(dead[i])))
            i++;
        Point p = parse_point(dead.substr(start, i - start), g.size);
        // A group may be listed stone by stone. For "C3 C4" in one group, C3 takes both off and C4
        // then finds an empty point, so removed gets one entry per group.
        if (p.valid() && counted.at(p) != EMPTY) {
            counted.remove_group(p);
            g.removed.push_back(p);
        }
    }
    float w, b;
    score(g, &w, &b, nullptr);
    // The text names the loser: w 40.5 against b 35 gives "Black resigns.", while the ending
    // passed is SCORED.
    end_game(g, std::string(w > b ? "Black" : "White") + " resigns.", SCORED, w, b);
    prompt();
}

// ============================================================================================
// Observing
// ============================================================================================

void Server::cmd_observe(const Args &a)
{
    if (a.words.size() < 2) {
        error("Usage: observe <game number>");
        return;
    }
    Game *g = find_game(atoi(a.words[1].c_str()));
    if (!g) {
        error("There is no such game.");
        return;
    }
    if (!g->watch) {
        error("You cannot observe a game you play.");
        return;
    }
    // A second observe of the same game ends the observation.
    if (g->observed) {
        g->observed = false;
        line(9, "Removing game " + std::to_string(g->number) + " from observation list.");
        return;
    }
    g->observed = true;
    line(9, "Adding game to observation list.");
    // The header and all moves so far are sent at once, so an observer who joins late has the
    // whole game.
    line(15, header(*g));
    for (size_t i = 0; i < g->moves.size(); i++)
        line(15, move_line(*g, i));
}

void Server::cmd_unobserve(const Args &a)
{
    // -1 stands for every observed game. A word that is not a number becomes 0 in atoi and still
    // counts as a given game number.
    int only = a.words.size() > 1 ? atoi(a.words[1].c_str()) : -1;
    bool any = false;
    for (Game &g : games_) {
        if (!g.observed || (only >= 0 && g.number != only))
            continue;
        g.observed = false;
        any = true;
        line(9, "Removing game " + std::to_string(g.number) + " from observation list.");
    }
    if (!any)
        error(only >= 0 ? "You are not observing game " + std::to_string(only) + "."
                        : "You are not observing any games.");
}

void Server::cmd_moves(const Args &a)
{
    Game *g = nullptr;
    if (a.words.size() > 1) {
        g = find_game(atoi(a.words[1].c_str()));
    } else {
        // Without a number the user's own game comes first, then the first observed one; the !g
        // test keeps later games from replacing it.
        g = user_game();
        for (Game &o : games_)
            if (!g && o.observed)
                g = &o;
    }
    if (!g) {
        error("There is no such game.");
        return;
    }
    line(15, header(*g));
    for (size_t i = 0; i < g->moves.size(); i++)
        line(15, move_line(*g, i));
}

// Kibitzes go to the game's observers: here the user, who must be one.
void Server::cmd_kibitz(const Args &a)
{
    if (a.words.size() < 3) {
        error("Usage: kibitz <game number> <text>");
        return;
    }
    Game *g = find_game(atoi(a.words[1].c_str()));
    if (!g || !g->observed) {
        error(g ? "You are not observing game " + a.words[1] + "." : "There is no such game.");
        return;
    }
    line(11, "Kibitz " + name_ + " [" + rank_field("NR") + "]: Game " + players(*g) + " [" +
                 std::to_string(g->number) + "]");
    // The number in brackets is the count of moves played: "nice" after 12 moves is sent as "nice
    // (12)".
    line(11, a.rest(2) + " (" + std::to_string(g->moves.size()) + ")");
}
