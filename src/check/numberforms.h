// How the text writes its verse numbers, apart from which verse each one
// is: the verses a bridge stands for, the script of their digits, verses
// the reference merges read one by one, the parts of a verse ("4a", "4b"),
// and a reader's fault of the markup as a fault of the text. The checker
// owns one, asks it of each verse off the common path, and says the fault
// it is given back, if any, in the chapter it names.
#ifndef VERSECHECK_CHECK_NUMBERFORMS_H
#define VERSECHECK_CHECK_NUMBERFORMS_H

#include "check/fault.h"
#include "check/placement.h"
#include "read/events.h"
#include "read/place.h"
#include "schemes/versification.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

// A reader's fault of the markup, as the fault of chapter `chapter` (0
// where none is open) of book `book`.
Fault markupfault(const Markupfault& m, int32_t book, int32_t chapter);

// The verses verse number v stands for, read after verse `last` of chapter
// `in`: a bridge the verses from its first number to its second, one that
// runs backwards taken the right way round (and said, where it does); a
// number that can't be read, the verse after `last`.
struct VerseSpan {
    int32_t first = 0, last = 0;
    bool bridge = false;
    std::optional<Fault> backwards;  // the fault of a bridge that runs backwards
};
VerseSpan versespan(const Verse& v, int32_t last, const Place& at, Chapter in);

class NumberForms {
public:
    explicit NumberForms(const Versification& v) : v_(v) {}

    // What the verses' common path asks, and so kept inline: the script of
    // the verse numbers so far, by its zero (0 before the first), and
    // whether the open chapter has verses the reference merges (then none
    // of its verses takes the common path).
    char32_t script() const { return script_; }
    bool mergedhere() const { return mergedhere_; }

    // Chapter c of book b opens. Inline: chapters open often, and most
    // references merge no verses.
    void openchapter(int32_t b, int32_t c)
    {
        const auto m = std::lower_bound(v_.merged.begin(), v_.merged.end(), std::array<int32_t, 4>{b, c, 0, 0});
        mergedhere_ = m != v_.merged.end() && (*m)[0] == b && (*m)[1] == c;
        lastbridge_ = false;
    }

    // The digits of a number keep to one script, and the text's numbers to
    // the script they began in: the fault of verse v (in chapter `in`) where
    // its digits mix two, or change the text's. Said once where they
    // change, not once per verse.
    std::optional<Fault> scripts(const Verse& v, const Place& at, Chapter in);

    // Each verse read by its number, n (a bridge or not) after verse
    // `before`: where it is read one by one right after the verse before it
    // and the reference merges the two, the fault, to be said once it is
    // taken (at the second verse).
    std::optional<Fault> apart(int32_t n, bool bridge, int32_t before, const Place& at, Chapter in);

    // A part of a verse ("4a", "4b"), v, after the verses of chapter `in`
    // so far, run: the parts of one verse come in order from a; the next
    // verse may follow any of them.
    struct Part {
        bool taken = false;  // a part the run takes; else a wrong number, part or not
        bool opens = false;  // it opens the verse due: the run takes its number
        std::optional<Fault> fault;  // a part missing before it
    };
    Part part(const Verse& v, const VerseRun& run, const Place& at, Chapter in) const;

private:
    const Versification& v_;
    char32_t script_ = 0;      // the script of the verse numbers so far, by its zero
    bool mergedhere_ = false;  // the open chapter has verses the reference merges
    bool lastbridge_ = false;  // the last verse of it read was a bridge
};

#endif
