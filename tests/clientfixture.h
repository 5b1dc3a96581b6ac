// Test support for client mode: the program's defaults on a fresh virtual PC, the port open on
// the test line in COM2, and the client loop driven from the idle hook. Each step of a test
// runs once the program has taken everything fed to it and sits idle; when the steps are done
// the loop is ended. "-more-" pauses are answered, and so are as many pager pages as a test
// expects.
#pragma once
#include <array>
#include <deque>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>
#include "board/board.h"
#include "control/zavik.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/list.h"
#include "games/stgmsort.h"
#include "harness.h"
#include "parser/parse.h"
#include "platform/scancode.h"
#include "serial/serial.h"
#include "tests/debuglog.h"
#include "tests/tempdir.h"
#include "tests/text.h"


inline bool has(const std::string &s, const std::string &piece)
{
    return s.find(piece) != std::string::npos;
}

// The whole screen as CP437 text, rows joined by "\n".
inline std::string screen()
{
    std::string s;
    for (int row = 1; row <= VPC_ROWS; row++)
        s += vpc_row_text(row) + "\n";
    return s;
}

// Foreground colour of the first cell that shows text; -1 when it is not on the screen.
inline int colour_of(const std::string &text)
{
    for (int row = 1; row <= VPC_ROWS; row++) {
        size_t at = vpc_row_text(row).find(text);
        if (at != std::string::npos)
            return vpc_cell((int)at + 1, row).attr & 0x0F;
    }
    return -1;
}

// The clock on the board's black (row 2) or white (row 3) title line: "9:50", or "0:41 24" in
// byo-yomi; "" when there is none.
inline std::string title_clock(int row)
{
    std::string r = vpc_row_text(row).substr(0, 40);
    size_t c = r.find(':', r.find(')'));
    if (c == std::string::npos)
        return "";
    size_t from = r.rfind(' ', c) + 1;
    size_t to = r.find("  ", c);
    return r.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// Server lines as the server ends them.
inline std::string lines(std::initializer_list<std::string> ls)
{
    std::string s;
    for (const std::string &l : ls)
        s += l + "\r\n";
    return s;
}

// A block of the stand-in's transcripts (transcripts/blocks/NAME) as the server sends it, with
// CR LF line ends; "" when the file cannot be read.
inline std::string block(const std::string &name)
{
    std::ifstream f(std::string(ZAVIK_FIXTURES) + "/transcripts/blocks/" + name, std::ios::binary);
    std::string out;
    for (char c; f.get(c);) {
        if (c == '\n')
            out += "\r\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

// The games functions are in place (they are built on their own branch).
inline bool games_built()
{
    sortfunc before = whosort;
    bool built = choosesort("rank") == 0;
    whosort = before;
    return built;
}

class ClientTest : public VpcTest {
protected:
    void SetUp() override
    {
        VpcTest::SetUp();
        ASSERT_TRUE(dir.ok());
        initialize();
        whosort = nullptr;     // lists in the server's order unless a test sorts them
        gamessort = nullptr;
        init_com();
        board_disp_mode = 1;
    }
    void TearDown() override
    {
        vpc_set_idle_hook(nullptr, nullptr);
        debuglog::close();
        closelistfile();
        VpcTest::TearDown();
    }

    // --- What a test does, step by step -----------------------------------------------------
    void step(std::function<void()> fn) { steps.push_back(std::move(fn)); }
    void feed(std::initializer_list<std::string> ls)
    {
        std::string bytes = lines(ls);
        step([bytes] { vpc_line_feed(2, bytes); });
    }
    void feedraw(const std::string &bytes)
    {
        step([bytes] { vpc_line_feed(2, bytes); });
    }
    void type(const std::string &text)
    {
        step([text] { vpc_keys(text.c_str()); });
    }
    void key(int scan)
    {
        step([scan] { vpc_key(0, scan); });
    }
    // The next n waits for a key while the board is down are pager pages.
    void pages(int n)
    {
        step([this, n] { pagesleft += n; });
    }

    // Client mode as F3 enters it; returns when the loop has ended.
    void run()
    {
        d_mode = 1;
        afterend = 0;
        quiet = 0;
        vpc_set_idle_hook(hook, this);
        client_mode();
        vpc_set_idle_hook(nullptr, nullptr);
    }
    std::string sent() { return vpc_line_sent(2); }

    // A 9x9 board of game g shown in text mode, with the given moves recorded: (x, y, colour).
    void putgame(int g, int observed, std::initializer_list<std::array<int, 3>> mv = {})
    {
        d_mode = 1;
        curgame.size = 9;
        initboard(9);
        boardon = 1;
        ingame = g;
        observing = observed;
        int n = 0;
        for (const auto &m : mv)
            makemove(m[0], m[1], ++n, (uint8_t)m[2], -1, -1, -1, -1);
    }

    TempDir dir;
    std::vector<std::string> pagescreens;   // the screen at each pager page answered (in a
                                            // graphics mode the page's text view)
    int mores = 0;                          // "-more-" pauses answered

private:
    static void hook(void *ctx) { static_cast<ClientTest *>(ctx)->idle(); }

    void idle()
    {
        if (screen_text(2, 24, 6) == "-more-") {
            mores++;
            vpc_keys(" ");
            return;
        }
        if (pagesleft > 0 && (boardon == 0 || pager_showing()) && d_mode != 0) {
            pagesleft--;
            int w, h;
            pagescreens.push_back(vpc_graphics(&w, &h) ? vpc_graphics_text() : screen());
            vpc_keys(" ");
            return;
        }
        if (vpc_line_pending(2) != 0 || ringbytes() != 0 || vpc_key_waiting()) {
            quiet = 0;
            return;
        }
        // Two looks with nothing left: the line reader has also taken what it had in hand.
        if (++quiet < 3)
            return;
        quiet = 0;
        if (!steps.empty()) {
            auto fn = std::move(steps.front());
            steps.pop_front();
            fn();
            return;
        }
        if (++afterend == 1) {
            d_mode = 0;        // ends the client loop
            return;
        }
        if (afterend > 2000) {
            ADD_FAILURE() << "the program still waits after the test's last step";
            vpc_ctrl_break();
        }
    }

    std::deque<std::function<void()>> steps;
    int quiet = 0;
    int afterend = 0;
    int pagesleft = 0;
};
