// The USFM books of a text: what opens each, and which are missing.
#include "check/books.h"

#include "schemes/schemes.h"
#include "text/ascii.h"

#include <algorithm>

UsfmBooks::UsfmBooks(const Versification& v, bool bycode, bool onlypresent)
    : v_(v), bycode_(bycode), onlypresent_(onlypresent), present_(static_cast<std::size_t>(v.books())),
      inhost_(static_cast<std::size_t>(v.books()))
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

// ---- Which books are missing ------------------------------------------------------

std::vector<Fault> UsfmBooks::missingbefore(int32_t upto, const Place& p) const
{
    std::vector<Fault> missing;
    for (int32_t b = lastpresent_ + 1; b < upto && b < v_.books(); ++b)
        if (meanttohold(b) && !present_[static_cast<std::size_t>(b)] && !inhost_[static_cast<std::size_t>(b)])
            missing.push_back(newfault(Faultkind::bookmissing, p, b, 0));
    return missing;
}

std::vector<Fault> UsfmBooks::open(int32_t b, const Place& p)
{
    present_[static_cast<std::size_t>(b)] = true;
    std::vector<Fault> missing = missingbefore(b, p);
    lastpresent_ = std::max(lastpresent_, b);
    book_ = b;
    return missing;
}

// ---- What opens a book ----------------------------------------------------------------

// The book of the file before, ending short of its last chapter in
// chapter `at`, where its file ended.
std::optional<Fault> UsfmBooks::shortbefore(Chapter at) const
{
    if (file_ != Filestate::startsaftershort)
        return std::nullopt;
    Fault f = newfault(Faultkind::bookendsearly, bookendat_, at.first, at.second);
    f.duebook = at.first;
    f.duechapter = v_.chapters(at.first);
    return f;
}

std::optional<Fault> UsfmBooks::endedshort(Chapter at) const { return shortbefore(at); }

std::optional<Fault> UsfmBooks::startfile(Chapter at)
{
    if (file_ == Filestate::reading)
        return std::nullopt;
    const std::optional<Fault> f = shortbefore(at);
    file_ = Filestate::reading;
    return f;
}

UsfmBooks::Opened UsfmBooks::opencode(std::string_view code, Chapter at, const Place& p)
{
    Opened o;
    chapshift_ = 0;
    const int32_t b = v_.bookofcode(code);
    for (std::size_t i = 0; i < inside_.size(); ++i) {
        const int32_t host = inside_[i].host, chapter = inside_[i].chapter;
        if (!samefolded(code, booksinside[i].book) || host < 0 || v_.chapters(host) < chapter)
            continue;
        // The book given apart, the reference having it inside its host:
        // read as the host's chapter, the host's book going on in it where
        // it came just before.
        const bool goeson = at.first == host && book_ == host && at.second == chapter - 1;
        if (b >= 0 && !goeson)
            break;
        if (goeson && file_ == Filestate::startsaftershort)
            file_ = Filestate::starts;  // the host's book goes on: it did not end short
        o.endedshort = startfile(at);
        chapterless_ = false;
        if (b >= 0)
            present_[static_cast<std::size_t>(b)] = true;
        if (present_[static_cast<std::size_t>(host)])
            book_ = host;
        else
            o.faults = open(host, p);
        chapshift_ = chapter - 1;
        return o;
    }
    o.endedshort = startfile(at);
    chapterless_ = false;
    if (b < 0 && isperipheral(code)) {
        // Front matter, a glossary ...: read, skipped, counted apart.
        o.peripheral = true;
        book_ = skipped;
        return o;
    }
    if (b < 0 || present_[static_cast<std::size_t>(b)]) {
        Fault f = newfault(b < 0 ? Faultkind::bookunknown : Faultkind::bookrepeated, p, b, 0);
        f.written = code;
        o.faults.push_back(f);
        book_ = skipped;
        return o;
    }
    o.faults = open(b, p);
    return o;
}

UsfmBooks::Opened UsfmBooks::withoutid(const Place& p, Chapter at)
{
    Opened o;
    o.endedshort = startfile(at);
    namecode_ = codeinname(p.file);
    chapterless_ = false;
    if (namecode_.empty() && book_ == nobook)
        return o;  // the first file, with no book: a chapter of no book, said at its \c
    const int32_t b = namecode_.empty() ? -1 : v_.bookofcode(namecode_);
    const bool taken = b >= 0 && !present_[static_cast<std::size_t>(b)];
    Fault f = newfault(taken                ? Faultkind::idmissing
                       : namecode_.empty() ? Faultkind::idmissingnocode
                       : b >= 0            ? Faultkind::idmissingrepeated
                                           : Faultkind::idmissingunknown,
                       {p.file, 1, 1}, b, 0);
    f.written = namecode_;
    o.faults.push_back(f);
    if (taken) {
        const std::vector<Fault> missing = open(b, p);
        o.faults.insert(o.faults.end(), missing.begin(), missing.end());
    } else {
        book_ = skipped;
    }
    return o;
}

void UsfmBooks::endfile(const Place& at, Chapter last, bool checked)
{
    if (!bycode_)
        return;
    if (file_ == Filestate::reading)
        file_ = Filestate::starts;
    if (book_ >= 0 && last.first == book_ && checked && last.second >= 1 && last.second < v_.chapters(last.first)) {
        file_ = Filestate::startsaftershort;
        bookendat_ = at;
    }
}

// ---- Chapters -------------------------------------------------------------------------

UsfmBooks::Chapterof UsfmBooks::chapter(int32_t number, const Place& p)
{
    Chapterof c;
    if (book_ == nobook && !nobooksaid_) {
        nobooksaid_ = true;
        c.faults.push_back(newfault(Faultkind::chapterbeforebook, p, 0, number));
    }
    c.book = book_;
    c.number = number;
    if (book_ < 0 || number < 1)
        return c;  // a chapter of no book, or of one that is skipped; or no number
    c.number = static_cast<int32_t>(std::clamp(int64_t{number} + chapshift_, int64_t{0}, int64_t{INT32_MAX}));
    for (const Inside& r : inside_) {
        if (book_ != r.host || c.number != r.chapter)
            continue;
        const int32_t apart = r.apart;
        if (apart < 0)
            break;
        if (v_.chapters(book_) >= r.chapter) {
            inhost_[static_cast<std::size_t>(apart)] = true;  // its verses are here
            break;
        }
        // The host's chapter where the reference gives it apart.
        if (!present_[static_cast<std::size_t>(apart)])
            c.faults = open(apart, p);
        book_ = c.book = apart;
        chapshift_ -= r.chapter - 1;
        c.number = 1;
        break;
    }
    return c;
}

bool UsfmBooks::firstversebeforechapter()
{
    if (chapterless_)
        return false;
    chapterless_ = true;
    return true;
}
