// The guess: which shipped scheme a text follows. A second consumer of the
// readers' events: it keeps each chapter's heading and last verse, then
// ranks every scheme by how many of those chapters disagree with it.
#ifndef VERSECHECK_GUESS_H
#define VERSECHECK_GUESS_H

#include "check/checker.h"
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
};

class Collector : public Events {
public:
    void book(std::string_view code, const Place& at) override;
    void heading(const Heading& h, const Place& at) override;
    void verse(const Verse& v, const Place& at) override;
    void malformed(const Fault&) override {}
    void endfile(const Place& at) override;

    std::vector<TextChapter> chapters;

private:
    void close();
    void newfile(const Place& at);
    std::string code_;      // the current USFM book, or ""
    bool filestart_ = true; // no marker of the current file read yet
    bool open_ = false;     // the last chapter is being read
    bool title_ = false;    // a heading with no number, not yet known to open a chapter
    std::string titlekey_;
    VerseRun run_;
};

struct Rank {
    std::string name;
    int64_t disagree = 0;   // chapters of the text that disagree with the scheme
    int64_t unordered = 0;  // headings not for the chapter next in the scheme's order
    int64_t covered = 0;    // the scheme's chapters the text has
    int64_t chapters = 0;   // the scheme's chapters
    int64_t omitted = 0;    // verses of the shipped omitted list the text lacks, in chapters that agree
    std::string firsts;     // the first few chapters that disagree
    bool standard = false;  // one of the field's standard schemes, preferred among equals
};

Rank rankscheme(const Scheme& s, const std::vector<TextChapter>& text);

// The schemes ranked for a text, best first.
std::vector<Rank> rankall(const std::vector<Scheme>& schemes, const std::vector<TextChapter>& text);

#endif
