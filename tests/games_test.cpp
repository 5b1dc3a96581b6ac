// Following games against a scripted far end of the line: starting a game from the server's
// games list, fetching the move list, observing, peeking, loading, teaching, the refusals while
// the user plays, the help text, and a line that drops while a command waits for its answer.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "board/board.h"
#include "control/zavik.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/stgmsort.h"
#include "harness.h"
#include "parser/parse.h"
#include "serial/serial.h"
#include "session.h"
#include "tests/debuglog.h"
#include "tests/parser_support.h"

namespace {

// The fixture and the scripted server both read, feed and hang up this one port, so it has to be
// the port init_com opens for the program.
constexpr int PORT = 2;

bool contains(const std::string &s, const std::string &piece)
{
    return s.find(piece) != std::string::npos;
}

// ---- Server lines ---------------------------------------------------------------------------

std::string line(const std::string &s) { return s + "\r\n"; }
// The three prompts differ in the second number alone. That number is what a test varies to put
// the program in another state: loadgame, for instance, goes on to start a game after "1 6" but
// reports an empty game after "1 5".
const std::string PROMPT_IDLE = line("1 5");
const std::string PROMPT_PLAYING = line("1 6");
const std::string PROMPT_OBSERVING = line("1 8");

struct Listed {
    int num;
    int size;
    const char *white, *wrank, *black, *brank;
    float komi;
    int handicap;
};

// The answer to "games N": the header, the listed games and the prompt.
std::string gamesreply(const std::vector<Listed> &games)
{
    // The header carries the same message number 7 as the rows below it, so the program has to
    // tell it from a listed game by its "[##]". With an empty vector the reply is this header and
    // the prompt, which stands for "no game".
    std::string s = line("7 [##]  white name [ Rk ] black name [ Rk ] (Move size H Komi BY FR) "
                         "(###)");
    for (const Listed &g : games) {
        char l[200];
        // The field widths and the order matter, because the program parses this text: size, then
        // handicap, then komi, although Listed holds komi first. Game 12 of size 13 with handicap
        // 2 and komi 0.5 ends in "( 45   13  2  0.5 10  I) (  3)".
        snprintf(l, sizeof l, "7 [%2d] %11s [%4s] vs. %11s [%4s] ( 45   %2d  %d  %3.1f 10  I) "
                 "(  3)", g.num, g.white, g.wrank, g.black, g.brank, g.size, g.handicap,
                 (double)g.komi);
        s += line(l);
    }
    return s + PROMPT_IDLE;
}

// One listed game with fixed players, komi 5.5 and no handicap. Passing a size outside the
// playable range is how the refusal cases are made.
std::string gamereply(int num, int size = 19)
{
    return gamesreply({{num, size, "ziggy", "3k*", "tobo", "5d*", 5.5f, 0}});
}

// One move of game g as the server sends it: the game's header line, then the move (0-based
// in the line, 1-based in the program).
std::string moveline(int game, int index, const char *point)
{
    char h[120], m[60];
    snprintf(h, sizeof h, "15 Game %d I: ziggy (0 600 -1) vs tobo (0 590 -1)", game);
    // Even indexes are Black and odd ones White. Index 3 with "Q3" gives "15   3(W): Q3", which
    // the program records as move 4.
    snprintf(m, sizeof m, "15 %3d(%c): %s", index, index % 2 ? 'W' : 'B', point);
    return line(h) + line(m);
}

// The order fixes the colours as well: D4, C16 and K10 are Black's, Q16 and Q3 White's. POINTXY
// must be kept in the same order.
const char *const POINTS[] = {"D4", "Q16", "C16", "Q3", "K10"};
constexpr int NPOINTS = 5;

// Board points of POINTS: column letters without I, rows from the bottom of a 19 board.
struct Pt {
    int x, y;
};
constexpr Pt POINTXY[NPOINTS] = {{3, 15}, {15, 3}, {2, 3}, {15, 16}, {9, 9}};

// The first n points as moves 0 to n-1, each with its own header line, then the prompt that ends
// the list. n must not exceed NPOINTS, since POINTS is indexed without a check; n of 0 gives the
// bare prompt.
std::string movelist(int game, int n, const std::string &prompt = PROMPT_OBSERVING)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += moveline(game, i, POINTS[i]);
    return s + prompt;
}

// ---- The far end ------------------------------------------------------------------------------

// Answers the program's commands from the idle hook: each step waits until the program has
// sent its command (an empty command is there at once), then the reply goes on the line. A
// program that keeps waiting after the last step fails the test and is stopped.
class Server {
public:
    // Steps are answered strictly in the order they were added, and the returned reference lets a
    // script be written as one chain. An empty reply puts nothing on the line, which suits a
    // command the program sends without waiting for an answer.
    Server &on(const std::string &cmd, const std::string &reply)
    {
        steps_.push_back({cmd, reply, false});
        return *this;
    }
    // The far end goes away once the program has sent cmd.
    Server &hangup_after(const std::string &cmd)
    {
        // An empty cmd is found at once, so the line then drops in the same hook call that fed the
        // reply before it.
        steps_.push_back({cmd, "", true});
        return *this;
    }
    // The hook keeps a bare pointer to this object, so the Server must outlive its use. Tests that
    // build one inside a loop or a helper take the hook off before the object goes out of scope.
    void install() { vpc_set_idle_hook(&Server::hook, this); }
    // True once the last reply has been put on the line; it does not say that the program has read
    // that reply.
    bool finished() const { return next_ == steps_.size(); }
    // Collects first, because the program may have sent something after the last idle call. The
    // result is the whole output since the script began, matched or not.
    std::string sent() { return collect(), sent_; }

private:
    struct Step {
        std::string cmd, reply;
        bool hangup;
    };
    // The count is of idle calls, not of time, so the limit doesn't depend on the speed of the
    // machine.
    static constexpr int MAXIDLE = 5000;   // quiet waits after the last step before failing

