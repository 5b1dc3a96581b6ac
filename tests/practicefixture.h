// The practice server driven by a test: a scripted engine in place of GNU Go, a clock the test
// moves, and the user's side of the line as text.
#pragma once
#include <gtest/gtest.h>
#include <deque>
#include <map>
#include <string>
#include <vector>
#include "practice/server.h"

// What the scripted engines answer and what they were asked, shared with the test.
struct EngineScript {
    std::deque<std::string> moves[ENGINE_ROLES];  // genmove answers, in order ("pass" after)
    std::string dead;                             // final_status_list dead
    std::vector<std::string> asked[ENGINE_ROLES]; // every command, in order
    bool silent[ENGINE_ROLES] = {false, false};   // answers nothing (a hung engine)
    bool refuse_play = false;                     // "play" is answered with an error
    int started[ENGINE_ROLES] = {0, 0};
};

class ScriptedEngine : public Engine {
public:
    ScriptedEngine(EngineScript *s, EngineRole role) : s_(s), role_(role) {}
    void send(const std::string &command) override
    {
        s_->asked[role_].push_back(command);
        if (s_->silent[role_])
            return;
        GtpReply r{true, ""};
        if (command.rfind("genmove", 0) == 0) {
            std::deque<std::string> &m = s_->moves[role_];
            r.text = m.empty() ? "PASS" : m.front();
            if (!m.empty())
                m.pop_front();
        } else if (command == "final_status_list dead") {
            r.text = s_->dead;
        } else if (command.rfind("play", 0) == 0 && s_->refuse_play) {
            r = GtpReply{false, "illegal move"};
        }
        replies_.push_back(r);
    }
    bool collect(std::vector<GtpReply> &out) override
    {
        out.insert(out.end(), replies_.begin(), replies_.end());
        replies_.clear();
        return !gone;
    }
    bool waiting() const { return !replies_.empty(); }
    bool gone = false;

private:
    EngineScript *s_;
    EngineRole role_;
    std::vector<GtpReply> replies_;
};

struct Practice {
    explicit Practice(Settings s = settings()) : server(s, factory(), now) { out = server.take_output(); }

    static Settings settings()
    {
        Settings s;
        s.gnugo = "/usr/games/gnugo";
        s.pace_ms = 1000;
        return s;
    }

    EngineFactory factory()
    {
        return [this](EngineRole role, std::string &) {
            script.started[role]++;
            auto e = std::make_unique<ScriptedEngine>(&script, role);
            engines[role] = e.get();
            return e;
        };
    }

    // Engine answers and due work until nothing more happens.
    void pump()
    {
        for (int round = 0; round < 100; round++) {
            bool any = false;
            for (int r = 0; r < ENGINE_ROLES; r++) {
                Engine *e = server.engine(static_cast<EngineRole>(r));
                if (!e)
                    continue;
                std::vector<GtpReply> replies;
                bool alive = e->collect(replies);
                if (!replies.empty() || !alive) {
                    server.engine_replies(static_cast<EngineRole>(r), replies, !alive, now);
                    any = true;
                }
            }
            server.tick(now);
            std::string o = server.take_output();
            any = any || !o.empty();
            for (auto &e : engines)
                any = any || (server.engine(static_cast<EngineRole>(e.first)) && e.second->waiting());
            out += o;
            if (!any)
                return;
        }
        ADD_FAILURE() << "the server does not settle";
    }

    // One line as the user types it; what the server said since the last call.
    std::string type(const std::string &line)
    {
        out.clear();
        std::string bytes = line + "\r\n";
        server.input(bytes.data(), bytes.size(), now);
        pump();
        return take();
    }

    std::string wait(long long ms)
    {
        out.clear();
        now += ms;
        pump();
        return take();
    }

    std::string take()
    {
        std::string s;
        s.swap(out);
        return s;
    }

    // Logged on as "me" in client mode, the engine game's opening notice read.
    void logon()
    {
        type("me");
        type("toggle client true");
    }

    EngineScript script;
    std::map<int, ScriptedEngine *> engines;
    long long now = 100000;
    Server server;
    std::string out;
};

// The lines of a text, without their CR LF.
inline std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> v;
    size_t i = 0;
    while (i < text.size()) {
        size_t e = text.find("\r\n", i);
        if (e == std::string::npos) {
            v.push_back(text.substr(i));
            break;
        }
        v.push_back(text.substr(i, e - i));
        i = e + 2;
    }
    return v;
}

inline std::string joined(const std::vector<std::string> &lines)
{
    std::string s;
    for (const std::string &l : lines)
        s += l + "\r\n";
    return s;
}
