// Fuzz target for the client loop and the waits of the game commands: arbitrary server bytes on
// the test line in COM2 and a few keys typed meanwhile go into client mode as a user would meet
// them. Whatever the server sends, the program must never freeze: once the server has gone
// silent, every wait for an answer ends 30 seconds after the server's last line (on the virtual
// clock), and leaving client mode then ends the loop. After the run the move list, and the board
// shown with its cursor and the move it shows, must be in their bounds.
//
// The input is the server's bytes, then optionally "\xff\xff" and the keys: each key byte picks
// an entry of the key table below, so that commands are typed whole. The server's bytes go out
// a line at a time, each once the program has taken the last, and the keys are typed between.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "board/board.h"
#include "control/zavik.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/stgmsort.h"
#include "parser/parse.h"
#include "parser/parsepriv.h"
#include "platform/dos.h"
#include "platform/scancode.h"
#include "platform/vpc.h"
#include "serial/serial.h"

namespace {

// What a key byte stands for: typed text, or an extended key (text nullptr).
struct FuzzKey {
    const char *text;
    int scan;
};

constexpr FuzzKey fuzzkeys[] = {
    {"observe 12\r", 0}, {"peek 5\r", 0},     {"refresh\r", 0},   {"moves 3\r", 0},
    {"load bob\r", 0},   {"teach 9\r", 0},    {"unobserve\r", 0}, {"noboard\r", 0},
    {"goto 3\r", 0},     {"who\r", 0},        {"say hi\r", 0},    {"clear\r", 0},
    {"sort rank\r", 0},  {"gamesort number\r", 0}, {"ob 7\r", 0}, {"\033", 0},
    {"j", 0},            {"\r", 0},           {"\014", 0},        {nullptr, SC_F1},
    {nullptr, SC_F2},    {nullptr, SC_F3},    {nullptr, SC_F8},   {nullptr, SC_PGUP},
    {nullptr, SC_PGDN},  {nullptr, SC_HOME},  {nullptr, SC_END},  {nullptr, SC_UP},
    {nullptr, SC_LEFT},  {nullptr, SC_CTRL_F1},
};
constexpr size_t NKEYS = sizeof fuzzkeys / sizeof fuzzkeys[0];

// Each wait ends 30 seconds after the server's last line; a wait that ends so may start one
// more command with a wait of its own (a restored game whose lines never came, then the
// game's setup). Longer than that is a wait without an end.
constexpr int SILENT_SECONDS = 100;
constexpr int ENDING_CALLS = 400;      // looks the loop may take to end once told to

struct Run {
    std::string server;   // the server's bytes, given a line at a time
    size_t fed = 0;
    std::string keys;
    size_t nextkey = 0;
    int silent = 0;       // idle looks since the server's bytes were all taken, 1 s each
    int ending = 0;       // idle looks since the loop was told to end
};

Run run;
char home[] = "/tmp/zavik-fuzz-client-XXXXXX";

void fail(const char *what)
{
    fprintf(stderr, "fuzz_client: %s; the screen:\n%s", what, vpc_screen_utf8().c_str());
    abort();
}

void typekey(unsigned char b)
{
    const FuzzKey &k = fuzzkeys[b % NKEYS];
    if (k.text)
        vpc_keys(k.text);
    else
        vpc_key(0, k.scan);
}

void check();

// The far end and the user, each time the program looks for input. With FUZZ_CLIENT_EACH_LOOK
// set, the bounds are checked at every look as well, to find where a run leaves them.
void idle(void *)
{
    static const bool eachlook = getenv("FUZZ_CLIENT_EACH_LOOK") != nullptr;
    if (eachlook)
        check();
    vpc_line_sent(2);   // what the program sends is of no interest
    bool busy = vpc_line_pending(2) > 0 || ringbytes() > 0;
    // The server's next line once the last is taken, a key typed before it now and then: the
    // keys meet the program in the middle of what the server says, waits included.
    if (!busy && run.fed < run.server.size()) {
        if (!vpc_key_waiting() && run.nextkey < run.keys.size())
            typekey((unsigned char)run.keys[run.nextkey++]);
        size_t end = run.server.find('\n', run.fed);
        end = end == std::string::npos ? run.server.size() : end + 1;
        vpc_line_feed(2, run.server.substr(run.fed, end - run.fed));
        run.fed = end;
        return;
    }
    if (!vpc_key_waiting()) {
        if (run.nextkey < run.keys.size()) {
            typekey((unsigned char)run.keys[run.nextkey++]);
            return;
        }
        vpc_keys(" ");   // answers any "-more-", pager page or question
    }
    if (busy)
        return;
    // The server says nothing more; a key may wait unread meanwhile, as a user types on.
    delay(1000);
    if (run.silent++ < SILENT_SECONDS)
        return;
    if (answer_pending())
        fail("a wait for the server's answer did not end in silence");
    d_mode = 0;
    if (run.ending++ > ENDING_CALLS)
        fail("the client loop did not end");
}

void start()
{
    if (!mkdtemp(home))
        fail("no temporary directory");
    setenv("ZAVIK_HOME", home, 1);
    vpc_reset();
    vpc_virtual_clock(true);
    char err[200] = "";
    if (vpc_plug(2, "test", err, sizeof err) != 0)
        fail(err);
    initialize();
    init_com();
    board_disp_mode = 1;
}

void check()
{
    char what[160];
    snprintf(what, sizeof what, "maxmove %d movenum %d boardon %d boardsize %d cursor %d,%d",
             maxmove, movenum, boardon, boardsize, xcur, ycur);
    if (maxmove < 0 || maxmove > LASTMOVE || (boardon && (movenum < 0 || movenum > maxmove)))
        fail(("the move list is out of its bounds: " + std::string(what)).c_str());
    if (boardon && (boardsize < 1 || boardsize > MAXBOARD))
        fail(("a board of no size is shown: " + std::string(what)).c_str());
    if (boardon && (xcur < 0 || xcur >= boardsize || ycur < 0 || ycur >= boardsize))
        fail(("the board cursor is off the board: " + std::string(what)).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!mesg)
        start();
    std::string in(reinterpret_cast<const char *>(data), size);
    size_t cut = in.find("\xff\xff");
    run = Run{};
    if (cut != std::string::npos) {
        run.keys = in.substr(cut + 2, 64);
        in.erase(cut);
    }
    run.server = in;

    // Every run starts as a fresh session does: terminal mode, no board and no game, the record
    // empty, the line and the reader idle.
    if (boardon)
        clear_board_state();
    unfollow();
    d_mode = 0;
    initboard(MAXBOARD);
    savemaxmove = 0;
    savemaxflag = 1;
    needrestore = 0;
    showscoremess = 1;
    curgame = GameRecord{};
    prefix[0] = '\0';
    memset(mesg, 0, sizeof *mesg);
    for (int i = 0; i < MAXWHO; i++)
        mesg->whoptr[i] = mesg->whoentries[i];
    resetparser();
    resetreader();
    char err[200] = "";
    vpc_unplug(2);
    if (vpc_plug(2, "test", err, sizeof err) != 0)
        fail(err);
    init_com();
    vpc_set_idle_hook(idle, nullptr);
    d_mode = 1;
    client_mode();
    vpc_set_idle_hook(nullptr, nullptr);
    check();
    return 0;
}
