// Test support for SGF files: the client-mode screen with the character board, a temporary
// directory to write and read files in, the debug log to read the program's messages from,
// and the move list as short text ("B pd", "W tt", "H2" for a handicap record, "-" empty).
#pragma once
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "board/board.h"
#include "display/statline.h"
#include "display/video.h"
#include "games/stgmsort.h"
#include "sgf/sgfinter.h"
#include "tests/boardfixture.h"
#include "tests/goref.h"
#include "tests/tempdir.h"

using Records = std::vector<std::string>;

inline std::string recordtext(const MoveRecord &m)
{
    if (m.color != 1 && m.color != 2)
        return "-";
    if (m.x > HANDICAPMOVE)
        return "H" + std::to_string(m.x - HANDICAPMOVE);
    std::string s = m.color == 1 ? "B " : "W ";
    if (m.x == PASSMOVE)
        return s + "tt";
    return s + char('a' + m.x) + char('a' + m.y);
}

// A record from its text: the inverse of recordtext.
inline MoveRecord recordof(const std::string &t)
{
    if (t == "-")
        return MoveRecord{0, 0, NOMOVE};
    if (t[0] == 'H') {
        const int16_t v = (int16_t)(HANDICAPMOVE + std::stoi(t.substr(1)));
        return MoveRecord{v, v, 1};
    }
    const uint8_t c = t[0] == 'B' ? 1 : 2;
    if (t.substr(2) == "tt")
        return MoveRecord{PASSMOVE, PASSMOVE, c};
    return MoveRecord{(int16_t)(t[2] - 'a'), (int16_t)(t[3] - 'a'), c};
}

// A game of `count` legal moves on a board of `size` after a handicap of `handicap` stones:
// the handicap record first (none for 0), then white, black, ... (black first without a
// handicap); a pass now and then. No suicide, and no single-stone ko retaken at once.
inline Records handicapgame(int size, int handicap, int count, unsigned seed)
{
    goref::Pos p{};
    Board b = {};
    const int keep = cursize;
    cursize = size;
    sethandicap(b, handicap);
    cursize = keep;
    for (int x = 0; x < size; x++)
        for (int y = 0; y < size; y++)
            p[x][y] = b[x][y];
    Records r;
    if (handicap > 0)
        r.push_back("H" + std::to_string(handicap));
    unsigned state = seed;
    int16_t pris[2] = {0, 0};
    int kox = -1, koy = -1;
    for (int k = 0; k < count; k++) {
        const uint8_t colour = (k % 2 ? 1 : 2) ^ (handicap > 0 ? 0 : 3);
        const std::string who = colour == 1 ? "B " : "W ";
        state = state * 1103515245 + 12345;
        std::string move = who + "tt";
        if (state % 23 != 0) {
            for (int tries = 0; tries < 400; tries++) {
                state = state * 1103515245 + 12345;
                const int x = (int)(state >> 8) % size, y = (int)(state >> 20) % size;
                if (p[x][y] != 0 || (x == kox && y == koy))
                    continue;
                goref::Pos t = p;
                const int taken = goref::play(t, pris, size, x, y, colour);
                if (!goref::grouphaslib(t, size, x, y, nullptr))
                    continue;
                kox = koy = -1;
                for (int i = 0; taken == 1 && i < size * size; i++)
                    if (p[i / size][i % size] != 0 && t[i / size][i % size] == 0)
                        kox = i / size, koy = i % size;
                p = t;
                move = who + char('a' + x) + char('a' + y);
                break;
            }
        }
        if (move == who + "tt")
            kox = koy = -1;               // a pass lifts the ban
        r.push_back(move);
    }
    return r;
}

class SgfTest : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        ASSERT_TRUE(dir.ok());
        d_mode = 1;              // client mode with the character board
        board_disp_mode = 1;
        openlog();
    }

    // Records 1 to maxmove.
    static Records records()
    {
        Records r;
        for (int i = 1; i <= maxmove; i++)
            r.push_back(recordtext(moves[i]));
        return r;
    }

    // The move list becomes exactly these records, the board shows none of them yet.
    static void setrecords(const Records &r)
    {
        clear_moves();
        for (size_t i = 0; i < r.size(); i++)
            moves[i + 1] = recordof(r[i]);
        maxmove = (int)r.size();
    }

    static void setgame(const char *wname, const char *wrank, const char *bname,
                        const char *brank, int handicap, float komi, int size)
    {
        snprintf(curgame.wname, sizeof curgame.wname, "%s", wname);
        snprintf(curgame.wrank, sizeof curgame.wrank, "%s", wrank);
        snprintf(curgame.bname, sizeof curgame.bname, "%s", bname);
        snprintf(curgame.brank, sizeof curgame.brank, "%s", brank);
        curgame.handicap = (int16_t)handicap;
        curgame.komi = komi;
        curgame.size = (int16_t)size;
    }

    void writefile(const std::string &name, const std::string &text) const
    {
        std::ofstream(dir.file(name), std::ios::binary) << text;
    }
    std::string readfile(const std::string &name) const
    {
        std::ifstream in(dir.file(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The messages shown since the last call, one string each, as the debug log has them.
    std::vector<std::string> messages()
    {
        const std::string log = logtext();
        std::vector<std::string> out;
        const std::string mark = "PutString:(";
        for (size_t p = log.find(mark, seen); p != std::string::npos; p = log.find(mark, p + 1)) {
            const size_t q = log.find("'", p);
            const size_t end = log.find("'\n", q + 1);
            if (q == std::string::npos || end == std::string::npos)
                break;
            out.push_back(log.substr(q + 1, end - q - 1));
        }
        seen = log.size();
        return out;
    }

    // Loads text as a file and returns the messages it gave.
    std::vector<std::string> load(const std::string &text)
    {
        writefile("in.sgf", text);
        messages();
        localload("in.sgf");
        return messages();
    }

    TempDir dir;
    size_t seen = 0;
};
