// The user's game against GNU Go: the match, moves, passes, handicap, komi, undo, clocks,
// scoring, resigning, adjourning and loading.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include "practice/server.h"

namespace {

// Lower case on purpose: cmd_match and cmd_load compare names after lower(), so a capital here
// would never match.
constexpr const char *OPPONENT_NAME = "gnugo";
constexpr const char *OPPONENT_RANK = "12k*";
constexpr const char *USER_RANK = "NR";
// The error text in cmd_match spells out both time limits, so they have to change together with
// it.
constexpr int MAX_MAIN_MIN = 600;
constexpr int MAX_BYO_MIN = 60;
// Territory and prisoners are whole numbers, so a komi with a half point cannot end in a tie.
// cmd_handicap switches to HANDICAP_KOMI, and undoing the handicap brings this one back.
constexpr float DEFAULT_KOMI = 5.5f;
constexpr float HANDICAP_KOMI = 0.5f;
// The engine game starts again this many of its moves' time after one ends.
constexpr long long WATCH_RESTART_PACES = 5;
// An engine that opens waits for the client to have the game's entry ("games N"), or this.
constexpr long long FIRST_MOVE_WAIT_MS = 3000;

// The whole text has to be a number within lo and hi: "13" gives 13, while "13x" fails because
// strtol stops at the x. *value is written only on success, so a caller's default survives a
// failure.
bool number(const std::string &text, int lo, int hi, int *value)
{
    char *end = nullptr;
    long v = strtol(text.c_str(), &end, 10);
    // The empty text needs its own test, since strtol would return 0 for it with *end already at
    // the terminator. A number too large for long comes back as the largest or smallest long and
    // fails the range check.
    if (text.empty() || *end || v < lo || v > hi)
        return false;
    *value = static_cast<int>(v);
    return true;
}

const char *colour_word(Stone c) { return c == BLACK ? "Black" : "White"; }

// One decimal, as in "5.5"; the same text goes to GNU Go in the komi command and to the user.
std::string komi_text(float komi)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%.1f", static_cast<double>(komi));
    return buf;
}

}  // namespace

// The one game the user plays, whether in play or being scored, or null. cmd_match and cmd_load
// refuse while there is one, so the first hit is enough. The pointer leads into games_ and is good
// only until that game is removed.
Game *Server::user_game()
{
    for (Game &g : games_)
        if (!g.watch && g.phase != OVER)
            return &g;
    return nullptr;
}

// Has a meaning only for the user's own game: where neither player is the user it would say WHITE.
static Stone user_colour(const Game &g) { return g.black.user ? BLACK : WHITE; }

// ============================================================================================
// The match
// ============================================================================================

void Server::cmd_match(const Args &a)
{
    if (a.words.size() < 2) {
        error("Usage: match <name> <B|W> <size> <minutes> <byo-yomi minutes>");
        return;
    }
    std::string who = lower(a.words[1]);
    if (who == lower(name_)) {
        error("You cannot match yourself.");
        return;
    }
    // Tested before the general name check below, so that these two get an answer of their own
    // instead of being reported as not logged in.
    if (who == "gnugo1" || who == "gnugo2") {
        error(who + " plays only the game there is to observe; match gnugo instead.");
        return;
    }
    if (who != OPPONENT_NAME) {
        error("No user named \"" + a.words[1] + "\" is logged in.");
        return;
    }
    if (settings_.gnugo.empty()) {
        error(settings_.gnugo_missing);
        return;
    }
    if (user_game()) {
        error("You are already playing a game.");
        return;
    }
    if (a.words.size() == 2) {
        // GNU Go offers a game the user may take as it stands.
        offered_ = true;
        line(9, "Match [9x9] in 10 minutes requested with gnugo as White.");
        line(9, "Use <match gnugo B 9 10 0> or <decline gnugo> to respond.");
        return;
    }
    std::string colour = lower(a.words[2]);
    // These stand for whatever words the user leaves off: "match gnugo B" is 19 lines, 10 minutes
    // and 10 minutes of byo-yomi, and "match gnugo B 9" changes the size alone.
    int size = 19, main_min = 10, byo_min = 10;
    bool ok = colour == "b" || colour == "w";
    if (!ok) {
        error("The colour is B or W: match gnugo B 9 10 0");
        return;
    }
    if (a.words.size() > 3 && !number(a.words[3], MINSIZE, MAXSIZE, &size)) {
        error("The board size is 5 to 19: match gnugo B 9 10 0");
        return;
    }
    if ((a.words.size() > 4 && !number(a.words[4], 0, MAX_MAIN_MIN, &main_min)) ||
        (a.words.size() > 5 && !number(a.words[5], 0, MAX_BYO_MIN, &byo_min))) {
        error("The time is 0 to 600 minutes and the byo-yomi 0 to 60 minutes.");
        return;
    }
    // The engine comes after all checks of the words, so a mistyped command does not start a
    // process.
    if (!ensure_engine(OPPONENT, a.now)) {
        error(settings_.gnugo_missing.empty() ? "GNU Go cannot be started." :
              settings_.gnugo_missing);
        return;
    }
    offered_ = false;
    start_match(colour == "b" ? BLACK : WHITE, size, main_min, byo_min, a.now);
}

