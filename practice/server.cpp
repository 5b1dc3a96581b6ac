// The practice server: the line, logging on, the table of commands and the lists.
#include "practice/server.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

namespace {

constexpr size_t LINE_LIMIT = 1000;   // longest command line taken; the rest is dropped
constexpr size_t NAME_LIMIT = 10;     // login names, as on the server
constexpr int LOGIN_TRIES = 5;        // names or passwords before the line is closed

// Outgoing bytes are built from these too, in telnet_echo. take_byte relies on WILL to DONT being
// one run, 251 to 254, so the unnamed DO is covered by the range test.
constexpr unsigned char IAC = 255, SB = 250, SE = 240, WILL = 251, WONT = 252, DONT = 254,
                        TELOPT_ECHO = 1;   // DO (253) lies between WONT and DONT

// Cuts at spaces only. Runs of spaces and spaces at either end give no empty words, so "a  b "
// yields two words and a blank text yields none.
std::vector<std::string> split(const std::string &text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            i++;
        size_t start = i;
        while (i < text.size() && text[i] != ' ')
            i++;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The players the server knows besides the user.
struct Known {
    const char *name;
    const char *rank;
    const char *flags;   // who's flag columns: "!" open for matches, "X" not
    const char *info;
};

// Names here must be lower case, since known() lowers the word it is given but not the table's
// entry. A name added here also becomes one nobody can log on with, because got_line asks for a
// password instead.
constexpr Known KNOWN[] = {
    {"gnugo", "12k*", " !", "GNU Go, the practice opponent: match gnugo B 9 10 0"},
    {"gnugo1", "16k*", " X", "GNU Go, Black in the game to observe"},
    {"gnugo2", "16k*", " X", "GNU Go, White in the game to observe"},
};

// Upper and lower case are treated alike. The result points into the constant table, so it stays
// valid for the whole run; nullptr means the name is not one of the engines.
const Known *known(const std::string &name)
{
    for (const Known &k : KNOWN)
        if (lower(name) == k.name)
            return &k;
    return nullptr;
}

// Each unit is cut down, not rounded: 59999 ms gives "59s", 90000 ms gives "1m" and 7200000 ms
// gives "2h". The text has no upper limit in hours.
std::string idle_text(long long ms)
{
    long long s = ms / 1000;
    if (s < 60)
        return std::to_string(s) + "s";
    if (s < 3600)
        return std::to_string(s / 60) + "m";
    return std::to_string(s / 3600) + "h";
}

// Wins and losses of this run, by name.
std::map<std::string, std::pair<int, int>> results;

}  // namespace

// The cast to unsigned char matters: tolower is undefined for negative values, which a plain char
// can hold for bytes above 127.
std::string lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}


// A name not seen before starts at 0 wins and 0 losses, as the map creates the pair. Keys are case
// sensitive, so callers must pass the spelling that cmd_stats looks up: the table's for an engine,
// the logged-on spelling for the user. The map belongs to the process, so all Server objects in it
// share the counts.
void record_result(const std::string &winner, const std::string &loser)
{
    results[winner].first++;
    results[loser].second++;
}

// Returns the line from word number "from" on, with its inner spacing kept, which joining the
// words again would lose. For "tell gnugo hi  there" and from 2, the search passes "tell" (i = 4),
// then "gnugo" (i = 10), skips the space and returns "hi  there". Past the last word the result is
// empty.
std::string Server::Args::rest(size_t from) const
{
    size_t i = 0;
    for (size_t w = 0; w < from && w < words.size(); w++) {
        // Searching from the end of the previous word keeps a repeated word from being found at
        // its first place again. It needs words to have been split from this same line.
        i = line.find(words[w], i) + words[w].size();
    }
    while (i < line.size() && line[i] == ' ')
        i++;
    return i < line.size() ? line.substr(i) : "";
}

// ============================================================================================
// Output
// ============================================================================================

