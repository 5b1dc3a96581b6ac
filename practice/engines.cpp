// The server's engines: questions asked in order and answered in order, each with a time
// limit; what is due on the clocks and the engine game.
#include <algorithm>
#include <cstdio>
#include "practice/server.h"

namespace {

// GNU Go answers genmove within two seconds at the levels the server uses; anything else at
// once. An engine silent past these limits is taken for broken.
constexpr long long GENMOVE_LIMIT_MS = 60000;
constexpr long long REPLY_LIMIT_MS = 10000;

std::string komi_text(float komi)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%.1f", static_cast<double>(komi));
    return buf;
}

}  // namespace

std::string handicap_vertices(int size, int n)
{
    std::string v;
    for (Point p : handicap_points(size, n))
        v += " " + point_name(p, size);
    return v;
}

bool Server::ensure_engine(EngineRole role, long long)
{
    EngineSlot &slot = slots_[role];
    if (slot.engine)
        return true;
    if (settings_.gnugo.empty())
        return false;
    std::string err;
    slot.engine = factory_(role, err);
    slot.asked.clear();
    if (!slot.engine && !err.empty())
        settings_.gnugo_missing = err;
    return slot.engine != nullptr;
}

void Server::ask(EngineRole role, const std::string &command, Asked what, int game, long long now)
{
    EngineSlot &slot = slots_[role];
    if (!slot.engine)
        return;
    // A question waits behind the ones before it: its limit counts from theirs.
    long long from = slot.asked.empty() ? now : std::max(now, slot.asked.back().deadline);
    slot.asked.push_back(
        Question{what, game, from + (what == ASK_GENMOVE ? GENMOVE_LIMIT_MS : REPLY_LIMIT_MS)});
    slot.engine->send(command);
}

void Server::setup_engine(EngineRole role, const Game &g, long long now)
{
    seed_ = seed_ * 1103515245u + 12345u;
    ask(role, "boardsize " + std::to_string(g.size), ASK_SETUP, g.id, now);
    ask(role, "clear_board", ASK_SETUP, g.id, now);
    ask(role, "komi " + komi_text(g.komi), ASK_SETUP, g.id, now);
    ask(role, "set_random_seed " + std::to_string(seed_ % 100000), ASK_SETUP, g.id, now);
}

// An adjourned game goes on: the engine gets the position move by move.
void Server::replay_engine(Game &g, long long now)
{
    setup_engine(OPPONENT, g, now);
    for (const Move &m : g.moves) {
        std::string colour = m.colour == BLACK ? "b " : "w ";
        if (m.kind == MV_STONE)
            ask(OPPONENT, "play " + colour + point_name(m.p, g.size), ASK_PLAY, g.id, now);
        else if (m.kind == MV_PASS)
            ask(OPPONENT, "play " + colour + "pass", ASK_PLAY, g.id, now);
        else
            ask(OPPONENT, "set_free_handicap" + handicap_vertices(g.size, m.stones), ASK_SETUP,
                g.id, now);
    }
}

void Server::engine_replies(EngineRole role, const std::vector<GtpReply> &replies, bool gone,
                            long long now)
{
    now_ = now;
    for (const GtpReply &r : replies) {
        EngineSlot &slot = slots_[role];
        if (slot.asked.empty())
            continue;   // nothing was asked: not a reply of ours
        Question q = slot.asked.front();
        slot.asked.pop_front();
        engine_reply(role, q, r, now);
    }
    if (gone)
        engine_lost(role, "GNU Go has stopped", now);
}

void Server::engine_reply(EngineRole role, const Question &q, const GtpReply &r, long long now)
{
    Game *g = game_by_id(q.game);
    if (!g)
        return;   // the game is over: its late answers change nothing
    switch (q.what) {
    case ASK_SETUP:
    case ASK_PLAY:
    case ASK_UNDO:
        if (!r.ok) {
            adjourn(*g, "GNU Go did not take the game (" + r.text + ")");
            prompt();
        }
        return;
    case ASK_GENMOVE:
        if (!g->thinking)
            return;
        if (!r.ok) {
            g->thinking = false;
            adjourn(*g, g->watch ? "" : "GNU Go could not move (" + r.text + ")");
            prompt();
        } else if (g->watch) {
            watch_move(*g, r.text, now);
        } else {
            engine_move(*g, r.text, now);
        }
        return;
    case ASK_DEAD:
        if (g->phase != SCORING)
            return;
        if (g->watch)
            watch_scored(*g, r.ok ? r.text : "");
        else
            scoring_ready(*g, r.ok ? r.text : "");
        return;
    }
    (void)role;
}

// The engine has gone or hangs: it is ended, and the games it played stop.
void Server::engine_lost(EngineRole role, const std::string &why, long long)
{
    slots_[role].engine.reset();
    slots_[role].asked.clear();
    std::vector<int> numbers;
    for (const Game &g : games_)
        if (g.watch == (role == WATCHER))
            numbers.push_back(g.number);
    for (int n : numbers) {
        Game *g = find_game(n);
        if (!g)
            continue;
        adjourn(*g, g->watch ? "" : why);
        prompt();
    }
}

// ============================================================================================
// What is due
// ============================================================================================

void Server::tick(long long now)
{
    now_ = now;
    for (int role = 0; role < ENGINE_ROLES; role++) {
        const EngineSlot &slot = slots_[role];
        if (slot.engine && !slot.asked.empty() && slot.asked.front().deadline <= now)
            engine_lost(static_cast<EngineRole>(role), "GNU Go did not answer in time", now);
    }
    check_clocks(now);
    for (size_t i = 0; i < games_.size(); i++) {
        Game &g = games_[i];
        if (g.due < 0 || g.due > now)
            continue;
        g.due = -1;
        if (g.phase == PLAYING && !g.thinking && !g.player(g.to_move()).user)
            ask_genmove(g, now);
    }
    if (watch_restart_ >= 0 && watch_restart_ <= now && stage_ == ON) {
        start_watch(now);
        prompt();
    }
}

long long Server::next_due() const
{
    long long due = -1;
    auto sooner = [&due](long long t) {
        if (t >= 0 && (due < 0 || t < due))
            due = t;
    };
    for (const EngineSlot &slot : slots_)
        if (slot.engine && !slot.asked.empty())
            sooner(slot.asked.front().deadline);
    for (const Game &g : games_) {
        sooner(g.due);
        long long at = clock_deadline(g);
        if (at >= 0)
            sooner(at + 1);
    }
    if (stage_ == ON)
        sooner(watch_restart_);
    return due;
}
