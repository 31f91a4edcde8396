// The shipped list of verses that many Bibles leave out, and the accept
// lists: read a line at a time, resolved against a reference by its names
// (the user's lists) or by the books' USFM codes (the shipped list).
#include "schemes/omitted.h"

#include "common/names.h"
#include "schemes/schemes.h"

#include <algorithm>
#include <cerrno>
#include <istream>
#include <sstream>

namespace {

// The list as data/omitted.txt has it, built in: the Windows zip and the
// page carry no data folder.
constexpr std::string_view shippedtext =
#include "omitted.inc"
    ;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char lowercase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

// Chapter and verse numbers of up to this many digits are read; a longer
// one is no chapter or verse of any reference.
constexpr std::size_t mostdigits = 9;

constexpr int64_t nodigits = -1, toolong = -2;

// Reads the number at s[i]: its value and i moved past its digits;
// nodigits when there is no digit there, toolong when it has too many.
int64_t number(std::string_view s, std::size_t& i)
{
    const std::size_t from = i;
    int64_t n = 0;
    for (; i < s.size() && digit(s[i]); ++i) {
        if (i - from == mostdigits)
            return toolong;
        n = n * 10 + (s[i] - '0');
    }
    return i == from ? nodigits : n;
}

// Reads one line's reference into r. An empty string when it is one (or
// the line holds none: r.written stays empty), else what is wrong, with
// col where.
std::string parse(std::string_view s, Acceptline& r, int64_t& col)
{
    s = s.substr(0, std::min(s.find('#'), s.size()));
    std::size_t start = 0, end = s.size();
    while (start < end && blank(s[start]))
        ++start;
    while (end > start && blank(s[end - 1]))
        --end;
    if (start == end)
        return "";
    const std::string_view ref = s.substr(start, end - start);
    const std::string shape = "expected a book's name and a chapter, as Matthew 17 or Matthew 17:21";
    std::size_t numat = ref.size();
    while (numat > 0 && !blank(ref[numat - 1]))
        --numat;
    col = static_cast<int64_t>(start) + 1;
    if (numat == 0)
        return shape;
    std::size_t bookend = numat;
    while (bookend > 0 && blank(ref[bookend - 1]))
        --bookend;
    const auto bad = [&](std::size_t at, const std::string& what) {
        col = static_cast<int64_t>(start + at) + 1;
        return what;
    };
    // A name: a number (as in "1 Samuel"), then letters and spaces. Bytes
    // beyond ASCII are left to the lookup, which says that no book has
    // such a name.
    bool pastnumber = false;
    for (std::size_t k = 0; k < bookend; ++k) {
        const char c = ref[k];
        pastnumber = pastnumber || !digit(c);
        if ((digit(c) && pastnumber) || (static_cast<unsigned char>(c) < 0x80 && !letter(c) && !digit(c) && !blank(c)))
            return bad(k, shape);
    }
    std::size_t i = numat;
    // The chapter, then the verse after a colon.
    int64_t n[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const std::size_t from = i;
        n[k] = number(ref, i);
        if (n[k] == nodigits)
            return bad(i, shape);
        if (n[k] == toolong)
            return bad(from, "the number is too long to be a chapter or verse");
        if (n[k] == 0)
            return bad(from, "chapters and verses are counted from 1");
        if (k == 1 || i == ref.size() || ref[i] != ':')
            break;
        ++i;
    }
    if (i < ref.size())
        return bad(i, shape);
    r.chapter = static_cast<int32_t>(n[0]);
    r.verse = static_cast<int32_t>(n[1]);
    r.book = std::string(ref.substr(0, bookend));
    r.written = std::string(ref);
    r.chaptercol = static_cast<int64_t>(start + numat) + 1;
    return "";
}

bool sameletters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowercase(x) == lowercase(y); });
}

int32_t bookofcode(const Versification& v, const std::string& code)
{
    for (std::size_t b = 0; b < v.codes.size(); ++b)
        if (!code.empty() && sameletters(v.codes[b], code))
            return static_cast<int32_t>(b);
    return -1;
}

// The chapters of book b of v, and the verses of its chapter c (0 where v
// has no such chapter).
std::size_t chaptersof(const Versification& v, int32_t b)
{
    return b >= 0 && static_cast<std::size_t>(b) < v.verses.size() ? v.verses[static_cast<std::size_t>(b)].size() : 0;
}

