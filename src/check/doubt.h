// A chapter whose place is in doubt: a heading whose name is no book of the
// reference, or whose number may be a slip, opened a chapter that may be
// one of several places. It is taken for the first of them until it
// closes, and the faults found meanwhile wait, since where they are is not
// known yet. When it closes, its verses tell which place it was. Where they
// fit no place exactly, or several, and the next heading goes on in it, the
// chapter after it is read too before the place is chosen (a second look).
//
// The checker owns one, tells it what it reads, and gives what it is given
// back once the place is known.
#ifndef VERSECHECK_CHECK_DOUBT_H
#define VERSECHECK_CHECK_DOUBT_H

#include "check/fault.h"
#include "check/placement.h"
#include "read/place.h"
#include "schemes/versification.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// The kind of fault f of a heading not for the chapter due (the text's
// first heading, or one after it), by where it lands: taken for the chapter
// due, or at its word.
Faultkind wrongheading(const Fault& f, bool takenfordue);

class ChapterInDoubt {
public:
    // onlypresent: books no text holds are not missing.
    ChapterInDoubt(const Versification& v, bool onlypresent) : v_(v), onlypresent_(onlypresent) {}

    // A chapter's place is in doubt, its faults held.
    bool pending() const { return doubt_ != Doubt::none; }

    // A heading opened a chapter that may be any of places, best first
    // (taken for the first until it closes): f is the heading's fault
    // should the place need one, due the chapter that was due at it.
    void begin(const Fault& f, Chapter due, Places places);

    // Keeps a fault found while the place is in doubt, to be given once it
    // is known: true when no more can be kept (the first place it is, then).
    bool hold(Fault f);

    // A heading after the chapter in doubt, that chapter being chapter
    // `curchap` as taken, run its verses (verses of them read): true where
    // the heading goes on in it and its verses fit no place exactly, or
    // more than one, so that the chapter the heading opens (at `at`) is
    // read too before the place is chosen. named is the book the heading's
    // name gives, or -1; number its number, or -1. A heading that names its
    // book may tell which of several places fit alike. Once a second look
    // is taken, false.
    bool secondlook(int32_t named, int32_t number, int32_t curchap, const VerseRun& run, int64_t verses,
                    const Place& at);

    // A chapter placed, once the doubt is settled: where it is, where its
    // heading is, and the faults to give in it, in order, now in place.
    struct Placed {
        Chapter chapter{-1, 0};  // book -1: none
        Place at;
        std::vector<Fault> faults;
    };
    struct Settled {
        Placed first;   // the chapter in doubt: its heading's fault, then those held
        Placed second;  // on a second look, the chapter after it; else none
        std::deque<std::string> written;  // what the faults read, kept till they are given
    };
    // The chapter read last closes: the place whose count its verses meet
    // is the one, else the first. taken is that chapter as taken, run its
    // verses (verses of them read). Only while pending(); after it, nothing
    // is.
    Settled settle(Chapter taken, const VerseRun& run, int64_t verses);

private:
    // How many places its verses (none: nullptr) fit exactly.
    int exactfits(const VerseRun* read) const;

    const Versification& v_;
    const bool onlypresent_;

    // In doubt: the chapter the heading opened, or on a second look that
    // one and the next.
    enum class Doubt { none, chapter, twochapters };
    Doubt doubt_ = Doubt::none;
    Places places_;                // where the chapter in doubt may be, best first
    Fault fault_{};                // the heading's own fault, should the place need one
    Chapter due_{};                // the chapter that was due at it
    std::vector<Fault> held_;
    std::deque<std::string> heldwhat_;  // what held faults read, kept till they are given
    std::vector<int> firstfits_;   // on a second look: how the first chapter fits each place
    struct {
        VerseRun run;
        int64_t verses = 0;
        Place closed;
        std::size_t held = 0;      // the faults held when it ended
    } firstread_;                  // the first chapter, as read
    Place secondat_;               // where the chapter after it opened
};

#endif