// Sets up a game whose words cmd_match has already checked; the engine must be running, because
// setup_engine sends to it.
void Server::start_match(Stone colour, int size, int main_min, int byo_min, long long now)
{
    Game g;
    // The id grows with each game and goes along with the commands given to ask(), which ties an
    // answer to its game; the number is the one shown to the user.
    g.id = next_id_++;
    g.number = free_number();
    g.size = size;
    g.komi = DEFAULT_KOMI;
    g.main_min = main_min;
    g.byo_min = byo_min;
    Player user{name_, USER_RANK, true, {}};
    Player engine{OPPONENT_NAME, OPPONENT_RANK, false, {}};
    user.clock.main_ms = engine.clock.main_ms = main_min * 60000LL;
    g.black = colour == BLACK ? user : engine;
    g.white = colour == BLACK ? engine : user;
    g.board.clear(size);
    g.turn_start = now;
    // With the user as White, GNU Go opens. Its genmove is not sent here but put off to this time;
    // with the user as Black nothing is scheduled.
    if (colour == WHITE)
        g.due = now + FIRST_MOVE_WAIT_MS;
    games_.push_back(g);
    setup_engine(OPPONENT, g, now);

    line(9, "Match [" + std::to_string(g.number) + "] with " + OPPONENT_NAME + " in " +
                std::to_string(main_min) + " accepted.");
    blank();
    line(21, "{Match " + std::to_string(g.number) + ": " + g.white.name + " [" +
                 rank_field(g.white.rank) + "] vs. " + g.black.name + " [" +
                 rank_field(g.black.rank) + "] }");
}

// ============================================================================================
// Moves
// ============================================================================================

// A move of either player: its time is taken from its clock (running out ends the game
// instead), it goes on the board, and the user sees it.
void Server::apply_move(Game &g, const Move &m, long long now)
{
    bool lost = false;
    // The clock comes first because a move made after the time ran out does not count: it is
    // neither put on the board nor added to moves.
    charge_clock(g, m.colour, now, &lost);
    if (lost) {
        float w, b;
        score(g, &w, &b, nullptr);
        end_game(g, std::string(colour_word(m.colour)) + " forfeits on time.", TIMED_OUT, w, b);
        return;
    }
    switch (m.kind) {
    case MV_STONE:
        // The result is not looked at, so callers must have tried the move already; user_move and
        // take_engine_move both play it on a copy of the board first.
        g.board.play(m.colour, m.p);
        break;
    case MV_PASS:
        // A pass changes no stones but lifts the ko ban, which lasts for one move.
        g.board.pass();
        break;
    case MV_HANDICAP:
        for (Point p : handicap_points(g.size, m.stones))
            g.board.set(p, BLACK);
        break;
    }
    g.moves.push_back(m);
    // The user sees moves of the own game in any case, those of the engine game only while
    // observing it.
    if (!g.watch || g.observed) {
        line(15, header(g));
        line(15, move_line(g, g.moves.size() - 1));
        blank();
    }
    next_turn(g, now);
}

