// The guess printed: each run's ranking of the shipped schemes, as lines for
// a reader or as JSON Lines, and the sentence the page shows of it. The
// console's --guess and the page print with these alone.
#ifndef VERSECHECK_PRINT_GUESS_H
#define VERSECHECK_PRINT_GUESS_H

#include "guess/rank.h"

#include <iosfwd>
#include <string>
#include <vector>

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
