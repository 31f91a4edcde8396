// Where a heading stands: the chapter due after another, every place a
// heading may stand for, and which of them a chapter's verses fit. The
// checker and the guess place headings alike by these.
#ifndef VERSECHECK_CHECK_PLACEMENT_H
#define VERSECHECK_CHECK_PLACEMENT_H

#include "schemes/versification.h"
#include "text/ascii.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The verses of one chapter as read, and how the numbering gets back in
// step after wrong numbers: they stood beside the verse due (stray digits,
// a verse that comes late) or in its place (a typo).
struct VerseRun {
    // A verse number must be one more than the last one accepted: the rule
    // the run without arguments keeps too, each mode with its own copy.
    static bool follows(int32_t last, int32_t n) { return int64_t{n} == int64_t{last} + 1; }

    int32_t last = 0;       // the last verse number read
    int32_t anchor = -1;    // after wrong numbers: the last verse read in order, else -1
    int32_t lastwrong = 0;  // the last wrong number
    int32_t alsodue = -1;   // a second number that may come next (after two swapped), else -1
    int64_t read = 0;       // verse numbers read
    int64_t strays = 0;     // of them, wrong numbers that stood beside the verses
    int64_t wrongs = 0;     // wrong numbers since the anchor
    char part = 0;          // the part of the last verse read ('a' of "4a"), or 0

    // Takes number n: true when it is in order, or brings the run back in
    // step; false when it is wrong (the caller says so, then calls wrong).
    bool take(int32_t n)
    {
        ++read;
        if (follows(last, n) || n == alsodue) {
            last = n;
            anchor = alsodue = -1;
            wrongs = 0;
            return true;
        }
        // Back in step after wrong numbers. If a wrong number was the higher of
        // two swapped verses, the one after it may come next too.
        if (anchor >= 0 && (follows(anchor, n) || follows(anchor, n - 1))) {
            strays += follows(anchor, n) ? wrongs : wrongs - 1;
            alsodue = lastwrong > n ? plusone(lastwrong) : -1;
            last = n;
            anchor = -1;
            wrongs = 0;
            return true;
        }
        return false;
    }
    void wrong(int32_t n)
    {
        if (anchor < 0)
            anchor = last;
        lastwrong = n;
        alsodue = -1;
        last = n;
        ++wrongs;
    }
    // The chapter ends on `expected` verses: its last number, or its last
    // verse in order, so that a wrong number after it (stray digits in the
    // last verse) does not end the chapter; or the last two swapped.
    bool ends(int32_t expected) const
    {
        return last == expected || (anchor >= 0 && anchor == expected) ||
               (alsodue >= 0 && int64_t{alsodue} == int64_t{expected} + 1 && int64_t{last} + 1 == expected);
    }
    int64_t verses() const { return read - strays; }
};

using Chapter = std::pair<int32_t, int32_t>;  // book (from 0), chapter

// The places a heading may stand for, best first.
struct Places {
    std::vector<Chapter> at;  // best first
    std::size_t likely = 0;   // the first so many are likely; the rest only on their count

    static Places one(Chapter c) { return {{c}, 1}; }
};

// The chapter that comes after chapter c of book b in v.
Chapter following(const Versification& v, int32_t b, int32_t c);

// Every place a heading may stand for, best first, after chapter curchap of
// curbook (-1: none yet; curempty, it has no verse yet): named is the book
// its name gives, or -1; number its number, or -1.
Places candidates(const Versification& v, int32_t curbook, int32_t curchap, bool curempty, int32_t named,
                  int32_t number);

// How well a chapter's verses (none: nullptr) fit chapter c of v: 3 they
// meet its count, 2 they miss it by one (a verse lost or doubled), 0 not at
// all; 1 where c has no count to tell.
int fitof(const Versification& v, const Chapter& c, const VerseRun* run);

// The place of places a chapter's verses (none: nullptr) fit, by its last
// verse: the checker and the guess choose alike.
Chapter choose(const Versification& v, const Places& places, const VerseRun* run);

#endif