    void collect()
    {
        // Reading the sent bytes also takes them off the line, so they must be saved in both
        // strings here: sent_ keeps the full record while the steps eat up pending_.
        std::string got = vpc_line_sent(PORT);
        sent_ += got;
        pending_ += got;
    }

    // A static function with a context pointer, because the idle hook takes a plain function and
    // can't hold an object.
    static void hook(void *ctx)
    {
        auto *s = static_cast<Server *>(ctx);
        s->collect();
        bool answered = false;
        // Several steps can be answered in one call when their commands are already there. The
        // loop stops at the first step whose command is still to come, so a later step can't
        // overtake it.
        while (s->next_ < s->steps_.size()) {
            const Step &st = s->steps_[s->next_];
            size_t at = s->pending_.find(st.cmd);
            if (at == std::string::npos)
                break;
            // Drops the match and everything before it. With "\ngames 12\n" pending, the step "\n"
            // takes just the first character and leaves "games 12\n" for the next step. A "\n"
            // step would also match the end of a longer command, so the script has to name the
            // commands in the order they are sent.
            s->pending_.erase(0, at + st.cmd.size());
            if (st.hangup)
                vpc_line_hangup(PORT);
            else
                vpc_line_feed(PORT, st.reply);
            s->next_++;
            answered = true;
        }
        // The count stays at zero while a step is still due or was just answered, so it measures
        // only the waiting that follows the complete script.
        if (answered || s->next_ < s->steps_.size()) {
            s->idle_ = 0;
            return;
        }
        // The order of the tests matters: the count goes up only when the line and the receive
        // ring are both empty. Bytes still there mean that the program has input to work through
        // and isn't stuck.
        if (vpc_line_pending(PORT) > 0 || ringbytes() > 0 || ++s->idle_ < MAXIDLE)
            return;
        // Written straight to stderr as well, since a death test runs the command in a child
        // process and its stderr is what the parent gets to see.
        dprintf(2, "the program still waits after the script; it sent: %s\n", s->sent_.c_str());
        ADD_FAILURE() << "the program still waits after the script";
        // The hook comes off before the break, so that it isn't entered again while the program is
        // being stopped.
        vpc_set_idle_hook(nullptr, nullptr);
        vpc_ctrl_break();
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    int idle_ = 0;
    // pending_ is the tail of sent_ that no step has matched yet.
    std::string sent_, pending_;
};

// ---- Fixture ----------------------------------------------------------------------------------

class Games : public VpcTest {
protected:
    void SetUp() override
    {
        VpcTest::SetUp();
        textmode(3);
        // The attribute must be set before gettextinfo stores it in org_ti. 0x1E is the value
        // report_exit later looks for as proof that the starting colours came back.
        textattr(0x1E);
        gettextinfo(&org_ti);
        mesg = newrecord();
        init_com();
        watch_carrier();             // the call is up, as terminal mode saw it
        // Commands then end in a bare "\n", which is how the scripts spell them. With another line
        // end the expected strings would not match.
        line_end = nl;
        board_disp_mode = 1;
        set_amode();
        // Throws away whatever the setup itself sent, so that a test sees just the output of its
        // own commands.
        vpc_line_sent(PORT);
    }
    void TearDown() override
    {
        // This comes first because a Server declared in the test body is already destroyed here,
        // and an idle call would reach it through the old pointer.
        vpc_set_idle_hook(nullptr, nullptr);
        debuglog::close();
        free(mesg);
        // The next SetUp allocates a new record, so the freed pointer must not stay behind in the
        // global.
        mesg = nullptr;
        VpcTest::TearDown();
    }

    void openlog() { ASSERT_TRUE(debuglog::open()); }
    static std::string logtext() { return debuglog::text(); }

    // A board of game g that the user plays, with one stone at D4, as if set up earlier.
    void playinggame(int g)
    {
        // initboard returns 1 when the board could be set up; the stone below needs that board.
        // Tests that want an observed game instead set observing to 1 afterwards.
        ASSERT_EQ(initboard(19), 1);
        boardon = 1;
        ingame = g;
        observing = 0;
        // The arguments are x, y, move number and colour: D4 as move 1 by Black. Tests use this
        // stone to see whether the old board survived.
        makemove(3, 15, 1, 1, -1, -1, -1, -1);
        // Leaves the line's record empty, so a test can then expect "" from a command that is
        // refused.
        vpc_line_sent(PORT);
    }

    static std::string screen() { return vpc_screen_utf8(); }
    static bool onscreen(const std::string &s) { return contains(screen(), s); }
    // The point (x, y) as the text board shows it.
    static unsigned char at(int x, int y) { return vpc_cell(2 * x + 5, y + 5).ch; }

