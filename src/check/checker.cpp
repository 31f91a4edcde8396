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

// ---- The checker and its parts ----------------------------------------------------

Checker::Checker(const Versification& v, Printer& out, CheckOptions o)
    : v_(v), out_(out), opt_(o), names_(v), counted_(static_cast<std::size_t>(v.books())), doubt_(v, o.onlypresent),
      books_(v, o.explicitbooks, o.onlypresent), end_(v, o.onlypresent), forms_(v)
{
}

// ---- Faults -----------------------------------------------------------------------

void Checker::fault(Fault f)
{
    // Past the reference's last chapter nothing is checked: the end says it once.
    if (end_.pastend() && f.kind != Faultkind::textrunspast)
        return;
    if (doubt_.pending()) {
        if (doubt_.hold(f))
            settledoubt();  // no more kept: the first place it is
        return;
    }
    ++tally_.faults;
    out_.fault(f, v_);
}

void Checker::faults(const std::vector<Fault>& fs)
{
    for (const Fault& f : fs)
        fault(f);
}

// Verse number n (of so many digits, where more than fit) read after verse
// `previous`, not the one due.
static Faultkind wrongverse(int32_t n, int32_t digits, int32_t previous)
{
    if (n == previous && digits == 0)
        return Faultkind::verserepeated;
    return int64_t{n} > int64_t{previous} + 1 ? Faultkind::versemissing : Faultkind::verseoutoforder;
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
    endbare(chapverses_);
    tally_.verses += run_.verses();
    curbook_ = b;
    curchap_ = c;
    open_ = true;
    run_ = {};
    if (const int32_t before = books_.versebefore(b, c); before >= 0) {
        // A book that begins here may begin at a later verse, or at 1.
        run_.last = before;
        run_.alsodue = 1;
    }
    chapverses_ = 0;
    openedbyverse_ = false;
    openat_ = p;
    forms_.openchapter(b, c);
    if (!doubt_.pending())
        chapterplaced(b, c, p);
}

// A chapter whose place is known: its book counted, the printer told.
void Checker::chapterplaced(int32_t b, int32_t c, const Place& at)
{
    countbook(b);
    if (!end_.pastend() && v_.versesin(b, c) >= 0)
        out_.chapter(b, c, at);
}

// The chapter in doubt closes: its heading's fault and the faults held
// since are given in the place it was, or in the two places of the two
// chapters read.
void Checker::settledoubt()
{
    if (!doubt_.pending())
        return;
    const ChapterInDoubt::Settled s = doubt_.settle({curbook_, curchap_}, run_, chapverses_);
    for (const ChapterInDoubt::Placed* c : {&s.first, &s.second}) {
        if (c->chapter.first < 0)
            break;
        curbook_ = c->chapter.first;
        curchap_ = c->chapter.second;
        chapterplaced(curbook_, curchap_, c->at);
        for (const Fault& f : c->faults)
            fault(f);
    }
}

