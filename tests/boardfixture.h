// Test support for the board: a fresh virtual PC, an empty message record, the debug log in a
// temporary file, and a game fed in as the server sends it.
#pragma once
#include <cstdio>
#include <string>
#include "board/board.h"
#include "control/zavik.h"
#include "harness.h"
#include "parser/parse.h"
#include "tests/debuglog.h"
#include "tests/goref.h"

inline bool contains(const std::string &s, const std::string &piece)
{
    return s.find(piece) != std::string::npos;
}

class BoardTest : public VpcTest {
protected:
    void SetUp() override
    {
        VpcTest::SetUp();
        mesg = new ServerMessage{};
    }
    void TearDown() override
    {
        debuglog::close();
        delete mesg;
        mesg = nullptr;
        VpcTest::TearDown();
    }

    // The debug log goes to a temporary file from here on.
    void openlog() { ASSERT_TRUE(debuglog::open()); }
    static std::string logtext() { return debuglog::text(); }

    // Moves first to last of g, each as a MOVE from the server.
    static void feed(const goref::Game &g, int first, int last)
    {
        for (int k = first; k <= last; k++) {
            const goref::Move &m = g.moves[k - 1];
            makemove(m.x, m.y, k, m.color, -1, -1, -1, -1);
        }
    }

    // A status board of `size` with `mark` along its top row, as the client loop puts one up
    // (board set-up and save of the followed game included).
    static void statusboard(int size, uint8_t mark)
    {
        needrestore = 1;
        savemaxmoves();
        if (!boardon || size != cursize) {
            if (!boardon)
                needrestore = 0;
            initboard(size);
            xcur = ycur = size / 2;
            boardon = 1;
        }
        unmark();
        Board st = {};
        for (int x = 0; x < size; x++)
            st[x][0] = mark;
        showboard(st);
    }

    // The displayed board as a diagram, and the reference position after move k of g.
    static std::vector<std::string> shown(int size) { return goref::diagram(board, size); }
    static std::vector<std::string> after(const goref::Game &g, int k)
    {
        return goref::diagram(g.positions[k], g.size);
    }
};