    // Game g set up on a 19 board as startgame leaves it, the commands it sent cleared.
    void started(int g)
    {
        Server s;
        // startgame first sends an empty line and waits for the prompt, which drains older output,
        // and only then asks for the game. Every script that reaches startgame therefore opens
        // with "\n".
        s.on("\n", PROMPT_IDLE).on("games " + std::to_string(g) + "\n", gamereply(g));
        s.install();
        ASSERT_EQ(startgame(g), 0);
        ASSERT_TRUE(s.finished());
        // s is local to this helper, so the hook must be off before it returns.
        vpc_set_idle_hook(nullptr, nullptr);
    }
};

// ---- startgame ------------------------------------------------------------------------------

TEST_F(Games, StartgameSetsUpTheListedGame)
{
    // Starts the cursor away from the centre, so that finding it at 6, the middle of a 13 board
    // (13 / 2), shows that startgame moved it.
    xcur = ycur = 2;
    Server s;
    s.on("\n", PROMPT_IDLE)
        .on("games 12\n", gamesreply({{12, 13, "ziggy", "3k*", "tobo", "5d*", 0.5f, 2}}));
    s.install();
    EXPECT_EQ(startgame(12), 0);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.sent(), "\ngames 12\n");

    EXPECT_STREQ(curgame.wname, "ziggy");
    EXPECT_STREQ(curgame.wrank, "3k*");
    EXPECT_STREQ(curgame.bname, "tobo");
    EXPECT_STREQ(curgame.brank, "5d*");
    EXPECT_EQ(curgame.handicap, 2);
    EXPECT_FLOAT_EQ(curgame.komi, 0.5f);
    EXPECT_EQ(curgame.size, 13);

    EXPECT_EQ(ingame, 12);
    EXPECT_EQ(observing, 0);
    EXPECT_EQ(boardon, 1);
    EXPECT_EQ(boardsize, 13);
    EXPECT_EQ(cursize, 13);
    EXPECT_EQ(maxmove, 0);
    EXPECT_EQ(xcur, 6);
    EXPECT_EQ(ycur, 6);
    EXPECT_TRUE(onscreen("Black: tobo (5d*)"));
    EXPECT_TRUE(onscreen("White: ziggy (3k*)"));
    EXPECT_TRUE(contains(vpc_row_utf8(2), " 12"));    // the game number
    EXPECT_TRUE(contains(vpc_row_utf8(3), "0.5"));    // komi
}

// A negative number still costs one exchange: the empty line goes out and its prompt is read, but
// no "games" command follows. observegame(-1), by contrast, sends nothing.
TEST_F(Games, StartgameOfNoGameOnlyDrainsThePendingOutput)
{
    Server s;
    s.on("\n", PROMPT_IDLE);
    s.install();
    EXPECT_EQ(startgame(-1), -1);
    EXPECT_EQ(s.sent(), "\n");
    EXPECT_EQ(boardon, 0);
}

TEST_F(Games, StartgameRefusesEveryAnswerButExactlyTheGameAsked)
{
    // Only a reply with exactly one row, for game 12 and of a usable size, may start the game. The
    // two-game case contains game 12 and is refused all the same.
    struct Case {
        const char *what;
        std::string reply;
        const char *notice;   // shown, or nullptr
    } cases[] = {
        {"another game", gamereply(13), nullptr},
        {"no game", gamesreply({}), nullptr},
        {"two games", gamesreply({{12, 19, "a", "1k*", "b", "2k*", 0.5f, 0},
                                  {13, 19, "c", "1k*", "d", "2k*", 0.5f, 0}}), nullptr},
        {"an error", line("5 There is no such game.") + PROMPT_IDLE, nullptr},
        {"a board of 21", gamereply(12, 21), "%Boardsize too large"},
        {"a board of 0", gamereply(12, 0), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds game 7 for each case, so the checks below compare with a known board: one black
        // stone at D4 and one move.
        playinggame(7);
        curgame = GameRecord{};
        addchar(5, 0);
        Server s;
        s.on("\n", PROMPT_IDLE).on("games 12\n", c.reply);
        s.install();
        EXPECT_EQ(startgame(12), -1);
        EXPECT_TRUE(s.finished());
        EXPECT_EQ(ingame, 7);
        EXPECT_EQ(boardsize, 19);
        EXPECT_EQ(maxmove, 1);
        EXPECT_EQ(board[3][15], 1);
        EXPECT_EQ(at(3, 15), chars[1]) << "the board stays as it was";
        EXPECT_STREQ(curgame.wname, "");
        // Checks both directions: the notice has to appear for size 21 and has to be absent in the
        // other cases.
        EXPECT_EQ(onscreen("Boardsize too large"), c.notice != nullptr);
        vpc_set_idle_hook(nullptr, nullptr);
    }
}

TEST_F(Games, StartgameWhileObservingEndsTheOldObservationFirst)
{
    playinggame(5);
    observing = 1;
    Server s;
    // "observe 5" is what ends the observation, since sending it for a game already observed
    // removes that game. It comes after the "games 12" answer, so a refused game would leave the
    // old observation running.
    s.on("\n", PROMPT_IDLE).on("games 12\n", gamereply(12)).on("observe 5\n", PROMPT_IDLE);
    s.install();
    EXPECT_EQ(startgame(12), 0);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.sent(), "\ngames 12\nobserve 5\n");
    EXPECT_EQ(observing, 0);
    EXPECT_EQ(ingame, 12);
    EXPECT_EQ(maxmove, 0) << "the new game starts with an empty list";
    // boardPiece gives the character of an empty point, so the old stone at D4 must be gone from
    // the screen and not just from the move list.
    EXPECT_EQ(at(3, 15), boardPiece(3, 15, 19));
}

TEST_F(Games, StartgameShowsRemovingObserveBeforeTheBoardGoesUp)
{
    // The notice goes to the server window's store, which the new board empties: it is seen
    // in the debug log.
    openlog();
    playinggame(5);
    observing = 1;
    Server s;
    s.on("\n", PROMPT_IDLE).on("games 12\n", gamereply(12)).on("observe 5\n", PROMPT_IDLE);
    s.install();
    ASSERT_EQ(startgame(12), 0);
    EXPECT_TRUE(contains(logtext(), "PutString:(" + std::to_string(txt_cols[1]) +
                                        ")'Removing observe\n'"));
}