// Decides what follows the move just added: scoring after two passes in a row, a scheduled move in
// the engine game, or a question to GNU Go when it is its turn against the user. The new turn's
// time starts here, so apply_move has to charge the old turn before calling this.
void Server::next_turn(Game &g, long long now)
{
    g.turn_start = now;
    size_t n = g.moves.size();
    if (n >= 2 && g.moves[n - 1].kind == MV_PASS && g.moves[n - 2].kind == MV_PASS) {
        start_scoring(g, now);
        return;
    }
    if (g.watch) {
        // Two engines might go on for very long without both passing, so the engine game is cut
        // off and scored at this length.
        if (static_cast<int>(n) >= WATCH_MOVE_LIMIT)
            start_scoring(g, now);
        else
            g.due = now + settings_.pace_ms;
        return;
    }
    // A due time already set means that the move is scheduled; asking here as well would get two
    // answers for one turn.
    if (!g.player(g.to_move()).user && g.due < 0)
        ask_genmove(g, now);
}

// Clearing due keeps the same move from being asked for twice. thinking stays set until
// engine_move gets the answer, and cmd_undo refuses in the meantime.
void Server::ask_genmove(Game &g, long long now)
{
    g.thinking = true;
    g.due = -1;
    ask(g.watch ? WATCHER : OPPONENT, std::string("genmove ") + (g.to_move() == BLACK ? "b" : "w"),
        ASK_GENMOVE, g.id, now);
}

// An engine's answer to genmove: a point, PASS or resign. A resignation ends the game, and a
// point the server does not take adjourns it (BADWHY says why, "" for nothing); either way the
// prompt follows and the result is false. Otherwise the move is played and the result is true.
bool Server::take_engine_move(Game &g, const std::string &vertex, const std::string &badwhy,
                              long long now)
{
    Stone c = g.to_move();
    std::string v = lower(vertex);
    if (v == "resign") {
        float w, b;
        score(g, &w, &b, nullptr);
        end_game(g, std::string(colour_word(c)) + " resigns.", RESIGNED, w, b);
        prompt();
        return false;
    }
    // Starts out as a pass and becomes a stone unless the answer was "pass". Text that is no point
    // gives an invalid Point and so ends in the adjournment below.
    Move m{c, MV_PASS, {}, 0};
    if (v != "pass") {
        m.kind = MV_STONE;
        m.p = parse_point(v, g.size);
        // Tried on a copy, as apply_move plays it on the real board later, after the clock has
        // been charged.
        GoBoard test = g.board;
        if (!m.p.valid() || !test.play(c, m.p)) {
            adjourn(g, badwhy);
            prompt();
            return false;
        }
    }
    apply_move(g, m, now);
    return true;
}

// GNU Go's answer in the user's game.
void Server::engine_move(Game &g, const std::string &vertex, long long now)
{
    // Cleared before the move is applied, since apply_move may end the game and g must not be used
    // after that.
    g.thinking = false;
    // On false the prompt has already gone out, so it is sent here only for a move that was
    // played.
    if (take_engine_move(g, vertex,
                         "GNU Go made a move the server does not take (" + vertex + ")", now))
        prompt();
}

// Takes a word that looks like a point, a letter and then a digit, and returns true even when the
// answer is an error; false leaves the word to the caller. "I5" looks like a point but gets the
// error, as there is no column I. In play the word is a move; while scoring it marks a dead group.
bool Server::user_move(const std::string &word, long long now)
{
    Game *g = user_game();
    bool pointlike = word.size() >= 2 && word.size() <= 3 && isalpha(static_cast<unsigned char>(word[0])) &&
                     isdigit(static_cast<unsigned char>(word[1]));
    if (!pointlike)
        return false;
    if (!g) {
        error("You are not playing a game.");
        return true;
    }
    Point p = parse_point(word, g->size);
    std::string name = word;
    name[0] = static_cast<char>(toupper(static_cast<unsigned char>(name[0])));
    if (!p.valid()) {
        error(name + " is not a point of the board.");
        return true;
    }
    if (g->phase == SCORING) {
        // The board with the groups marked so far taken off, so naming a stone of a group already
        // removed finds an empty point and is refused.
        GoBoard counted;
        score(*g, nullptr, nullptr, &counted);
        if (counted.at(p) == EMPTY) {
            error("There is no stone at " + name + ".");
            return true;
        }
        // One point stands for its whole group: score() removes the group around it each time it
        // counts, and g->board itself stays as it was.
        g->removed.push_back(p);
        line(9, "Removing @ " + name);
        return true;
    }
    Stone c = user_colour(*g);
    if (g->to_move() != c) {
        error("It is not your move: gnugo is thinking.");
        return true;
    }
    GoBoard test = g->board;
    if (!test.play(c, p)) {
        error("Illegal move.");
        return true;
    }
    // GNU Go must have the user's move before apply_move, which can send genmove for the reply at
    // once. In the other order it would answer on a board without this stone.
    ask(OPPONENT, std::string("play ") + (c == BLACK ? "b " : "w ") + name, ASK_PLAY, g->id, now);
    apply_move(*g, Move{c, MV_STONE, p, 0}, now);
    return true;
}