int32_t versesof(const Versification& v, int32_t b, int32_t c)
{
    return c >= 1 && static_cast<std::size_t>(c) <= chaptersof(v, b)
               ? v.verses[static_cast<std::size_t>(b)][static_cast<std::size_t>(c - 1)]
               : 0;
}

std::string plural(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

bool readacceptlist(std::istream& in, const std::string& name, std::vector<Acceptline>& lines, std::ostream& err)
{
    std::string s;
    int64_t lineno = 0;
    errno = 0;
    while (std::getline(in, s)) {
        ++lineno;
        std::string_view text = s;
        // A byte-order mark, as some editors write, is no part of the line,
        // nor of its columns.
        if (lineno == 1 && text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        Acceptline r;
        int64_t col = 1;
        const std::string wrong = parse(text, r, col);
        if (!wrong.empty()) {
            err << shown(name) << ':' << lineno << ':' << col << ": " << wrong << '\n';
            return false;
        }
        if (r.written.empty())
            continue;
        r.line = lineno;
        r.col = col;
        lines.push_back(std::move(r));
    }
    if (in.bad()) {
        complain(err, name, reason(errno ? errno : EIO));
        return false;
    }
    return true;
}

const std::vector<Acceptline>& shippedomitted()
{
    static const std::vector<Acceptline> list = [] {
        std::vector<Acceptline> l;
        std::istringstream in{std::string(shippedtext)};
        std::ostringstream err;  // the build's own list: a test reads it whole
        readacceptlist(in, "omitted", l, err);
        return l;
    }();
    return list;
}

int32_t bookofname(const Versification& v, std::string_view name)
{
    static const char* const roman[] = {"", "i", "ii", "iii", "iv"};
    std::string key;
    int32_t prefix = 0;
    bool digits = false;
    for (const char c : name) {
        if (digit(c) && key.empty()) {
            prefix = digits ? 9 : c - '0';  // two digits make no numeral
            digits = true;
        } else if (letter(c)) {
            key += lowercase(c);
        } else if (!blank(c)) {
            return -1;
        }
    }
    if (key.empty() || (digits && (prefix < 1 || prefix > 4)))
        return -1;
    key.insert(0, roman[prefix]);
    for (std::size_t b = 0; b < v.names.size(); ++b)
        if (sameletters(v.names[b], key))
            return static_cast<int32_t>(b);
    return -1;
}

std::vector<Verseref> omittedverses(const Versification& v)
{
    std::vector<Verseref> verses;
    for (const Acceptline& r : shippedomitted()) {
        const int32_t b = bookofcode(v, codeofname(r.book));
        if (b >= 0 && r.verse >= 1 && r.verse <= versesof(v, b, r.chapter))
            verses.push_back({b, r.chapter, r.verse});
    }
    std::sort(verses.begin(), verses.end());
    verses.erase(std::unique(verses.begin(), verses.end()), verses.end());
    return verses;
}

bool acceptlines(const std::vector<Acceptline>& lines, const std::string& name, const Versification& v,
                 Acceptance& a, std::ostream& err)
{
    const std::string file = shown(name);
    for (const Acceptline& r : lines) {
        const auto fail = [&](int64_t col, const std::string& what) {
            err << file << ':' << r.line << ':' << col << ": " << what << '\n';
            return false;
        };
        const int32_t b = bookofname(v, r.book);
        if (b < 0)
            return fail(r.col, r.book + ": the reference has no book of that name");
        const std::size_t chapters = chaptersof(v, b);
        if (static_cast<std::size_t>(r.chapter) > chapters)
            return fail(r.chaptercol, v.names[static_cast<std::size_t>(b)] + " has " +
                                          plural(chapters, "chapter", "chapters") + ": no chapter " +
                                          std::to_string(r.chapter));
        a.entries.push_back(
            {{b, r.chapter, r.verse}, file + ':' + std::to_string(r.line) + ':' + std::to_string(r.col), r.written});
    }
    return true;
}

bool loadacceptance(const std::vector<std::string>& values, const Versification& v, Acceptance& a,
                    std::ostream& err)
{
    std::vector<std::string> read;
    for (const std::string& value : values) {
        if (value == "omitted") {
            a.omitted = true;
            continue;
        }
        if (std::find(read.begin(), read.end(), value) != read.end())
            continue;  // a list given twice takes its faults once
        read.push_back(value);
        Source in;
        std::vector<Acceptline> lines;
        if (!in.open(value, err) || !readacceptlist(in.stream(), value, lines, err) ||
            !acceptlines(lines, value, v, a, err))
            return false;
    }
    return true;
}