TEST_F(Games, APrematureMoveIsNotAppliedAndGetmovesBringsIt)
{
    openlog();
    Server s;
    s.on("\n", PROMPT_IDLE)
        .on("games 12\n", moveline(12, 0, "D4") + moveline(13, 0, "K10") + gamereply(12))
        .on("moves 12\n", movelist(12, 2));
    s.install();
    ASSERT_EQ(startgame(12), 0);
    EXPECT_EQ(maxmove, 0);
    EXPECT_EQ(board[3][15], 0);
    std::string log = logtext();
    EXPECT_TRUE(contains(log, "'%Premature move.  Attempting to continue...\n'"));
    EXPECT_TRUE(contains(log, "startgame Game loop: M: 15 T: "));
    EXPECT_TRUE(contains(log, "startgame Game loop: M: 7 T: '[##]"));
    // Equal first and last positions mean a single occurrence; the check above has already ruled
    // out that there is none. The move of game 13 must therefore not be reported.
    EXPECT_EQ(log.find("Premature"), log.rfind("Premature"))
        << "only the move of the game being started is premature";

    // The list starts at index 0, so the move that was dropped as premature comes back as move 1
    // and nothing is lost.
    getmoves();
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(maxmove, 2);
    EXPECT_EQ(board[3][15], 1);
    EXPECT_EQ(board[15][3], 2);
}

// A status board that covered the game followed before belongs to that game: once another
// game is set up, the next move or key puts nothing of the old one back.
TEST_F(Games, AGameStartedOverAStatusBoardKeepsItsOwnList)
{
    playinggame(5);
    // A19 is not among POINTS, so a stone at board[0][0] later on can only come from game 5's
    // list.
    makemove(0, 0, 2, 2, -1, -1, -1, -1);          // game 5: D4, A19
    needrestore = 1;                               // a status board of the same size over it
    savemaxmoves();
    started(12);
    Server s;
    s.on("moves 12\n", movelist(12, 3, PROMPT_PLAYING));
    s.install();
    getmoves();
    ASSERT_TRUE(s.finished());
    // Called directly, since this is the restore that the next move or key would trigger. It must
    // keep the three moves of game 12, although a saved position of game 5 was pending when that
    // game was set up.
    restgame();
    EXPECT_EQ(maxmove, 3);
    EXPECT_EQ(movenum, 3);
    EXPECT_EQ(board[0][0], 0) << "nothing of game 5 comes back";
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(board[POINTXY[i].x][POINTXY[i].y], i % 2 ? 2 : 1) << POINTS[i];
    // Move 4 has to extend the list. If the move number or the maximum had been taken from game 5,
    // the board would count as being at an earlier move.
    makemove(9, 9, 4, 2, -1, -1, -1, -1);
    EXPECT_EQ(movenum, 4);
    EXPECT_EQ(maxmove, 4);
    EXPECT_FALSE(onscreen("Move 4 in Game")) << "the move is at the end of the game";
    EXPECT_TRUE(onscreen("White #4 at K10"));
}

// ---- getmoves -------------------------------------------------------------------------------

TEST_F(Games, GetmovesRecordsTheWholeListAndShowsTheLastMove)
{
    started(12);
    openlog();
    Server s;
    // The moves of any game number are recorded: the list answers "moves 12".
    s.on("moves 12\n", moveline(12, 0, "D4") + moveline(12, 1, "Q16") + moveline(3, 2, "C16") +
                           line("19 *tobo*: hi") + moveline(12, 3, "Q3") + PROMPT_PLAYING);
    s.install();
    getmoves();
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.sent(), "moves 12\n");
    EXPECT_EQ(maxmove, 4);
    EXPECT_EQ(movenum, 4);
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(POINTS[i]);
        // The program's list is 1-based while the server counts from 0, so index 0 of the answer
        // is in moves[1]. The chat line in between must neither end the wait nor use up a number.
        EXPECT_EQ(moves[i + 1].x, POINTXY[i].x);
        EXPECT_EQ(moves[i + 1].y, POINTXY[i].y);
        EXPECT_EQ(moves[i + 1].color, i % 2 ? 2 : 1);
        EXPECT_EQ(at(POINTXY[i].x, POINTXY[i].y), chars[i % 2 ? 2 : 1]);
    }
    // Only the last move carries the marks.
    EXPECT_EQ(vpc_cell(2 * 15 + 4, 16 + 5).ch, '>');
    // Each point takes two screen columns, and the mark sits in the one to the left of the stone,
    // at 2x + 4. For D4 that is column 10, row 20; only Q3, the last move, may have it.
    EXPECT_NE(vpc_cell(2 * 3 + 4, 15 + 5).ch, '>');
    EXPECT_TRUE(onscreen("White #4 at Q3"));
    EXPECT_TRUE(contains(logtext(), "got moves\n"));

    // Later moves show their marks again.
    makemove(9, 9, 5, 1, -1, -1, -1, -1);
    EXPECT_EQ(vpc_cell(2 * 9 + 4, 9 + 5).ch, '>');
}

// With no Server installed, a command sent by mistake would stay on the line and show up in the
// check below.
TEST_F(Games, GetmovesWithoutAGameSendsNothing)
{
    ingame = -1;
    getmoves();
    EXPECT_EQ(vpc_line_sent(PORT), "");
}

// ---- observegame ------------------------------------------------------------------------------

