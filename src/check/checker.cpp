// The checker: events in, faults out.
#include "check/checker.h"

#include "schemes/schemes.h"
#include "text/ascii.h"

#include <algorithm>
#include <cstdlib>
#include <cctype>

namespace {

// Every verse from `first` to `last` of the chapter is one the reference
// leaves out: a text may go past them all, as past one.
bool leftout(const Versification& v, int32_t book, int32_t chap, int32_t first, int32_t last)
{
    if (first < 1 || last < first)
        return false;
    auto it = std::lower_bound(v.excluded.begin(), v.excluded.end(), std::array<int32_t, 3>{book, chap, first});
    for (int64_t n = first; n <= last; ++n, ++it)
        if (it == v.excluded.end() || *it != std::array<int32_t, 3>{book, chap, static_cast<int32_t>(n)})
            return false;
    return true;
}

}  // namespace

// ---- The reference ------------------------------------------------------------

Checker::Checker(const Versification& v, Printer& out, CheckOptions o)
    : v_(v), out_(out), opt_(o), keys_(v), counted_(static_cast<std::size_t>(v.books())),
      present_(static_cast<std::size_t>(v.books())), inhost_(static_cast<std::size_t>(v.books()))
{
    // The reference's books that a text may give inside another, or apart,
    // and those that begin at a later chapter.
    for (const BookInside& r : booksinside)
        inside_.push_back({v.bookofcode(r.book), v.bookofcode(r.host), r.chapter});
    begins_.assign(static_cast<std::size_t>(v.books()), {1, 0});
    for (const BookAfter& r : booksafter) {
        const int32_t b = v.bookofcode(r.book), after = v.bookofcode(r.after);
        int32_t c = 1;
        while (c <= v_.chapters(b) && v_.versesin(b, c) == 1)
            ++c;
        if (b >= 0 && c >= 3 && c <= v_.chapters(b)) {
            const int32_t before = v_.versesin(after, c);
            begins_[static_cast<std::size_t>(b)] = {c, before >= 1 && before < v_.versesin(b, c) ? before : 0};
        }
    }
}

// The book a heading's name gives: by its key ("__1 Samuel 3" and
// "__ISamuel 3" alike find 1 Samuel), else by the longest book's name its
// words spell; -1 where none.
int32_t Checker::bookofheading(std::string_view key, std::string_view words)
{
    if (key.empty())
        return -1;
    // Most headings name the book of the heading before.
    if (key == lastkey_)
        return lastbook_;
    lastkey_ = key;
    lastbook_ = keys_.find(key);
    if (lastbook_ < 0 && words.find(' ') != std::string_view::npos) {
        // A heading of more words than a book's name ("Philemon Chapter 1",
        // "The Epistle of Paul to Philemon 1"): the longest name that whole
        // words of it spell ("Song of Solomon" as "songofsolomon").
        std::size_t longest = 0;
        for (std::size_t from = 0; from < words.size(); from = words.find(' ', from) + 1) {
            std::string spelt;
            for (std::size_t at = from; at < words.size();) {
                const std::size_t end = std::min(words.find(' ', at), words.size());
                spelt += words.substr(at, end - at);
                at = end + 1;
                const int32_t b = keys_.find(spelt);
                if (b >= 0 && spelt.size() > longest) {
                    longest = spelt.size();
                    lastbook_ = b;
                }
            }
            if (words.find(' ', from) == std::string_view::npos)
                break;
        }
    }
    return lastbook_;
}

// ---- Faults -----------------------------------------------------------------------

void Checker::fault(Fault f)
{
    // Past the reference's last chapter nothing is checked: the end says it once.
    if (pastend_ && f.kind != Faultkind::textrunspast)
        return;
    if (doubt_ != Doubt::none) {
        // What the fault read lives in the reader only until its next marker.
        if (!f.written.empty())
            f.written = heldwhat_.emplace_back(f.written);
        held_.push_back(f);
        if (held_.size() >= 4096)
            settledoubt();  // no more kept: the first place it is
        return;
    }
    ++tally_.faults;
    out_.fault(f, v_);
}

static Fault newfault(Faultkind kind, const Place& p, int32_t b, int32_t c)
{
    Fault f;
    f.kind = kind;
    f.at = p;
    f.book = b;
    f.chapter = c;
    return f;
}

// Verse number n (of so many digits, where more than fit) read after verse
// `previous`, not the one due.
static Faultkind wrongverse(int32_t n, int32_t digits, int32_t previous)
{
    if (n == previous && digits == 0)
        return Faultkind::verserepeated;
    return int64_t{n} > int64_t{previous} + 1 ? Faultkind::versemissing : Faultkind::verseoutoforder;
}

