// A book of a reference found by its name as a person writes it, and what
// to say of a name that finds none.
#include "schemes/booknames.h"

#include "schemes/schemes.h"
#include "text/ascii.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

const char* const roman[] = {"", "i", "ii", "iii", "iv"};

// A name as it is shown, compared so: ASCII case and blanks ignored, every
// other character kept ("Esther (Greek)" is "esther(greek)").
std::string shownkey(std::string_view name)
{
    std::string k;
    for (const char c : name)
        if (!blank(c))
            k += lowered(c);
    return k;
}

// The books of the common canon, Genesis to Revelation, by their codes: of
// the books a start begins, these are the ones meant ("Ps" for Psalms, not
// for Psalm 151 or the Psalms of Solomon).
bool commoncanon(std::string_view code)
{
    static constexpr std::string_view codes[] = {
        "GEN", "EXO", "LEV", "NUM", "DEU", "JOS", "JDG", "RUT", "1SA", "2SA", "1KI", "2KI", "1CH", "2CH",
        "EZR", "NEH", "EST", "JOB", "PSA", "PRO", "ECC", "SNG", "ISA", "JER", "LAM", "EZK", "DAN", "HOS",
        "JOL", "AMO", "OBA", "JON", "MIC", "NAM", "HAB", "ZEP", "HAG", "ZEC", "MAL", "MAT", "MRK", "LUK",
        "JHN", "ACT", "ROM", "1CO", "2CO", "GAL", "EPH", "PHP", "COL", "1TH", "2TH", "1TI", "2TI", "TIT",
        "PHM", "HEB", "JAS", "1PE", "2PE", "1JN", "2JN", "3JN", "JUD", "REV"};
    const std::string c = raised(code);
    return std::find(std::begin(codes), std::end(codes), c) != std::end(codes);
}

// A book's name as written: its number 1-4, if it has one ("1 Samuel"), and
// its letters in lower case. False for a name of other characters.
struct Written {
    int32_t number = 0;
    bool digits = false;  // the number was written in digits
    std::string letters;
};

bool written(std::string_view name, Written& w)
{
    for (const char c : name) {
        if (asciidigit(c) && w.letters.empty()) {
            w.number = w.digits ? 9 : c - '0';  // two digits make no numeral
            w.digits = true;
        } else if (asciiletter(c)) {
            w.letters += lowered(c);
        } else if (!blank(c)) {
            return false;
        }
    }
    return !w.letters.empty() && (!w.digits || (w.number >= 1 && w.number <= 4));
}

// Book b's number 1-4, as its USFM code tells (1SA), and its name in lower
// case without the numeral. Without a code, the whole name, unnumbered.
std::pair<int32_t, std::string> numbered(const Versification& v, std::size_t b)
{
    std::string name = bookkey(v.names[b]);
    const std::string code = b < v.codes.size() ? v.codes[b] : "";
    if (code.empty() || code[0] < '1' || code[0] > '4')
        return {0, name};
    const std::string_view numeral = roman[code[0] - '0'];
    if (name.compare(0, numeral.size(), numeral) == 0)
        name.erase(0, numeral.size());
    return {code[0] - '0', name};
}

// The books whose names begin as written ("Rom", "1 Sam"): the number must
// be theirs. Two letters at least.
std::vector<int32_t> begunas(const Versification& v, const Written& w)
{
    std::vector<int32_t> books;
    if (w.letters.size() < 2)
        return books;
    const bool codes = std::any_of(v.codes.begin(), v.codes.end(), [](const std::string& c) { return !c.empty(); });
    // Without codes, numbers are unknown: the numeral is part of the name.
    const std::string whole = roman[w.number] + w.letters;
    for (std::size_t b = 0; b < v.names.size(); ++b) {
        const auto [number, name] = numbered(v, b);
        if (codes ? number == w.number && name.compare(0, w.letters.size(), w.letters) == 0
                  : name.compare(0, whole.size(), whole) == 0)
            books.push_back(static_cast<int32_t>(b));
    }
    return books;
}

// Of the books a start begins, the one it stands for: the only one, else
// the only one of the common canon, else, none of them of it, the one whose
// name begins all the others'. -1 where none is the one.
int32_t meant(const Versification& v, const std::vector<int32_t>& books)
{
    if (books.size() == 1)
        return books.front();
    std::vector<int32_t> canon;
    for (const int32_t b : books)
        if (commoncanon(v.code(b)))
            canon.push_back(b);
    if (!canon.empty())
        return canon.size() == 1 ? canon.front() : -1;
    for (const int32_t b : books) {
        const std::string name = numbered(v, static_cast<std::size_t>(b)).second;
        if (std::all_of(books.begin(), books.end(), [&](int32_t o) {
                return numbered(v, static_cast<std::size_t>(o)).second.compare(0, name.size(), name) == 0;
            }))
            return b;
    }
    return -1;
}

