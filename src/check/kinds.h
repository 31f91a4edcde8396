// The table of fault kinds: for each, its JSON identifier, what an accept
// list names it by, the page's map cell, the JSON fields it prints and its
// wording. The printers read this table and work nothing out of a fault's
// fields themselves.
#ifndef VERSECHECK_CHECK_KINDS_H
#define VERSECHECK_CHECK_KINDS_H

#include "check/fault.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

// The verse a fault is about, as an accept list names it.
enum class Subject : uint8_t {
    book,      // {book, 0, 0}: a whole book
    chapter,   // {book, chapter, 0}: a whole chapter (its count, its heading)
    verse,     // {book, chapter, verse}: the verse read
    versedue,  // {book, chapter, previous + 1}: the verse that is missing
};

// The cell of the page's map a fault marks.
enum class Cell : uint8_t {
    none,         // none (no heading at all, a code of no book)
    bookrow,      // the book's row alone
    chapter,      // the chapter it is in, where the reference has it
    due,          // the chapter due, whose heading is missing
    lastchapter,  // the reference's last
};

// Its JSON "chapter".
enum class Chaptercolumn : uint8_t {
    null,    // a fault of a whole book
    number,  // chapter, or null and chapter_digits past what fits
    known,   // as number, null where no chapter is open (a marker's fault)
};

// Its JSON "verse", "found", "expected" and what follows them; every
// other field of a fault is the same for all kinds.
enum class Numbers : uint8_t {
    none,        // all null
    verse,       // verse (verse_digits)
    verseonly,   // verse, as it is held
    versedue,    // verse and found (their digits), expected previous + 1
    heading,     // verse and found 1; expected_book, expected_chapter the chapter due
    count,       // found the chapter's last verse (found_digits), expected its count
    chapterdue,  // found the chapter (found_digits), expected duechapter, expected_book
    due,         // expected duechapter, expected_book
};

struct Kind {
    Faultkind kind;
    const char* name;  // the stable identifier, as JSON Lines give it
    Subject subject;
    Cell cell;
    Chaptercolumn chapter;
    Numbers numbers;
    bool codewritten;  // JSON "code" is written (the \id's), not the book's
    // The fault in words, named by v's books: the text of its line.
    std::string (*words)(const Fault& f, const Versification& v);
};

const Kind& kindof(Faultkind k);

// A verse number not the one due: verse-missing, -repeated, -out-of-order
// or -omitted.
inline bool isverse(Faultkind k)
{
    return k == Faultkind::versemissing || k == Faultkind::verserepeated || k == Faultkind::verseoutoforder ||
           k == Faultkind::verseomitted;
}

inline const char* kindname(const Fault& f) { return kindof(f.kind).name; }
inline std::string message(const Fault& f, const Versification& v) { return kindof(f.kind).words(f, v); }

// {book, chapter, verse}: verse 0 for a fault of a whole chapter, chapter
// 0 for one of a whole book.
std::array<int32_t, 3> subject(const Fault& f);

// The page's map cell {book, chapter}: {b, -1} a book's row, {-1, -1} none.
std::pair<int32_t, int32_t> mapcell(const Fault& f, const Versification& v);
// Where the page's table says the fault is: {book, chapter, verse}, -1 for
// no book or chapter and 0 for no verse. Its cell, and the verse it is
// about; a heading missing by the chapter the verse 1 is read in, where
// that is one of the reference.
std::array<int32_t, 3> mapplace(const Fault& f, const Versification& v);

#endif
