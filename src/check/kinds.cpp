// The table of fault kinds, and the wording of each, named by the
// reference's books.
#include "check/kinds.h"

#include "text/ascii.h"
#include "text/digits.h"

#include <vector>

namespace {

// Turns a fault into its sentence and into the place it is filed under and drawn at. One table
// holds a row for each Faultkind, with the function that words it and the columns that say which
// of the fault's fields count. kindof() finds the row by using the kind as an index, and
// subject(), mapcell() and mapplace() follow its columns. The wordings share small helpers and
// name books through Words, which refers to a reference it does not own. They trust the finder of
// a fault to have filled in the fields its kind uses.
struct Words {
    const Versification& v;

    int32_t nbooks() const { return v.books(); }
    int32_t nchaps(int32_t b) const { return v.chapters(b); }
    std::string bookname(int32_t b) const
    {
        // A book outside the reference still gets a name, counted from 1: book 70 is "book 71".
        // The sum is made in 64 bits, so the largest int32_t does not overflow.
        return v.hasbook(b) ? v.names[static_cast<std::size_t>(b)] : "book " + std::to_string(int64_t{b} + 1);
    }
    std::string chapname(int32_t b, int32_t c, int32_t digits = 0) const
    {
        // A digits count above 0 means the number was too long to hold, so c is not shown: 12
        // digits give "(a chapter number of 12 digits)" in its place.
        const std::string n = digits > 0 ? "(a chapter number of " + std::to_string(digits) + " digits)"
                                         : std::to_string(c);
        if (v.hasbook(b))
            return v.names[static_cast<std::size_t>(b)] + " " + n;
        return "chapter " + n + " of book " + std::to_string(int64_t{b} + 1);
    }
    // The chapter a fault is in, or its heading's.
    std::string here(const Fault& f) const { return chapname(f.book, f.chapter, f.chapterdigits); }
    std::string due(const Fault& f) const { return chapname(f.duebook, f.duechapter); }
};

// A verse number as read: an overlong one is told by its length.
std::string versenumber(int32_t n, int32_t digits)
{
    // As in chapname(), n means nothing once digits is set, so the length must be tested first.
    return digits > 0 ? "a number of " + std::to_string(digits) + " digits" : "verse " + std::to_string(n);
}

std::string span(const char* one, const char* many, int32_t from, int32_t to)
{
    // Both ends are missing, so from must not be above to: 4 and 4 give "chapter 4 missing", 4 and
    // 6 "chapters 4-6 missing".
    return from == to ? std::string(one) + " " + std::to_string(from) + " missing"
                      : std::string(many) + " " + std::to_string(from) + "-" + std::to_string(to) + " missing";
}

std::string marker(const Fault& f) { return f.chaptermarker ? "\\c" : "\\v"; }

// What a heading for the wrong chapter most likely means.
std::string orderhint(const Fault& f, const Words& w)
{
    std::vector<std::string> hints;
    const int32_t b = f.book, pb = f.prevbook;
    // A number held to be a slip says nothing about the text's order, so for this kind the hints
    // of a repeat, of missing chapters and of a wrong order are all held back.
    const bool takenfordue = f.kind == Faultkind::chapternumberwrong;
    if (takenfordue)
        hints.push_back("taken for " + w.due(f));
    else if (b == pb && f.chapter == f.prevchapter)
        hints.push_back("repeated");
    // The heading left the book before its last chapter, so the book's length is told: Exodus 1
    // after Genesis 48 gives "Genesis has 50 chapters" where the reference has 50.
    if (b != pb && f.prevchapter < w.nchaps(pb))
        hints.push_back(w.bookname(pb) + " has " + plural(w.nchaps(pb), "chapter", "chapters"));
    // The books strictly between are named. From book 0 to book 2 that is book 1 alone; from 0 to
    // 4 it is "1 to 3" by name. The sum is widened against overflow, and b must be in the
    // reference for its neighbours to have names.
    if (int64_t{b} > int64_t{pb} + 1 && b < w.nbooks())
        hints.push_back(b == pb + 2 ? w.bookname(pb + 1) + " missing"
                                    : w.bookname(pb + 1) + " to " + w.bookname(b - 1) + " missing");
    // In the same book the count goes on from the chapter before, in another it starts at 1.
    // Chapter 7 after chapter 3 gives first 4, hence "chapters 4-6 missing" below.
    const int32_t first = b == pb ? plusone(f.prevchapter) : 1;  // the chapter due in book b
    // A number above the book's last chapter is answered with the book's length. This test comes
    // before the gap below, which would otherwise list chapters the book does not have.
    if (b >= 0 && b < w.nbooks() && f.chapter > w.nchaps(b))
        hints.push_back(w.bookname(b) + " has " + plural(w.nchaps(b), "chapter", "chapters"));
    else if (b >= pb && f.chapter > first && !takenfordue)
        hints.push_back(span("chapter", "chapters", first, f.chapter - 1));
    // Equal book and chapter is not out of order: that case was already called repeated.
    if (!takenfordue && (b < pb || (b == pb && f.chapter < f.prevchapter)))
        hints.push_back("out of order");
    std::string s;
    // The first hint opens the bracket and later ones follow a semicolon. With no hint the result
    // is empty, so headingorder() can append it without a test.
    for (const std::string& h : hints)
        s += (s.empty() ? " (" : "; ") + h;
    return s.empty() ? s : s + ")";
}

// Where a fault of a marker is, when that is known: "Genesis 3: ",
// "Genesis: " before the book's first chapter.
std::string where(const Fault& f, const Words& w)
{
    // A marker can stand where no book of the reference is open. The prefix is then empty and the
    // sentence starts with the marker.
    if (f.book < 0 || f.book >= w.nbooks())
        return "";
    return (f.chapter > 0 ? w.chapname(f.book, f.chapter) : w.bookname(f.book)) + ": ";
}

// What a marker's number is read as: "chapter 3", "verse 4a", "verses 4-6".
std::string takenfor(const Fault& f)
{
    // Tested first, since an overlong number leaves no usable value in f.verse for the cases
    // below.
    if (f.versedigits > 0)
        return "a number of " + std::to_string(f.versedigits) + " digits";
    // A \c's own number is in f.verse too; f.chapter is the chapter the marker was found in, which
    // where() prints.
    if (f.chaptermarker)
        return "chapter " + std::to_string(f.verse);
    if (f.bridge)
        return "verses " + std::to_string(f.verse) + "-" + std::to_string(f.lastverse);
    // A part of 0 adds nothing, so verse 4 with part 'a' gives "verse 4a" and without one "verse
    // 4".
    return "verse " + std::to_string(f.verse) + (f.part ? std::string(1, f.part) : "");
}

// The name of a script's digits, as a person reads it: "Arabic-Indic".
std::string scriptname(char32_t zero)
{
    if (zero == U'0')
        return "ASCII";
    std::string s = scriptofzero(zero);
    bool start = true;
    // Keeps the first letter of each word and lowers the other capitals, a word starting after a
    // space or a hyphen: "ARABIC-INDIC" becomes "Arabic-Indic". Setting bit 0x20 turns an ASCII
    // capital into its small letter, and the range test keeps other characters out of it.
    for (char& c : s) {
        if (!start && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c | 0x20);
        start = c == ' ' || c == '-';
    }
    return s.empty() ? "unknown" : s;
}

// ---- The wording of each kind ------------------------------------------------

std::string verseread(const Fault& f, const Versification& v)
{
    const Words w{v};
    std::string found = versenumber(f.verse, f.versedigits);
    // A bridge is shown with both numbers only if its first one fitted; otherwise the wording by
    // length stays. After verse 3, a bridge 6-8 gives "verses 6-8 follow verse 3, expected verse
    // 4".
    if (f.bridge && f.versedigits == 0)
        found = "verses " + std::to_string(f.verse) + "-" + std::to_string(f.lastverse);
    // A previous verse of 0 means nothing came before it in the chapter, so there is no verse to
    // follow and verse 1 was due.
    if (f.previous == 0)
        return w.here(f) + ": " + found + (f.bridge ? " open" : " opens") + " the chapter, expected verse 1";
    std::string s = w.here(f) + ": " + found + (f.bridge ? " follow" : " follows") + " verse " +
                    std::to_string(f.previous) + ", expected verse " + std::to_string(int64_t{f.previous} + 1);
    if (f.kind == Faultkind::verserepeated && !f.bridge)
        s += " (repeated)";
    return s;
}

std::string verseomitted(const Fault& f, const Versification& v)
{
    // The verse left out is the one after previous, not f.verse, which is the number read beyond
    // the gap: 38 read after 36 reports verse 37.
    return Words{v}.here(f) + ": verse " + std::to_string(int64_t{f.previous} + 1) +
           " missing (a verse that Bibles from the Greek critical text leave out)";
}

std::string headingmissing(const Fault& f, const Versification& v)
{
    const Words w{v};
    // Two chapters are named: here() is the one still open, whose verses ran on, and due() the one
    // that verse 1 really begins.
    return w.here(f) + ": verse 1 follows verse " + std::to_string(f.previous) +
           ", the chapter's last: the heading of " + w.due(f) + " is missing";
}

std::string chaptercount(const Fault& f, const Versification& v)
{
    return Words{v}.here(f) + ": the chapter ends at " + versenumber(f.verse, f.versedigits) + ", expected " +
           plural(f.count, "verse", "verses");
}

std::string chapterempty(const Fault& f, const Versification& v)
{
    return Words{v}.here(f) + ": no verse after the heading, expected " + plural(f.count, "verse", "verses");
}

std::string headingrepeated(const Fault& f, const Versification& v) { return Words{v}.here(f) + ": heading repeated"; }

std::string headingorder(const Fault& f, const Versification& v)
{
    const Words w{v};
    // Five kinds share this sentence, and orderhint() makes the difference: Exodus 5 after Exodus
    // 3 reads "Exodus 5 follows Exodus 3, expected Exodus 4 (chapter 4 missing)".
    return w.here(f) + " follows " + w.chapname(f.prevbook, f.prevchapter) + ", expected " + w.due(f) + orderhint(f, w);
}

std::string textstarts(const Fault& f, const Versification& v)
{
    const Words w{v};
    // The first heading has no chapter before it, so orderhint(), which compares with prevbook and
    // prevchapter, cannot be used and the one hint that applies is written here.
    return "the text starts at " + w.here(f) + ", expected " + w.due(f) +
           (f.kind == Faultkind::firstnumberwrong ? " (taken for " + w.due(f) + ")" : "");
}

std::string textendsearly(const Fault& f, const Versification& v)
{
    const Words w{v};
    return "the text ends in " + w.here(f) + ", expected it to end with " + w.due(f);
}

std::string bookendsearly(const Fault& f, const Versification& v)
{
    const Words w{v};
    // The missing chapters run from the one after the last read to the due one, both included:
    // ending in 3 with 5 due gives "chapters 4-5 missing". The chapter must therefore be below the
    // due one.
    return "the book ends in " + w.here(f) + ", expected it to end with " + w.due(f) + " (" +
           span("chapter", "chapters", plusone(f.chapter), f.duechapter) + ")";
}

std::string textrunspast(const Fault& f, const Versification& v)
{
    // The count takes in the first heading past the end, which TextEnd adds to those it counted
    // after it.
    return "the text goes on past " + Words{v}.due(f) + ", where the reference ends: " +
           plural(f.headingsafter, "heading", "headings") + " after it";
}

std::string noheading(const Fault& f, const Versification& v)
{
    return "no chapter heading (a line that starts with __), expected " + Words{v}.due(f) + " first";
}

std::string nochaptermarker(const Fault& f, const Versification& v)
{
    return "no chapter marker (\\c), expected " + Words{v}.due(f) + " first";
}

std::string bookmissing(const Fault& f, const Versification& v) { return Words{v}.bookname(f.book) + ": book missing"; }

std::string bookrepeated(const Fault& f, const Versification& v)
{
    // f.written is a view of text held elsewhere. Copying it here lets the sentence outlive that
    // text, but the text must still be there when the wording is called.
    return Words{v}.bookname(f.book) + ": the book is given a second time (\\id " + std::string(f.written) +
           "); its chapters are skipped";
}

std::string bookunknown(const Fault& f, const Versification&)
{
    // The fault has no book number to look up (it is -1), so the code as written is the only name.
    // The unused reference stays in the signature because the table holds all wordings as one
    // type.
    return "\\id " + std::string(f.written) + ": a book the reference lacks; its chapters are skipped";
}

std::string chapterbeforebook(const Fault&, const Versification&)
{
    return "\\c before any \\id: a chapter of no book; the chapters up to the first \\id are skipped";
}

std::string versebeforechapter(const Fault& f, const Versification& v)
{
    return Words{v}.bookname(f.book) + ": \\v " + std::to_string(f.verse) + " before the book's first \\c";
}

std::string idmissing(const Fault& f, const Versification& v)
{
    // Four wordings share the identifier id-missing; this is the one where the chapters are read,
    // so it says which book they are counted to.
    return Words{v}.bookname(f.book) + ": the file has no \\id; the book is taken from its name (" +
           std::string(f.written) + ")";
}

std::string idmissingnocode(const Fault&, const Versification&)
{
    return "the file has no \\id, and its name gives no book; its chapters are skipped";
}

std::string idmissingrepeated(const Fault& f, const Versification& v)
{
    return Words{v}.bookname(f.book) + ": the file has no \\id, and the book its name gives (" +
           std::string(f.written) + ") is given a second time; its chapters are skipped";
}

std::string idmissingunknown(const Fault& f, const Versification&)
{
    return "the file has no \\id, and its name gives a book the reference lacks (" + std::string(f.written) +
           "); its chapters are skipped";
}

std::string numbermissing(const Fault& f, const Versification& v)
{
    return where(f, Words{v}) + marker(f) + " with no number";
}

std::string numbermalformed(const Fault& f, const Versification& v)
{
    return where(f, Words{v}) + marker(f) + " " + std::string(f.written) + ": the number is not digits";
}

std::string markermistyped(const Fault& f, const Versification& v)
{
    // What is wrong with the marker as typed: "\v5", "\V 5", "\V5".
    const std::string_view t = f.written;
    // The character at 0 is the backslash, at 1 the letter, at 2 what follows it. Each size test
    // stands before its index, so a short marker is not read past its end.
    const bool capital = t.size() > 1 && (t[1] == 'C' || t[1] == 'V');
    const bool glued = t.size() > 2 && t[2] != ' ';
    const std::string m = marker(f);
    // The case with both slips must come first, or "\V5" would be told of only one. What is
    // neither falls to the last wording, so the finder must give this kind only to markers with
    // one of the two slips.
    const std::string why = capital && glued ? "a " + m + " is written in lower case, with a space before its number"
                            : capital        ? "a " + m + " is written in lower case"
                                             : "a " + m + " needs a space before its number";
    return where(f, Words{v}) + "\"" + std::string(t) + "\" is taken for " + takenfor(f) + " (" + why + ")";
}

std::string digitsnotascii(const Fault& f, const Versification& v)
{
    // A second script is named only when otherscript is set; 0 means that the digits are all of
    // one script.
    const std::string digits = f.otherscript != 0 ? "the digits of two scripts (" + scriptname(f.script) + " and " +
                                                        scriptname(f.otherscript) + ")"
                                                  : scriptname(f.script) + " digits";
    return where(f, Words{v}) + marker(f) + " " + std::string(f.written) + " is written in " + digits +
           ", where USFM wants ASCII digits; read as " + takenfor(f) + ", as is every such number in this file";
}

std::string bridgebackwards(const Fault& f, const Versification& v)
{
    // The numbers are printed as written, then swapped: 6-4 "run backwards (taken for 4-6)".
    return Words{v}.here(f) + ": verses " + std::to_string(f.verse) + "-" + std::to_string(f.lastverse) +
           " run backwards (taken for " + std::to_string(f.lastverse) + "-" + std::to_string(f.verse) + ")";
}

std::string partmissing(const Fault& f, const Versification& v)
{
    // The first missing part is the one after partbefore, or 'a' when no part of this verse came
    // before. So 4b straight after verse 3 reports 4a.
    const char from = f.partbefore ? static_cast<char>(f.partbefore + 1) : 'a';
    const std::string n = std::to_string(f.verse);
    std::string s = Words{v}.here(f) + ": verse " + n + f.part + " follows verse " +
                    (f.partbefore ? n + f.partbefore : std::to_string(f.previous)) + ", " + n + from;
    // A range is written only when more than one part is missing. For 4d after 4a, from is 'b' and
    // "4b-4c" results; for 4c after 4a, 'b' + 1 is not below 'c' and "4b" stands alone.
    if (from + 1 < f.part)
        s += "-" + n + static_cast<char>(f.part - 1);
    return s + " missing";
}

std::string digitsmixed(const Fault& f, const Versification& v)
{
    return Words{v}.here(f) + ": verse " + std::to_string(f.verse) + " is written in the digits of two scripts (" +
           scriptname(f.script) + " and " + scriptname(f.otherscript) + ")";
}

std::string digitschanged(const Fault& f, const Versification& v)
{
    return Words{v}.here(f) + ": verse " + std::to_string(f.verse) + " is written in " + scriptname(f.script) +
           " digits, the verses before it in " + scriptname(f.otherscript);
}

std::string versesnotmerged(const Fault& f, const Versification& v)
{
    return Words{v}.here(f) + ": verses " + std::to_string(f.verse) + "-" + std::to_string(f.lastverse) +
           " are written one by one, where the reference has them as one bridged verse";
}

std::string versenotext(const Fault& f, const Versification& v)
{
    const std::string here = Words{v}.here(f);
    // For a single verse lastverse must equal verse, not be left at 0, or the sentence would speak
    // of a range.
    if (f.lastverse == f.verse)
        return here + ": verse " + std::to_string(f.verse) + " has no text";
    return here + ": verses " + std::to_string(f.verse) + "-" + std::to_string(f.lastverse) + " have no text";
}

std::string chapternotext(const Fault& f, const Versification& v) { return Words{v}.here(f) + ": no verse has text"; }

std::string omittednotext(const Fault& f, const Versification& v)
{
    return versenotext(f, v) + " (a verse that Bibles from the Greek critical text leave out)";
}

// ---- The table ---------------------------------------------------------------------

using S = Subject;
using C = Cell;
using H = Chaptercolumn;
using N = Numbers;
using F = Faultkind;

// In the order of Faultkind. Kinds that share a name are one kind of fault
// said in two ways.
constexpr Kind kinds[] = {
    {F::versemissing, "verse-missing", S::versedue, C::chapter, H::number, N::versedue, false, verseread},
    {F::verserepeated, "verse-repeated", S::verse, C::chapter, H::number, N::versedue, false, verseread},
    {F::verseoutoforder, "verse-out-of-order", S::verse, C::chapter, H::number, N::versedue, false, verseread},
    {F::verseomitted, "verse-omitted", S::versedue, C::chapter, H::number, N::versedue, false, verseomitted},
    {F::headingmissing, "heading-missing", S::chapter, C::due, H::number, N::heading, false, headingmissing},
    {F::chaptercount, "chapter-count", S::chapter, C::chapter, H::number, N::count, false, chaptercount},
    {F::chapterempty, "chapter-empty", S::chapter, C::chapter, H::number, N::count, false, chapterempty},
    {F::headingrepeated, "heading-repeated", S::chapter, C::chapter, H::number, N::none, false, headingrepeated},
    {F::chapternumberwrong, "chapter-number-wrong", S::chapter, C::chapter, H::number, N::chapterdue, false, headingorder},
    {F::chapterrepeated, "chapter-repeated", S::chapter, C::chapter, H::number, N::chapterdue, false, headingorder},
    {F::chaptermissing, "chapter-missing", S::chapter, C::chapter, H::number, N::chapterdue, false, headingorder},
    {F::chapteroutoforder, "chapter-out-of-order", S::chapter, C::chapter, H::number, N::chapterdue, false, headingorder},
    {F::booksskipped, "book-missing", S::chapter, C::chapter, H::number, N::chapterdue, false, headingorder},
    {F::textstartslate, "text-starts-late", S::chapter, C::chapter, H::number, N::chapterdue, false, textstarts},
    {F::firstnumberwrong, "chapter-number-wrong", S::chapter, C::chapter, H::number, N::chapterdue, false, textstarts},
    {F::textendsearly, "text-ends-early", S::chapter, C::chapter, H::number, N::chapterdue, false, textendsearly},
    {F::bookendsearly, "book-ends-early", S::chapter, C::chapter, H::number, N::chapterdue, false, bookendsearly},
    {F::textrunspast, "text-runs-past", S::chapter, C::lastchapter, H::number, N::chapterdue, false, textrunspast},
    {F::noheading, "no-heading", S::chapter, C::none, H::number, N::due, false, noheading},
    {F::nochaptermarker, "no-heading", S::chapter, C::none, H::number, N::due, false, nochaptermarker},
    {F::bookmissing, "book-missing", S::book, C::bookrow, H::null, N::none, false, bookmissing},
    {F::bookrepeated, "book-repeated", S::book, C::bookrow, H::null, N::none, false, bookrepeated},
    {F::bookunknown, "book-unknown", S::chapter, C::none, H::null, N::none, true, bookunknown},
    {F::chapterbeforebook, "chapter-before-book", S::chapter, C::none, H::null, N::none, false, chapterbeforebook},
    {F::versebeforechapter, "verse-before-chapter", S::book, C::bookrow, H::null, N::verse, false, versebeforechapter},
    {F::idmissing, "id-missing", S::book, C::chapter, H::null, N::none, false, idmissing},
    {F::idmissingnocode, "id-missing", S::book, C::chapter, H::null, N::none, false, idmissingnocode},
    {F::idmissingrepeated, "id-missing", S::book, C::chapter, H::null, N::none, false, idmissingrepeated},
    {F::idmissingunknown, "id-missing", S::book, C::chapter, H::null, N::none, false, idmissingunknown},
    {F::numbermissing, "number-missing", S::chapter, C::chapter, H::known, N::none, false, numbermissing},
    {F::numbermalformed, "number-malformed", S::chapter, C::chapter, H::known, N::none, false, numbermalformed},
    {F::markermistyped, "marker-mistyped", S::chapter, C::chapter, H::known, N::none, false, markermistyped},
    {F::digitsnotascii, "digits-not-ascii", S::chapter, C::chapter, H::known, N::none, false, digitsnotascii},
    {F::bridgebackwards, "bridge-backwards", S::chapter, C::chapter, H::number, N::verseonly, false, bridgebackwards},
    {F::partmissing, "part-missing", S::chapter, C::chapter, H::number, N::verseonly, false, partmissing},
    {F::digitsmixed, "digits-mixed", S::chapter, C::chapter, H::number, N::verseonly, false, digitsmixed},
    {F::digitschanged, "digits-changed", S::chapter, C::chapter, H::number, N::verseonly, false, digitschanged},
    {F::versesnotmerged, "verses-not-merged", S::verse, C::chapter, H::number, N::verseonly, false, versesnotmerged},
    {F::versenotext, "verse-no-text", S::verse, C::chapter, H::number, N::verseonly, false, versenotext},
    {F::chapternotext, "verse-no-text", S::chapter, C::chapter, H::number, N::none, false, chapternotext},
    {F::omittednotext, "verse-no-text", S::verse, C::chapter, H::number, N::verseonly, false, omittednotext},
};
// Evaluated while compiling, for the sake of kindof(). Each row must sit at the index of its own
// kind, and the lengths must agree, so a kind added without a row, or a row out of place, stops
// the build.
constexpr bool inorder()
{
    for (std::size_t k = 0; k < std::size(kinds); ++k)
        if (static_cast<std::size_t>(kinds[k].kind) != k)
            return false;
    return std::size(kinds) == faultkinds;
}
static_assert(inorder(), "a row for every kind, in the order of Faultkind");

}  // namespace