// The edit distance of a and b, a swap of two neighbours one edit.
std::size_t distance(const std::string& a, const std::string& b)
{
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        for (std::size_t j = 0; j <= b.size(); ++j) {
            if (i == 0 || j == 0) {
                d[i][j] = i + j;
                continue;
            }
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// "Romans (ROM)": a book as a hint names it.
std::string withcode(const Versification& v, int32_t b)
{
    const auto i = static_cast<std::size_t>(b);
    return v.names[i] + (i < v.codes.size() && !v.codes[i].empty() ? " (" + v.codes[i] + ")" : "");
}

std::string listed(const Versification& v, const std::vector<int32_t>& books, const std::string& last)
{
    std::string s;
    for (std::size_t k = 0; k < books.size(); ++k)
        s += (k == 0 ? "" : k + 1 == books.size() ? " " + last + " " : ", ") + withcode(v, books[k]);
    return s;
}

}  // namespace

int32_t namedbook(const Versification& v, std::string_view name)
{
    // As the listing shows it: "Esther (Greek)", "Psalm 151", "6 Ezra".
    const std::string shown = shownkey(name);
    if (shown.empty())
        return -1;
    for (std::size_t b = 0; b < v.names.size(); ++b)
        if (shownkey(v.names[b]) == shown)
            return static_cast<int32_t>(b);
    // By any of a book's names: "1 Samuel", "ISamuel", "I Samuel".
    Written w;
    if (written(name, w)) {
        const int32_t own = Bookkeys(v).find(roman[w.number] + w.letters);
        if (own >= 0)
            return own;
    }
    // As the listing shows the book of its code, where v names it otherwise
    // (a reference file's "AdditionalPsalm" is "Psalm 151").
    for (std::size_t b = 0; b < v.codes.size() && b < v.names.size(); ++b)
        if (!v.codes[b].empty() && shownkey(nameofcode(v.codes[b])) == shown)
            return static_cast<int32_t>(b);
    return -1;
}

int32_t bookofname(const Versification& v, std::string_view name)
{
    const int32_t own = namedbook(v, name);
    if (own >= 0)
        return own;
    // A USFM code, as JSON Lines give the book ("ROM", "1SA", "PS2").
    const std::string code = shownkey(name);
    if (code.size() == 3) {
        const int32_t b = v.bookofcode(code);
        if (b >= 0)
            return b;
    }
    Written w;
    return written(name, w) ? meant(v, begunas(v, w)) : -1;
}

std::string unknownbook(const Versification& v, std::string_view name)
{
    const std::string said = std::string(name) + ": the reference has no book of that name";
    // A name of letters is compared as a heading's is; one with digits or
    // brackets inside ("Esther (Grek)") as the names are shown. Of one
    // beyond ASCII no hint can be sure.
    Written w;
    const bool letters = written(name, w);
    if (v.names.empty() ||
        (!letters && std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })))
        return said;
    if (letters) {
        const std::vector<int32_t> begun = begunas(v, w);
        if (begun.size() > 1)
            return said + "; it begins " + listed(v, begun, "and") + ": write more of the name";
    }
    // The names nearest to it, if it is a slip.
    const std::string key = letters ? roman[w.number] + w.letters : shownkey(name);
    std::vector<int32_t> near;
    std::size_t best = std::max<std::size_t>(1, key.size() / 3);
    for (std::size_t b = 0; b < v.names.size(); ++b) {
        const std::size_t d = distance(key, letters ? bookkey(v.names[b]) : shownkey(v.names[b]));
        if (d < best)
            near.clear(), best = d;
        if (d == best && near.size() < 3)
            near.push_back(static_cast<int32_t>(b));
    }
    if (!near.empty())
        return said + "; did you mean " + listed(v, near, "or") + "?";
    // Else how its names go: by its first book, and its first numbered one.
    std::size_t first = 0, nth = v.names.size();
    for (std::size_t b = 0; b < v.names.size() && nth == v.names.size(); ++b)
        if (numbered(v, b).first > 0)
            nth = b;
    std::string names = v.names[first], codes, begins;
    const auto start = [&](std::size_t b) {
        const auto [number, rest] = numbered(v, b);
        std::string s = rest.substr(0, 3);
        if (!s.empty())
            s[0] = raised(s[0]);
        return (number > 0 ? std::to_string(number) + " " : "") + s;
    };
    begins = start(first);
    if (first < v.codes.size() && !v.codes[first].empty())
        codes = v.codes[first];
    if (nth < v.names.size() && nth != first) {  // a first book numbered is said once
        names += ", " + v.names[nth];
        begins += ", " + start(nth);
        if (!codes.empty())
            codes += ", " + v.codes[nth];
    }
    return said + "; write a book as the reference names it (" + names + ")" +
           (codes.empty() ? "" : ", by its code (" + codes + ")") + " or by the start of its name (" + begins + ")";
}
