// The end of the text: whether it went past the reference's last chapter,
// where its last file ended, and what is said there, once the last
// chapter is closed: a text with no chapter at all, one that ends early or
// runs past the reference, the books missing after its last.
#ifndef VERSECHECK_CHECK_END_H
#define VERSECHECK_CHECK_END_H

#include "check/books.h"
#include "check/fault.h"
#include "check/placement.h"
#include "read/place.h"
#include "schemes/versification.h"

#include <cstdint>
#include <vector>

class TextEnd {
public:
    // onlypresent: the text need not end with the reference's last book.
    TextEnd(const Versification& v, bool onlypresent) : v_(v), onlypresent_(onlypresent) {}

    // Past the reference's last chapter nothing is checked: the end says it once.
    bool pastend() const { return pastend_; }
    // A heading at `at` goes past it; headings after that, counted.
    void runspast(const Place& at)
    {
        pastend_ = true;
        pastat_ = at;
    }
    void headingbeyond() { ++beyond_; }

    void endfile(const Place& at) { last_ = at; }
    const Place& last() const { return last_; }

    // What is said at the end, the text ending in chapter `at` (book -1:
    // it had none); books tells the books a USFM text gave.
    std::vector<Fault> faults(Chapter at, const UsfmBooks& books) const;

private:
    const Versification& v_;
    const bool onlypresent_;
    bool pastend_ = false;  // the text went on past the reference's last chapter
    Place pastat_;          // the heading where it did
    int32_t beyond_ = 0;    // headings after that
    Place last_;            // the end of the last file
};

#endif