void Server::cmd_pass(const Args &a)
{
    Game *g = user_game();
    if (!g || g->phase != PLAYING) {
        error(g ? "You are scoring: remove dead stones, or type done." : "You are not playing a game.");
        return;
    }
    Stone c = user_colour(*g);
    if (g->to_move() != c) {
        error("It is not your move: gnugo is thinking.");
        return;
    }
    // Sent before apply_move for the same reason as a stone: what follows is a genmove or, after a
    // second pass, the question for dead stones.
    ask(OPPONENT, std::string("play ") + (c == BLACK ? "b" : "w") + " pass", ASK_PLAY, g->id, a.now);
    apply_move(*g, Move{c, MV_PASS, {}, 0}, a.now);
}

void Server::cmd_handicap(const Args &a)
{
    Game *g = user_game();
    int n = 0;
    if (!g || g->phase != PLAYING) {
        error("You are not playing a game.");
        return;
    }
    if (!g->moves.empty()) {
        error("The handicap is set before the first move.");
        return;
    }
    if (a.words.size() < 2 || !number(a.words[1], 2, 9, &n)) {
        error("Usage: handicap <2-9>");
        return;
    }
    if (handicap_points(g->size, n).empty()) {
        error("Handicap stones go on boards of 9, 13 and 19 lines.");
        return;
    }
    g->handicap = n;
    // With GNU Go as Black an opening move may still be scheduled. The handicap stones take its
    // place, so it is called off.
    g->due = -1;
    // Stones and komi both go to GNU Go before apply_move, because with GNU Go as White that call
    // asks for its first move straight away.
    ask(OPPONENT, "set_free_handicap" + handicap_vertices(g->size, n), ASK_SETUP, g->id, a.now);
    g->komi = HANDICAP_KOMI;
    ask(OPPONENT, "komi " + komi_text(g->komi), ASK_SETUP, g->id, a.now);
    line(9, "Set the komi to " + komi_text(g->komi) + ".");
    apply_move(*g, Move{BLACK, MV_HANDICAP, {}, n}, a.now);
}

void Server::cmd_komi(const Args &a)
{
    Game *g = user_game();
    if (!g || g->phase != PLAYING) {
        error("You are not playing a game.");
        return;
    }
    char *end = nullptr;
    float komi = a.words.size() > 1 ? strtof(a.words[1].c_str(), &end) : 0;
    // The word count has to be tested first: without a word, end is still null and must not be
    // read. strtof also accepts "nan" and "inf", which isfinite turns away.
    if (a.words.size() < 2 || *end || !std::isfinite(komi) || std::fabs(komi) > 100) {
        error("Usage: komi <number>, for example komi 0.5");
        return;
    }
    g->komi = komi;
    ask(OPPONENT, "komi " + komi_text(komi), ASK_SETUP, g->id, a.now);
    line(9, "Komi is now set to " + komi_text(komi));
}