// A heading not for the chapter due (the text's first heading, or one
// after it), by where it lands: taken for the chapter due, or at its word.
static Faultkind wrongheading(const Fault& f, bool takenfordue)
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

// ---- Chapters ---------------------------------------------------------------------

void Checker::countbook(int32_t b)
{
    if (v_.hasbook(b) && !counted_[static_cast<std::size_t>(b)]) {
        counted_[static_cast<std::size_t>(b)] = true;
        ++tally_.books;
    }
}

void Checker::openchapter(int32_t b, int32_t c, const Place& p)
{
    tally_.verses += run_.verses();
    curbook_ = b;
    curchap_ = c;
    open_ = true;
    run_ = {};
    if (c > 1 && v_.hasbook(b) && c == begins_[static_cast<std::size_t>(b)].first) {
        // A book that begins here may begin at a later verse, or at 1.
        run_.last = begins_[static_cast<std::size_t>(b)].second;
        run_.alsodue = 1;
    }
    chapverses_ = 0;
    openedbyverse_ = false;
    openat_ = p;
    const auto m = std::lower_bound(v_.merged.begin(), v_.merged.end(), std::array<int32_t, 4>{b, c, 0, 0});
    mergedhere_ = m != v_.merged.end() && (*m)[0] == b && (*m)[1] == c;
    lastbridge_ = false;
    if (doubt_ == Doubt::none)
        chapterplaced(b, c, p);
}

// A chapter whose place is known: its book counted, the printer told.
void Checker::chapterplaced(int32_t b, int32_t c, const Place& at)
{
    countbook(b);
    if (!pastend_ && v_.versesin(b, c) >= 0)
        out_.chapter(b, c, at);
}

// The chapter in doubt closes: the candidate whose count its last verse
// meets is the one, else the first. Its heading's fault and the faults held
// since are given now.
void Checker::settledoubt()
{
    if (doubt_ == Doubt::none)
        return;
    const bool twochapters = doubt_ == Doubt::twochapters;
    Chapter chosen = choose(v_, places_, chapverses_ > 0 ? &run_ : nullptr);
    Chapter taken{curbook_, curchap_};
    Chapter second{-1, 0}, takensecond{-1, 0};
    if (twochapters) {
        // Two chapters read since the heading in doubt: the candidate whose
        // two chapters fit best, the likely ones first among equals.
        int best = -1;
        for (std::size_t i = 0; i < places_.at.size(); ++i) {
            const Chapter& c = places_.at[i];
            const int score = 2 * (firstfits_[i] + fitof(v_, {c.first, plusone(c.second)}, chapverses_ > 0 ? &run_ : nullptr)) +
                              (i < places_.likely);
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
    curbook_ = chosen.first;
    curchap_ = chosen.second;
    chapterplaced(curbook_, curchap_, doubtfault_.at);
    Fault f = doubtfault_;
    if (f.kind != Faultkind::textstartslate && chosen.second == 1 && f.chapter == 1 && chosen.first > f.prevbook + 1 &&
        f.prevchapter >= v_.chapters(f.prevbook) && doubtdue_.first == f.prevbook + 1) {
        // Books skipped whole, as a heading that names its book says them.
        if (!opt_.onlypresent)
            for (int32_t b = doubtdue_.first; b < chosen.first; ++b)
                fault(newfault(Faultkind::bookmissing, f.at, b, 0));
    } else if (chosen != doubtdue_ || f.chapter != chosen.second) {
        f.book = chosen.first;
        f.kind = wrongheading(f, chosen == doubtdue_);
        fault(f);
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
                fault(c);
            }
            curbook_ = second.first;
            curchap_ = second.second;
            chapterplaced(curbook_, curchap_, openat_);
        }
        if (i == held.size()) {
            heldwhat_.clear();
            break;
        }
        Fault& h = held[i];
        if (h.book == taken.first && h.chapter == taken.second) {
            h.book = chosen.first;
            h.chapter = chosen.second;
        } else if (h.book == takensecond.first && h.chapter == takensecond.second) {
            h.book = second.first;
            h.chapter = second.second;
        }
        fault(h);
    }
}

// The current chapter ends, at a heading or at the end of its text.
void Checker::closechapter(const Place& p)
{
    if (!open_)
        return;
    settledoubt();
    open_ = false;
    const int32_t expected = v_.versesin(curbook_, curchap_);
    if (expected < 0)
        return;  // no count to compare with
    const auto shortby = [&](int32_t end) { return leftout(v_, curbook_, curchap_, plusone(end), expected); };
    const bool lastexcluded = shortby(run_.last) || (run_.anchor >= 0 && shortby(run_.anchor));
    // Wrong numbers after the chapter's last verse stood beside it: no verses.
    if (run_.anchor >= 0 && run_.anchor == expected && run_.last != expected)
        run_.strays += run_.wrongs;
    if (chapverses_ == 0 || (!run_.ends(expected) && !lastexcluded)) {
        Fault f = newfault(chapverses_ == 0 ? Faultkind::chapterempty : Faultkind::chaptercount, p, curbook_, curchap_);
        f.verse = run_.last;
        f.versedigits = run_.last == INT32_MAX ? lastdigits_ : 0;
        f.count = expected;
        fault(f);
    }
}

