// zavik-practice: an IGS-protocol server for one user, with GNU Go as the opponent and as the
// two players of a game to observe.
//
// The server is driven from outside (practice/main.cpp, or a test): bytes from the user go to
// input(), engine replies to engine_replies(), and tick() runs whatever is due; everything
// for the user collects in out and is taken with take_output(). Nothing here waits: every
// wait is a deadline that next_due() reports.
#pragma once
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "practice/engine.h"
#include "practice/goboard.h"

// ---- settings -------------------------------------------------------------------------------

struct Settings {
    int level = 5;              // GNU Go's level against the user (19x19 moves well under 2 s)
    int watch_level = 1;        // the engine game's level: cheap, it plays all the time
    int pace_ms = 3000;         // the engine game: one move this often
    bool telnet = false;        // the line speaks telnet: IAC WILL/WONT ECHO around passwords
    std::string gnugo;          // where GNU Go is; empty when it was not found
    std::string gnugo_missing;  // why there is no GNU Go, said to the user
};

// Builds an engine for a role; nullptr with err set when it cannot.
using EngineFactory = std::function<std::unique_ptr<Engine>(EngineRole role, std::string &err)>;

// ---- games ----------------------------------------------------------------------------------

constexpr int BYO_STONES = 25;       // stones to play in each byo-yomi period
constexpr int MAX_GAMES = 20;        // game numbers in use at once (the two games and slack)
constexpr int MAX_STORED = 10;       // adjourned games kept for this run
constexpr int WATCH_SIZE = 9;        // the engine game's board
constexpr int WATCH_MOVE_LIMIT = 160;   // the engine game is counted after this many moves

enum MoveKind { MV_STONE, MV_PASS, MV_HANDICAP };

struct Move {
    Stone colour;
    MoveKind kind;
    Point p;            // MV_STONE
    int stones = 0;     // MV_HANDICAP
};

struct Clock {
    long long main_ms = 0;      // main time left
    long long period_ms = 0;    // byo-yomi time left in this period, while in byo-yomi
    int stones = -1;            // byo-yomi stones left, -1 before byo-yomi
};

struct Player {
    std::string name, rank;
    bool user = false;          // the user, not an engine
    Clock clock;
};

enum Phase { PLAYING, SCORING, OVER };

// How a game ends: the server tells each in its own way.
enum Ending { RESIGNED, SCORED, TIMED_OUT };

struct Game {
    int id = 0;                       // unique in the run: engine replies name their game by it
    int number = 0;
    int size = 9;
    int handicap = 0;
    float komi = 5.5f;
    int main_min = 10, byo_min = 0;   // time settings; both 0: no clock
    Player black, white;
    std::vector<Move> moves;
    GoBoard board;                    // the position after moves
    Phase phase = PLAYING;
    std::vector<Point> removed;       // dead groups taken off while scoring
    long long turn_start = 0;         // when the player to move began
    bool thinking = false;            // a genmove is out
    bool watch = false;               // the engine game
    bool observed = false;            // the user observes it
    long long due = -1;               // the engine game's next move; an engine's first move

    Player &player(Stone c) { return c == BLACK ? black : white; }
    const Player &player(Stone c) const { return c == BLACK ? black : white; }
    Stone to_move() const;
    bool timed() const { return main_min > 0 || byo_min > 0; }
};

struct StoredGame {
    std::string name;   // "white-black"
    Game game;
};

// ---- engines --------------------------------------------------------------------------------

enum Asked { ASK_SETUP, ASK_PLAY, ASK_GENMOVE, ASK_DEAD, ASK_UNDO };

struct Question {
    Asked what;
    int game;                // the game's number when asked
    long long deadline;
};

struct EngineSlot {
    std::unique_ptr<Engine> engine;
    std::deque<Question> asked;   // answered in order
};

// ---- the server -----------------------------------------------------------------------------

class Server {
public:
    Server(const Settings &settings, EngineFactory factory, long long now);

    void input(const char *data, size_t n, long long now);
    void input_closed(long long now);
    void engine_replies(EngineRole role, const std::vector<GtpReply> &replies, bool gone,
                        long long now);
    void tick(long long now);
    // The next moment tick() has work, or -1 for none.
    long long next_due() const;
    Engine *engine(EngineRole role) { return slots_[role].engine.get(); }

    std::string take_output();
    bool finished() const { return stage_ == GONE; }   // the line is to be closed
    size_t output_size() const { return out_.size(); }

    // ---- what the commands share (the command files) -----------------------------------
    struct Args {
        std::string line;                 // the whole command line
        std::vector<std::string> words;   // split at blanks, the command word first
        long long now = 0;
        std::string rest(size_t from) const;   // the text from word `from` on
    };

    void line(int kind, const std::string &text);
    void blank();
    void prompt();
    void error(const std::string &text) { line(5, text); }
    void file(int kind, const char *const *lines);