// Undo takes back GNU Go's last move and the user's before it, so that it is the user's move
// again. Each move taken back is told as the server tells one undo.
void Server::cmd_undo(const Args &a)
{
    Game *g = user_game();
    if (!g) {
        error("You are not playing a game.");
        return;
    }
    if (g->phase == SCORING) {
        // Drops all marks, those from GNU Go's list as well as the user's. The game stays in
        // scoring, and dead groups can be named again.
        g->removed.clear();
        line(9, "Board is restored to what it was when you started scoring.");
        return;
    }
    Stone c = user_colour(*g);
    // An answer still on its way would be for the position before the undo and would land on the
    // wrong one.
    if (g->thinking) {
        error("Wait for gnugo's move, then undo.");
        return;
    }
    // With GNU Go as Black the first move may be its alone, and then there is nothing to take
    // back. A handicap counts as a move of Black, so a user with Black can undo it.
    bool mine = false;
    for (const Move &m : g->moves)
        mine = mine || m.colour == c;
    if (!mine) {
        error("There is no move of yours to undo.");
        return;
    }
    // Runs until it is the user's turn again. With the user as Black and the moves B, W on the
    // board, the first round takes W off and leaves White to move, so a second takes B off as
    // well.
    do {
        Move m = g->moves.back();
        std::string what = m.kind == MV_PASS ? "Pass" : m.kind == MV_HANDICAP
                                                           ? "Handicap " + std::to_string(m.stones)
                                                           : point_name(m.p, g->size);
        g->moves.pop_back();
        // The board again from the start: captures come back with it.
        g->board.clear(g->size);
        // The moves are swapped out and put back one at a time, so moves and board grow together.
        // Playing them anew also restores the prisoner counts and the ko point, which clear() has
        // reset.
        std::vector<Move> keep;
        keep.swap(g->moves);
        for (const Move &k : keep) {
            if (k.kind == MV_STONE)
                g->board.play(k.colour, k.p);
            else if (k.kind == MV_HANDICAP)
                for (Point p : handicap_points(g->size, k.stones))
                    g->board.set(p, BLACK);
            else
                g->board.pass();
            g->moves.push_back(k);
        }
        // GNU Go keeps its own board and has to take back the same move. A handicap is not undone
        // this way but by clear_board further down.
        if (m.kind != MV_HANDICAP)
            ask(OPPONENT, "undo", ASK_UNDO, g->id, a.now);
        line(28, name_ + " undid the last move (" + what + ").");
        if (m.kind != MV_HANDICAP) {
            // The header, the move that stands now and an empty line, as after a move.
            line(15, header(*g));
            if (!g->moves.empty())
                line(15, move_line(*g, g->moves.size() - 1));
            blank();
        }
        if (m.kind == MV_HANDICAP) {
            // A handicap can only be the first move, so the board is empty now, and clearing GNU
            // Go's board brings both to the same position. The komi goes back too, since
            // cmd_handicap had lowered it.
            g->handicap = 0;
            g->komi = DEFAULT_KOMI;
            ask(OPPONENT, "clear_board", ASK_SETUP, g->id, a.now);
            ask(OPPONENT, "komi " + komi_text(g->komi), ASK_SETUP, g->id, a.now);
        }
    } while (!g->moves.empty() && g->to_move() != c);
    // The user's turn begins anew, but the clocks are not set back: time charged for the undone
    // moves stays spent.
    g->turn_start = a.now;
}

// ============================================================================================
// Scoring
// ============================================================================================

void Server::start_scoring(Game &g, long long now)
{
    // Leaving PLAYING also stops the clocks, as clock_deadline gives -1 in any other phase.
    g.phase = SCORING;
    g.removed.clear();
    g.due = -1;
    // Asked of the engine that has followed this game, because the answer depends on the stones on
    // its board.
    ask(g.watch ? WATCHER : OPPONENT, "final_status_list dead", ASK_DEAD, g.id, now);
}

// GNU Go's dead stones are taken off group by group before the user has the board.
void Server::scoring_ready(Game &g, const std::string &dead)
{
    line(9, "You can check your score with the score command, type 'done' when finished.");
    // A scratch board to tell which groups are already gone. If the list is "A1 A2 C3" and A1 and
    // A2 are connected, A1 takes both off, A2 is then empty and skipped, and the user sees two
    // removals, A1 and C3.
    GoBoard counted = g.board;
    size_t i = 0;
    while (i < dead.size()) {
        while (i < dead.size() && isspace(static_cast<unsigned char>(dead[i])))
            i++;
        size_t start = i;
        while (i < dead.size() && !isspace(static_cast<unsigned char>(dead[i])))
            i++;
        Point p = parse_point(dead.substr(start, i - start), g.size);
        // Also passes over the empty word that trailing white space leaves, and anything that is
        // no point.
        if (!p.valid() || counted.at(p) == EMPTY)
            continue;
        counted.remove_group(p);
        g.removed.push_back(p);
        line(9, "Removing @ " + point_name(p, g.size));
    }
    prompt();
}