Server::Server(const Settings &settings, EngineFactory factory, long long now)
    : settings_(settings), factory_(std::move(factory)), last_input_(now)
{
    // Masking keeps 31 bits of the clock and the final OR makes the seed odd, so it cannot be
    // zero.
    seed_ = static_cast<unsigned>(now & 0x7fffffff) | 1u;
    // The banner and the login prompt go straight into out_, not through line() and prompt(): they
    // carry no kind number, and prompt() stays silent until the stage is ON.
    for (const std::string &l : banner_text(settings_))
        out_ += l + "\r\n";
    out_ += "Login: ";
    stage_ = LOGIN;
}

// Swapping hands over everything gathered so far and leaves out_ empty, so no text is delivered
// twice. Text written just before the stage became GONE, such as the logout text, is still here to
// be collected.
std::string Server::take_output()
{
    std::string s;
    s.swap(out_);
    return s;
}

// In client mode every line begins with its kind; outside it the text stands alone.
void Server::line(int kind, const std::string &text)
{
    if (client_)
        out_ += std::to_string(kind) + " " + text + "\r\n";
    else
        out_ += text + "\r\n";
}

void Server::blank() { out_ += "\r\n"; }

// Has an effect only once logged on. Client mode gets kind 1 and the state number, for example "1
// 6" during the user's game; otherwise it is "#> " with no line end, so typing continues on the
// same line.
void Server::prompt()
{
    if (stage_ != ON)
        return;
    if (client_)
        out_ += "1 " + std::to_string(prompt_state()) + "\r\n";
    else
        out_ += "#> ";
}

// A file block: its text between two "File" lines of the kind; outside client mode only
// the text.
void Server::file(int kind, const char *const *lines)
{
    if (client_)
        out_ += std::to_string(kind) + " File\r\n";
    // The array must end with a nullptr, the only mark of its length. The lines inside the block
    // get no kind number, even in client mode.
    for (const char *const *l = lines; *l; l++)
        out_ += std::string(*l) + "\r\n";
    if (client_)
        out_ += std::to_string(kind) + " File\r\n";
}

// The strongest state wins whatever the order of games_: scoring the user's own game (7) returns
// at once, playing it (6) overrides observing (8), and observing replaces only the idle state (5).
// With one observed game and one own game in play the result is 6.
int Server::prompt_state() const
{
    int state = 5;
    for (const Game &g : games_) {
        if (!g.watch && g.phase == SCORING)
            return 7;
        if (!g.watch && g.phase == PLAYING)
            state = 6;
        else if (g.observed && state == 5)
            state = 8;
    }
    return state;
}

// When the server says WILL ECHO, the terminal stops showing what is typed, which hides the
// password; WONT gives the echo back. Connections without telnet get nothing, as the three bytes
// would appear as stray characters.
void Server::telnet_echo(bool server_echoes)
{
    if (!settings_.telnet)
        return;
    out_ += static_cast<char>(IAC);
    out_ += static_cast<char>(server_echoes ? WILL : WONT);
    out_ += static_cast<char>(TELOPT_ECHO);
}

// ============================================================================================
// Input: telnet commands taken out, lines cut at CR, LF, CR LF or CR NUL
// ============================================================================================

void Server::input(const char *data, size_t n, long long now)
{
    last_input_ = now;
    // The stage is tested for each byte, so whatever follows a "quit" in the same block is
    // dropped.
    for (size_t i = 0; i < n && stage_ != GONE; i++)
        take_byte(static_cast<unsigned char>(data[i]), now);
}