// ---- Books and files -----------------------------------------------------------------

void Checker::missingbooks(int32_t upto, const Place& p)
{
    for (int32_t b = lastpresent_ + 1; b < upto && b < v_.books(); ++b)
        if (!present_[static_cast<std::size_t>(b)] && !inhost_[static_cast<std::size_t>(b)])
            fault(newfault(Faultkind::bookmissing, p, b, 0));
}

void Checker::book(std::string_view code, const Place& p)
{
    chapshift_ = 0;
    const int32_t b = v_.bookofcode(code);
    for (std::size_t i = 0; i < inside_.size(); ++i) {
        const int32_t host = inside_[i].host, chapter = inside_[i].chapter;
        if (!samefolded(code, booksinside[i].book) || host < 0 || v_.chapters(host) < chapter)
            continue;
        // The book given apart, the reference having it inside its host:
        // read as the host's chapter, the host's book going on in it where
        // it came just before.
        const bool goeson = curbook_ == host && usfmbook_ == host && curchap_ == chapter - 1;
        if (b >= 0 && !goeson)
            break;
        if (goeson && file_ == Filestate::startsaftershort)
            file_ = Filestate::starts;  // the host's book goes on: it did not end short
        if (file_ != Filestate::reading)
            newfile(p, true);
        closechapter(p);
        title_ = false;
        chapterless_ = false;
        if (b >= 0)
            present_[static_cast<std::size_t>(b)] = true;
        if (present_[static_cast<std::size_t>(host)])
            usfmbook_ = host;
        else
            openbook(host, p);
        chapshift_ = chapter - 1;
        return;
    }
    if (file_ != Filestate::reading)
        newfile(p, true);
    closechapter(p);  // the book before ends here
    title_ = false;
    chapterless_ = false;
    if (b < 0 && isperipheral(code)) {
        // Front matter, a glossary ...: read, skipped, counted apart.
        ++tally_.peripheral;
        usfmbook_ = -2;
        return;
    }
    if (b < 0 || present_[static_cast<std::size_t>(b)]) {
        Fault f = newfault(b < 0 ? Faultkind::bookunknown : Faultkind::bookrepeated, p, b, 0);
        f.written = code;
        fault(f);
        usfmbook_ = -2;
        return;
    }
    openbook(b, p);
}

void Checker::openbook(int32_t b, const Place& p)
{
    present_[static_cast<std::size_t>(b)] = true;
    if (!opt_.onlypresent)
        missingbooks(b, p);
    lastpresent_ = std::max(lastpresent_, b);
    usfmbook_ = b;
}

// The first marker of a USFM file. The book of the file before, if it
// ended short, is said now; a file whose first marker is no \id is a book
// of its own all the same, never more of the book before: the one its name
// gives, else none (its chapters skipped).
void Checker::newfile(const Place& p, bool hasid)
{
    const bool shortbefore = file_ == Filestate::startsaftershort;
    file_ = Filestate::reading;
    if (shortbefore) {
        Fault f = newfault(Faultkind::bookendsearly, bookendat_, curbook_, curchap_);
        f.duebook = curbook_;
        f.duechapter = v_.chapters(curbook_);
        fault(f);
        curchap_ = v_.chapters(curbook_);  // the next book is due, not the missing chapters
    }
    if (hasid)
        return;
    namecode_ = codeinname(p.file);
    title_ = false;
    chapterless_ = false;
    if (namecode_.empty() && usfmbook_ == -1)
        return;  // the first file, with no book: a chapter of no book, said at its \c
    const int32_t b = namecode_.empty() ? -1 : v_.bookofcode(namecode_);
    const bool taken = b >= 0 && !present_[static_cast<std::size_t>(b)];
    Fault f = newfault(taken                ? Faultkind::idmissing
                       : namecode_.empty() ? Faultkind::idmissingnocode
                       : b >= 0            ? Faultkind::idmissingrepeated
                                           : Faultkind::idmissingunknown,
                       {p.file, 1, 1}, b, 0);
    f.written = namecode_;
    fault(f);
    if (taken)
        openbook(b, p);
    else
        usfmbook_ = -2;
}

