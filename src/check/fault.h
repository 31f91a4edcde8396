// A fault of a text's numbering, what a run read, and the printer that
// turns both into output. What each kind means, prints and says is in the
// table of kinds.h.
#ifndef VERSECHECK_CHECK_FAULT_H
#define VERSECHECK_CHECK_FAULT_H

#include "read/place.h"
#include "schemes/versification.h"

#include <cstdint>
#include <string>
#include <string_view>

// What a fault is, decided where the checker finds it. Each kind is one
// wording; a JSON identifier may stand for two (kinds.cpp's table says so).
// The fields a kind sets are listed by it; book and chapter are those of
// the chapter it is in unless it says otherwise.
enum class Faultkind : uint8_t {
    // Verses: verse, versedigits, bridge, lastverse (a bridge's second
    // number), previous (the verse before it, 0 where it opens the chapter).
    versemissing,       // a verse number above the one due
    verserepeated,      // the verse before, again
    verseoutoforder,    // a verse number below the one due, not the verse before again
    verseomitted,       // the one verse missing is one that many Bibles leave out
    // verse is 1, previous the chapter's last; duebook, duechapter the
    // chapter whose heading is missing.
    headingmissing,
    // verse, versedigits: the chapter's last verse number; count: the
    // verses the reference gives it.
    chaptercount,       // the chapter ends at another verse
    chapterempty,       // a heading with no verse after it
    headingrepeated,    // the same heading twice, nothing between
    // A heading not for the chapter due: book, chapter (chapterdigits) the
    // chapter it is taken for, by its number as written; prevbook,
    // prevchapter the chapter before it; duebook, duechapter the one due.
    chapternumberwrong, // taken for the chapter due, its number a slip
    chapterrepeated,    // the chapter before, again, after its verses
    chaptermissing,     // a later chapter: the chapters between are missing
    chapteroutoforder,  // an earlier chapter
    booksskipped,       // a later book's (JSON: book-missing)
    // The first heading not for the first chapter: book, chapter
    // (chapterdigits) the heading's, duebook, duechapter the one due.
    textstartslate,
    firstnumberwrong,   // taken for the chapter due (JSON: chapter-number-wrong)
    // The text ends short: book, chapter where; duebook, duechapter the
    // chapter it should end with.
    textendsearly,
    bookendsearly,      // a USFM book's file ends before its last chapter
    // Headings past the reference's end: book, chapter the first of them;
    // duebook, duechapter the reference's last; headingsafter their count.
    textrunspast,
    // No heading at all: duebook, duechapter the chapter due first.
    noheading,          // in the __ layout
    nochaptermarker,    // in USFM, no \c (JSON: no-heading)
    // Books, by book alone (chapter 0).
    bookmissing,        // a book of the reference that no text holds
    bookrepeated,       // a book given a second time; written its \id code
    bookunknown,        // written: a \id code the reference lacks (book -1)
    chapterbeforebook,  // a \c before any \id (chapter its number)
    versebeforechapter, // verse, versedigits: a \v before the book's first \c
    // A USFM file without \id (all JSON: id-missing); written the book
    // code its name gives, or "".
    idmissing,          // the book its name gives is read
    idmissingnocode,    // its name gives none: its chapters skipped
    idmissingrepeated,  // its name's book was given before: skipped
    idmissingunknown,   // its name's book is none of the reference: skipped
    // The markup (chapter 0 where no chapter is open): chaptermarker, a \c
    // not a \v; written the marker's word.
    numbermissing,      // a \c or \v with no number
    numbermalformed,    // a \c or \v whose number is not digits
    // written the marker as typed ("\v5"); verse, versedigits, bridge,
    // lastverse, part: its number, as read (of a \c, the chapter's).
    markermistyped,
    // written the marker's word, verse ... as markermistyped; script,
    // otherscript its digits' (ASCII's where they mix with ASCII, or 0).
    digitsnotascii,
    // Verses as written: verse, and what the kind says.
    bridgebackwards,    // lastverse: a bridge's second number, lower than its first
    partmissing,        // part, partbefore: the part read, the one before it of the same verse or 0; previous
    digitsmixed,        // script, otherscript: the two scripts of its digits
    digitschanged,      // script the digits', otherscript the verses' before
    versesnotmerged,    // lastverse: the last of the verses the reference merges from verse
    // USFM verses with no text, one after another: verse the first of them,
    // lastverse the last (bridge: more than one); at the first's marker.
    versenotext,
    chapternotext,      // all the chapter's verses (JSON: verse-no-text)
    omittednotext,      // one verse that many Bibles leave out (JSON: verse-no-text)
};

// Every kind, for the tables and tests that go through them all.
inline constexpr int faultkinds = static_cast<int>(Faultkind::omittednotext) + 1;

struct Fault {
    Faultkind kind{};
    Place at;
    int32_t book = 0;           // from 0; -1 where the reference has none
    int32_t chapter = 0;        // 0 where none is known
    int32_t chapterdigits = 0;  // digits of a heading's number, when more than fit
    int32_t verse = 0;          // the verse number read
    int32_t versedigits = 0;    // its digits, when more than fit
    int32_t lastverse = 0;
    int32_t previous = 0;       // the verse number before it
    int32_t count = 0;          // the verses the reference gives the chapter
    int32_t prevbook = 0, prevchapter = 0;  // the chapter before a heading
    int32_t duebook = 0, duechapter = 0;    // the chapter that was due
    int32_t headingsafter = 0;  // headings past the reference's end
    char32_t script = 0, otherscript = 0;  // digits' scripts, by their zeros
    bool bridge = false;        // a bridge was read ("4-6")
    bool chaptermarker = false; // a marker's fault: of a \c, not a \v
    char part = 0, partbefore = 0;  // parts of a verse ('b' of "4b"), or 0
    std::string_view written;   // a code, a number, a marker, as written
};

// A fault of a kind at a place, in chapter `chapter` of book `book`; the
// other fields its kind sets are filled in by whoever finds it.
inline Fault newfault(Faultkind kind, const Place& at, int32_t book, int32_t chapter)
{
    Fault f;
    f.kind = kind;
    f.at = at;
    f.book = book;
    f.chapter = chapter;
    return f;
}

// What a run read.
struct Tally {
    int64_t faults = 0, books = 0, chapters = 0, verses = 0;
    int64_t accepted = 0;  // faults an accept list took
    int64_t peripheral = 0;  // USFM books of no Scripture text (FRT, GLO ...), skipped
    // Matched against a baseline (--baseline): the faults it holds that
    // were found again (not among faults), the faults it lacks (then all
    // that faults counts), its faults that were not found.
    bool baselined = false;
    int64_t known = 0, fresh = 0, gone = 0;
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
