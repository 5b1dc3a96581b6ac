// Small helpers for what tests read back: a whole file, and how often a piece occurs in a text.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

// The bytes of the file at PATH, "" when it cannot be read.
inline std::string slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// How many times PIECE occurs in S, overlapping occurrences included.
inline int count_of(const std::string &s, const std::string &piece)
{
    int n = 0;
    for (size_t at = s.find(piece); at != std::string::npos; at = s.find(piece, at + 1))
        n++;
    return n;
}
