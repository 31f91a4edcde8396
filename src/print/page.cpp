// The page's record of a check: the console's printers write each fault's
// lines, the table of kinds gives its cell and place.
#include "print/page.h"

#include "check/kinds.h"
#include "print/printers.h"

namespace {

// Whether the map has a cell for book b and chapter c, chapters counting from 1. hasbook has to
// come first, as it guards the index into verses.
bool inside(const Versification& v, int32_t b, int32_t c)
{
    return v.hasbook(b) && c >= 1 && static_cast<std::size_t>(c) <= v.verses[static_cast<std::size_t>(b)].size();
}

// A stream's text, without its last line end, and the stream emptied.
std::string taken(std::ostringstream& s)
{
    std::string t = s.str();
    // The printers go on writing to this same stream, so without this the next record would repeat
    // the lines before it.
    s.str("");
    if (!t.empty() && t.back() == '\n')
        t.pop_back();
    return t;
}

}  // namespace

std::string pageplace(const Fault& f, const Versification& v)
{
    const auto [b, c, verse] = mapplace(f, v);
    // A negative number from mapplace means that part is not known: no book gives "", no chapter
    // gives the book alone, and a verse is added only above 0.
    if (b < 0)
        return "";
    std::string s = v.names[static_cast<std::size_t>(b)];
    if (c < 0)
        return s;
    s += ' ';
    s += std::to_string(c);
    if (verse > 0) {
        s += ':';
        s += std::to_string(verse);
    }
    return s;
}

std::string grouped(int64_t n)
{
    // The digits of n's magnitude, which for the most negative number is
    // one past what int64_t holds.
    const uint64_t magnitude = n < 0 ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    const std::string digits = std::to_string(magnitude);
    std::string out = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: in 1189 that is at i = 1, with three left, for "1,189". The test of i keeps 189
        // from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

std::string pagesentence(const Tally& t, const std::string& name, const std::string& refname, int32_t books)
{
    // Built piece by piece: GCC 12 sees overlapping copies in chains of
    // std::string's operator+ that cannot happen (its bug 105329).
    std::string s;
    const auto count = [&s](int64_t n, const char* one, const char* many, bool group) {
        s += group ? grouped(n) : std::to_string(n);
        s += ' ';
        s += n == 1 ? one : many;
    };
    if (t.faults == 0) {
        s += "No fault found in ";
        s += name;
        // "all" is said only when the text has as many books as the reference; a text of fewer
        // books just gets its count.
        s += t.books == books ? ": all " : ": ";
        count(t.books, "book", "books", false);
        s += ", ";
        count(t.chapters, "chapter", "chapters", true);
        s += " and ";
        count(t.verses, "verse", "verses", true);
        s += " as ";
        s += refname;
        s += " numbers them";
        if (t.accepted > 0) {
            s += "; ";
            count(t.accepted, "omitted verse", "omitted verses", false);
            s += " accepted";
        }
        s += '.';
        return s;
    }
    s += name;
    s += ": ";
    count(t.faults, "fault", "faults", false);
    s += " in ";
    count(t.books, "book", "books", false);
    s += ", ";
    count(t.chapters, "chapter", "chapters", false);
    s += ", ";
    count(t.verses, "verse", "verses", false);
    s += ", checked against ";
    s += refname;
    if (t.accepted > 0) {
        s += "; ";
        count(t.accepted, "fault", "faults", false);
        s += " accepted";
    }
    s += '.';
    return s;
}

ChapterMap::ChapterMap(const Versification& v)
{
    // Every chapter of the reference starts as missing with an unset heading. Both tables take
    // their shape from v.verses, so one pair of indices serves both.
    for (const auto& book : v.verses) {
        cells_.emplace_back(book.size(), missing);
        headings_.emplace_back(book.size(), PageHeading{});
    }
}

// Indexes without a check: the caller makes sure the reference has the chapter, as
// PagePrinter::chapter does with inside.
void ChapterMap::read(int32_t book, int32_t chap, int text, const Place& at)
{
    const auto b = static_cast<std::size_t>(book), c = static_cast<std::size_t>(chap - 1);
    // Only a missing cell turns clean, so a chapter already marked faulty stays so when its
    // heading is told after the fault or a second time.
    if (cells_[b][c] == missing)
        cells_[b][c] = clean;
    PageHeading& h = headings_[b][c];
    // A text below 0 means no heading is kept yet; once one is, later headings of the same chapter
    // leave it alone.
    if (h.text < 0)
        h = {text, at.line, at.col};
}

void ChapterMap::fault(int32_t book, int32_t chap)
{
    cells_[static_cast<std::size_t>(book)][static_cast<std::size_t>(chap - 1)] = faulty;
}

// v is held by reference and must outlive the printer. The JSON printer keeps a reference to
// json_, so the streams are declared before the printers in the class, and members are built in
// that order.
PagePrinter::PagePrinter(const Versification& v, std::string refname, std::string why)
    : v_(v), refname_(std::move(refname)), jsonprinter_(jsonprinter(json_, std::move(why))),
      textprinter_(textprinter(listed_, discarded_)), map_(v)
{
}

PagePrinter::~PagePrinter() = default;

void PagePrinter::file(const std::string& name, int text) { files_.emplace_back(name, text); }

int PagePrinter::textof(std::string_view name)
{
    // The file found last is tried first, which spares the search while faults and headings keep
    // coming from one file. The size test covers the time before any file is told.
    if (lastfile_ < files_.size() && files_[lastfile_].first == name)
        return files_[lastfile_].second;
    for (std::size_t i = files_.size(); i-- > 0;)
        if (files_[i].first == name) {
            lastfile_ = i;
            return files_[i].second;
        }
    // A name that was never told to file() gets -1, the same value PageHeading has for an unset
    // heading.
    return -1;
}

void PagePrinter::fault(const Fault& f, const Versification& v)
{
    // Both printers must have written before the record is built below, since taken moves their
    // lines out of the streams and leaves these empty for the next fault.
    jsonprinter_->fault(f, v);
    textprinter_->fault(f, v);
    const auto [b, c] = mapcell(f, v);
    // Chapters count from 1, so a fault without a chapter marks no cell, though it still gets its
    // record.
    if (c > 0)
        map_.fault(b, c);
    faults_.push_back({textof(f.at.file), b, c, pageplace(f, v), taken(json_), taken(listed_)});
}

void PagePrinter::chapter(int32_t book, int32_t chap, const Place& at)
{
    // A text may have chapters that the reference lacks; these have no cell and are passed over.
    if (inside(v_, book, chap))
        map_.read(book, chap, textof(at.file), at);
}

void PagePrinter::summary(const Tally& t, const std::string& name)
{
    jsonprinter_->summary(t, name);
    // Each fault has emptied json_, so it holds the summary alone. It is read directly, not
    // through taken, to keep its line end.
    summaryjson_ = json_.str();
    json_.str("");
    sentence_ = pagesentence(t, name, refname_, v_.books());
}
