// A fault of a text's numbering, what a run read, and the printer that
// turns both into output. The wording of every kind lives in wording.cpp.
#ifndef VERSECHECK_CHECK_FAULT_H
#define VERSECHECK_CHECK_FAULT_H

#include "schemes/versification.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum class Faultkind {
    verse,        // a verse number not one more than the last
    noheading,    // verse 1 after a complete chapter: a heading is missing
    count,        // a chapter ends on another number of verses
    empty,        // a heading with no verse after it
    repeated,     // the same heading twice, nothing between
    order,        // a heading not for the next chapter
    start,        // the first heading is not for the first chapter
    early,        // the text ends before the reference's last chapter
    past,         // the text goes on past it
    none,         // the text has no heading
    bookmissing,  // a book of the reference that no text holds
    booktwice,    // a book given a second time
    bookunknown,  // a book code the reference lacks
    nobook,       // a chapter before any book
    nochapter,    // a verse before the book's first chapter
    nonumber,     // a chapter or verse marker with no number
    badnumber,    // a chapter or verse marker whose number is not digits
    backwards,    // a bridge whose second number is lower than its first
    partmissing,  // a part of a verse ("4b") with the part before it missing
    mixedscripts, // a number in the digits of two scripts
    newscript,    // the verse numbers go on in another script's digits
    noid,         // a USFM file without \id: its book taken from its name, or skipped
    bookends,     // a USFM book whose file ends before its last chapter
    mistyped,     // a \c or \v glued to its number or in capitals ("\v5", "\V 5")
    notascii,     // USFM: a file's first number in another script's digits
    apart,        // verses the reference has as one bridge, written one by one
};

// Where a fault is: the file, and the line and column there (from 1).
struct Place {
    std::string_view file;
    int64_t line = 1, col = 1;
};

struct Fault {
    Faultkind kind{};
    Place at;
    int32_t book = 0, chap = 0;  // the chapter it is in (book from 0), or the heading found
    int32_t found = 0;           // the verse number read, or the chapter's last
    bool bridge = false;         // verse, backwards: a bridge was read ("4-6")
    int32_t foundlast = 0;       // its second number; apart: the last of the verses merged
    char part = 0;               // partmissing, mistyped: the part read ('b' of "4b")
    char partbefore = 0;         // partmissing: the part before it of the same verse, or 0
    char32_t zero = 0, otherzero = 0;  // mixedscripts, newscript, notascii: the digits' scripts
    int32_t founddigits = 0;     // digits of the number read, when more than fit
    int32_t after = 0;           // the verse number before it
    int32_t expected = 0;        // verses the chapter must have
    int32_t prevbook = 0, prevchap = 0;  // the chapter before a heading
    int32_t duebook = 0, duechap = 0;    // the chapter that was due
    int32_t chapdigits = 0;      // digits of the heading's number, when more than fit
    int32_t beyond = 0;          // headings past the reference's end
    bool takenfordue = false;    // order: the heading was taken for the chapter due
    bool omitted = false;        // verse: the one verse missing is one that many Bibles leave out
    bool marker = false;         // nonumber, badnumber, mistyped, notascii: a chapter marker, not a verse's
    bool taken = false;          // noid: the book its file's name gives is read
    std::string_view what;       // what was read, where the kind says (a code, a number, a marker as typed)
};

// The verse a fault is about, as an accept list names it: {book, chapter,
// verse}, verse 0 for a fault of a whole chapter (its count, its heading)
// and chapter 0 for one of a whole book.
std::array<int32_t, 3> subject(const Fault& f);

// The stable identifier of a fault, as JSON Lines give it.
const char* kindname(const Fault& f);

// The fault in words, named by v's books: the text of its line.
std::string message(const Fault& f, const Versification& v);

// What a run read.
struct Tally {
    int64_t faults = 0, books = 0, chapters = 0, verses = 0;
    int64_t accepted = 0;  // faults an accept list took
    int64_t peripheral = 0;  // USFM books of no Scripture text (FRT, GLO ...), skipped
    std::string reference{};  // the versification a project chose, and why; "" when given
};

// Where faults and the summary go.
class Printer {
public:
    virtual ~Printer() = default;
    virtual void fault(const Fault& f, const Versification& v) = 0;
    // A chapter of the reference the text holds, where its heading is (the
    // page's map; a printer of lines needs none).
    virtual void chapter(int32_t /*book*/, int32_t /*chap*/, const Place& /*at*/) {}
    // The end of the run, after its last fault; name is what was read.
    virtual void summary(const Tally& t, const std::string& name) = 0;
};

#endif
