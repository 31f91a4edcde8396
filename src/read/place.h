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

#endif