void Checker::heading(const Heading& h, const Place& p)
{
    if (opt_.explicitbooks && file_ != Filestate::reading)
        newfile(p, false);
    int32_t named = -1;
    Heading g = h;  // its number as the reference's
    if (h.inbook) {
        if (usfmbook_ == -1 && !nobooksaid_) {
            nobooksaid_ = true;
            fault(newfault(Faultkind::chapterbeforebook, p, 0, h.number));
        }
        if (usfmbook_ < 0)
            return;  // a chapter of no book, or of one that is skipped
        named = usfmbook_;
        if (g.number >= 1) {
            g.number = static_cast<int32_t>(std::clamp(int64_t{g.number} + chapshift_, int64_t{0}, int64_t{INT32_MAX}));
            for (const Inside& r : inside_) {
                if (named != r.host || g.number != r.chapter)
                    continue;
                const int32_t apart = r.apart;
                if (apart < 0)
                    break;
                if (v_.chapters(named) >= r.chapter) {
                    inhost_[static_cast<std::size_t>(apart)] = true;  // its verses are here
                    break;
                }
                // The host's chapter where the reference gives it apart.
                if (!present_[static_cast<std::size_t>(apart)])
                    openbook(apart, p);
                usfmbook_ = named = apart;
                chapshift_ -= r.chapter - 1;
                g.number = 1;
                break;
            }
        }
    } else {
        named = bookofheading(h.key, h.words);
    }
    if (h.number < 0 && !h.inbook) {
        // A title, unless a verse follows before the next heading.
        title_ = true;
        titleat_ = p;
        titlebook_ = named;
        return;
    }
    title_ = false;
    placeheading(g, p, named);
}

// ---- Where a heading stands -------------------------------------------------------

// A heading placed: in the chapter after the one in doubt, where that one
// needs a second look; else where it lands once the doubt is settled.
void Checker::placeheading(const Heading& h, const Place& p, int32_t named)
{
    if (doubt_ == Doubt::chapter && secondlook(h, p, named))
        return;
    settledoubt();  // the chapter in doubt, if any, ends here: where it was is known now
    if (curbook_ < 0)
        firstheading(h, p, named);
    else if (pastend_)
        beyondend(h, p, named);
    else
        nextheading(h, p, named);
}

// How many places of the chapter in doubt its verses fit exactly.
int Checker::exactfits() const
{
    const VerseRun* read = chapverses_ > 0 ? &run_ : nullptr;
    int n = 0;
    for (const Chapter& c : places_.at)
        n += fitof(v_, c, read) == 3;
    return n;
}

// A heading after the chapter in doubt: true when that chapter fits no
// place, or several, and this heading goes on in it, so that the chapter
// after it is read too. Else, a heading that names its book may tell which
// of several places the chapter in doubt was.
bool Checker::secondlook(const Heading& h, const Place& p, int32_t named)
{
    const VerseRun* read = chapverses_ > 0 ? &run_ : nullptr;
    if (named < 0 && h.number >= 1 && h.number == plusone(curchap_) &&
        (fitof(v_, choose(v_, places_, read), read) < 3 || exactfits() > 1)) {
        // The chapter in doubt fits no place exactly, or more than one, and
        // the next heading goes on in it: the next chapter's count tells too.
        // (A book lost whole, whose next book's first chapter is a verse off
        // its own, or of as many verses.)
        doubt_ = Doubt::twochapters;
        firstfits_.clear();
        for (const Chapter& c : places_.at)
            firstfits_.push_back(fitof(v_, c, chapverses_ > 0 ? &run_ : nullptr));
        firstread_ = {run_, chapverses_, p, held_.size()};
        ++tally_.chapters;
        open_ = false;
        openchapter(curbook_, h.number, p);
        return true;
    }
    if (named >= 0 && h.number >= 1 && exactfits() > 1) {
        // Its verses fit more than one place alike (a chapter mistyped as
        // one of as many verses): the one this heading follows.
        for (const Chapter& c : places_.at)
            if (fitof(v_, c, read) == 3 && following(v_, c.first, c.second) == Chapter{named, h.number}) {
                places_ = Places::one(c);
                break;
            }
    }
    return false;
}

// The chapter a heading opens is in doubt until it closes, its heading's
// fault f held till then: due is the chapter that was due at it.
void Checker::doubtful(const Fault& f, Chapter due, Places places)
{
    if (&f != &doubtfault_)
        doubtfault_ = f;
    doubtdue_ = due;
    places_ = std::move(places);
    doubt_ = Doubt::chapter;
}

