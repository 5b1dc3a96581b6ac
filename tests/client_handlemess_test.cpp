// handlemess: what the program shows while a command waits for its answer from the server.
#include <cstring>
#include "tests/clientfixture.h"

namespace {

// Calls handlemess directly, without running the client loop, and checks its return value, the
// virtual screen and the globals it changes. Messages are built in the one shared record mesg, so
// each call replaces the kind, text and line count of the one before. A return of 0 is expected
// for everything except a disconnect, which gives 1.
class HandleMess : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        tog_multi_text(1);
        d_mode = 1;
    }
    // A message of kind k with text; several lines make the loop's dispatcher use the pager.
    static ServerMessage *message(int kind, const char *text, int nlines = 1)
    {
        // Only these three fields are written. Kibitz and score fields set beforehand survive the
        // call, so tests fill them first.
        mesg->kind = (int16_t)kind;
        snprintf(mesg->text, sizeof mesg->text, "%s", text);
        mesg->lines = (int16_t)nlines;
        return mesg;
    }
    static void clearwindow()
    {
        // Blanks rows 2 to 23 only, then makes the whole screen the window again. Without this,
        // text left by an earlier case could satisfy a later search.
        window(1, 2, 80, 23);
        clrscr();
        window(1, 1, 80, 25);
    }
};

}  // namespace

TEST_F(HandleMess, ShowsTheTextsOfTheKindsThatCarryOne)
{
    struct Case {
        int kind;
        const char *text, *shown;
        int colour;
    };
    const Case cases[] = {
        {ERROR, "No such game.", "No such game.", 7},
        {INFO, "Game 5 is adjourned.", "Game 5 is adjourned.", 0},
        {SAY, "*bob*: hello", "*bob*: hello", 3},
        {TELL, "*bob*: a tell", "*bob*: a tell", 3},
        {STORED, "", "No stored games", 1},
        {STORED, "alice-bob", "alice-bob", 0},
        {SHOUT, "!bob!: hi all", "!bob!: hi all", 0},
        {BEEPTEXT, "Game 5: bob is waiting", "Game 5: bob is waiting", 0},
        {8, "help text", "help text", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        clearwindow();
        EXPECT_EQ(handlemess(message(c.kind, c.text)), 0);
        EXPECT_EQ(colour_of(c.shown), txt_cols[c.colour]) << screen();
    }

    // NNGS joins the byo-yomi notice and the period's figures into one line: two lines shown.
    clearwindow();
    EXPECT_EQ(handlemess(message(INFO, "The player bob is now in byo-yomi.9 He has 25 stones "
                                       "and 1 minutes.")),
              0);
    EXPECT_FALSE(has(screen(), "byo-yomi.9")) << screen();
    EXPECT_EQ(colour_of("He has 25 stones and 1 minutes."), txt_cols[0]) << screen();

    clearwindow();
    strcpy(mesg->kibitzer, "carol [ 1k*]");
    strcpy(mesg->kibitztext, "nice move");
    EXPECT_EQ(handlemess(message(KIBITZ, "")), 0);
    EXPECT_EQ(colour_of("carol [ 1k*]: nice move"), txt_cols[4]);

    clearwindow();
    strcpy(mesg->bname, "bob");
    strcpy(mesg->wname, "alice");
    mesg->bscore = 60.0f;
    mesg->wscore = 75.5f;
    EXPECT_EQ(handlemess(message(SCORE, "")), 0);
    EXPECT_TRUE(has(screen(), "  bob (B): 60.0"));
    EXPECT_TRUE(has(screen(), "  alice (W): 75.5"));
}

TEST_F(HandleMess, PassesOverTheKindsTheWaitsDealWithThemselves)
{
    const int kinds[] = {KOMI, BOARDRESTORED, REMOVESTONE, MATCHSTART, PLAIN, PROMPT, BEEP,
                         GAMES, LOAD, STATUSHELD, MOVE, 16, WHO, UNDO};
    for (int kind : kinds) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(handlemess(message(kind, "not shown")), 0);
        EXPECT_FALSE(has(screen(), "not shown"));
    }
    EXPECT_EQ(handlemess(message(ERROR, "")), 0);   // nothing to show
    // MOVE was among the kinds passed, yet no move was recorded.
    EXPECT_EQ(maxmove, 0);
}

// A say of several lines is shown in the server window even while a board is displayed.
TEST_F(HandleMess, NeverPagesEvenWithABoard)
{
    putgame(12, 1);
    // The idle hook that answers pager pages is installed only by run(), so nothing here would
    // answer one.
    EXPECT_EQ(handlemess(message(SAY, "*bob*: hello", 3)), 0);
    EXPECT_EQ(boardon, 1);
    EXPECT_TRUE(has(screen(), "*bob*: hello")) << screen();
}

TEST_F(HandleMess, RemovingGameStopsTheObservation)
{
    observing = 1;
    // The observation ends because of the wording of an ordinary INFO text, which is still shown.
    EXPECT_EQ(handlemess(message(INFO, "Removing game 12 from observation list.")), 0);
    EXPECT_EQ(observing, 0);
    EXPECT_TRUE(has(screen(), "Removing game 12"));
}

TEST_F(HandleMess, DisconnectGoesBackToTerminalMode)
{
    putgame(12, 1);
    EXPECT_EQ(handlemess(message(DISCONNECT, "Goodbye for now.")), 1);
    EXPECT_EQ(d_mode, 0);
    EXPECT_EQ(boardon, 0);
    // -1 stands for no game; putgame had set 12.
    EXPECT_EQ(ingame, -1);
    EXPECT_TRUE(has(screen(), "Goodbye for now.")) << screen();
    struct text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.winbottom, 25);   // the whole screen until terminal mode takes rows 1 to 24
}