    // server.cpp
    void cmd_who(const Args &a);
    void cmd_games(const Args &a);
    void cmd_help(const Args &a);
    void cmd_stats(const Args &a);
    void cmd_tell(const Args &a);
    void cmd_say(const Args &a);
    void cmd_toggle(const Args &a);
    void cmd_quit(const Args &a);
    void cmd_decline(const Args &a);
    // play.cpp
    void cmd_match(const Args &a);
    void cmd_handicap(const Args &a);
    void cmd_komi(const Args &a);
    void cmd_undo(const Args &a);
    void cmd_pass(const Args &a);
    void cmd_done(const Args &a);
    void cmd_score(const Args &a);
    void cmd_resign(const Args &a);
    void cmd_adjourn(const Args &a);
    void cmd_load(const Args &a);
    void cmd_stored(const Args &a);
    void cmd_status(const Args &a);
    bool user_move(const std::string &word, long long now);
    // watch.cpp
    void cmd_observe(const Args &a);
    void cmd_unobserve(const Args &a);
    void cmd_moves(const Args &a);
    void cmd_kibitz(const Args &a);

private:
    enum Stage { BANNER, LOGIN, PASSWORD, ON, GONE };

    // server.cpp: the line, logging on, commands
    void take_byte(unsigned char c, long long now);
    void end_line(long long now);
    void got_line(const std::string &text, long long now);
    void log_on(const std::string &name, long long now);
    void command(const std::string &text, long long now);
    int prompt_state() const;
    void telnet_echo(bool server_echoes);

    // play.cpp: the user's game
    Game *user_game();
    void start_match(Stone user_colour, int size, int main_min, int byo_min, long long now);
    void apply_move(Game &g, const Move &m, long long now);
    void send_move(const Game &g, size_t index, bool live);
    void next_turn(Game &g, long long now);
    void ask_genmove(Game &g, long long now);
    bool take_engine_move(Game &g, const std::string &vertex, const std::string &badwhy,
                          long long now);
    void engine_move(Game &g, const std::string &vertex, long long now);
    void start_scoring(Game &g, long long now);
    void scoring_ready(Game &g, const std::string &dead);
    void charge_clock(Game &g, Stone c, long long now, bool *lost);
    long long clock_deadline(const Game &g) const;
    void check_clocks(long long now);
    void end_game(Game &g, const std::string &result, Ending how, float wscore, float bscore);
    void after_end_prompts(const Game &g);
    void adjourn(Game &g, const std::string &why);
    void replay_engine(Game &g, long long now);
    void score(const Game &g, float *wscore, float *bscore, GoBoard *counted) const;

    // watch.cpp: the engine game
    void start_watch(long long now);
    void watch_turn(Game &g, long long now);
    void watch_move(Game &g, const std::string &vertex, long long now);
    void watch_scored(Game &g, const std::string &dead);

    // engines.cpp
    bool ensure_engine(EngineRole role, long long now);
    void ask(EngineRole role, const std::string &command, Asked what, int game, long long now);
    void engine_reply(EngineRole role, const Question &q, const GtpReply &r, long long now);
    void engine_lost(EngineRole role, const std::string &why, long long now);
    void setup_engine(EngineRole role, const Game &g, long long now);

    // forms.cpp: lines as the server writes them
    std::string header(const Game &g) const;
    std::string move_line(const Game &g, size_t index) const;
    std::string games_line(const Game &g) const;
    void status_block(const Game &g, const GoBoard &counted, bool final_cells);
    std::string players(const Game &g) const;   // "white vs black"
    std::string rank_field(const std::string &rank) const;

    Game *find_game(int number);
    Game *game_by_id(int id);
    int free_number() const;
    void remove_game(int number);

    friend struct ServerTestAccess;

    Settings settings_;
    EngineFactory factory_;
    std::array<EngineSlot, ENGINE_ROLES> slots_;
    std::string out_;

    // the line
    Stage stage_ = BANNER;
    std::string line_;
    bool line_cut_ = false;       // the line grew past its limit: the rest is dropped
    enum Tn { TN_DATA, TN_IAC, TN_OPTION, TN_SB, TN_SB_IAC } tn_ = TN_DATA;
    bool after_cr_ = false;

    // the user
    std::string name_;
    bool client_ = false;         // "toggle client true": numbered lines
    long long logged_on_ = 0;
    long long last_input_ = 0;
    int login_tries_ = 0;

    // games
    std::vector<Game> games_;
    std::vector<StoredGame> stored_;
    long long now_ = 0;              // the time of the call being served
    long long watch_restart_ = -1;   // when the next engine game starts
    bool offered_ = false;           // gnugo has offered a match the user may take
    unsigned seed_ = 1;
    int next_id_ = 1;
};

// TEXT in lower case: commands, names and GTP vertices are compared without case.
std::string lower(std::string text);

// " C3 G7": the handicap points as GTP's set_free_handicap takes them.
std::string handicap_vertices(int size, int n);

// Wins and losses of this run, for stats.
void record_result(const std::string &winner, const std::string &loser);

// The server's texts (texts.cpp).
extern const char *const HELP_TEXT[];
extern const char *const LOGOUT_TEXT[];
std::vector<std::string> motd_text(const Settings &s);
std::vector<std::string> banner_text(const Settings &s);
