// The guess printed: each run's ranking of the shipped schemes, as lines for
// a reader or as JSON Lines, and the sentence the page shows of it. The
// console's --guess and the page print with these alone.
#ifndef VERSECHECK_PRINT_GUESS_H
#define VERSECHECK_PRINT_GUESS_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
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

// One run's guess as --guess prints it: a line a scheme, best first
// ("kjv: 0 chapters disagree"), then "by book: ..." when groups has any;
// headed by "RUN:" when the guess has more runs than one.
void guesstext(std::ostream& out, const std::string& run, bool headed, const std::vector<Rank>& ranks,
               const std::vector<BookGroup>& groups);

// The same as --guess --json prints it: an object a scheme, then one per
// group of books.
void guessjson(std::ostream& out, const std::string& run, const std::vector<Rank>& ranks,
               const std::vector<BookGroup>& groups);

// What a scheme's line says after its name: "3 chapters disagree, 2
// omitted verses missing ...: Genesis 5 (text 32, kjv 31), ...".
std::string rankwords(const Rank& k);

// The page's sentence for a guess: the best scheme with the words of its
// line, and the next two with their chapters that disagree.
std::string guesssentence(const std::vector<Rank>& ranks);

// Why a run gives no guess: it has no chapter (USFM's \c, or a "__"
// heading).
std::string nothingtoguess(bool usfm);

// The reference a listing against the guess names in its summary.
std::string guessedreference(const std::string& scheme);

#endif
