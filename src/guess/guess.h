// The guess: which shipped scheme a text follows. A second consumer of the
// readers' events: it keeps each chapter's heading and last verse, then
// ranks every scheme by how many of those chapters disagree with it.
#ifndef VERSECHECK_GUESS_GUESS_H
#define VERSECHECK_GUESS_GUESS_H

#include "check/placement.h"
#include "guess/rank.h"
#include "read/events.h"
#include "schemes/schemes.h"

#include <iosfwd>
#include <string>
#include <vector>

// A chapter of the text as read.
struct TextChapter {
    std::string key;    // the heading's name as looked up, or ""
    std::string code;   // the USFM book code it is in, or ""
    int32_t number;     // the heading's number (-1: the next chapter by order)
    int32_t last = 0;   // the chapter's last verse number
    int32_t inorder = -1;  // after wrong numbers at its end: its last verse in order
    bool empty = true;  // no verse was read in it
    std::vector<int32_t> alone{};  // verses missing alone in it (a number two more than the last)
    int32_t book = 0;   // the text's book it is in: an index into Collector::books
};

// A book of the text as read: by its USFM code, or by its headings' name.
struct TextBook {
    std::string code;  // "" in the __ layout
    std::string key;   // the name its headings give, as looked up, when it has no code
};

class Collector : public Events {
public:
    void book(std::string_view code, const Place& at) override;
    void heading(const Heading& h, const Place& at) override;
    void verse(const Verse& v, const Place& at) override;
    void malformed(const Markupfault&) override {}
    void endfile(const Place& at) override;

    std::vector<TextChapter> chapters;
    std::vector<TextBook> books;

private:
    void close();
    void newfile(const Place& at);
    void enter(const std::string& code);
    void open(std::string key, std::string code, int32_t number);
    std::string code_;      // the current USFM book, or ""
    bool again_ = false;    // the current book was given before: its chapters are skipped, as the listing does
    std::vector<std::string> given_;  // the USFM books entered so far
    bool filestart_ = true; // no marker of the current file read yet
    bool open_ = false;     // the last chapter is being read
    bool title_ = false;    // a heading with no number, not yet known to open a chapter
    std::string titlekey_;
    VerseRun run_;
};

// The text's chapters (of books numbered as TextChapter::book) against s.
Rank rankscheme(const Scheme& s, const std::vector<TextChapter>& text, std::size_t books = 0);

// Whether a goes before b in the ranking.
bool better(const Rank& a, const Rank& b);

// The schemes ranked for a text, best first.
std::vector<Rank> rankall(const std::vector<Scheme>& schemes, const std::vector<TextChapter>& text,
                          std::size_t books = 0);

// For a text no single scheme fits: the schemes that fit its books, each
// with the books it fits best, in the ranking's order; last, with no
// scheme, the books none fits. Empty when one scheme fits them all as well
// as any mix.
std::vector<BookGroup> bybook(const std::vector<Rank>& ranks, std::size_t books);

// -r guess: each scheme's counts for a run's chapters added to its total
// over the runs (totals in the schemes' order, made at the first run), and
// the place of the scheme ranked first of those totals.
void addranks(std::vector<Rank>& totals, const std::vector<Scheme>& schemes, const std::vector<TextChapter>& chapters,
              std::size_t books);
std::size_t bestoftotals(const std::vector<Rank>& totals);

#endif