// Takes one byte through the telnet states, then through line editing. The states are members, so
// a command or a CR LF pair split between two calls of input() is still recognised. Without
// settings_.telnet, byte 255 is taken as an ordinary character.
void Server::take_byte(unsigned char c, long long now)
{
    switch (tn_) {
    case TN_DATA:
        break;
    case TN_IAC:
        if (c == IAC) {
            tn_ = TN_DATA;
            break;   // IAC IAC: a 255 data byte
        }
        // WILL, WONT, DO and DONT are followed by one option byte, SB by a block that runs to IAC
        // SE, and other commands end here. So 255 253 1 passes through TN_IAC and TN_OPTION back
        // to TN_DATA and adds nothing to the line.
        tn_ = c == SB ? TN_SB : (c >= WILL && c <= DONT) ? TN_OPTION : TN_DATA;
        return;
    case TN_OPTION:
        tn_ = TN_DATA;
        return;
    case TN_SB:
        if (c == IAC)
            tn_ = TN_SB_IAC;
        return;
    case TN_SB_IAC:
        // Only SE closes the block. Any other byte after IAC belongs to its contents and is
        // skipped like the rest.
        tn_ = c == SE ? TN_DATA : TN_SB;
        return;
    }
    if (tn_ == TN_DATA && c == IAC && settings_.telnet) {
        tn_ = TN_IAC;
        return;
    }
    // The old value is kept before it is overwritten, as the LF case below needs to know about the
    // previous byte. CR ends the line at once, and an LF right after it is swallowed; LF LF
    // without a CR still ends two lines.
    bool was_cr = after_cr_;
    after_cr_ = c == '\r';
    if (c == '\r') {
        end_line(now);
        return;
    }
    if (c == '\n' || c == '\0') {
        if (!was_cr && c == '\n')
            end_line(now);
        return;
    }
    if (c == 8 || c == 127) {   // a terminal's backspace, for those who type by hand
        if (!line_.empty())
            line_.pop_back();
        return;
    }
    // Other control characters, tabs among them, are dropped, which is why splitting at spaces is
    // enough later.
    if (c < ' ')
        return;
    if (line_.size() < LINE_LIMIT)
        line_ += static_cast<char>(c);
    else
        line_cut_ = true;
}

void Server::end_line(long long now)
{
    std::string text;
    // Emptying line_ before the text is handled lets the next byte start a fresh line.
    text.swap(line_);
    line_cut_ = false;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    // Trimming both ends gives got_line either an empty string or a text starting with a visible
    // word; a line of spaces counts as empty.
    size_t lead = text.find_first_not_of(' ');
    text = lead == std::string::npos ? "" : text.substr(lead);
    got_line(text, now);
}

// Nothing is written and no game is touched here, unlike cmd_quit. From now on input() and
// got_line ignore what they are given.
void Server::input_closed(long long)
{
    stage_ = GONE;
}

// ============================================================================================
// Logging on
// ============================================================================================

void Server::got_line(const std::string &text, long long now)
{
    switch (stage_) {
    case BANNER:
    case LOGIN: {
        if (text.empty()) {
            out_ += "Login: ";
            return;
        }
        // Reading text[0] is allowed because the empty text has already returned. The length limit
        // is inclusive: ten characters pass, eleven do not.
        bool good = text.size() <= NAME_LIMIT && isalpha(static_cast<unsigned char>(text[0]));
        for (char c : text)
            good = good && isalnum(static_cast<unsigned char>(c));
        if (!good) {
            out_ += "Sorry, a name is a letter and up to nine more letters or digits.\r\n";
        } else if (known(text)) {
            // The engines' accounts are taken: their names ask for a password nobody has.
            out_ += "Password: ";
            telnet_echo(true);
            stage_ = PASSWORD;
            return;
        } else {
            log_on(text, now);
            return;
        }
        if (++login_tries_ >= LOGIN_TRIES) {
            stage_ = GONE;
            return;
        }
        out_ += "Login: ";
        return;
    }
    case PASSWORD:
        // The echo comes back before any text is sent. The line break at the start of the message
        // is needed because the user's own Enter was not shown while echo was off. The password is
        // not looked at: each one is refused.
        telnet_echo(false);
        out_ += "\r\nInvalid password.\r\n";
        if (++login_tries_ >= LOGIN_TRIES) {
            stage_ = GONE;
            return;
        }
        stage_ = LOGIN;
        out_ += "Login: ";
        return;
    case ON:
        command(text, now);
        return;
    case GONE:
        return;
    }
}