TEST_F(Games, ObservegameFollowsTheGameWithItsMoveList)
{
    Server s;
    // The moves arrive twice, once after "observe" and again after "moves". maxmove must still be
    // 3, not 6, so the full list has to replace or match what came before.
    s.on("\n", PROMPT_IDLE)
        .on("games 12\n", gamereply(12))
        .on("observe 12\n", movelist(12, 3))
        .on("moves 12\n", movelist(12, 3));
    s.install();
    EXPECT_EQ(observegame(12), 0);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.sent(), "\ngames 12\nobserve 12\nmoves 12\n");
    EXPECT_EQ(observing, 1);
    EXPECT_EQ(ingame, 12);
    EXPECT_EQ(maxmove, 3);
    EXPECT_EQ(at(2, 3), chars[1]);
    EXPECT_TRUE(contains(vpc_row_utf8(1), "Observing game 12"));
    // After the command the active window must be the server window, or the next server text would
    // be written over the board.
    text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.winleft, txt_serverwin.left);
    EXPECT_EQ(ti.wintop, txt_serverwin.top);
}

// A game with no moves yet: the server sends only the game's header and its prompt. The observe
// ends there instead of waiting for a first move that may be long in coming.
TEST_F(Games, ObservegameOfAGameWithoutMovesEndsAtItsHeader)
{
    Server s;
    s.on("\n", PROMPT_IDLE)
        .on("games 12\n", gamereply(12))
        .on("observe 12\n", line("15 Game 12 I: ziggy (0 600 -1) vs tobo (0 590 -1)") +
                                  PROMPT_OBSERVING)
        .on("moves 12\n", PROMPT_OBSERVING);
    s.install();
    EXPECT_EQ(observegame(12), 0);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.sent(), "\ngames 12\nobserve 12\nmoves 12\n");
    EXPECT_EQ(observing, 1);
    EXPECT_EQ(maxmove, 0);
}

// An observe that fails leaves the game shown as it was: its move list included, when no status
// board had covered it.
TEST_F(Games, AFailedObserveKeepsTheMoveListOfTheGameShown)
{
    started(12);
    // started leaves observing at 0, and observegame refuses while a game is being played, so the
    // flag is set by hand to get past that check.
    observing = 1;
    Server s;
    s.on("moves 12\n", movelist(12, 2));
    s.install();
    getmoves();
    ASSERT_EQ(maxmove, 2);
    // A second script is used because s still holds the earlier exchange. Installing t replaces
    // the hook, so from here s is no longer called.
    Server t;
    t.on("\n", PROMPT_IDLE).on("games 7\n", line("5 There is no such game.") + PROMPT_IDLE);
    t.install();
    EXPECT_EQ(observegame(7), 1);
    EXPECT_EQ(maxmove, 2);
    EXPECT_EQ(movenum, 2);
    EXPECT_EQ(ingame, 12);
}

// The refusal comes before the first byte is sent: no Server is needed, and the game being played
// stays as it was.
TEST_F(Games, ObservegameWhilePlayingIsRefusedAndSendsNothing)
{
    playinggame(7);
    EXPECT_EQ(observegame(12), 1);
    EXPECT_EQ(vpc_line_sent(PORT), "");
    EXPECT_TRUE(onscreen("Can't observe while playing."));
    EXPECT_EQ(ingame, 7);
    EXPECT_EQ(board[3][15], 1);
}

// The server's answer shows that "observe" switched the observation off instead of on. The result
// is -1 here, against 1 for a refused or failed observe, and an "unobserve" without a number goes
// out.
TEST_F(Games, ObservingAGameAlreadyObservedIsASyncError)
{
    Server s;
    s.on("\n", PROMPT_IDLE)
        .on("games 12\n", gamereply(12))
        .on("observe 12\n", line("9 Removing game 12 from observation list.") + PROMPT_IDLE);
    s.install();
    EXPECT_EQ(observegame(12), -1);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.sent(), "\ngames 12\nobserve 12\nunobserve\n");
    EXPECT_TRUE(onscreen("%sync error.  Re-observe game."));
}

TEST_F(Games, ObservegameOfNoGameOrOfAnUnlistedOneFails)
{
    EXPECT_EQ(observegame(-1), 1);
    EXPECT_EQ(vpc_line_sent(PORT), "");
    Server s;
    s.on("\n", PROMPT_IDLE).on("games 12\n", line("5 No such game.") + PROMPT_IDLE);
    s.install();
    // startgame reports the unlisted game as -1, and observegame turns that into its own failure
    // value 1. No "observe" may follow.
    EXPECT_EQ(observegame(12), 1);
    EXPECT_EQ(s.sent(), "\ngames 12\n");
    EXPECT_EQ(observing, 0);
}

// ---- peekgame -------------------------------------------------------------------------------

TEST_F(Games, PeekgameLeavesThePositionWithNoGameFollowed)
{
    // The same start as for a followed game, then "moves" without an "observe". The position stays
    // on the board while ingame goes back to -1.
    Server s;
    s.on("\n", PROMPT_IDLE).on("games 7\n", gamereply(7)).on("moves 7\n", movelist(7, 5));
    s.install();
    EXPECT_EQ(peekgame(7), 0);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.sent(), "\ngames 7\nmoves 7\n");
    EXPECT_EQ(ingame, -1);
    EXPECT_EQ(observing, 0);
    EXPECT_EQ(boardon, 1);
    EXPECT_EQ(maxmove, 5);
    for (int i = 0; i < NPOINTS; i++)
        EXPECT_EQ(at(POINTXY[i].x, POINTXY[i].y), chars[i % 2 ? 2 : 1]) << POINTS[i];
    EXPECT_EQ(screen_text(1, 2, 3), "-- ") << "no game number";
    EXPECT_EQ(screen_text(1, 1, 19), " No game           ") << "the status line says so";
}

