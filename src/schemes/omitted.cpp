// The shipped list of verses that many Bibles leave out, and the accept
// lists: read a line at a time, resolved against a reference by its names
// (the user's lists) or by the books' USFM codes (the shipped list).
#include "schemes/omitted.h"

#include "schemes/schemes.h"
#include "text/ascii.h"
#include "text/decode.h"
#include "text/names.h"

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
    for (; i < s.size() && asciidigit(s[i]); ++i) {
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
    const std::string shape = "expected a book, a chapter or a verse, as Ruth, Matthew 17 or Matthew 17:21";
    std::size_t numat = ref.size();
    while (numat > 0 && !blank(ref[numat - 1]))
        --numat;
    col = static_cast<int64_t>(start) + 1;
    // A last word that is no number: the line names a book as a whole.
    const bool wholebook = !asciidigit(ref[numat]);
    if (wholebook)
        numat = ref.size();
    else if (numat == 0)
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
        pastnumber = pastnumber || !asciidigit(c);
        if ((asciidigit(c) && pastnumber) || (static_cast<unsigned char>(c) < 0x80 && !asciiletter(c) && !asciidigit(c) && !blank(c)))
            return bad(k, shape);
    }
    std::size_t i = numat;
    // The chapter, then the verse after a colon.
    int64_t n[2] = {0, 0};
    for (int k = 0; k < 2 && !wholebook; ++k) {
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
    r.chaptercol = wholebook ? 0 : static_cast<int64_t>(start + numat) + 1;
    return "";
}

}  // namespace

namespace {

// Far more than any reference takes: a longer line is no accept list's,
// and must not take all memory.
constexpr std::size_t longestline = 1 << 16;

// The decoded list, parsed a line at a time as each ends (at CR, LF or
// CR LF), so that a list in UTF-16 reads as one in UTF-8 does.
class ListLines : public Utf8Sink {
public:
    ListLines(const std::string& name, std::vector<Acceptline>& lines, std::ostream& err)
        : name_(name), lines_(lines), err_(err)
    {
    }
    void encoding(Encoding, bool) override {}
    void text(const char* p, const char* e) override
    {
        for (; p < e && ok_; ++p) {
            const bool lf = *p == '\n';
            if (lf || *p == '\r') {
                if (!(lf && cr_))
                    endline();
                cr_ = !lf;
                continue;
            }
            cr_ = false;
            if (line_.size() == longestline) {
                say(1, "a line of more than 65536 bytes: not an accept list");
                return;
            }
            line_ += *p;
        }
    }
    // The last line, if no line break ends it.
    void finish()
    {
        if (ok_ && !line_.empty())
            endline();
    }
    bool ok() const { return ok_; }

private:
    void say(int64_t col, const std::string& what)
    {
        err_ << shown(name_) << ':' << lineno_ + 1 << ':' << col << ": " << escaped(what) << '\n';
        ok_ = false;
    }
    void endline()
    {
        Acceptline r;
        int64_t col = 1;
        const std::string wrong = parse(line_, r, col);
        line_.clear();
        if (!wrong.empty())
            return say(col, wrong);
        ++lineno_;
        if (r.written.empty())
            return;
        r.line = lineno_;
        r.col = col;
        lines_.push_back(std::move(r));
    }

    const std::string& name_;
    std::vector<Acceptline>& lines_;
    std::ostream& err_;
    std::string line_;
    int64_t lineno_ = 0;  // lines ended
    bool cr_ = false;     // the last character a CR: an LF after it ends no line
    bool ok_ = true;
};

}  // namespace

bool readacceptlist(std::istream& in, const std::string& name, std::vector<Acceptline>& lines, std::ostream& err)
{
    ListLines list(name, lines, err);
    Decoder decoder(list);
    std::string block(1 << 16, '\0');
    errno = 0;
    while (list.ok() && in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        decoder.bytes(block.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (list.ok())
        decoder.end();
    list.finish();
    if (!list.ok())
        return false;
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

namespace {

const char* const roman[] = {"", "i", "ii", "iii", "iv"};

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

int32_t bookofname(const Versification& v, std::string_view name)
{
    Written w;
    if (!written(name, w))
        return -1;
    // By any of a book's names: "1 Samuel", "ISamuel", "I Samuel".
    const std::string key = roman[w.number] + w.letters;
    const int32_t own = Bookkeys(v).find(key);
    if (own >= 0)
        return own;
    // A USFM code, as JSON Lines give the book ("ROM", "1SA").
    std::string code;
    for (const char c : name)
        if (!blank(c))
            code += c;
    if (code.size() == 3) {
        const int32_t b = v.bookofcode(code);
        if (b >= 0)
            return b;
    }
    const std::vector<int32_t> books = begunas(v, w);
    return books.size() == 1 ? books.front() : -1;
}

std::string unknownbook(const Versification& v, std::string_view name)
{
    const std::string said = std::string(name) + ": the reference has no book of that name";
    Written w;
    if (v.names.empty() || !written(name, w))
        return said;
    const std::vector<int32_t> begun = begunas(v, w);
    if (begun.size() > 1)
        return said + "; it begins " + listed(v, begun, "and") + ": write more of the name";
    // The names nearest to it, if it is a slip.
    const std::string key = roman[w.number] + w.letters;
    std::vector<int32_t> near;
    std::size_t best = std::max<std::size_t>(1, key.size() / 3);
    for (std::size_t b = 0; b < v.names.size(); ++b) {
        const std::size_t d = distance(key, bookkey(v.names[b]));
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
            s[0] = static_cast<char>(s[0] & ~0x20);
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

std::vector<Verseref> omittedverses(const Versification& v)
{
    std::vector<Verseref> verses;
    for (const Acceptline& r : shippedomitted()) {
        const int32_t b = v.bookofcode(codeofname(r.book));
        if (b >= 0 && r.verse >= 1 && r.verse <= v.versesin(b, r.chapter))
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
            err << file << ':' << r.line << ':' << col << ": " << escaped(what) << '\n';
            return false;
        };
        const int32_t b = bookofname(v, r.book);
        if (b < 0)
            return fail(r.col, unknownbook(v, r.book));
        const int32_t chapters = v.chapters(b);
        if (r.chapter > chapters)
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