void Server::log_on(const std::string &name, long long now)
{
    name_ = name;
    // The stage must be ON before prompt() is called below, or it would print nothing.
    stage_ = ON;
    logged_on_ = now;
    blank();
    std::vector<std::string> motd = motd_text(settings_);
    // file() wants a list of C strings ending in nullptr. The pointers lead into motd, which must
    // therefore stay alive and unchanged until file() returns.
    std::vector<const char *> lines;
    for (const std::string &l : motd)
        lines.push_back(l.c_str());
    lines.push_back(nullptr);
    file(9, lines.data());
    line(39, "zavik practice server (GNU Go " +
                 std::string(settings_.gnugo.empty() ? "missing" : "level " +
                             std::to_string(settings_.level)) + ")");
    prompt();
    // The engines begin their game once someone is there to watch it.
    if (!settings_.gnugo.empty())
        start_watch(now);
}

// ============================================================================================
// Commands
// ============================================================================================

namespace {

// Handlers share one signature so that command() can call them through the pointer. They need not
// print a prompt, since command() adds it afterwards.
struct CommandEntry {
    const char *name;
    void (Server::*run)(const Server::Args &);
};

// The order does not affect which command is found, but a new name can make a short form
// ambiguous. At present "sto" means stored, while "sta" fits both stats and status and is refused.
constexpr CommandEntry COMMANDS[] = {
    {"adjourn", &Server::cmd_adjourn},   {"decline", &Server::cmd_decline},
    {"done", &Server::cmd_done},         {"games", &Server::cmd_games},
    {"handicap", &Server::cmd_handicap}, {"help", &Server::cmd_help},
    {"kibitz", &Server::cmd_kibitz},     {"komi", &Server::cmd_komi},
    {"load", &Server::cmd_load},         {"match", &Server::cmd_match},
    {"moves", &Server::cmd_moves},       {"observe", &Server::cmd_observe},
    {"pass", &Server::cmd_pass},         {"quit", &Server::cmd_quit},
    {"resign", &Server::cmd_resign},     {"say", &Server::cmd_say},
    {"score", &Server::cmd_score},       {"stats", &Server::cmd_stats},
    {"status", &Server::cmd_status},     {"stored", &Server::cmd_stored},
    {"tell", &Server::cmd_tell},         {"toggle", &Server::cmd_toggle},
    {"undo", &Server::cmd_undo},         {"unobserve", &Server::cmd_unobserve},
    {"who", &Server::cmd_who},           {"set", &Server::cmd_toggle},
    {"exit", &Server::cmd_quit},
};

// The command a word names: the whole name, or a beginning of two letters or more that fits
// only one command. nullptr when none or several fit.
const CommandEntry *find_command(const std::string &word, bool *ambiguous)
{
    *ambiguous = false;
    // An exact name returns at once and wins over abbreviations. Otherwise the whole table is
    // read, because a second fit may come late. The caller should look at the pointer first and at
    // ambiguous only when it is nullptr.
    const CommandEntry *found = nullptr;
    for (const CommandEntry &c : COMMANDS) {
        if (word == c.name)
            return &c;
        if (word.size() >= 2 && std::string(c.name).compare(0, word.size(), word) == 0) {
            *ambiguous = found != nullptr;
            found = &c;
        }
    }
    return *ambiguous ? nullptr : found;
}

}  // namespace

void Server::command(const std::string &text, long long now)
{
    if (text.empty()) {
        prompt();
        return;
    }
    Args a;
    a.line = text;
    // end_line has trimmed the text and the empty case has returned, so there is at least one word
    // and words[0] exists.
    a.words = split(text);
    a.now = now;
    std::string word = lower(a.words[0]);
    // Moves are tried before the table, so a word that user_move accepts does not reach the
    // command search.
    if (user_move(word, now)) {
        prompt();
        return;
    }
    bool ambiguous;
    const CommandEntry *c = find_command(word, &ambiguous);
    if (c) {
        (this->*(c->run))(a);
        if (stage_ == ON)
            prompt();
        return;
    }
    if (ambiguous)
        error(a.words[0] + ": Ambiguous command.");
    else
        error(a.words[0] + ": Unknown command.");
    prompt();
}