// No search and no bounds test: k must be one of the named kinds, whose rows inorder() has
// checked.
const Kind& kindof(Faultkind k) { return kinds[static_cast<std::size_t>(k)]; }

std::array<int32_t, 3> subject(const Fault& f)
{
    // Parts that do not apply are 0, so a fault of a whole book is {book, 0, 0}. The switch has no
    // default, which lets a compiler warn when a new Subject is not handled.
    switch (kindof(f.kind).subject) {
    case Subject::book:
        return {f.book, 0, 0};
    case Subject::chapter:
        return {f.book, f.chapter, 0};
    case Subject::verse:
        return {f.book, f.chapter, f.verse};
    case Subject::versedue:
        // A missing verse is filed under its own number, not the one read: verse 6 after verse 3
        // is filed under verse 4.
        return {f.book, f.chapter, plusone(f.previous)};
    }
    return {f.book, f.chapter, 0};
}

std::pair<int32_t, int32_t> mapcell(const Fault& f, const Versification& v)
{
    // A break means no cell, {-1, -1}. A book with -1 for its chapter is the book's whole row.
    // Numbers from the text are checked against the reference first, so a heading for a chapter it
    // lacks marks nothing.
    switch (kindof(f.kind).cell) {
    case Cell::none:
        break;
    case Cell::bookrow:
        if (v.hasbook(f.book))
            return {f.book, -1};
        break;
    case Cell::chapter:
        if (v.haschapter(f.book, f.chapter))
            return {f.book, f.chapter};
        break;
    case Cell::due:
        if (v.haschapter(f.duebook, f.duechapter))
            return {f.duebook, f.duechapter};
        break;
    case Cell::lastchapter:
        // The book count is tested first, so that a reference with no books is not asked for the
        // chapters of book -1.
        if (v.books() > 0 && v.chapters(v.books() - 1) > 0)
            return {v.books() - 1, v.chapters(v.books() - 1)};
        break;
    }
    return {-1, -1};
}

std::array<int32_t, 3> mapplace(const Fault& f, const Versification& v)
{
    // In the table only headingmissing has this cell. Its mark lies on the chapter due, but the
    // place to show is the open chapter where verse 1 turned up, given without a verse.
    const bool heading = kindof(f.kind).cell == Cell::due;
    if (heading && v.haschapter(f.book, f.chapter))
        return {f.book, f.chapter, 0};
    const auto [b, c] = mapcell(f, v);
    if (b < 0 || c < 0)
        return {b, c, 0};
    // Reached only with a real chapter. For a missing heading whose open chapter is not in the
    // reference, the place is verse 1 of the chapter due; for the rest it is the subject's verse,
    // 0 where the subject is a book or chapter.
    return {b, c, heading ? 1 : subject(f)[2]};
}
