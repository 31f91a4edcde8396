// The checker: the only place that knows the numbering rules. It takes a
// reader's events, follows the reference's books, chapters and verses, and
// gives each fault to a printer as it is found. After a fault it goes on as
// if the text were right from there, so one damage gives a line or two, not
// a cascade. It keeps the headings and verses; a chapter whose place is in
// doubt (doubt.h), the books a USFM text gives by code (books.h), what the
// text's end says (end.h) and how the verse numbers are written
// (numberforms.h) are parts of their own that it asks.
#ifndef VERSECHECK_CHECK_CHECKER_H
#define VERSECHECK_CHECK_CHECKER_H

#include "check/books.h"
#include "check/doubt.h"
#include "check/end.h"
#include "check/fault.h"
#include "check/headingnames.h"
#include "check/numberforms.h"
#include "check/placement.h"
#include "read/events.h"
#include "schemes/schemes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct CheckOptions {
    bool explicitbooks = false;  // books come by code (USFM), not by heading names
    bool onlypresent = false;    // books no text holds are not missing
    // Verses that many Bibles leave out, {book, chapter, verse} of the
    // reference, sorted: one of them missing is said in its own words.
    const std::vector<std::array<int32_t, 3>>* omitted = nullptr;
};

class Checker : public Events {
public:
    Checker(const Versification& v, Printer& out, CheckOptions o = {});

    void book(std::string_view code, const Place& at) override;
    void heading(const Heading& h, const Place& at) override;
    void verse(const Verse& v, const Place& at) override;
    void notext(const Verse& v, const Place& at) override;
    void malformed(const Markupfault& m) override;
    void endfile(const Place& at) override;

    // After the last file: the end of the text. Returns what was read.
    Tally finish();

private:
    // The reference's last chapter.
    bool islast(int32_t b, int32_t c) const { return b == v_.books() - 1 && c == v_.chapters(b); }
    // Each book stands alone: the text may begin, or go on, at any book's
    // first chapter (USFM says the books missing at their \id; with
    // onlypresent none are missing).
    bool booksalone() const { return books_.bycode() || opt_.onlypresent; }

    void fault(Fault f);
    void faults(const std::vector<Fault>& fs);
    // The chapters: one opened (its place known or in doubt), one whose
    // place is known, its book counted; the open one closed.
    void openchapter(int32_t b, int32_t c, const Place& at);
    void chapterplaced(int32_t b, int32_t c, const Place& at);
    void countbook(int32_t b);
    void closechapter(const Place& at);
    // The chapter in doubt closes: the place its verses tell is known.
    void settledoubt();

    // Where a heading stands.
    void placeheading(const Heading& h, const Place& at, int32_t named);
    void firstheading(const Heading& h, const Place& at, int32_t named);
    void beyondend(const Heading& h, const Place& at, int32_t named);
    Chapter dueat(const Heading& h, const Place& at, int32_t named);
    void nextheading(const Heading& h, const Place& at, int32_t named);

    // USFM books and files, as the books object tells them.
    void startfile(const Place& at);
    void bookopened(const UsfmBooks::Opened& o, const Place* closeat);

    // The verses. anyverse is kept out of verse, whose common path stays a
    // few instructions with no registers to save.
    [[gnu::noinline]] void anyverse(const Verse& v, const Place& at);
    bool outsidechapters(const Verse& v, const Place& at);
    void numbered(const Verse& v, const Place& at);
    void headinglost(Fault f, int32_t expected, const Place& at);
    bool versepart(const Verse& v, const Place& at);
    // The verses with no text in a row, said where they end: all the
    // chapter's, where it ends after its so many verses read (-1: it goes on).
    void endbare(int64_t chapterverses);

    const Versification& v_;
    Printer& out_;
    CheckOptions opt_;
    HeadingNames names_;     // the books of headings' names

    int32_t curbook_ = -1;   // the current book, -1 before the first heading
    int32_t curchap_ = 0;    // the current chapter
    bool open_ = false;      // a chapter is open, not yet closed
    Place openat_;           // where it was opened
    VerseRun run_;           // its verses
    int64_t chapverses_ = 0; // verse numbers read in it
    bool openedbyverse_ = false;  // it was opened by a verse 1, not by a heading
    std::vector<bool> counted_;  // books of the reference the text entered
    Tally tally_;
    int32_t lastdigits_ = 0; // the digits of the last overlong number read

    // A heading with no number, held until it is known to open a chapter
    // (a verse follows) or to be a title (another heading follows). It may
    // come while a chapter is in doubt.
    bool title_ = false;
    Place titleat_;
    int32_t titlebook_ = -1;       // the book its name gives, or -1

    ChapterInDoubt doubt_;  // the open chapter, where its place is in doubt, and the faults held
    UsfmBooks books_;       // the books by their codes, their files
    TextEnd end_;           // past the reference's end, the last file's end
    NumberForms forms_;     // how the verse numbers are written: their script, merged verses read apart

    // Verses of the open chapter with no text, one after another, until a
    // verse with text or the chapter's end says them: one line for them
    // all, or for the chapter when they are all its verses.
    struct Bare {
        bool open = false;
        int32_t first = 0, last = 0;  // the first verse of them and the last (of a bridge, its last)
        int64_t from = 0, to = 0;     // the verses read in the chapter up to the first, and the last
        Place at;                     // the first's marker
    } bare_;
};

#endif