// ============================================================================================
// Lists and small commands
// ============================================================================================

void Server::cmd_who(const Args &)
{
    struct Entry {
        std::string flags, observed, played, name, idle, rank;
    };
    std::vector<Entry> entries;
    auto playing = [this](const std::string &name) {
        for (const Game &g : games_)
            if (g.black.name == name || g.white.name == name)
                return std::to_string(g.number);
        return std::string("--");
    };
    std::string observed = "--";
    for (const Game &g : games_)
        if (g.observed)
            observed = std::to_string(g.number);
    entries.push_back(Entry{"  ", observed, playing(name_), name_, idle_text(0), "NR"});
    for (const Known &k : KNOWN) {
        if (settings_.gnugo.empty())
            break;
        entries.push_back(Entry{k.flags, "--", playing(k.name), k.name, "0s", k.rank});
    }
    line(27, " Info       Name       Idle   Rank |  Info       Name       Idle   Rank");
    // The star leaves the rank and gets a column of its own, so "12k*" becomes "12k" and "*" and
    // ranks line up with or without it. Names are padded and cut to ten characters, which keeps
    // the second half of the row in place.
    auto format = [](const Entry &e) {
        std::string rank = e.rank, star = " ";
        if (!rank.empty() && rank.back() == '*') {
            rank.pop_back();
            star = "*";
        }
        char buf[64];
        snprintf(buf, sizeof buf, " %2s %2s %4s %-10.10s%4s    %3s%s", e.flags.c_str(),
                 e.observed.c_str(), e.played.c_str(), e.name.c_str(), e.idle.c_str(),
                 rank.c_str(), star.c_str());
        return std::string(buf);
    };
    for (size_t i = 0; i < entries.size(); i += 2) {
        std::string row = format(entries[i]);
        if (i + 1 < entries.size())
            row += " | " + format(entries[i + 1]);
        line(27, row);
    }
    char trailer[96];
    snprintf(trailer, sizeof trailer, "                ******** %3d Players %d Total Games ********",
             static_cast<int>(entries.size()), static_cast<int>(games_.size()));
    line(27, trailer);
}

void Server::cmd_games(const Args &a)
{
    // -1 stands for all games. A word that is no number becomes 0 through atoi and goes through
    // the same lookup, so it is refused unless a game has that number.
    int only = -1;
    if (a.words.size() > 1) {
        only = atoi(a.words[1].c_str());
        if (!find_game(only)) {
            error("There is no such game.");
            return;
        }
    }
    std::vector<const Game *> list;
    for (const Game &g : games_)
        if (only < 0 || g.number == only)
            list.push_back(&g);
    // games_ can be out of numerical order because freed numbers are used again. Sorting pointers
    // leaves games_ itself as it is.
    std::sort(list.begin(), list.end(),
              [](const Game *x, const Game *y) { return x->number < y->number; });
    line(7, "[##]  white name [ rk ]      black name [ rk ] (Move size H Komi BY FR) (###)");
    for (const Game *g : list)
        line(7, games_line(*g));
    // The client has the game's entry now: an engine that opens may play.
    if (only >= 0) {
        // Only asking for one game by number brings its due time forward; a bare "games" does not.
        // A time already reached is left alone, and so is the game being watched.
        Game *g = find_game(only);
        if (g && !g->watch && g->due > a.now)
            g->due = a.now;
    }
}

void Server::cmd_help(const Args &) { file(8, HELP_TEXT); }

void Server::cmd_stats(const Args &a)
{
    std::string who = a.words.size() > 1 ? a.words[1] : name_;
    const Known *k = known(who);
    if (!k && lower(who) != lower(name_)) {
        error("No user named \"" + who + "\" is logged in.");
        return;
    }
    // The table's spelling or the logged-on one is used from here, not the typed one, so "stats
    // GNUGO" still finds the results kept under "gnugo".
    std::string name = k ? k->name : name_;
    auto r = results[name];
    line(9, "Player:      " + name);
    line(9, "Rating:      " + std::string(k ? k->rank : "NR"));
    line(9, "Wins:        " + std::to_string(r.first));
    line(9, "Losses:      " + std::to_string(r.second));
    line(9, "Info:        " + std::string(k ? k->info : "practising against GNU Go"));
}