void Server::score(const Game &g, float *wscore, float *bscore, GoBoard *counted) const
{
    GoBoard b = g.board;
    for (Point p : g.removed) {
        // The colour is read before the group goes, as the point is empty afterwards. The stones
        // become prisoners of the other side, and the points they stood on are counted as
        // territory or dame below. A second mark in the same group finds EMPTY and adds nothing.
        Stone c = b.at(p);
        if (c != EMPTY)
            b.add_captured(other(c), b.remove_group(p));
    }
    std::array<std::array<int, MAXSIZE>, MAXSIZE> cells{};
    int black, white;
    b.territory(cells, &black, &white);
    if (wscore)
        *wscore = static_cast<float>(white + b.captured(WHITE)) + g.komi;
    if (bscore)
        *bscore = static_cast<float>(black + b.captured(BLACK));
    if (counted)
        *counted = b;
}

void Server::cmd_done(const Args &)
{
    Game *g = user_game();
    if (!g || g->phase != SCORING) {
        error(g ? "You are not scoring: pass twice first." : "You are not playing a game.");
        return;
    }
    float w, b;
    score(*g, &w, &b, nullptr);
    // A scored game is announced as a resignation of the side behind.
    end_game(*g, std::string(w > b ? "Black" : "White") + " resigns.", SCORED, w, b);
}

void Server::cmd_score(const Args &)
{
    // Only shows the count with the marks made so far; the game goes on being scored until done.
    Game *g = user_game();
    if (!g || g->phase != SCORING) {
        error("You are not scoring a game.");
        return;
    }
    float w, b;
    score(*g, &w, &b, nullptr);
    char text[128];
    snprintf(text, sizeof text, "%s (W:O): %.1f to %s (B:#): %.1f", g->white.name.c_str(),
             static_cast<double>(w), g->black.name.c_str(), static_cast<double>(b));
    line(20, text);
}

// ============================================================================================
// Clocks
// ============================================================================================

// The time the player took since the turn began comes off the clock: main time first, then
// byo-yomi periods of BYO_STONES stones each. *lost when it ran out.
void Server::charge_clock(Game &g, Stone c, long long now, bool *lost)
{
    *lost = false;
    if (!g.timed())
        return;
    Clock &k = g.player(c).clock;
    long long used = now - g.turn_start;
    long long byo_ms = g.byo_min * 60000LL;
    // Negative stones mean that the player is still in main time. Otherwise it is the number of
    // stones left to play in the current period.
    if (k.stones < 0) {
        if (used <= k.main_ms) {
            k.main_ms -= used;
            return;
        }
        // What main time could not cover runs into the first period. With 5 s left, 8 s used and a
        // byo-yomi of 1 minute, main time drops to 0, the period to 57 s, and this move is the
        // first of its stones.
        used -= k.main_ms;
        k.main_ms = 0;
        if (byo_ms == 0) {
            *lost = true;
            return;
        }
        k.stones = BYO_STONES;
        k.period_ms = byo_ms;
    }
    k.period_ms -= used;
    // Using the period up to the last millisecond is still in time; one more loses.
    if (k.period_ms < 0) {
        *lost = true;
        return;
    }
    // All stones of the period are played: a fresh one begins at full length, and time left over
    // is not carried on.
    if (--k.stones == 0) {
        k.stones = BYO_STONES;
        k.period_ms = byo_ms;
    }
}

// The last moment at which the player to move is still in time, or -1 when no clock runs. It has
// to agree with charge_clock: in main time the first byo-yomi period is added, as the player may
// run into it during this very turn.
long long Server::clock_deadline(const Game &g) const
{
    if (!g.timed() || g.phase != PLAYING)
        return -1;
    const Clock &k = g.player(g.to_move()).clock;
    if (k.stones < 0)
        return g.turn_start + k.main_ms + g.byo_min * 60000LL;
    return g.turn_start + k.period_ms;
}

