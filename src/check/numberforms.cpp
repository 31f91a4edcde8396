// How the text writes its verse numbers.
#include "check/numberforms.h"

#include "text/ascii.h"

#include <algorithm>
#include <array>
#include <string>

// Turns irregular ways of writing verse numbers into faults, which it returns for the caller to
// say. The free functions build a fault or a span from their arguments alone, while the
// NumberForms methods judge a verse against the scheme and what was read before it. The script
// carries over from chapter to chapter, but the merge and bridge flags belong to the open chapter,
// so openchapter must run before apart is asked about its verses.
Fault markupfault(const Markupfault& m, int32_t book, int32_t chapter)
{
    // In the order of Markupfault::Kind.
    static constexpr Faultkind kinds[] = {Faultkind::numbermissing, Faultkind::numbermalformed,
                                          Faultkind::markermistyped, Faultkind::digitsnotascii};
    // The kind is used directly as an index, so a new Markupfault kind needs its entry here at the
    // same position.
    Fault f = newfault(kinds[m.kind], m.at, book, chapter);
    f.chaptermarker = m.chaptermarker;
    f.verse = m.number;
    f.versedigits = m.digits;
    f.bridge = m.bridge;
    f.lastverse = m.lastnumber;
    f.part = m.part;
    f.script = m.script;
    f.otherscript = m.otherscript;
    f.written = m.written;
    return f;
}

VerseSpan versespan(const Verse& v, int32_t last, const Place& at, Chapter in)
{
    VerseSpan span;
    if (v.first >= 0 && v.last != v.first && (v.first == INT32_MAX || v.last == INT32_MAX)) [[unlikely]] {
        // A bridge with an end too long to be a verse is one such number:
        // no verses it would stand for.
        span.first = span.last = INT32_MAX;
        return span;
    }
    span.bridge = v.first >= 0 && v.last != v.first;
    // A bridge written 7-5 gives first 5 and last 7, while the fault below keeps 7 and 5 as they
    // were written.
    span.first = v.first < 0 ? plusone(last) : std::min(v.first, v.last);
    span.last = std::max(v.first, v.last);
    if (span.bridge && v.last < v.first) {
        Fault f = newfault(Faultkind::bridgebackwards, at, in.first, in.second);
        f.verse = v.first;
        f.bridge = true;
        f.lastverse = v.last;
        span.backwards = f;
    }
    return span;
}

std::optional<Fault> NumberForms::scripts(const Verse& v, const Place& at, Chapter in)
{
    if (v.otherzero == 0 && v.zero == script_)
        return std::nullopt;
    std::optional<Fault> said;
    // A script_ of 0 means no number has set a script yet, so the first one can't count as a
    // change.
    if (v.otherzero != 0 || (script_ != 0 && v.zero != script_)) {
        Fault f = newfault(v.otherzero != 0 ? Faultkind::digitsmixed : Faultkind::digitschanged, at, in.first,
                           in.second);
        f.verse = v.first;
        f.script = v.zero;
        f.otherscript = v.otherzero != 0 ? v.otherzero : script_;
        said = f;
    }
    // A number of mixed digits leaves script_ alone, so the next number is still compared with the
    // script before it.
    if (v.otherzero == 0)
        script_ = v.zero;
    return said;
}

std::optional<Fault> NumberForms::apart(int32_t n, bool bridge, int32_t before, const Place& at, Chapter in)
{
    const bool afterbridge = lastbridge_;
    // Stored before any return, so that the next call knows of this bridge even when this one
    // finds nothing.
    lastbridge_ = bridge;
    if (!mergedhere_ || bridge || afterbridge || n < 2 || before != n - 1)
        return std::nullopt;
    // INT32_MAX as the last element puts the search past each entry starting at n - 1, so the one
    // before the result is the only candidate. With verses 3 to 5 merged, reading 4 right after 3
    // finds it; reading 5 after 4 does not, so the merge is said once.
    const auto it = std::upper_bound(v_.merged.begin(), v_.merged.end(),
                                     std::array<int32_t, 4>{in.first, in.second, n - 1, INT32_MAX});
    if (it == v_.merged.begin())
        return std::nullopt;
    const auto& m = *(it - 1);
    if (m[0] != in.first || m[1] != in.second || m[2] != n - 1 || m[3] < n)
        return std::nullopt;
    Fault f = newfault(Faultkind::versesnotmerged, at, in.first, in.second);
    f.verse = m[2];
    f.lastverse = m[3];
    return f;
}

NumberForms::Part NumberForms::part(const Verse& v, const VerseRun& run, const Place& at, Chapter in) const
{
    Part read;
    if (v.part == 0 || v.first < 0 || v.last != v.first)
        return read;
    const int32_t n = v.first;
    // A verse the scheme gives in segments may open with its part without a
    // letter ("4", then "4a"), and may pass over letters ("4i", "4k").
    const std::string* segs = v_.segmentsof(in.first, in.second, n);
    const bool unlettered = segs && !segs->empty() && segs->front() == '-';
    // The letter must rise: 4b may follow 4a, but a second 4a is not taken. While wrong numbers
    // are pending (anchor set), no part is taken.
    const bool goingon = n == run.last && (run.part != 0 || unlettered) && run.anchor < 0 && v.part > run.part;
    const bool due = run.anchor < 0 && VerseRun::follows(run.last, n);
    if (!goingon && !due)
        return read;  // a wrong number, part or not
    read.taken = true;
    read.opens = due;
    const char before = goingon ? run.part : 0;
    char segnext = 0;  // the part the scheme's segments have next
    if (segs) {
        const std::size_t found = segs->find(before ? before : '-');
        // With segments "-acd", a verse just opening gets 'a', and after 'a' comes 'c'. Without a
        // leading '-', an opening verse gets the first letter.
        const std::size_t next = before || found != std::string::npos ? found + 1 : 0;
        if (found != std::string::npos || !before)
            segnext = next < segs->size() ? (*segs)[next] : 0;
    }
    // Either the next letter of the alphabet or the scheme's next segment will do. Otherwise 4c
    // after 4a is a fault with partbefore 'a', yet the part stays taken, so the numbering goes on.
    if (v.part != (goingon ? before + 1 : 'a') && v.part != segnext) {
        Fault f = newfault(Faultkind::partmissing, at, in.first, in.second);
        f.verse = n;
        f.previous = due ? n - 1 : n;
        f.part = v.part;
        f.partbefore = before;
        read.fault = f;
    }
    return read;
}