TEST_F(Games, PeekgameWhilePlayingIsRefused)
{
    playinggame(7);
    EXPECT_EQ(peekgame(12), 1);
    EXPECT_EQ(vpc_line_sent(PORT), "");
    EXPECT_TRUE(onscreen("Can't peek while playing."));   // wrapped in the server window
    EXPECT_TRUE(onscreen("status # instead."));
    EXPECT_EQ(peekgame(-1), 1);
}

// ---- loadgame and teachgame -----------------------------------------------------------------

TEST_F(Games, LoadgameStartsTheGameOfTheMatchOnPromptPlaying)
{
    // The number in brackets in the "Creating match" line tells loadgame which game to start, and
    // the playing prompt tells it that the match is on. The start then runs like any other, with
    // "games 22" and "moves 22".
    Server s;
    s.on("load ziggy-tobo\n", line("9 Creating match [22] with tobo.") + PROMPT_PLAYING)
        .on("\n", PROMPT_PLAYING)
        .on("games 22\n", gamereply(22))
        .on("moves 22\n", movelist(22, 2, PROMPT_PLAYING));
    s.install();
    loadgame("ziggy-tobo");
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.sent(), "load ziggy-tobo\n\ngames 22\nmoves 22\n");
    EXPECT_EQ(ingame, 22);
    EXPECT_EQ(observing, 0);
    EXPECT_EQ(maxmove, 2);
    EXPECT_EQ(at(15, 3), chars[2]);
    EXPECT_EQ(screen_text(1, 1, 16), " Playing game 22") << "the status line says so";
}

TEST_F(Games, LoadgameStartsTheGameOfTheFirstMove)
{
    Server s;
    // This reply has neither a match line nor a prompt, so the wait must end on the move itself
    // and take the number 31 from its header. The move is then recorded through "moves 31", which
    // is why maxmove is 1 and not 2.
    s.on("load old\n", moveline(31, 0, "D4"))
        .on("\n", PROMPT_PLAYING)
        .on("games 31\n", gamereply(31))
        .on("moves 31\n", movelist(31, 1, PROMPT_PLAYING));
    s.install();
    loadgame("old");
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(ingame, 31);
    EXPECT_EQ(maxmove, 1);
}

