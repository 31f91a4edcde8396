// The books of a text that gives them by their codes (USFM), each in a file
// of its own: which book a code, a file's name or a chapter opens, which
// books are missing before it, what a file's first marker means; and, in
// either layout, the chapter each of the reference's books begins at.
//
// The checker owns one and asks it: the answers come with the faults they
// make, for the checker to give (it may hold them while a chapter is in
// doubt); the chapters stay the checker's. Which books the text is meant
// to hold, and so which are missing, is decided here alone.
#ifndef VERSECHECK_CHECK_BOOKS_H
#define VERSECHECK_CHECK_BOOKS_H

#include "check/fault.h"
#include "check/placement.h"
#include "read/place.h"
#include "schemes/versification.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class UsfmBooks {
public:
    // The book the text is in by its codes, when none of the reference's:
    // none met yet, or one that is skipped (unknown, given twice, or of no
    // Scripture text).
    static constexpr int32_t nobook = -1, skipped = -2;

    // bycode: the books come by their codes (USFM), not by the names of
    // headings; onlypresent: books no text holds are not missing.
    UsfmBooks(const Versification& v, bool bycode, bool onlypresent);

    bool bycode() const { return bycode_; }
    // The book last opened by its code (or a file's name), or nobook, or skipped.
    int32_t book() const { return book_; }
    // The verses read now belong to the chapters of book b: where books
    // come by code, only while b is the book opened last. (b by reference:
    // on the verses' common path it is read only where books come by code.)
    bool versesof(const int32_t& b) const { return !bycode_ || book_ == b; }

    // What a marker that opens a book brings to light, for the checker to
    // give in this order: the end of the book before, where it ended short
    // of its last chapter (known only now that the next file begins); then,
    // once the chapter open is closed, the faults of its code or its file's
    // name, and the books missing before it.
    struct Opened {
        std::optional<Fault> endedshort;
        bool peripheral = false;  // a book of no Scripture text, skipped
        std::vector<Fault> faults;
    };
    // A \id at p, the text being in chapter `at`: the book its code opens.
    // A book the reference has as a chapter of another opens that one.
    Opened opencode(std::string_view code, Chapter at, const Place& p);
    // A USFM file's first marker is yet to be read.
    bool filestarts() const { return bycode_ && file_ != Filestate::reading; }
    // Its first marker, at p, is no \id: the file is a book of its own all
    // the same, never more of the book before: the one its name gives,
    // else none (its chapters skipped).
    Opened withoutid(const Place& p, Chapter at);
    // The file ends in chapter `last` (checked: within the reference's
    // chapters). Where its book ends short, that is said as the next file
    // begins, or at the text's end.
    void endfile(const Place& at, Chapter last, bool checked);
    // At the text's end, in chapter `at`: the book of the last file, where
    // it ended short.
    std::optional<Fault> endedshort(Chapter at) const;

    // A \c at p of the book opened last: the book it is of (nobook or
    // skipped: its verses are not checked) and its number there as the
    // reference's; faults its being before any book (said once), or books
    // missing before it (one given inside another).
    struct Chapterof {
        int32_t book = nobook;
        int32_t number = 0;
        std::vector<Fault> faults;
    };
    Chapterof chapter(int32_t number, const Place& p);
    // A verse before the first \c of the book opened last: true the first
    // time, that it be said once per book.
    bool firstversebeforechapter();
    // The text's chapters were all of no book, said as such.
    bool chaptersofnobook() const { return book_ == nobook && nobooksaid_; }

    // At the text's end, at p: the books missing after the last one met.
    std::vector<Fault> missingatend(const Place& p) const { return missingbefore(v_.books(), p); }

    // The chapter book b begins at (1, or later after placeholders).
    int32_t beginsat(int32_t b) const
    {
        return v_.hasbook(b) ? begins_[static_cast<std::size_t>(b)].first : 1;
    }
    // Chapter c of book b, where the book begins at a later chapter: the
    // verse before its first there (0: it begins at verse 1), else -1.
    int32_t versebefore(int32_t b, int32_t c) const
    {
        return c > 1 && v_.hasbook(b) && c == begins_[static_cast<std::size_t>(b)].first
                   ? begins_[static_cast<std::size_t>(b)].second
                   : -1;
    }

private:
    // A file's first marker is read, the text being in chapter `at`.
    std::optional<Fault> startfile(Chapter at);
    std::optional<Fault> shortbefore(Chapter at) const;
    // Book b is met, at p: the books missing before it.
    std::vector<Fault> open(int32_t b, const Place& p);
    std::vector<Fault> missingbefore(int32_t upto, const Place& p) const;
    // The text is meant to hold book b: every book of the reference,
    // unless books no text holds are not missing.
    bool meanttohold(int32_t /*b*/) const { return !onlypresent_; }

    const Versification& v_;
    const bool bycode_, onlypresent_;
    int32_t book_ = nobook;
    bool chapterless_ = false;     // that book's verse before its first chapter was said
    bool nobooksaid_ = false;      // a chapter before any book was said
    int32_t lastpresent_ = -1;     // the last book whose code was met
    std::vector<bool> present_;
    std::vector<bool> inhost_;     // books given inside another (LJE as Baruch 6): not missing
    // A book is one file: its first marker tells whether it has its \id,
    // and where the book before ended short of its last chapter, that is
    // said there (the file's end being known only then).
    enum class Filestate {
        reading,           // a marker of the current file was read
        starts,            // none yet
        startsaftershort,  // none yet, and the book of the file before ended short
    };
    Filestate file_ = Filestate::starts;
    Place bookendat_;              // where that file ended
    std::string namecode_;         // the book code a file without \id has in its name
    // A book given apart where the reference has it as a chapter of another
    // (the Letter of Jeremiah as Baruch 6), or the reverse: what the current
    // book's chapter numbers are moved by to be the reference's.
    int32_t chapshift_ = 0;
    struct Inside {
        int32_t apart, host, chapter;  // booksinside by the reference's books, -1 where it lacks one
    };
    std::vector<Inside> inside_;
    // Of each book, the chapter it may begin at and the verse before its first there.
    std::vector<std::pair<int32_t, int32_t>> begins_;
};

#endif