// The text's first heading.
void Checker::firstheading(const Heading& h, const Place& p, int32_t named)
{
    if (named < 0 && h.number >= 1 && !opt_.explicitbooks && !opt_.onlypresent && v_.books() > 1) {
        // The first heading, named by no book of the reference: the first
        // book's, unless its counts tell the next or the one after (the
        // first book lost).
        ++tally_.chapters;
        doubtfault_ = newfault(Faultkind::textstartslate, p, 0, h.number);
        doubtfault_.chapterdigits = h.digits;
        doubtfault_.duebook = 0;
        doubtfault_.duechapter = 1;
        Places places{{{0, h.number}, {1, h.number}, {2, h.number}}, 1};
        if (v_.books() < 3)
            places.at.pop_back();
        doubtful(doubtfault_, {0, 1}, std::move(places));
        openchapter(0, h.number, p);
        return;
    }
    const auto [b, c] = candidates(v_, -1, 0, true, named, h.number).at.front();
    ++tally_.chapters;
    const bool fresh = opt_.explicitbooks || opt_.onlypresent ? c == 1 || c == beginsat(b) : b == 0 && c == 1;
    if (!fresh) {
        Fault f = newfault(Faultkind::textstartslate, p, b, c);
        f.chapterdigits = h.digits;
        f.duebook = opt_.explicitbooks || opt_.onlypresent ? b : 0;
        f.duechapter = 1;
        if (named >= 0 && named == f.duebook && h.number >= 1 && h.digits == 0) {
            // The book due, its number another: the chapter at its word,
            // or a slip for chapter 1, as its verses tell.
            if (h.number <= v_.chapters(b)) {
                doubtful(f, {b, 1}, {{{b, c}, {b, 1}}, 2});
                openchapter(b, c, p);
                return;
            }
            f.kind = Faultkind::firstnumberwrong;
            fault(f);
            openchapter(b, 1, p);
            return;
        }
        fault(f);
    }
    openchapter(b, c, p);
}

// Past the reference's end: counted, not checked.
void Checker::beyondend(const Heading& h, const Place& p, int32_t named)
{
    ++beyond_;
    ++tally_.chapters;
    const auto [b, c] = candidates(v_, curbook_, curchap_, true, named, h.number).at.front();
    openchapter(b, c, p);
}

// The chapter due at a heading after the current one. A later book opened
// after the last one ended: the books between are missing (one line each,
// as USFM says them at the \id), or need not be there.
Chapter Checker::dueat(const Heading& h, const Place& p, int32_t named)
{
    Chapter due = following(v_, curbook_, curchap_);
    if (named > curbook_ && curchap_ >= v_.chapters(curbook_) && due.first < v_.books() &&
        (opt_.explicitbooks || opt_.onlypresent || h.number == 1)) {
        if (!opt_.explicitbooks && !opt_.onlypresent) {
            settledoubt();
            for (int32_t b = due.first; b < named; ++b)
                fault(newfault(Faultkind::bookmissing, p, b, 0));
        }
        due = {named, h.number >= 1 && h.number == beginsat(named) ? h.number : 1};
    }
    return due;
}

// A heading after the first, within the reference: the chapter it opens,
// and the fault of its place where it is not the one due.
void Checker::nextheading(const Heading& h, const Place& p, int32_t named)
{
    const bool curempty = chapverses_ == 0 || openedbyverse_;
    const Chapter due = dueat(h, p, named);
    // A heading that names its book and chapter has one place, unless it
    // is the book due and the number another chapter than the one due: the
    // chapter at its word, or a slip for the one due, as its verses tell.
    // Only one without a name needs candidates of its own.
    const bool slip = named >= 0 && h.number >= 1 && h.digits == 0 && named == due.first && h.number != due.second &&
                      !(named == curbook_ && h.number == curchap_ && curempty);
    // A heading with no number of the book of a chapter a verse 1 opened:
    // that chapter's own.
    const bool own = h.number < 0 && openedbyverse_ && open_ && named >= 0 && named == curbook_;
    const bool placed = (named >= 0 && h.number >= 0 && !slip) || own;
    Places cand;
    if (slip && h.number <= v_.chapters(named))
        cand = {{{named, h.number}, due}, 2};
    else if (slip)
        cand = {{due}, 1};  // a chapter the book lacks: a slip for the one due
    else if (!placed)
        cand = candidates(v_, curbook_, curchap_, curempty, named, h.number);
    const auto [b, c] = placed ? Chapter{named, own ? curchap_ : h.number} : cand.at.front();
    const bool several = cand.at.size() > 1;
    if (!several && b == curbook_ && c == curchap_ && curempty && open_) {
        // The same heading again, or the heading of a chapter a verse 1
        // already opened: one chapter, started afresh.
        if (!openedbyverse_)
            fault(newfault(Faultkind::headingrepeated, p, b, c));
        tally_.verses += run_.verses();
        run_ = {};
        chapverses_ = 0;
        openedbyverse_ = false;
        return;
    }
    ++tally_.chapters;
    closechapter(p);
    if (due.first >= v_.books()) {
        pastat_ = p;
        pastend_ = true;
        openchapter(b, c, p);
        return;
    }
    // Its kind is told by where it lands (see wrongheading), once that is known.
    Fault f = newfault(Faultkind::chaptermissing, p, b, h.number >= 0 ? h.number : c);
    f.chapterdigits = h.digits;
    f.prevbook = curbook_;
    f.prevchapter = curchap_;
    f.duebook = due.first;
    f.duechapter = due.second;
    if (several) {
        doubtful(f, due, std::move(cand));
        openchapter(b, c, p);
        return;
    }
    if (b != due.first || c != due.second || f.chapter != c) {
        f.kind = wrongheading(f, b == due.first && c == due.second);
        fault(f);
    }
    openchapter(b, c, p);
}

