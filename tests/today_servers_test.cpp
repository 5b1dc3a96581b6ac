// Whole runs of the program against servers as they run today: move headers with a status
// letter, a connection that ends without "Connection closed.", the undo of a pass and the komi
// told to the player who proposed it. The older forms still work alongside them.
#include <string>
#include <vector>
#include "board/board.h"
#include "games/stgmsort.h"
#include "stubsession.h"
#include "tests/clientfixture.h"

using namespace stubsession;

namespace {

// Text of a screen row from column col, trailing blanks dropped.
std::string row_from(int row, int col, int len)
{
    std::string s = vpc_row_text(row).substr(col - 1, len);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The player titles with their clocks: screen rows 2 (Black) and 3 (White) from column 7, up
// to the komi and handicap fields.
std::string black_line() { return row_from(2, 7, 32); }
std::string white_line() { return row_from(3, 7, 32); }

}  // namespace

class TodayServers : public StubSession {};

// Every move header of an observed game, in the older form and with the status letter, puts
// both players' clocks on the board before its move is shown.
TEST_F(TodayServers, ClocksOfAnObservedGameFollowEveryMoveHeader)
{
    if (!games_built())
        GTEST_SKIP() << "needs the games functions";
    plug(line_to("exec", "stub", {"session-client.txt", "observe-7.txt", "quit.txt"}));
    struct Case {
        int maxmove;
        const char *black, *white;
    };
    const Case cases[] = {
        {5, "Black: dave (2k*) 9:31", "White: carol (1k*) 9:56"},      // "Game 7: ..."
        {6, "Black: dave (2k*) 9:31", "White: carol (1k*) 9:19"},      // "Game 7: ..."
        {7, "Black: dave (2k*) 0:45 12", "White: carol (1k*) 9:19"},   // "Game 7 I: ..."
        {8, "Black: dave (2k*) 0:45 12", "White: carol (1k*) 0:30 24"},
        {9, "Black: dave (2k*) 0:20 11", "White: carol (1k*) 0:30 24"},
    };
    Session s;
    terminal(s);
    client(s).keys("ob 7\r").then([] { return boardon && ingame == 7 && maxmove == 4; });
    for (const Case &c : cases) {
        s.keys("time\r").then([c] { return maxmove == c.maxmove; }).then([c] {
            SCOPED_TRACE(c.maxmove);
            EXPECT_EQ(black_line(), c.black) << vpc_screen_utf8();
            EXPECT_EQ(white_line(), c.white);
            return true;
        });
    }
    s.keys("time\r").then([] { return ingame == -1; });
    quit(s);
    EXPECT_EQ(run(s), 0);
    EXPECT_EQ(board[2][6], 1);   // C3, the last move
}
