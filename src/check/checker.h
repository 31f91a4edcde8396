// The checker: the only place that knows the numbering rules. It takes a
// reader's events, follows the reference's books, chapters and verses, and
// gives each fault to a printer as it is found. After a fault it goes on as
// if the text were right from there, so one damage gives a line or two, not
// a cascade.
#ifndef VERSECHECK_CHECK_CHECKER_H
#define VERSECHECK_CHECK_CHECKER_H

#include "check/fault.h"
#include "check/placement.h"
#include "read/events.h"
#include "schemes/schemes.h"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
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
    void malformed(const Markupfault& m) override;
    void endfile(const Place& at) override;

    // After the last file: the end of the text. Returns what was read.
    Tally finish();

private:
    // The reference's last chapter.
    bool islast(int32_t b, int32_t c) const { return b == v_.books() - 1 && c == v_.chapters(b); }
    int32_t bookofheading(std::string_view key, std::string_view words);

    void fault(Fault f);
    // The chapters: one opened (its place known or in doubt), one whose
    // place is known, its book counted; the open one closed.
    void openchapter(int32_t b, int32_t c, const Place& at);
    void chapterplaced(int32_t b, int32_t c, const Place& at);
    void countbook(int32_t b);
    void closechapter(const Place& at);

    // Where a heading stands.
    void placeheading(const Heading& h, const Place& at, int32_t named);
    bool secondlook(const Heading& h, const Place& at, int32_t named);
    int exactfits() const;
    void doubtful(const Fault& f, Chapter due, Places places);
    void settledoubt();
    void firstheading(const Heading& h, const Place& at, int32_t named);
    void beyondend(const Heading& h, const Place& at, int32_t named);
    Chapter dueat(const Heading& h, const Place& at, int32_t named);
    void nextheading(const Heading& h, const Place& at, int32_t named);

    // USFM books and files.
    void missingbooks(int32_t upto, const Place& at);
    void openbook(int32_t b, const Place& at);
    // The chapter book b begins at (1, or later after placeholders).
    int32_t beginsat(int32_t b) const
    {
        return v_.hasbook(b) ? begins_[static_cast<std::size_t>(b)].first : 1;
    }
    void newfile(const Place& at, bool hasid);

    // The verses. anyverse is kept out of verse, whose common path stays a
    // few instructions with no registers to save.
    [[gnu::noinline]] void anyverse(const Verse& v, const Place& at);
    bool outsidechapters(const Verse& v, const Place& at);
    void numbered(const Verse& v, const Place& at);
    void headinglost(Fault f, int32_t expected, const Place& at);
    void scripts(const Verse& v, const Place& at);
    void mergedapart(int32_t n, const Place& at);
    bool versepart(const Verse& v, const Place& at);

    const Versification& v_;
    Printer& out_;
    CheckOptions opt_;
    Bookkeys keys_;          // the reference's books by the keys of their names
    std::string lastkey_;    // the name looked up last, and its book
    int32_t lastbook_ = -1;

    int32_t curbook_ = -1;   // the current book, -1 before the first heading
    int32_t curchap_ = 0;    // the current chapter
    bool open_ = false;      // a chapter is open, not yet closed
    Place openat_;           // where it was opened
    VerseRun run_;           // its verses
    int64_t chapverses_ = 0; // verse numbers read in it
    bool openedbyverse_ = false;  // it was opened by a verse 1, not by a heading
    bool pastend_ = false;   // the text went on past the reference's last chapter
    Place pastat_;           // the heading where it did
    int32_t beyond_ = 0;     // headings after that
    std::vector<bool> counted_;  // books of the reference the text entered
    Place last_;             // the end of the last file
    Tally tally_;
    char32_t script_ = 0;    // the script of the verse numbers so far, by its zero
    int32_t lastdigits_ = 0; // the digits of the last overlong number read

    // A heading with no number, held until it is known to open a chapter
    // (a verse follows) or to be a title (another heading follows). It may
    // come while a chapter is in doubt.
    bool title_ = false;
    Place titleat_;
    int32_t titlebook_ = -1;       // the book its name gives, or -1

    // A heading whose place is in doubt (its name no book of the reference,
    // or its number a slip or not): the chapter it opened is taken for the
    // first of its places until it closes; its faults wait until then. On a
    // second look, that chapter fit no place exactly, so the chapter after
    // it is read too before the place is chosen.
    enum class Doubt { none, chapter, twochapters };
    Doubt doubt_ = Doubt::none;
    Places places_;                // where the chapter in doubt may be, best first
    Fault doubtfault_{};           // the heading's own fault, should the place need one
    Chapter doubtdue_{};           // the chapter that was due at it
    std::vector<Fault> held_;
    std::deque<std::string> heldwhat_;  // what held faults read, kept till they are given
    std::vector<int> firstfits_;   // on a second look: how the first chapter fits each place
    struct {
        VerseRun run;
        int64_t verses = 0;
        Place closed;
        std::size_t held = 0;      // the faults held when it ended
    } firstread_;                  // the first chapter, as read

    // USFM: the book last opened by its code, or -1 (none yet) or -2 (one
    // that is skipped: unknown or given twice).
    int32_t usfmbook_ = -1;
    bool chapterless_ = false;     // that book's verse before its first chapter was said
    bool nobooksaid_ = false;      // a chapter before any book was said
    int32_t lastpresent_ = -1;     // the last book whose code was met
    std::vector<bool> present_;
    bool mergedhere_ = false;      // the open chapter has verses the reference merges
    bool lastbridge_ = false;      // the last verse of it read was a bridge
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