// ---- Verses ---------------------------------------------------------------------------

void Checker::verse(const Verse& v, const Place& p)
{
    // The common case first, and fast: the next verse of an open chapter.
    if (open_ && !title_ && run_.anchor < 0 && v.first == v.last && v.part == 0 && v.zero == script_ &&
        v.otherzero == 0 && VerseRun::follows(run_.last, v.first) && (!opt_.explicitbooks || usfmbook_ == curbook_) && !mergedhere_) {
        ++chapverses_;
        ++run_.read;
        run_.last = v.first;
        run_.alsodue = -1;
        run_.wrongs = 0;
        run_.part = 0;
        return;
    }
    anyverse(v, p);
}

// A verse off the common path: each step below either is done with it or
// leaves it to the next.
void Checker::anyverse(const Verse& v, const Place& p)
{
    if (opt_.explicitbooks && file_ != Filestate::reading)
        newfile(p, false);
    if (v.digits > 0)
        lastdigits_ = v.digits;
    if (title_) {
        // The heading without a number opens the next chapter after all.
        title_ = false;
        Heading h;
        placeheading(h, titleat_, titlebook_);
    }
    if (opt_.explicitbooks && outsidechapters(v, p))
        return;
    if (curbook_ < 0 || !open_)
        return;  // before the first heading: not part of any chapter
    if (v.zero != script_ || v.otherzero != 0)
        scripts(v, p);
    if (v.part != 0 && versepart(v, p))
        return;
    ++chapverses_;
    numbered(v, p);
}

// USFM: true when verse v is not of a chapter of its book (a book that is
// skipped, or a verse before its first \c), said once per book.
bool Checker::outsidechapters(const Verse& v, const Place& p)
{
    if (usfmbook_ == -2)
        return true;  // a book that is skipped
    if (usfmbook_ < 0 || (open_ && curbook_ == usfmbook_))
        return false;
    if (!chapterless_) {
        chapterless_ = true;
        Fault f = newfault(Faultkind::versebeforechapter, p, usfmbook_, 0);
        f.verse = v.first;
        f.versedigits = v.digits;
        fault(f);
        if (v.first == 1 && v.last == 1 && curbook_ != usfmbook_ && !pastend_) {
            // The book's \c 1 lost: its verses are chapter 1's.
            ++tally_.chapters;
            closechapter(p);
            openchapter(usfmbook_, 1, p);
            openedbyverse_ = true;
            run_.take(1);
            run_.part = v.part;
            chapverses_ = 1;
        }
    }
    return true;
}

