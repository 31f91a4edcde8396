// The wording of every fault, named by the reference's books, and the
// stable identifier of each.
#include "check/fault.h"

#include "text/digits.h"

#include <vector>

namespace {

// Turns a Fault into the three forms a reader of faults needs: message builds the sentence,
// subject the book, chapter and verse it is about, kindname a fixed identifier. Each switches on
// f.kind by itself, so a new kind needs a look at all three: without its own case it would get the
// no-heading sentence, a verse of 0 and "unknown". Words supplies book and chapter names from the
// reference and accepts indexes the reference lacks, and the helpers after it build the parts that
// several sentences share. Books count from 0, chapters and verses from 1.
struct Words {
    const Versification& v;

    int32_t nbooks() const { return static_cast<int32_t>(v.verses.size()); }
    // A book outside the reference has 0 chapters, so orderhint can compare counts without
    // checking the index first.
    int32_t nchaps(int32_t b) const
    {
        return b >= 0 && b < nbooks() ? static_cast<int32_t>(v.verses[static_cast<std::size_t>(b)].size()) : 0;
    }
    std::string bookname(int32_t b) const
    {
        // With a reference of 66 books, index 66 reads "book 67". The sum is made in 64 bits
        // because adding 1 to the largest int32_t would overflow.
        return b >= 0 && b < nbooks() ? v.names[static_cast<std::size_t>(b)] : "book " + std::to_string(int64_t{b} + 1);
    }
    std::string chapname(int32_t b, int32_t c, int32_t digits = 0) const
    {
        // When digits is above 0 the value of c is not printed, just the length: "Genesis (a
        // chapter number of 12 digits)".
        const std::string n = digits > 0 ? "(a chapter number of " + std::to_string(digits) + " digits)"
                                         : std::to_string(c);
        if (b >= 0 && b < nbooks())
            return v.names[static_cast<std::size_t>(b)] + " " + n;
        return "chapter " + n + " of book " + std::to_string(int64_t{b} + 1);
    }
};

// A verse number as read: an overlong one is told by its length.
std::string versenumber(int32_t n, int32_t digits)
{
    return digits > 0 ? "a number of " + std::to_string(digits) + " digits" : "verse " + std::to_string(n);
}

// Gives "chapter 4 missing" for 4 to 4 and "chapters 4-6 missing" for 4 to 6. Nothing here orders
// the two ends, so callers must pass from no greater than to.
std::string span(const char* one, const char* many, int32_t from, int32_t to)
{
    return from == to ? std::string(one) + " " + std::to_string(from) + " missing"
                      : std::string(many) + " " + std::to_string(from) + "-" + std::to_string(to) + " missing";
}

// What a heading for the wrong chapter most likely means.
std::string orderhint(const Fault& f, const Words& w)
{
    // Several hints can hold at once; they are gathered in the order tested and joined at the end.
    std::vector<std::string> hints;
    const int32_t b = f.book, pb = f.prevbook;
    // A number taken for the due one explains the fault by itself, so it also holds back the
    // missing-chapters and out-of-order hints below.
    if (f.takenfordue)
        hints.push_back("taken for " + w.chapname(f.duebook, f.duechap));
    else if (b == pb && f.chap == f.prevchap)
        hints.push_back("repeated");
    // The text left the previous book before its last chapter: going from Genesis 48 to Exodus 1
    // adds "Genesis has 50 chapters".
    if (b != pb && f.prevchap < w.nchaps(pb))
        hints.push_back(w.bookname(pb) + " has " + plural(w.nchaps(pb), "chapter", "chapters"));
    // Books were jumped over. One is named alone, more as a range from the first skipped to the
    // last. The 64-bit test comes first, so pb + 1 and pb + 2 cannot overflow once it holds.
    if (int64_t{b} > int64_t{pb} + 1 && b < w.nbooks())
        hints.push_back(b == pb + 2 ? w.bookname(pb + 1) + " missing"
                                    : w.bookname(pb + 1) + " to " + w.bookname(b - 1) + " missing");
    const int32_t first = b == pb ? plusone(f.prevchap) : 1;  // the chapter due in book b
    // A chapter beyond the book's count gets the count instead of a gap: Genesis 60 after Genesis
    // 49 says the book has 50 chapters, since "chapters 50-59 missing" would name chapters that do
    // not exist. In the other branch f.chap > first keeps the span from running backwards: Exodus
    // 4 straight after Genesis 50 gives "chapters 1-3 missing".
    if (b >= 0 && b < w.nbooks() && f.chap > w.nchaps(b))
        hints.push_back(w.bookname(b) + " has " + plural(w.nchaps(b), "chapter", "chapters"));
    else if (b >= pb && f.chap > first && !f.takenfordue)
        hints.push_back(span("chapter", "chapters", first, f.chap - 1));
    if (!f.takenfordue && (b < pb || (b == pb && f.chap < f.prevchap)))
        hints.push_back("out of order");
    std::string s;
    // The first hint opens the bracket and the rest follow a semicolon. With no hints the result
    // is empty, so message can append it unconditionally.
    for (const std::string& h : hints)
        s += (s.empty() ? " (" : "; ") + h;
    return s.empty() ? s : s + ")";
}

// Where a fault of a marker is, when that is known: "Genesis 3: ",
// "Genesis: " before the book's first chapter.
std::string where(const Fault& f, const Words& w)
{
    if (f.book < 0 || f.book >= w.nbooks())
        return "";
    return (f.chap > 0 ? w.chapname(f.book, f.chap) : w.bookname(f.book)) + ": ";
}

// What a marker's number is read as: "chapter 3", "verse 4a", "verses 4-6".
std::string takenfor(const Fault& f)
{
    // Tested before the marker and the bridge, because an overlong number is told by its length
    // whichever marker it follows.
    if (f.founddigits > 0)
        return "a number of " + std::to_string(f.founddigits) + " digits";
    if (f.marker)
        return "chapter " + std::to_string(f.found);
    if (f.bridge)
        return "verses " + std::to_string(f.found) + "-" + std::to_string(f.foundlast);
    // A part of 0 means a whole verse; it must not be appended, or a null character would end up
    // in the text.
    return "verse " + std::to_string(f.found) + (f.part ? std::string(1, f.part) : "");
}

}  // namespace