// Ends a game whose player lets the time run out without moving, which charge_clock alone would
// notice only at the next move.
void Server::check_clocks(long long now)
{
    for (Game &g : games_) {
        long long at = clock_deadline(g);
        // The deadline itself is still in time, as in charge_clock, which loses only beyond it.
        if (at < 0 || now <= at)
            continue;
        float w, b;
        score(g, &w, &b, nullptr);
        end_game(g, std::string(colour_word(g.to_move())) + " forfeits on time.", TIMED_OUT, w, b);
        prompt();
        return;   // games_ has changed; the next tick looks again
    }
}

// ============================================================================================
// The end of a game
// ============================================================================================

// Every client gets the game's final status block, ended by the notice, and then the notice
// as a game notice; the players also the score and the notice as information.
void Server::end_game(Game &g, const std::string &result, Ending how, float wscore, float bscore)
{
    char scores[64];
    snprintf(scores, sizeof scores, " W %.1f B %.1f", static_cast<double>(wscore),
             static_cast<double>(bscore));
    std::string notice = "{Game " + std::to_string(g.number) + ": " + players(g) + " : " + result +
                         scores + "}";
    // Whether the user was one of the players; an engine game gets neither the score line nor the
    // notice as information.
    bool player = !g.watch;
    GoBoard counted;
    // The caller's scores are used as given; this call is only for the board without the removed
    // groups, which the status block shows.
    score(g, nullptr, nullptr, &counted);
    status_block(g, counted, true);
    line(22, notice);
    if (player && how == SCORED) {
        char text[128];
        snprintf(text, sizeof text, "%s (W:O): %.1f to %s (B:#): %.1f", g.white.name.c_str(),
                 static_cast<double>(wscore), g.black.name.c_str(), static_cast<double>(bscore));
        line(20, text);
    }
    if (player)
        line(9, notice);
    blank();
    line(21, notice);
    if (how == RESIGNED)
        after_end_prompts(g);
    // The loser is taken from the first word of result, so a text for a new kind of ending has to
    // begin with the loser's colour as well.
    bool black_lost = result.rfind("Black", 0) == 0;
    record_result(black_lost ? g.white.name : g.black.name, black_lost ? g.black.name : g.white.name);
    g.phase = OVER;
    // At a pace of 3000 ms the next engine game is 15 seconds away.
    if (g.watch)
        watch_restart_ = now_ + WATCH_RESTART_PACES * settings_.pace_ms;
    // Comes last because g refers to an entry of games_; neither this method nor its callers may
    // use g afterwards.
    remove_game(g.number);
}

// After a resignation or an adjournment the players still get two playing prompts before
// the idle one that follows.
void Server::after_end_prompts(const Game &g)
{
    if (g.watch || !client_ || stage_ != ON)
        return;
    out_ += "1 6\r\n1 6\r\n";
}

// Ends the game without a result. The user's game is kept in stored_ for cmd_load, an engine game
// is dropped and a new one scheduled.
void Server::adjourn(Game &g, const std::string &why)
{
    if (!why.empty())
        line(9, why + "; the game is adjourned: type load to go on.");
    std::string notice = "{Game " + std::to_string(g.number) + ": " + players(g) +
                         " : has adjourned.}";
    if (!g.watch) {
        StoredGame s{g.white.name + "-" + g.black.name, g};
        // A pending answer or due time belongs to the game that stops here. Left in the copy,
        // thinking would block undo after loading, with no answer coming to clear it.
        s.game.thinking = false;
        s.game.due = -1;
        // Names are White's and Black's together, so a new adjournment replaces the older game
        // with the same players and colours.
        stored_.erase(std::remove_if(stored_.begin(), stored_.end(),
                                     [&s](const StoredGame &x) { return x.name == s.name; }),
                      stored_.end());
        // New games go to the end, so the first is the oldest and makes room.
        if (stored_.size() >= MAX_STORED)
            stored_.erase(stored_.begin());
        stored_.push_back(s);
        line(9, notice);
    }
    blank();
    line(21, notice);
    after_end_prompts(g);
    g.phase = OVER;
    if (g.watch)
        watch_restart_ = now_ + WATCH_RESTART_PACES * settings_.pace_ms;
    remove_game(g.number);
}