void Server::cmd_tell(const Args &a)
{
    if (a.words.size() < 3) {
        error("Usage: tell <name> <text>");
        return;
    }
    const Known *k = known(a.words[1]);
    if (!k) {
        error(lower(a.words[1]) == lower(name_) ? "Talking to yourself?"
                                                : "Cannot find recipient.");
        return;
    }
    // Without GNU Go the message is accepted silently, as no engine is there to answer.
    if (settings_.gnugo.empty())
        return;
    // The engines answer with what they are there for.
    blank();
    line(24, std::string("*") + k->name + "*: I am " + k->info + ".");
}

// The game is checked before the text, so outside a game even a bare "say" reports the missing
// game. During a game a message with text gives no output of its own.
void Server::cmd_say(const Args &a)
{
    if (!user_game()) {
        error("You are not playing a game.");
        return;
    }
    if (a.words.size() < 2)
        error("Usage: say <text>");
}

// Also serves "set". Only "client" changes anything: without a value it flips, "true", "on" or "1"
// switch it on, and other values switch it off. Other variables are merely confirmed, and only
// when a value is given.
void Server::cmd_toggle(const Args &a)
{
    if (a.words.size() < 2) {
        error("Usage: toggle <variable> [true|false]");
        return;
    }
    std::string var = lower(a.words[1]);
    std::string value = a.words.size() > 2 ? lower(a.words[2]) : "";
    if (var == "client") {
        client_ = value.empty() ? !client_ : (value == "true" || value == "on" || value == "1");
        return;   // the prompt that follows is already in the new form
    }
    if (var.empty() || value.empty())
        return;
    line(9, "Set " + var + " to be " + (value == "true" ? "True." : "False."));
}

void Server::cmd_quit(const Args &)
{
    // The user's unfinished game is adjourned before the logout text. Leaving the loop straight
    // afterwards means the iteration does not depend on adjourn() keeping games_ unchanged.
    for (Game &g : games_)
        if (!g.watch && g.phase != OVER) {
            adjourn(g, "");
            break;
        }
    file(8, LOGOUT_TEXT);
    // Set last: it keeps command() from printing a prompt and makes input() drop the remaining
    // bytes.
    stage_ = GONE;
}

void Server::cmd_decline(const Args &a)
{
    if (!offered_ || a.words.size() < 2 || lower(a.words[1]) != "gnugo") {
        error("There are no match offers to decline.");
        return;
    }
    offered_ = false;
    line(9, "You decline the match offer from gnugo.");
}

// ============================================================================================
// Games by number
// ============================================================================================

Game *Server::find_game(int number)
{
    for (Game &g : games_)
        if (g.number == number)
            return &g;
    return nullptr;
}

// Game numbers reuse the lowest free number.
int Server::free_number() const
{
    for (int n = 1;; n++) {
        bool used = false;
        for (const Game &g : games_)
            used = used || g.number == n;
        if (!used)
            return n;
    }
}

// An unknown number changes nothing. Later games move up in the container, so pointers and
// references to games taken earlier must not be used after this.
void Server::remove_game(int number)
{
    games_.erase(std::remove_if(games_.begin(), games_.end(),
                                [number](const Game &g) { return g.number == number; }),
                 games_.end());
}

// Looks up by id because a number can pass to another game once remove_game has freed it.
Game *Server::game_by_id(int id)
{
    for (Game &g : games_)
        if (g.id == id)
            return &g;
    return nullptr;
}

// Follows from the last recorded move alone: after a black one it is White's turn. An empty record
// gives Black.
Stone Game::to_move() const
{
    if (moves.empty())
        return BLACK;
    return other(moves.back().colour);
}