// Verse v of the open chapter by its number: in order, a verse the
// reference leaves out, the first of a chapter whose heading is missing,
// or wrong.
void Checker::numbered(const Verse& v, const Place& p)
{
    if (v.first >= 0 && v.last != v.first && (v.first == INT32_MAX || v.last == INT32_MAX)) [[unlikely]] {
        // A bridge with an end too long to be a verse is one such number:
        // no verses it would stand for.
        Verse whole = v;
        whole.first = whole.last = INT32_MAX;
        return numbered(whole, p);
    }
    const bool bridge = v.first >= 0 && v.last != v.first;
    // A bridge stands for the verses from its first number to its second;
    // one that runs backwards is taken the right way round.
    const int32_t n = v.first < 0 ? plusone(run_.last) : std::min(v.first, v.last);
    const int32_t last = std::max(v.first, v.last);
    if (bridge && v.last < v.first) {
        Fault f = newfault(Faultkind::bridgebackwards, p, curbook_, curchap_);
        f.verse = v.first;
        f.bridge = true;
        f.lastverse = v.last;
        fault(f);
    }
    const int32_t before = run_.last;
    const bool afterbridge = lastbridge_;
    lastbridge_ = bridge;
    if (run_.take(n)) {
        if (bridge)
            run_.last = last;
        run_.part = v.part;
        if (mergedhere_ && !bridge && !afterbridge && n >= 2 && before == n - 1)
            mergedapart(n, p);
        return;
    }
    const int32_t expected = v_.versesin(curbook_, curchap_);
    // After a number too long to be a verse, the verse due is still the one
    // after the last read in order: nothing follows the longest number.
    const int32_t after = before == INT32_MAX && run_.anchor >= 0 ? run_.anchor : before;
    Fault f = newfault(wrongverse(n, v.digits, after), p, curbook_, curchap_);
    f.verse = n;
    f.versedigits = v.digits;
    f.bridge = bridge;
    f.lastverse = last;
    f.previous = after;
    // Verse 1 right after a chapter's last verse: the next chapter's heading
    // is missing. Taking it so keeps the rest of that chapter in step.
    // In USFM the next book comes with its own \id: not a verse 1 of its.
    if (n == 1 && before > 0 && run_.ends(expected) && !islast(curbook_, curchap_) &&
        !(opt_.explicitbooks && curchap_ >= v_.chapters(curbook_))) {
        headinglost(f, expected, p);
        return;
    }
    const std::array<int32_t, 3> missing{curbook_, curchap_, plusone(after)};
    if (int64_t{n} > int64_t{after} + 1 && leftout(v_, curbook_, curchap_, plusone(after), n - 1)) {
        run_.last = n;  // a verse the reference does not expect
        return;
    }
    if (int64_t{n} == int64_t{after} + 2 && opt_.omitted &&
        std::binary_search(opt_.omitted->begin(), opt_.omitted->end(), missing))
        f.kind = Faultkind::verseomitted;
    fault(f);
    run_.wrong(n);
    if (bridge)
        run_.last = last;
    run_.part = v.part;
}

// A verse 1 after the chapter's last verse (on `expected` verses): the next
// chapter's heading is missing, f the fault said of it; that chapter opens.
void Checker::headinglost(Fault f, int32_t expected, const Place& p)
{
    f.kind = Faultkind::headingmissing;
    f.previous = run_.last == expected ? run_.last : run_.anchor;
    settledoubt();  // the chapter in doubt ends here
    f.book = curbook_;
    f.chapter = curchap_;
    const Chapter due = following(v_, curbook_, curchap_);
    f.duebook = due.first;
    f.duechapter = due.second;
    fault(f);
    ++tally_.chapters;
    open_ = false;
    openchapter(due.first, due.second, p);
    openedbyverse_ = true;
    run_.take(1);
    chapverses_ = 1;
}

// The digits of a number keep to one script, and the text's numbers to the
// script they began in: where they change, one line, not one per verse.
void Checker::scripts(const Verse& v, const Place& p)
{
    if (v.otherzero == 0 && v.zero == script_)
        return;
    if (v.otherzero != 0 || (script_ != 0 && v.zero != script_)) {
        Fault f = newfault(v.otherzero != 0 ? Faultkind::digitsmixed : Faultkind::digitschanged, p, curbook_, curchap_);
        f.verse = v.first;
        f.script = v.zero;
        f.otherscript = v.otherzero != 0 ? v.otherzero : script_;
        fault(f);
    }
    if (v.otherzero == 0)
        script_ = v.zero;
}

// Verse n read one by one right after the verse before it: said once, at
// the second verse, where the reference merges the two.
void Checker::mergedapart(int32_t n, const Place& p)
{
    const auto it = std::upper_bound(v_.merged.begin(), v_.merged.end(),
                                     std::array<int32_t, 4>{curbook_, curchap_, n - 1, INT32_MAX});
    if (it == v_.merged.begin())
        return;
    const auto& m = *(it - 1);
    if (m[0] != curbook_ || m[1] != curchap_ || m[2] != n - 1 || m[3] < n)
        return;
    Fault f = newfault(Faultkind::versesnotmerged, p, curbook_, curchap_);
    f.verse = m[2];
    f.lastverse = m[3];
    fault(f);
}

