// Where something is in a text: its file, and the line and column there.
#ifndef VERSECHECK_READ_PLACE_H
#define VERSECHECK_READ_PLACE_H

#include <cstdint>
#include <string_view>

// The file, and the line and column there (from 1).
struct Place {
    std::string_view file;
    int64_t line = 1, col = 1;
};

// Where a file ends, as a reader tells it: the start of its last line (a
// final line break opens no line of its own).
inline Place fileend(Place at, int64_t lastline)
{
    at.line = lastline;
    at.col = 1;
    return at;
}

#endif