// The name of a script's digits, as a person reads it: "Arabic-Indic".
std::string scriptname(char32_t zero)
{
    if (zero == U'0')
        return "ASCII";
    // Lowers every capital but the first of each word, a space or hyphen starting a new word:
    // "ARABIC-INDIC" becomes "Arabic-Indic". Setting bit 0x20 turns an ASCII capital into its
    // small letter.
    std::string s = scriptofzero(zero);
    bool start = true;
    for (char& c : s) {
        if (!start && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c | 0x20);
        start = c == ' ' || c == '-';
    }
    return s.empty() ? "unknown" : s;
}

std::string message(const Fault& f, const Versification& v)
{
    const Words w{v};
    // Both names are built before the switch, also for kinds that do not use them; chapname copes
    // with a book index out of range.
    const std::string here = w.chapname(f.book, f.chap, f.chapdigits);
    const std::string due = w.chapname(f.duebook, f.duechap);
    const std::string marker = f.marker ? "\\c" : "\\v";
    switch (f.kind) {
    case Faultkind::verse: {
        std::string found = versenumber(f.found, f.founddigits);
        // An overlong first number keeps its wording by length even in a bridge.
        if (f.bridge && f.founddigits == 0)
            found = "verses " + std::to_string(f.found) + "-" + std::to_string(f.foundlast);
        // Names the verse left out, one past f.after, and not the verse that was read.
        if (f.omitted)
            return here + ": verse " + std::to_string(int64_t{f.after} + 1) +
                   " missing (a verse that Bibles from the Greek critical text leave out)";
        // An f.after of 0 means no verse came before in the chapter, so there is no verse to say
        // this one follows.
        if (f.after == 0)
            return here + ": " + found + (f.bridge ? " open" : " opens") + " the chapter, expected verse 1";
        std::string s = here + ": " + found + (f.bridge ? " follow" : " follows") + " verse " +
                        std::to_string(f.after) + ", expected verse " +
                        std::to_string(int64_t{f.after} + 1);
        if (f.found == f.after && f.founddigits == 0 && !f.bridge)
            s += " (repeated)";
        return s;
    }
    // Here is the chapter whose last verse was just read; due is the one whose heading should have
    // stood before this verse 1.
    case Faultkind::noheading:
        return here + ": verse 1 follows verse " + std::to_string(f.after) +
               ", the chapter's last: the heading of " + due + " is missing";
    case Faultkind::count:
        return here + ": the chapter ends at " + versenumber(f.found, f.founddigits) + ", expected " +
               plural(f.expected, "verse", "verses");
    case Faultkind::empty:
        return here + ": no verse after the heading, expected " + plural(f.expected, "verse", "verses");
    case Faultkind::repeated:
        return here + ": heading repeated";
    case Faultkind::order:
        return here + " follows " + w.chapname(f.prevbook, f.prevchap) + ", expected " + due + orderhint(f, w);
    case Faultkind::start:
        return "the text starts at " + here + ", expected " + due + (f.takenfordue ? " (taken for " + due + ")" : "");
    case Faultkind::early:
        return "the text ends in " + here + ", expected it to end with " + due;
    case Faultkind::past:
        return "the text goes on past " + due + ", where the reference ends: " +
               plural(f.beyond, "heading", "headings") + " after it";
    case Faultkind::bookmissing:
        return w.bookname(f.book) + ": book missing";
    case Faultkind::booktwice:
        return w.bookname(f.book) + ": the book is given a second time (\\id " + std::string(f.what) +
               "); its chapters are skipped";
    case Faultkind::bookunknown:
        return "\\id " + std::string(f.what) + ": a book the reference lacks; its chapters are skipped";
    case Faultkind::nobook:
        return "\\c before any \\id: a chapter of no book; the chapters up to the first \\id are skipped";
    case Faultkind::nochapter:
        return w.bookname(f.book) + ": \\v " + std::to_string(f.found) + " before the book's first \\c";
    case Faultkind::nonumber:
    case Faultkind::badnumber: {
        const std::string in = where(f, w);
        if (f.kind == Faultkind::nonumber)
            return in + marker + " with no number";
        return in + marker + " " + std::string(f.what) + ": the number is not digits";
    }
    case Faultkind::mistyped: {
        // What is wrong with the marker as typed: "\v5", "\V 5", "\V5".
        const std::string_view t = f.what;
        // The character after the backslash tells a capital marker, the one after that a missing
        // space. The size tests come first because indexing a string_view past its end is
        // undefined. "\V5" is both, "\V 5" just capital, and what is not capital gets the wording
        // about the space.
        const bool capital = t.size() > 1 && (t[1] == 'C' || t[1] == 'V');
        const bool glued = t.size() > 2 && t[2] != ' ';
        const std::string why = capital && glued ? "a " + marker + " is written in lower case, with a space before its number"
                                : capital        ? "a " + marker + " is written in lower case"
                                                 : "a " + marker + " needs a space before its number";
        return where(f, w) + "\"" + std::string(t) + "\" is taken for " + takenfor(f) + " (" + why + ")";
    }
    case Faultkind::notascii: {
        // A nonzero otherzero means the number itself mixes two scripts; otherwise f.zero alone
        // names its script.
        const std::string digits = f.otherzero != 0 ? "the digits of two scripts (" + scriptname(f.zero) + " and " +
                                                          scriptname(f.otherzero) + ")"
                                                    : scriptname(f.zero) + " digits";
        return where(f, w) + marker + " " + std::string(f.what) + " is written in " + digits +
               ", where USFM wants ASCII digits; read as " + takenfor(f) + ", as is every such number in this file";
    }
    case Faultkind::apart:
        return here + ": verses " + std::to_string(f.found) + "-" + std::to_string(f.foundlast) +
               " are written one by one, where the reference has them as one bridged verse";
    case Faultkind::backwards:
        // Found is the larger number here: 6 and 4 read "verses 6-4 run backwards (taken for
        // 4-6)".
        return here + ": verses " + std::to_string(f.found) + "-" + std::to_string(f.foundlast) +
               " run backwards (taken for " + std::to_string(f.foundlast) + "-" + std::to_string(f.found) + ")";
    case Faultkind::partmissing: {
        // The first missing part comes after partbefore, or is 'a' when no part was read. Verse 4d
        // after 4a gives "4b-4c missing", 4c after 4a gives "4b missing", and 4b straight after
        // verse 3 gives "4a missing".
        const char from = f.partbefore ? static_cast<char>(f.partbefore + 1) : 'a';
        const std::string v = std::to_string(f.found);
        std::string s = here + ": verse " + v + f.part + " follows verse " +
                        (f.partbefore ? v + f.partbefore : std::to_string(f.after)) + ", " + v + from;
        if (from + 1 < f.part)
            s += "-" + v + static_cast<char>(f.part - 1);
        return s + " missing";
    }
    case Faultkind::mixedscripts:
        return here + ": verse " + std::to_string(f.found) + " is written in the digits of two scripts (" +
               scriptname(f.zero) + " and " + scriptname(f.otherzero) + ")";
    case Faultkind::newscript:
        // Here zero is the script of this verse and otherzero that of the verses before it;
        // swapping them would reverse the sentence.
        return here + ": verse " + std::to_string(f.found) + " is written in " + scriptname(f.zero) +
               " digits, the verses before it in " + scriptname(f.otherzero);
    case Faultkind::noid: {
        // The order of the tests matters: a book taken from the file name first, then a name that
        // gives no code, then a code whose book was given already, and what is left is a code the
        // reference lacks.
        const std::string code = std::string(f.what);
        if (f.taken)
            return w.bookname(f.book) + ": the file has no \\id; the book is taken from its name (" + code + ")";
        if (code.empty())
            return "the file has no \\id, and its name gives no book; its chapters are skipped";
        if (f.book >= 0)
            return w.bookname(f.book) + ": the file has no \\id, and the book its name gives (" + code +
                   ") is given a second time; its chapters are skipped";
        return "the file has no \\id, and its name gives a book the reference lacks (" + code +
               "); its chapters are skipped";
    }
    case Faultkind::bookends: {
        // Ending in chapter 48 with 50 due gives "chapters 49-50 missing". The span takes both
        // numbers as chapters of the same book.
        return "the book ends in " + here + ", expected it to end with " + due + " (" +
               span("chapter", "chapters", plusone(f.chap), f.duechap) + ")";
    }
    case Faultkind::none:
        break;
    }
    // Reached by Faultkind::none, where no heading was found at all; f.marker picks the wording
    // for USFM or for the __ layout.
    if (f.marker)
        return "no chapter marker (\\c), expected " + due + " first";
    return "no chapter heading (a line that starts with __), expected " + due + " first";
}

