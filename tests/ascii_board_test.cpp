// The character board: layout, star points, stones, annotations and the last-move marks.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "display/video.h"

// The star points of a board of the given size, as the user names them ("D4").
static std::set<std::string> starpoints(int size)
{
    std::set<std::string> pts;
    for (int x = 0; x < size; x++)
        for (int y = 0; y < size; y++)
            if (boardPiece(x, y, size) == chars[6])
                pts.insert(std::string(1, xAxisChars[x]) + std::to_string(size - y));
    return pts;
}

TEST(StarPoints, BySize)
{
    struct Case {
        int size;
        std::set<std::string> pts;
    } cases[] = {
        {19, {"D4", "K4", "Q4", "D10", "K10", "Q10", "D16", "K16", "Q16"}},
        {13, {"D4", "G4", "K4", "D7", "G7", "K7", "D10", "G10", "K10"}},
        {9, {"C3", "C5", "C7", "E3", "E5", "E7", "G3", "G5", "G7"}},
        {10, {"D4", "D7", "G4", "G7"}},
        {8, {"C3", "C6", "F3", "F6"}},
        {7, {"C3", "E3", "C5", "E5"}},
        {6, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(starpoints(c.size), c.pts) << c.size << "x" << c.size;
}

TEST(BoardCharacters, SetcharsCopiesAtMostEight)
{
    setchars("");
    EXPECT_EQ(chars[0], 0xF9) << "an empty value changes nothing";
    setchars(".XO");
    EXPECT_EQ(std::string((const char *)chars, 3), ".XO");
    EXPECT_EQ(chars[3], 0x3F);
    setchars("abcdefghijk");
    EXPECT_EQ(std::string((const char *)chars, 8), "abcdefgh") << "eight set the border too";
}
