// The lines around a place of a text, found in the bytes that follow a line
// start and decoded as the checker read them, with the number at the place
// marked: what the page shows beside a fault or a chapter's heading. A big
// file is read from the nearest line start known before the lines wanted:
// the finder tells line starts on its way, for the next request to start
// there.
#ifndef VERSECHECK_TEXT_CONTEXT_H
#define VERSECHECK_TEXT_CONTEXT_H

#include "text/decode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A line found. The marked one is split around the mark, the others are
// whole in text. A line that is no UTF-8 (an 8-bit text, whose bytes the
// checker reads as they are) has its bytes as the characters U+0000 to
// U+00FF, for the page to show in a code page.
struct ContextLine {
    int64_t n = 0;
    bool marked = false;
    std::string text;                // unmarked
    std::string before, mark, after; // marked: the whole number at the column (in any script's digits), else
                                     // the one character there
    bool bytes = false;
};

struct Context {
    std::vector<ContextLine> lines;
    bool eightbit = false;  // a line found is no UTF-8
    // Line starts about every MiB past the first: {offset of the file, line}.
    std::vector<std::pair<int64_t, int64_t>> checkpoints;
};

class ContextFinder {
public:
    static constexpr int64_t checkpointevery = 1 << 20;

    // The bytes to come start at offset of the file, at the start of its
    // line `line` (1 and the byte-order mark's length for the file's start,
    // else a checkpoint told before); lines first to last are wanted; e is
    // the file's encoding, as the look at its start told it. Line ends are
    // the checker's: LF, CR LF or a lone CR.
    ContextFinder(Encoding e, int64_t offset, int64_t line, int64_t first, int64_t last);
    ~ContextFinder();
    ContextFinder(const ContextFinder&) = delete;
    ContextFinder& operator=(const ContextFinder&) = delete;

    // The next bytes; true while more are wanted.
    bool feed(const char* p, std::size_t n);
    // The bytes ended, or no more are wanted: the lines found, line markline
    // marked at column (the checker's: bytes, or in UTF-16 characters).
    Context end(int64_t markline, int64_t column);

private:
    class Lines;
    std::unique_ptr<Lines> lines_;
    std::unique_ptr<Decoder> decoder_;
};

#endif