TEST_F(Games, LoadgameEndsOnAnEmptyGameOrAnError)
{
    struct Case {
        const char *what;
        std::string reply;
        const char *notice;
    } cases[] = {
        {"an idle prompt", PROMPT_IDLE, "%Loaded game appears to be empty."},
        {"an error", line("5 There is no stored game ziggy-tobo.") + PROMPT_IDLE, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        mesg->gamenum = 3;   // an older message's game: not started
        Server s;
        s.on("load ziggy-tobo\n", c.reply);
        s.install();
        loadgame("ziggy-tobo");
        EXPECT_TRUE(s.finished());
        // Nothing but the load command may go out; an empty line after it would mean that
        // startgame had been entered.
        EXPECT_EQ(s.sent(), "load ziggy-tobo\n");
        EXPECT_EQ(ingame, -1);
        EXPECT_EQ(boardon, 0);
        if (c.notice) {
            EXPECT_TRUE(onscreen(c.notice));
        }
        vpc_set_idle_hook(nullptr, nullptr);
    }
}

TEST_F(Games, LoadgameLogsWhatItWaitsThrough)
{
    openlog();
    Server s;
    s.on("load x\n", line("19 *tobo*: wait") + PROMPT_IDLE);
    s.install();
    loadgame("x");
    std::string log = logtext();
    EXPECT_TRUE(contains(log, "Load Game: 19 '*tobo*: wait'\n"));
    // The prompt that ends the wait is logged too, not only the chat line before it.
    EXPECT_TRUE(contains(log, "Load Game: 1 "));
}

TEST_F(Games, TeachgameTakesSizesFrom3To19)
{
    // Both limits are tried from each side: 2 and 3, 19 and 20. Zero and a negative size must be
    // refused as well.
    struct Case {
        int size;
        bool sent;
    } cases[] = {{2, false}, {3, true}, {19, true}, {20, false}, {0, false}, {-3, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        addchar(5, 0);
        Server s;
        std::string cmd = "teach " + std::to_string(c.size) + "\n";
        if (c.sent)
            s.on(cmd, PROMPT_IDLE);
        s.install();
        teachgame(c.size);
        EXPECT_EQ(s.sent(), c.sent ? cmd : "");
        EXPECT_EQ(onscreen("Teaching game size too large (or small). Allowed sizes are 3-19"),
                  !c.sent);
        // An allowed size goes out, but the idle prompt that answers it brings no match, so this
        // notice shows that the command got past the size check.
        EXPECT_EQ(onscreen("Unable to start teaching game."), c.sent);
        vpc_set_idle_hook(nullptr, nullptr);
        // Clears the full screen, because a notice left over from this case would be found by the
        // onscreen checks of the next.
        window(1, 1, 80, 25);
        clrscr();
    }
}

TEST_F(Games, TeachgameStartsTheTeachingGameWithAnEmptyTextWindow)
{
    Server s;
    // "moves 15" is answered by the prompt alone, as for a game just created, and getmoves has to
    // accept that as an empty list.
    s.on("teach 9\n", line("9 Creating match [15] with ziggy.") + PROMPT_PLAYING)
        .on("\n", PROMPT_PLAYING)
        .on("games 15\n", gamereply(15, 9))
        .on("moves 15\n", PROMPT_PLAYING);
    s.install();
    teachgame(9);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(ingame, 15);
    EXPECT_EQ(observing, 0);
    EXPECT_EQ(boardsize, 9);
    EXPECT_EQ(xcur, 4);
}

TEST_F(Games, TeachgameWhileObservingUnobservesFirst)
{
    playinggame(5);
    observing = 1;
    Server s;
    // The empty reply checks that teachgame goes straight on to "teach 9" without waiting for an
    // answer to "unobserve".
    s.on("unobserve\n", "").on("teach 9\n", PROMPT_IDLE);
    s.install();
    teachgame(9);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.sent(), "unobserve\nteach 9\n");
}

// ---- Small commands -------------------------------------------------------------------------

TEST_F(Games, UnobserveNamesTheGameOnlyWhenAboveZero)
{
    struct Case {
        int g;
        const char *sent;
    } cases[] = {{12, "unobserve 12\n"}, {1, "unobserve 1\n"}, {0, "unobserve\n"},
                 {-1, "unobserve\n"}};
    for (const Case &c : cases) {
        unobserve(c.g);
        EXPECT_EQ(vpc_line_sent(PORT), c.sent) << c.g;
    }
    // Shows that the line end follows the line_end setting and isn't fixed in the command.
    line_end = cr_nl;
    unobserve(4);
    EXPECT_EQ(vpc_line_sent(PORT), "unobserve 4\r\n");
}

TEST_F(Games, SetgameShowsTheNumberOnlyWhenItChanges)
{
    playinggame(7);
    setgame(12);
    EXPECT_EQ(ingame, 12);
    EXPECT_EQ(screen_text(1, 2, 3), " 12");
    // The whole screen becomes the active window, so that gotoxy(1, 2) means the cell where the
    // number is shown.
    window(1, 1, 80, 25);
    gotoxy(1, 2);
    // Overwrites the number on purpose: if setgame drew it again for an unchanged game, the "xyz"
    // would be gone.
    cputs("xyz");
    setgame(12);
    EXPECT_EQ(screen_text(1, 2, 3), "xyz") << "the same game is not shown again";
    setgame(-1);
    EXPECT_EQ(screen_text(1, 2, 3), "-- ");
}

// ---- help -----------------------------------------------------------------------------------

const char *const SHORTHELP = "help line one\nhelp line two\n";

std::string longhelp()
{
    std::string s;
    char l[40];
    for (int i = 1; i <= 60; i++) {
        snprintf(l, sizeof l, "help line %02d\n", i);
        s += l;
    }
    return s;
}

TEST_F(Games, HelpInTerminalModeIsPagedAndTheScreenComesBack)
{
    d_mode = 0;
    window(1, 1, 80, 24);
    textattr(0x17);
    clrscr();
    cputs("terminal text");
    // A help of 60 lines: a page with nothing on it takes no key, so the text fills the pages.
    const std::string text = longhelp();
    // helpmsg only borrows the characters, so text must stay alive until help has returned.
    helpmsg = text.c_str();
    int pages = 0;
    bool one = false, two = false;
    // The hook is a plain function pointer and its lambda can't capture anything, so the locals
    // are reached through this struct.
    struct Ctx {
        int *pages;
        bool *one, *two;
    } ctx{&pages, &one, &two};
    // Each page waits for a key: the page is looked at, then a key goes on.
    vpc_set_idle_hook(
        [](void *p) {
            auto *c = static_cast<Ctx *>(p);
            (*c->pages)++;
            *c->one = *c->one || onscreen("help line 01");
            *c->two = *c->two || onscreen("help line 60");
            // One key for each idle call, so the number of calls is also the number of pages
            // shown.
            vpc_key(' ', 0x39);
        },
        &ctx);
    help();
    vpc_set_idle_hook(nullptr, nullptr);
    EXPECT_EQ(pages, 3);   // the help's 65 lines, 22 to a page
    EXPECT_TRUE(one);
    EXPECT_TRUE(two);
    EXPECT_TRUE(onscreen("terminal text"));   // the terminal's screen is back
    EXPECT_FALSE(onscreen("help line 01"));
    EXPECT_EQ(vpc_line_sent(PORT), "");
}

TEST_F(Games, HelpWithoutABoardGoesToTheServerText)
{
    helpmsg = SHORTHELP;
    help();
    EXPECT_TRUE(onscreen("help line one"));
    EXPECT_TRUE(onscreen("help line two"));
}

TEST_F(Games, HelpWithABoardIsPagedAndTheBoardComesBack)
{
    playinggame(7);
    const std::string text = longhelp();
    helpmsg = text.c_str();
    Session s;
    s.wait_text("help line 01").then([] { return !onscreen("help line 23"); }).keys(" ");
    s.wait_text("help line 23").then([] { return !onscreen("help line 45"); }).keys(" ");
    s.wait_text("help line 60").keys(" ");
    s.install();
    help();
    EXPECT_TRUE(s.finished());
    vpc_set_idle_hook(nullptr, nullptr);
    EXPECT_FALSE(onscreen("help line"));
    EXPECT_EQ(at(3, 15), chars[1]) << "the board is back";
    EXPECT_EQ(boardon, 1);
}

// ---- The connection closed while a command waits ---------------------------------------------

TEST_F(Games, AConnectionClosedInAWaitEndsTheCommandWithNothingSetUp)
{
    const std::string closed = line("Connection closed.");
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> script;
        // A plain function pointer, so the void commands are wrapped in lambdas that return 0. For
        // those two cases the comparison with failure proves nothing, and the state checks after
        // it do the work.
        int (*command)();
        int failure;
    } cases[] = {
        {"startgame's prompt", {{"\n", closed}}, [] { return startgame(12); }, -1},
        {"startgame's games", {{"\n", PROMPT_IDLE}, {"games 12\n", closed}},
         [] { return startgame(12); }, -1},
        {"observegame's answer", {{"\n", PROMPT_IDLE}, {"games 12\n", gamereply(12)},
                                  {"observe 12\n", closed}},
         [] { return observegame(12); }, 1},
        {"peekgame", {{"\n", closed}}, [] { return peekgame(12); }, 1},
        {"loadgame", {{"load x\n", closed}}, [] { loadgame("x"); return 0; }, 0},
        {"teachgame", {{"teach 9\n", closed}}, [] { teachgame(9); return 0; }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has dropped the program to terminal mode, so the board mode has to be
        // set again before the next command runs.
        d_mode = 1;
        set_amode();
        Server s;
        for (const auto &step : c.script)
            s.on(step.first, step.second);
        s.install();
        EXPECT_EQ(c.command(), c.failure);
        EXPECT_TRUE(s.finished());
        EXPECT_EQ(d_mode, 0) << "back in terminal mode";
        EXPECT_EQ(boardon, 0);
        EXPECT_EQ(ingame, -1);
        EXPECT_EQ(observing, 0);
        // The commands after the closed connection must be cut off, or the program would wait for
        // answers that can't come.
        EXPECT_EQ(s.sent().find("moves"), std::string::npos) << "no move list is asked for";
        vpc_set_idle_hook(nullptr, nullptr);
    }
}

TEST_F(Games, GetmovesEndsWhenTheConnectionCloses)
{
    started(12);
    Server s;
    // The closing text has no message number, unlike the move before it, and comes where the
    // list's prompt would be. getmoves has to end on it without that prompt.
    s.on("moves 12\n", moveline(12, 0, "D4") + line("Connection closed."));
    s.install();
    getmoves();
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(d_mode, 0);
    EXPECT_EQ(maxmove, 1) << "the moves before it are kept";
}

TEST_F(Games, TheErrorThatRefusesAGameIsShown)
{
    Server s;
    s.on("\n", PROMPT_IDLE).on("games 12\n", line("5 There is no such game.") + PROMPT_IDLE);
    s.install();
    EXPECT_EQ(startgame(12), -1);
    EXPECT_TRUE(onscreen("There is no such game."));
}

// ---- A line that drops while a command waits ------------------------------------------------

// What the screen and the line look like once the program has ended, for the death tests to
// match: the attribute found at start, the active window cleared in it, the line hung up.
void report_exit()
{
    // Runs as an exit handler registered just before the command, so it comes ahead of handlers
    // registered earlier. The window must be cleared and the line hung up by then.
    text_info ti;
    gettextinfo(&ti);
    bool blank = true;
    for (int row = ti.wintop; row <= ti.winbottom; row++)
        for (int col = ti.winleft; col <= ti.winright; col++)
            blank = blank && vpc_cell(col, row).ch == ' ' && vpc_cell(col, row).attr == 0x1E;
    // The text goes directly to stderr, where the death test matches it word for word. A restored
    // 0x1E prints as "1e", a cleared window as 1 and a dropped DTR as 0.
    dprintf(2, "ended: attr %02x blank %d dtr %d\n", ti.attribute, blank ? 1 : 0,
            vpc_line_dtr(PORT) ? 1 : 0);
}

TEST_F(Games, ALineLostInAnyWaitEndsTheProgramWithTheTerminalRestored)
{
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> script;   // before the line drops
        // The step that cuts the line. The empty string in the "observegame's moves" case drops it
        // right after the first move has been fed, in the middle of the list.
        std::string dropafter;
        // Needed for getmoves, which sends nothing when ingame is -1 and would return without ever
        // waiting.
        int game;          // the game followed when the command starts
        void (*command)();
    } cases[] = {
        {"startgame's prompt", {}, "\n", -1, [] { startgame(12); }},
        {"startgame's games", {{"\n", PROMPT_IDLE}}, "games 12\n", -1, [] { startgame(12); }},
        {"getmoves", {}, "moves 12\n", 12, [] { getmoves(); }},
        {"observegame", {{"\n", PROMPT_IDLE}, {"games 12\n", gamereply(12)}}, "observe 12\n",
         -1, [] { observegame(12); }},
        {"observegame's moves", {{"\n", PROMPT_IDLE}, {"games 12\n", gamereply(12)},
                                 {"observe 12\n", moveline(12, 0, "D4")}}, "",
         -1, [] { observegame(12); }},
        {"loadgame", {}, "load x\n", -1, [] { loadgame("x"); }},
        {"teachgame", {}, "teach 9\n", -1, [] { teachgame(9); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The statement runs in a child process, so its changes to the board, the hook and the
        // exit handlers don't reach the next case. If the command returns, abort ends the child by
        // a signal, which fails the match on exit code 0.
        EXPECT_EXIT(
            {
                ingame = c.game;
                boardon = 1;
                if (initboard(19) != 1)
                    abort();
                Server s;
                for (const auto &step : c.script)
                    s.on(step.first, step.second);
                s.hangup_after(c.dropafter);
                s.install();
                atexit(report_exit);
                c.command();
                dprintf(2, "the command returned\n");
                abort();
            },
            ::testing::ExitedWithCode(0), "ended: attr 1e blank 1 dtr 0");
    }
}

}  // namespace
