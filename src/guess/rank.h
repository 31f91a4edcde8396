// The guess's model: how a scheme fares against a text, and the books of a
// text that different schemes fit best.
#ifndef VERSECHECK_GUESS_RANK_H
#define VERSECHECK_GUESS_RANK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How one scheme fares against a text.
struct Rank {
    std::string name;
    int64_t disagree = 0;   // chapters of the text that disagree with the scheme
    int64_t unordered = 0;  // headings not for the chapter next in the scheme's order
    int64_t covered = 0;    // the scheme's chapters the text has
    int64_t chapters = 0;   // the scheme's chapters
    int64_t omitted = 0;    // verses of the shipped omitted list the text lacks, in chapters that agree
    std::string firsts;     // the first few chapters that disagree
    bool standard = false;  // one of the field's standard schemes, preferred among equals
    std::vector<int64_t> bookdisagree{};  // per book of the text (TextChapter::book): its chapters that disagree
    std::vector<std::string> booknames{};  // per book of the text: its name in the scheme, or "" when it has none
};

// For a text no single scheme fits: the schemes that fit its books, each
// with the books it fits best (their names), in the ranking's order; last,
// with no scheme, the books none fits.
struct BookGroup {
    std::string scheme;  // "" for the books no scheme fits
    std::vector<std::string> books;
    std::vector<std::size_t> index;  // the books' places among the text's books (TextChapter::book)
};

#endif