// A part of a verse ("4a", "4b"): the parts of one verse come in order from
// a; the next verse may follow any of them. True when v is done with.
bool Checker::versepart(const Verse& v, const Place& p)
{
    if (v.part == 0 || v.first < 0 || v.last != v.first)
        return false;
    const int32_t n = v.first;
    // A verse the scheme gives in segments may open with its part without a
    // letter ("4", then "4a"), and may pass over letters ("4i", "4k").
    const std::string* segs = v_.segmentsof(curbook_, curchap_, n);
    const bool unlettered = segs && !segs->empty() && segs->front() == '-';
    const bool goingon =
        n == run_.last && (run_.part != 0 || unlettered) && run_.anchor < 0 && v.part > run_.part;
    const bool due = run_.anchor < 0 && VerseRun::follows(run_.last, n);
    if (!goingon && !due)
        return false;  // a wrong number, part or not
    if (due) {
        ++chapverses_;
        run_.take(n);
    }
    const char before = goingon ? run_.part : 0;
    char segnext = 0;  // the part the scheme's segments have next
    if (segs) {
        const std::size_t at = segs->find(before ? before : '-');
        const std::size_t next = before || at != std::string::npos ? at + 1 : 0;
        if (at != std::string::npos || !before)
            segnext = next < segs->size() ? (*segs)[next] : 0;
    }
    if (v.part != (goingon ? before + 1 : 'a') && v.part != segnext) {
        Fault f = newfault(Faultkind::partmissing, p, curbook_, curchap_);
        f.verse = n;
        f.previous = due ? n - 1 : n;
        f.part = v.part;
        f.partbefore = before;
        fault(f);
    }
    run_.part = v.part;
    return true;
}

// A fault of the markup, placed in the book and chapter it is in.
void Checker::malformed(const Markupfault& m)
{
    if (opt_.explicitbooks && file_ != Filestate::reading)
        newfile(m.at, false);
    // In the order of Markupfault::Kind.
    static constexpr Faultkind kinds[] = {Faultkind::numbermissing, Faultkind::numbermalformed,
                                          Faultkind::markermistyped, Faultkind::digitsnotascii};
    const int32_t b = usfmbook_ >= 0 ? usfmbook_ : curbook_;
    Fault f = newfault(kinds[m.kind], m.at, b, open_ && curbook_ == b ? curchap_ : 0);
    f.chaptermarker = m.chaptermarker;
    f.verse = m.number;
    f.versedigits = m.digits;
    f.bridge = m.bridge;
    f.lastverse = m.lastnumber;
    f.part = m.part;
    f.script = m.script;
    f.otherscript = m.otherscript;
    f.written = m.written;
    fault(f);
}

void Checker::endfile(const Place& p)
{
    title_ = false;
    closechapter(p);
    last_ = p;
    if (!opt_.explicitbooks)
        return;
    // A USFM book ends with its file.
    if (file_ == Filestate::reading)
        file_ = Filestate::starts;
    if (usfmbook_ >= 0 && curbook_ == usfmbook_ && !pastend_ && curchap_ >= 1 && curchap_ < v_.chapters(curbook_)) {
        file_ = Filestate::startsaftershort;
        bookendat_ = p;
    }
}

Tally Checker::finish()
{
    title_ = false;
    closechapter(last_);
    tally_.verses += run_.verses();
    run_ = {};
    const int32_t lastbook = v_.books() - 1, lastchap = v_.chapters(lastbook);
    if (curbook_ < 0) {
        // Chapters of no book were said as such: they were there.
        const bool chaptersofnobook = opt_.explicitbooks && usfmbook_ == -1 && nobooksaid_;
        if ((!opt_.explicitbooks || usfmbook_ != -2) && !chaptersofnobook) {
            Fault f = newfault(opt_.explicitbooks ? Faultkind::nochaptermarker : Faultkind::noheading, last_, 0, 1);
            f.duebook = opt_.explicitbooks && usfmbook_ >= 0 ? usfmbook_ : 0;
            f.duechapter = 1;
            fault(f);
        }
        if (opt_.explicitbooks && !opt_.onlypresent)
            missingbooks(v_.books(), last_);
        return tally_;
    }
    if (pastend_) {
        Fault f = newfault(Faultkind::textrunspast, pastat_, curbook_, curchap_);
        f.duebook = lastbook;
        f.duechapter = lastchap;
        f.headingsafter = beyond_ + 1;
        fault(f);
        return tally_;
    }
    bool bookdone = curchap_ >= v_.chapters(curbook_);
    if (opt_.onlypresent) {
        if (!bookdone) {
            Fault f = newfault(Faultkind::textendsearly, last_, curbook_, curchap_);
            f.duebook = curbook_;
            f.duechapter = v_.chapters(curbook_);
            fault(f);
        }
        return tally_;
    }
    if (opt_.explicitbooks && !bookdone && curbook_ != lastbook && file_ == Filestate::startsaftershort) {
        newfile(last_, true);  // the last book ended short; the books after it are missing
        bookdone = true;
    }
    if (opt_.explicitbooks && bookdone) {
        missingbooks(v_.books(), last_);
        return tally_;
    }
    if (!islast(curbook_, curchap_)) {
        Fault f = newfault(Faultkind::textendsearly, last_, curbook_, curchap_);
        f.duebook = lastbook;
        f.duechapter = lastchap;
        fault(f);
    }
    return tally_;
}
