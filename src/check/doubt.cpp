// The chapter in doubt: held until its verses tell where it is.
#include "check/doubt.h"

#include "text/ascii.h"

#include <algorithm>
#include <utility>

Faultkind wrongheading(const Fault& f, bool takenfordue)
{
    if (f.kind == Faultkind::textstartslate || f.kind == Faultkind::firstnumberwrong)
        return takenfordue ? Faultkind::firstnumberwrong : Faultkind::textstartslate;
    if (takenfordue)
        return Faultkind::chapternumberwrong;
    if (f.book == f.prevbook && f.chapter == f.prevchapter)
        return Faultkind::chapterrepeated;
    const bool later = f.book > f.duebook || (f.book == f.duebook && f.chapter > f.duechapter);
    if (!later)
        return Faultkind::chapteroutoforder;
    return f.book > f.duebook && f.duechapter == 1 ? Faultkind::booksskipped : Faultkind::chaptermissing;
}

void ChapterInDoubt::begin(const Fault& f, Chapter due, Places places)
{
    fault_ = f;
    due_ = due;
    places_ = std::move(places);
    doubt_ = Doubt::chapter;
}

bool ChapterInDoubt::hold(Fault f)
{
    // What the fault read lives in the reader only until its next marker.
    if (!f.written.empty())
        f.written = heldwhat_.emplace_back(f.written);
    held_.push_back(f);
    return held_.size() >= 4096;
}

int ChapterInDoubt::exactfits(const VerseRun* read) const
{
    int n = 0;
    for (const Chapter& c : places_.at)
        n += fitof(v_, c, read) == 3;
    return n;
}

bool ChapterInDoubt::secondlook(int32_t named, int32_t number, int32_t curchap, const VerseRun& run, int64_t verses,
                                const Place& at)
{
    if (doubt_ != Doubt::chapter)
        return false;
    const VerseRun* read = verses > 0 ? &run : nullptr;
    if (named < 0 && number >= 1 && number == plusone(curchap) &&
        (fitof(v_, choose(v_, places_, read), read) < 3 || exactfits(read) > 1)) {
        // The chapter in doubt fits no place exactly, or more than one, and
        // the next heading goes on in it: the next chapter's count tells too.
        // (A book lost whole, whose next book's first chapter is a verse off
        // its own, or of as many verses.)
        doubt_ = Doubt::twochapters;
        firstfits_.clear();
        for (const Chapter& c : places_.at)
            firstfits_.push_back(fitof(v_, c, read));
        firstread_ = {run, verses, at, held_.size()};
        secondat_ = at;
        return true;
    }
    if (named >= 0 && number >= 1 && exactfits(read) > 1) {
        // Its verses fit more than one place alike (a chapter mistyped as
        // one of as many verses): the one this heading follows.
        for (const Chapter& c : places_.at)
            if (fitof(v_, c, read) == 3 && following(v_, c.first, c.second) == Chapter{named, number}) {
                places_ = Places::one(c);
                break;
            }
    }
    return false;
}

ChapterInDoubt::Settled ChapterInDoubt::settle(Chapter taken, const VerseRun& run, int64_t verses)
{
    const VerseRun* read = verses > 0 ? &run : nullptr;
    const bool twochapters = doubt_ == Doubt::twochapters;
    Chapter chosen = choose(v_, places_, read);
    Chapter second{-1, 0}, takensecond{-1, 0};
    if (twochapters) {
        // Two chapters read since the heading in doubt: the candidate whose
        // two chapters fit best, the likely ones first among equals.
        int best = -1;
        for (std::size_t i = 0; i < places_.at.size(); ++i) {
            const Chapter& c = places_.at[i];
            const int score = 2 * (firstfits_[i] + fitof(v_, {c.first, plusone(c.second)}, read)) + (i < places_.likely);
            if (score > best) {
                best = score;
                chosen = c;
            }
        }
        takensecond = taken;
        taken = {taken.first, taken.second - 1};
        second = {chosen.first, plusone(chosen.second)};
    }
    doubt_ = Doubt::none;
    places_ = {};
    Settled s;
    s.first.chapter = chosen;
    s.first.at = fault_.at;
    Fault f = fault_;
    if (f.kind != Faultkind::textstartslate && chosen.second == 1 && f.chapter == 1 && chosen.first > f.prevbook + 1 &&
        f.prevchapter >= v_.chapters(f.prevbook) && due_.first == f.prevbook + 1) {
        // Books skipped whole, as a heading that names its book says them.
        if (!onlypresent_)
            for (int32_t b = due_.first; b < chosen.first; ++b)
                s.first.faults.push_back(newfault(Faultkind::bookmissing, f.at, b, 0));
    } else if (chosen != due_ || f.chapter != chosen.second) {
        f.book = chosen.first;
        f.kind = wrongheading(f, chosen == due_);
        s.first.faults.push_back(f);
    }
    std::vector<Fault> held;
    held.swap(held_);
    const std::size_t firstheld = twochapters ? std::min(firstread_.held, held.size()) : held.size();
    for (std::size_t i = 0; i <= held.size(); ++i) {
        if (twochapters && i == firstheld) {
            // The first of the two chapters ends as its place says.
            const int32_t expected = v_.versesin(chosen.first, chosen.second);
            if (expected >= 0 && (firstread_.verses == 0 || !firstread_.run.ends(expected))) {
                Fault c = newfault(firstread_.verses == 0 ? Faultkind::chapterempty : Faultkind::chaptercount,
                                   firstread_.closed, chosen.first, chosen.second);
                c.verse = firstread_.run.last;
                c.count = expected;
                s.first.faults.push_back(c);
            }
            s.second.chapter = second;
            s.second.at = secondat_;
        }
        if (i == held.size())
            break;
        Fault& h = held[i];
        if (h.book == taken.first && h.chapter == taken.second) {
            h.book = chosen.first;
            h.chapter = chosen.second;
        } else if (h.book == takensecond.first && h.chapter == takensecond.second) {
            h.book = second.first;
            h.chapter = second.second;
        }
        (twochapters && i >= firstheld ? s.second : s.first).faults.push_back(h);
    }
    s.written.swap(heldwhat_);
    return s;
}