// A 0 for chapter or verse means the fault is not about a particular one.
std::array<int32_t, 3> subject(const Fault& f)
{
    switch (f.kind) {
    // After verse 4, reading 7 gives verse 5, the first one missing, while reading 3 gives 3
    // itself. The 64-bit comparison also guards f.after + 1, which is worked out when a larger
    // int32_t was found and so cannot overflow.
    case Faultkind::verse:
        // A verse missing is about the verse due; any other about the number read.
        return {f.book, f.chap, int64_t{f.found} > int64_t{f.after} + 1 ? f.after + 1 : f.found};
    case Faultkind::apart:
        return {f.book, f.chap, f.found};
    case Faultkind::bookmissing:
    case Faultkind::booktwice:
    case Faultkind::nochapter:
    case Faultkind::noid:
        return {f.book, 0, 0};
    default:
        return {f.book, f.chap, 0};
    }
}

// Returns string literals, which live as long as the program, so the caller frees nothing. Some
// kinds split into several identifiers by the fault's other fields, so f.kind alone does not
// settle the result.
const char* kindname(const Fault& f)
{
    switch (f.kind) {
    case Faultkind::verse:
        if (f.omitted)
            return "verse-omitted";
        if (f.found == f.after && f.founddigits == 0)
            return "verse-repeated";
        return int64_t{f.found} > int64_t{f.after} + 1 ? "verse-missing" : "verse-out-of-order";
    case Faultkind::noheading:
        return "heading-missing";
    case Faultkind::count:
        return "chapter-count";
    case Faultkind::empty:
        return "chapter-empty";
    case Faultkind::repeated:
        return "heading-repeated";
    case Faultkind::order: {
        if (f.takenfordue)
            return "chapter-number-wrong";
        if (f.book == f.prevbook && f.chap == f.prevchap)
            return "chapter-repeated";
        // Position is compared by book first, then by chapter: Exodus 1 is later than Genesis 50
        // despite its smaller number.
        const bool later = f.book > f.duebook || (f.book == f.duebook && f.chap > f.duechap);
        if (!later)
            return "chapter-out-of-order";
        // The due book is wholly absent when its chapter 1 was due and a later book came:
        // Leviticus 1 with Exodus 1 due is "book-missing". Exodus 1 with Genesis 49 due is
        // "chapter-missing", since Genesis had begun.
        return f.book > f.duebook && f.duechap == 1 ? "book-missing" : "chapter-missing";
    }
    case Faultkind::start:
        // Shares "chapter-number-wrong" with the order case, so a misread number has one
        // identifier wherever in the text it stands.
        return f.takenfordue ? "chapter-number-wrong" : "text-starts-late";
    case Faultkind::early:
        return "text-ends-early";
    case Faultkind::past:
        return "text-runs-past";
    case Faultkind::none:
        return "no-heading";
    case Faultkind::bookmissing:
        return "book-missing";
    case Faultkind::booktwice:
        return "book-repeated";
    case Faultkind::bookunknown:
        return "book-unknown";
    case Faultkind::nobook:
        return "chapter-before-book";
    case Faultkind::nochapter:
        return "verse-before-chapter";
    case Faultkind::nonumber:
        return "number-missing";
    case Faultkind::badnumber:
        return "number-malformed";
    case Faultkind::backwards:
        return "bridge-backwards";
    case Faultkind::partmissing:
        return "part-missing";
    case Faultkind::mixedscripts:
        return "digits-mixed";
    case Faultkind::newscript:
        return "digits-changed";
    case Faultkind::noid:
        return "id-missing";
    case Faultkind::bookends:
        return "book-ends-early";
    case Faultkind::mistyped:
        return "marker-mistyped";
    case Faultkind::notascii:
        return "digits-not-ascii";
    case Faultkind::apart:
        return "verses-not-merged";
    }
    return "unknown";
}