void Server::cmd_resign(const Args &)
{
    Game *g = user_game();
    if (!g) {
        error("You are not playing a game.");
        return;
    }
    float w, b;
    // The score goes into the notice only; the one who resigns loses whatever the count says.
    score(*g, &w, &b, nullptr);
    end_game(*g, std::string(colour_word(user_colour(*g))) + " resigns.", RESIGNED, w, b);
}

void Server::cmd_adjourn(const Args &)
{
    Game *g = user_game();
    if (!g) {
        error("You are not playing a game.");
        return;
    }
    if (g->phase == SCORING) {
        error("The game is being scored: type done.");
        return;
    }
    adjourn(*g, "");
}

void Server::cmd_stored(const Args &)
{
    line(9, "Stored games for " + name_ + ":");
    std::string row;
    int n = 0;
    for (const StoredGame &s : stored_) {
        char buf[32];
        snprintf(buf, sizeof buf, "%25s", s.name.c_str());
        row += buf;
        // Three names to a row, each padded to 25 characters; an incomplete last row is sent after
        // the loop.
        if (++n % 3 == 0) {
            line(23, row);
            row.clear();
        }
    }
    if (!row.empty())
        line(23, row);
    line(9, "Found " + std::to_string(n) + " stored games.");
}

// load [white-black | opponent]: an adjourned game of this run goes on where it stopped.
void Server::cmd_load(const Args &a)
{
    if (user_game()) {
        error("You are already playing a game.");
        return;
    }
    std::string want = a.words.size() > 1 ? lower(a.words[1]) : "";
    // Searched from the end, so the game adjourned last wins: plain "load" and "load gnugo" both
    // take the newest one.
    auto it = std::find_if(stored_.rbegin(), stored_.rend(), [&](const StoredGame &s) {
        return want.empty() || lower(s.name) == want || lower(s.game.white.name) == want ||
               lower(s.game.black.name) == want;
    });
    if (it == stored_.rend()) {
        error("There is no stored game " + (want.empty() ? std::string("of yours") : want) + ".");
        return;
    }
    // Before the game leaves stored_, so that it can still be loaded later if GNU Go does not
    // start.
    if (!ensure_engine(OPPONENT, a.now)) {
        error(settings_.gnugo_missing.empty() ? "GNU Go cannot be started." :
              settings_.gnugo_missing);
        return;
    }
    Game g = it->game;
    // erase needs a forward iterator, and the base of a reverse one points one element further on.
    // With three games and the last one found, it.base() is the end and std::next(it).base() the
    // third game. The copy above must be made first, as this destroys the element.
    stored_.erase(std::next(it).base());
    g.id = next_id_++;
    g.number = free_number();
    g.phase = PLAYING;
    // The turn starts now, so neither the time in storage nor the time used before adjourning in
    // that turn is charged.
    g.turn_start = a.now;
    // The stored copy has no due time, so without a new one nobody would ask GNU Go for its move.
    if (!g.player(g.to_move()).user)
        g.due = a.now + FIRST_MOVE_WAIT_MS;
    games_.push_back(g);
    replay_engine(games_.back(), a.now);
    line(9, "Creating match [" + std::to_string(g.number) + "] with " + OPPONENT_NAME + ".");
    line(15, header(g));
    if (!g.moves.empty())
        line(15, move_line(g, g.moves.size() - 1));
    blank();
    blank();
    line(21, "{Game " + std::to_string(g.number) + ": " + players(g) + " @ Move " +
                 std::to_string(g.moves.size()) + "}");
}

void Server::cmd_status(const Args &a)
{
    Game *g = a.words.size() > 1 ? find_game(atoi(a.words[1].c_str())) : user_game();
    if (!g) {
        error(a.words.size() > 1 ? "There is no such game." : "You are not playing a game.");
        return;
    }
    GoBoard counted;
    // During play nothing is marked as removed, so counted is then the board as it stands.
    score(*g, nullptr, nullptr, &counted);
    status_block(*g, counted, g->phase == SCORING);
}
