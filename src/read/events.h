// What a reader makes of a text: books, chapter headings, verse numbers
// and the end, each with its place. The readers know their markup and
// nothing of the numbering; the checker and the guess take these events.
#ifndef VERSECHECK_READ_EVENTS_H
#define VERSECHECK_READ_EVENTS_H

#include "read/place.h"

#include <cstdint>
#include <string>
#include <string_view>

// A chapter heading as written.
struct Heading {
    std::string_view key;  // the book's name as looked up (lower case, "2 Kings" as "iikings"), or ""
    std::string_view words;  // the same letters, a space between words ("ii kings"), or ""
    int32_t number = -1;   // the chapter's number, or -1 when it has none (or it can't be read)
    int32_t digits = 0;    // digits of that number, when more than fit
    bool inbook = false;   // the chapter of the book last opened by book() (USFM's \c)
};

// A verse number as written: one verse, or a bridge first-last; -1 for a
// verse marker whose number can't be read (taken for the verse due).
struct Verse {
    int32_t first = 0, last = 0;
    int32_t digits = 0;   // digits of the number, when more than fit
    char part = 0;        // a part of a verse ('a' of "4a"), or 0
    char32_t zero = U'0'; // the digits' script, by the code point of its zero
    char32_t otherzero = 0;  // a second script among the digits, or 0
};

// A fault of the markup itself, as a reader finds it: the checker places it
// in its book and chapter.
struct Markupfault {
    enum Kind : uint8_t {
        nonumber,   // a \c or \v with no number
        badnumber,  // a \c or \v whose number is not digits
        mistyped,   // a \c or \v glued to its number or in capitals ("\v5", "\V 5")
        notascii,   // a file's first number in another script's digits
    } kind = nonumber;
    Place at;                  // the marker's
    bool chaptermarker = false;  // a \c, not a \v
    // mistyped, notascii: the number as read, and so what it is taken for.
    int32_t number = 0;        // a \c's number, a \v's (a bridge's first)
    int32_t digits = 0;        // digits of that number, when more than fit
    bool bridge = false;       // a bridge was read ("4-6")
    int32_t lastnumber = 0;    // its second number (of one verse, the same)
    char part = 0;             // mistyped: the part read ('b' of "4b"), or 0
    // notascii: the script of the digits by its zero, and a second one
    // among them (ASCII's where they mix with ASCII), or 0.
    char32_t script = 0, otherscript = 0;
    // What was written: the marker's word (badnumber, notascii), or the
    // marker with its number as typed (mistyped). Valid until the next event.
    std::string_view written;
};

class Events {
public:
    virtual ~Events() = default;
    virtual void book(std::string_view code, const Place& at) = 0;  // USFM's \id
    virtual void heading(const Heading& h, const Place& at) = 0;
    virtual void verse(const Verse& v, const Place& at) = 0;
    // The verse last given to verse() holds no text and no note (USFM):
    // nothing but markers, headings, published numbers, spaces and
    // punctuation up to the next \v, \c, \id or the end of its file. Told
    // before the event that follows it, with v and at as verse() had them;
    // only a whole verse or bridge, never a part of one.
    virtual void notext(const Verse& /*v*/, const Place& /*at*/) {}
    // A fault of the markup itself (a marker without its number ...).
    virtual void malformed(const Markupfault& f) = 0;
    // The end of one file; at is its last line that holds anything.
    virtual void endfile(const Place& at) = 0;
};

// A reader of a text's markup (the "__" layout, USFM): one file's bytes
// fed to it piece by piece, its events out.
class TextReader {
public:
    virtual ~TextReader() = default;
    virtual void bytes(const char* p, std::size_t n) = 0;
    virtual void end() = 0;
};

#endif
