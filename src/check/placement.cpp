// Where a heading stands, by the reference's order and counts.
#include "check/placement.h"

#include <algorithm>
#include <cstdlib>

Chapter following(const Versification& v, int32_t b, int32_t c)
{
    if (c < v.chapters(b))
        return {b, c + 1};
    return {plusone(b), 1};
}

Places candidates(const Versification& v, int32_t cb, int32_t cc, bool curempty, int32_t named, int32_t number)
{
    if (cb < 0)  // the first heading
        return Places::one({named >= 0 ? named : 0, number >= 0 ? number : 1});
    const Chapter due = following(v, cb, cc);
    if (number < 0)  // no number: the next chapter by order
        return Places::one({named >= 0 ? named : due.first, named < 0 || named == due.first ? due.second
                                                            : named == cb                 ? plusone(cc)
                                                                                          : 1});
    if (named >= 0)
        return Places::one({named, number});
    // A name the reference lacks (a heading in another language): the
    // number tells the chapter, the counts the book.
    if (curempty && number == cc)
        return Places::one({cb, cc});
    if (number == plusone(cc) && number <= v.chapters(cb))
        return Places::one({cb, number});
    if (due.first >= v.books())  // past the reference's end
        return Places::one({number == 1 ? plusone(cb) : cb, number});
    Places c;
    const Chapter same{cb, number}, next{plusone(cb), number}, skip{plusone(plusone(cb)), 1};
    const bool samefits = v.haschapter(cb, number);
    const bool nextfits = v.haschapter(next.first, number);
    const bool skipfits = number == 1 && v.hasbook(skip.first);
    // A chapter 1 most likely opens the next book (the rest of this one
    // lost), else it is a slip for the chapter due, or after a chapter 1
    // that chapter again; less likely it opens the book after the next (one
    // lost whole), or this book again. Elsewhere the number is taken at its
    // word first (the same chapter again, or chapters lost), then as the
    // next book's, then as a slip.
    using Choices = std::vector<std::pair<bool, Chapter>>;
    Choices order;
    std::size_t likely = 3;
    if (number == 1 && cc == 1 && cc < v.chapters(cb))
        order = {{nextfits, next}, {true, due}, {samefits, same}, {skipfits, skip}};
    else if (number == 1)
        order = {{nextfits, next}, {true, due}, {skipfits, skip}, {samefits, same}}, likely = 2;
    else
        order = {{samefits, same}, {nextfits, next}, {true, due}};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto& [fits, ch] = order[i];
        if (fits && std::find(c.at.begin(), c.at.end(), ch) == c.at.end())
            c.at.push_back(ch);
        if (i + 1 <= likely)
            c.likely = c.at.size();
    }
    if (!samefits)
        c.at.push_back(same);  // a chapter the book lacks: no count to tell against
    return c;
}

int fitof(const Versification& v, const Chapter& c, const VerseRun* run)
{
    if (!v.haschapter(c.first, c.second))
        return 1;
    const int32_t n = v.versesin(c.first, c.second);
    if (!run)
        return 0;
    return run->ends(n) ? 3 : std::abs(int64_t{run->last} - n) <= 1 ? 2 : 0;
}

Chapter choose(const Versification& v, const Places& places, const VerseRun* run)
{
    const std::vector<Chapter>& cand = places.at;
    if (!run)
        return cand.front();
    // The likely places (all but a chapter 1's last two) whose count the
    // chapter meets, then misses by one (a verse lost or doubled); then
    // the unlikely ones it meets; then a chapter with no count at all.
    const std::size_t likely = std::min(places.likely, cand.size());
    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t i = pass == 2 ? likely : 0; i < (pass == 2 ? cand.size() : likely); ++i) {
            const int32_t n = v.versesin(cand[i].first, cand[i].second);
            if (n >= 0 && (run->ends(n) || (pass == 1 && std::abs(int64_t{run->last} - n) <= 1)))
                return cand[i];
        }
    for (const Chapter& c : cand)
        if (v.versesin(c.first, c.second) < 0)
            return c;
    return cand.front();
}