// The current chapter ends, at a heading or at the end of its text.
void Checker::closechapter(const Place& p)
{
    endbare(chapverses_);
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

// ---- Books, files and headings, as read ------------------------------------------------

void Checker::book(std::string_view code, const Place& p)
{
    bookopened(books_.opencode(code, {curbook_, curchap_}, p), &p);
}

// The first marker of a USFM file is no \id.
void Checker::startfile(const Place& p)
{
    bookopened(books_.withoutid(p, {curbook_, curchap_}), nullptr);
}

// A book opened: the end of the book before where it ended short, the
// chapter open closed (by a \id, at closeat), the faults of the book's start.
void Checker::bookopened(const UsfmBooks::Opened& o, const Place* closeat)
{
    if (o.endedshort) {
        fault(*o.endedshort);
        curchap_ = v_.chapters(curbook_);  // the next book is due, not the missing chapters
    }
    if (closeat)
        closechapter(*closeat);  // the book before ends here
    title_ = false;
    if (o.peripheral)
        ++tally_.peripheral;  // front matter, a glossary ...: read, skipped, counted apart
    faults(o.faults);
}

void Checker::heading(const Heading& h, const Place& p)
{
    if (books_.filestarts())
        startfile(p);
    int32_t named = -1;
    Heading g = h;  // its number as the reference's
    if (h.inbook) {
        const UsfmBooks::Chapterof c = books_.chapter(h.number, p);
        faults(c.faults);
        if (c.book < 0)
            return;  // a chapter of no book, or of one that is skipped
        named = c.book;
        g.number = c.number;
    } else {
        named = names_.book(h.key, h.words);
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
    if (doubt_.secondlook(named, h.number, curchap_, run_, chapverses_, p)) {
        ++tally_.chapters;
        open_ = false;
        openchapter(curbook_, h.number, p);
        return;
    }
    settledoubt();  // the chapter in doubt, if any, ends here: where it was is known now
    if (curbook_ < 0)
        firstheading(h, p, named);
    else if (end_.pastend())
        beyondend(h, p, named);
    else
        nextheading(h, p, named);
}

// The text's first heading.
void Checker::firstheading(const Heading& h, const Place& p, int32_t named)
{
    if (named < 0 && h.number >= 1 && !booksalone() && v_.books() > 1) {
        // The first heading, named by no book of the reference: the first
        // book's, unless its counts tell the next or the one after (the
        // first book lost).
        ++tally_.chapters;
        Fault f = newfault(Faultkind::textstartslate, p, 0, h.number);
        f.chapterdigits = h.digits;
        f.duebook = 0;
        f.duechapter = 1;
        Places places{{{0, h.number}, {1, h.number}, {2, h.number}}, 1};
        if (v_.books() < 3)
            places.at.pop_back();
        doubt_.begin(f, {0, 1}, std::move(places));
        openchapter(0, h.number, p);
        return;
    }
    const auto [b, c] = candidates(v_, -1, 0, true, named, h.number).at.front();
    ++tally_.chapters;
    const bool fresh = booksalone() ? c == 1 || c == books_.beginsat(b) : b == 0 && c == 1;
    if (!fresh) {
        Fault f = newfault(Faultkind::textstartslate, p, b, c);
        f.chapterdigits = h.digits;
        f.duebook = booksalone() ? b : 0;
        f.duechapter = 1;
        if (named >= 0 && named == f.duebook && h.number >= 1 && h.digits == 0) {
            // The book due, its number another: the chapter at its word,
            // or a slip for chapter 1, as its verses tell.
            if (h.number <= v_.chapters(b)) {
                doubt_.begin(f, {b, 1}, {{{b, c}, {b, 1}}, 2});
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
    end_.headingbeyond();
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
        (booksalone() || h.number == 1)) {
        if (!booksalone()) {
            settledoubt();
            for (int32_t b = due.first; b < named; ++b)
                fault(newfault(Faultkind::bookmissing, p, b, 0));
        }
        due = {named, h.number >= 1 && h.number == books_.beginsat(named) ? h.number : 1};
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
        endbare(chapverses_);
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
        end_.runspast(p);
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
        doubt_.begin(f, due, std::move(cand));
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
    if (open_ && !title_ && run_.anchor < 0 && v.first == v.last && v.part == 0 && v.zero == forms_.script() &&
        v.otherzero == 0 && VerseRun::follows(run_.last, v.first) && books_.versesof(curbook_) &&
        !forms_.mergedhere() && !bare_.open) {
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
    // The verses with no text end before this one: the one before it has
    // text, or this is a part, which is not looked at.
    if (bare_.open && (chapverses_ != bare_.to || v.part != 0))
        endbare(-1);
    if (books_.filestarts())
        startfile(p);
    if (v.digits > 0)
        lastdigits_ = v.digits;
    if (title_) {
        // The heading without a number opens the next chapter after all.
        title_ = false;
        Heading h;
        placeheading(h, titleat_, titlebook_);
    }
    if (books_.bycode() && outsidechapters(v, p))
        return;
    if (curbook_ < 0 || !open_)
        return;  // before the first heading: not part of any chapter
    if (v.zero != forms_.script() || v.otherzero != 0)
        if (const std::optional<Fault> f = forms_.scripts(v, p, {curbook_, curchap_}))
            fault(*f);
    if (v.part != 0 && versepart(v, p))
        return;
    ++chapverses_;
    numbered(v, p);
}

// USFM: true when verse v is not of a chapter of its book (a book that is
// skipped, or a verse before its first \c), said once per book.
bool Checker::outsidechapters(const Verse& v, const Place& p)
{
    const int32_t book = books_.book();
    if (book == UsfmBooks::skipped)
        return true;
    if (book < 0 || (open_ && curbook_ == book))
        return false;
    if (books_.firstversebeforechapter()) {
        Fault f = newfault(Faultkind::versebeforechapter, p, book, 0);
        f.verse = v.first;
        f.versedigits = v.digits;
        fault(f);
        if (v.first == 1 && v.last == 1 && curbook_ != book && !end_.pastend()) {
            // The book's \c 1 lost: its verses are chapter 1's.
            ++tally_.chapters;
            closechapter(p);
            openchapter(book, 1, p);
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
    // The verses its number stands for; a bridge that runs backwards is said.
    const VerseSpan span = versespan(v, run_.last, p, {curbook_, curchap_});
    if (span.backwards)
        fault(*span.backwards);
    const int32_t n = span.first, last = span.last;
    const bool bridge = span.bridge;
    const int32_t before = run_.last;
    const std::optional<Fault> apart = forms_.apart(n, bridge, before, p, {curbook_, curchap_});
    if (run_.take(n)) {
        if (bridge)
            run_.last = last;
        run_.part = v.part;
        if (apart)
            fault(*apart);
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
        !(books_.bycode() && curchap_ >= v_.chapters(curbook_))) {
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
    endbare(-1);  // the verses with no text before it are said first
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
    endbare(chapverses_ - 1);  // the chapter ends before this verse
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

// A part of a verse ("4a", "4b"): true when v is done with, as a part of
// the verse due or of the one read last.
bool Checker::versepart(const Verse& v, const Place& p)
{
    const NumberForms::Part part = forms_.part(v, run_, p, {curbook_, curchap_});
    if (!part.taken)
        return false;  // a wrong number, part or not
    if (part.opens) {
        ++chapverses_;
        run_.take(v.first);
    }
    if (part.fault)
        fault(*part.fault);
    run_.part = v.part;
    return true;
}

// ---- Verses with no text ---------------------------------------------------------------

// The verse read last holds no text: it joins the verses before it with
// none, where it follows the last of them at once. A verse the reference
// leaves out may be empty.
void Checker::notext(const Verse& v, const Place& p)
{
    if (books_.bycode()) {
        const int32_t b = books_.book();
        if (b == UsfmBooks::skipped || (b >= 0 && !(open_ && curbook_ == b)))
            return;  // a verse of no chapter
    }
    if (curbook_ < 0 || !open_ || v.digits > 0 || v.first < 1 || v.last < 1)
        return;
    const int32_t first = std::min(v.first, v.last), last = std::max(v.first, v.last);
    if (leftout(v_, curbook_, curchap_, first, last)) {
        endbare(-1);
        return;
    }
    if (bare_.open && bare_.to + 1 == chapverses_ && VerseRun::follows(bare_.last, first)) {
        bare_.last = last;
        bare_.to = chapverses_;
        return;
    }
    endbare(-1);
    bare_ = {true, first, last, chapverses_, chapverses_, p};
}

void Checker::endbare(int64_t chapterverses)
{
    if (!bare_.open)
        return;
    bare_.open = false;
    const bool whole = bare_.from == 1 && bare_.to == chapterverses;
    const bool omitted = !whole && bare_.first == bare_.last && opt_.omitted &&
                         std::binary_search(opt_.omitted->begin(), opt_.omitted->end(),
                                            std::array<int32_t, 3>{curbook_, curchap_, bare_.first});
    Fault f = newfault(whole ? Faultkind::chapternotext : omitted ? Faultkind::omittednotext : Faultkind::versenotext,
                       bare_.at, curbook_, curchap_);
    f.verse = bare_.first;
    f.lastverse = bare_.last;
    f.bridge = bare_.last != bare_.first;
    fault(f);
}

// A fault of the markup, placed in the book and chapter it is in.
void Checker::malformed(const Markupfault& m)
{
    if (books_.filestarts())
        startfile(m.at);
    const int32_t b = books_.book() >= 0 ? books_.book() : curbook_;
    fault(markupfault(m, b, open_ && curbook_ == b ? curchap_ : 0));
}

void Checker::endfile(const Place& p)
{
    title_ = false;
    closechapter(p);
    end_.endfile(p);
    books_.endfile(p, {curbook_, curchap_}, !end_.pastend());  // a USFM book ends with its file
}

Tally Checker::finish()
{
    title_ = false;
    closechapter(end_.last());
    tally_.verses += run_.verses();
    run_ = {};
    faults(end_.faults({curbook_, curchap_}, books_));
    return tally_;
}
