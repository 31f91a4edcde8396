// Accept lists: files of the faults a user has checked, one verse or
// chapter a line.
#ifndef VERSECHECK_SCHEMES_ACCEPTLIST_H
#define VERSECHECK_SCHEMES_ACCEPTLIST_H

#include "schemes/versification.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// {book from 0, chapter, verse} of a reference; verse 0 for a chapter as a
// whole, as subject() gives a fault's.
using Verseref = std::array<int32_t, 3>;

// A line of an accept list as written: "Matthew 17:21" or "Matthew 17".
struct Acceptline {
    std::string book;              // the book's name as written ("1 Samuel")
    int32_t chapter = 0;
    int32_t verse = 0;             // 0: the chapter
    std::string written;           // the reference, as the line has it
    int64_t line = 0, col = 0;     // where it starts
    int64_t chaptercol = 0;        // where its chapter number starts
    // A line whose last word is a number but no chapter or verse ("Psalms
    // 152-155") is a book's name whole: where it stops being a reference,
    // said if the reference has no book of that name. 0 for every other.
    int64_t shapecol = 0;
};

// Reads an accept list: a reference a line, "#" to the end of a line a
// comment, blank lines. False, said on err as NAME:LINE:COLUMN: ..., at the
// first line that is not so.
bool readacceptlist(std::istream& in, const std::string& name, std::vector<Acceptline>& lines,
                    std::ostream& err);

// What the --accept values take: the lines of the user's lists, resolved
// against the reference, and whether the shipped list was asked for.
struct Acceptance {
    struct Entry {
        Verseref at;          // the verse, or {book, chapter, 0} for a chapter
        std::string where;    // FILE:LINE:COLUMN of its line, as shown
        std::string written;  // the reference as the line gives it
    };
    std::vector<Entry> entries;
    bool omitted = false;     // every verse missing alone that the shipped list holds
};

// Adds the lines of the list called name to a, resolved against v by v's
// names (bookofname); a line that is the whole name of a book of v
// ("Psalm 151") names that book, before it is read as a book and a
// chapter. False, said on err as NAME:LINE:COLUMN: ..., at the first line
// that names a book or chapter v lacks.
bool acceptlines(const std::vector<Acceptline>& lines, const std::string& name, const Versification& v,
                 Acceptance& a, std::ostream& err);

// Reads the lists the --accept values name ("omitted": the shipped one) and
// resolves them against v by v's names. False, said on err, when a list
// can't be read, is malformed, or names a book or chapter v lacks.
bool loadacceptance(const std::vector<std::string>& values, const Versification& v, Acceptance& a,
                    std::ostream& err);

#endif
