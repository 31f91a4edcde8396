// Accept lists: files of the faults a user has checked, one verse or
// chapter a line, read a line at a time and resolved against a reference by
// its names.
#include "schemes/acceptlist.h"

#include "schemes/booknames.h"
#include "schemes/schemes.h"
#include "system/files.h"
#include "system/linefile.h"
#include "text/ascii.h"
#include "text/decode.h"
#include "text/lines.h"

#include <algorithm>
#include <cerrno>
#include <istream>

namespace {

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

const char* const shape = "expected a book, a chapter or a verse, as Ruth, Matthew 17 or Matthew 17:21";

bool alnum(char c) { return asciiletter(c) || asciidigit(c); }

// A word as USFM codes are written: three letters and digits ("1SA",
// "PS2", "S3Y").
bool codeword(std::string_view w) { return w.size() == 3 && alnum(w[0]) && alnum(w[1]) && alnum(w[2]); }

// Where ref[0, end) stops being a book's name as written, or end: a name
// is words of letters, the first of them after a number ("1 Samuel",
// "1Samuel"), brackets ("Esther (Greek)") and numbers after the first word
// ("Psalm 151", "Psalms 152-155"), or a book's code. A word after the first
// that starts with a digit and is no number stops it where it starts (it
// is a chapter or verse out of place). Bytes beyond ASCII are left to the
// lookup, which says that no book has such a name.
std::size_t namestops(std::string_view ref, std::size_t end)
{
    for (std::size_t k = 0; k < end;) {
        if (blank(ref[k])) {
            ++k;
            continue;
        }
        std::size_t wordend = k;
        while (wordend < end && !blank(ref[wordend]))
            ++wordend;
        const std::string_view word = ref.substr(k, wordend - k);
        if (k > 0 && asciidigit(word[0])) {
            if (word.find_first_not_of("0123456789-") != std::string_view::npos)
                return k;
        } else if (!codeword(word)) {
            bool letters = false;
            for (std::size_t j = k; j < wordend; ++j) {
                const char c = ref[j];
                const bool beyond = static_cast<unsigned char>(c) >= 0x80;
                if ((asciidigit(c) && letters) || (!beyond && !alnum(c) && c != '(' && c != ')'))
                    return j;
                letters = letters || !asciidigit(c);
            }
        }
        k = wordend;
    }
    return end;
}

// Where the first word of a name after its first that starts with a digit
// starts ("151" of "Psalm 151"), or the name's size.
std::size_t numberat(std::string_view name)
{
    for (std::size_t k = 1; k < name.size(); ++k)
        if (asciidigit(name[k]) && blank(name[k - 1]))
            return k;
    return name.size();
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
    std::size_t numat = ref.size();
    while (numat > 0 && !blank(ref[numat - 1]))
        --numat;
    col = static_cast<int64_t>(start) + 1;
    // A last word that is no number, or a book's code alone ("3JN", never
    // "119"): the line names a book as a whole.
    const std::string_view last = ref.substr(numat);
    const bool wholebook = !asciidigit(last[0]) || (numat == 0 && codeword(last) && asciiletter(last[1]));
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
    const std::size_t stops = namestops(ref, bookend);
    if (stops < bookend)
        return bad(stops, shape);
    r.written = std::string(ref);
    // A last word that is a number but no chapter or verse ("Psalms
    // 152-155"): the line is a book's name whole, if the reference has a
    // book of that name; else it is said malformed where it stops.
    const auto wholename = [&](std::size_t at) {
        if (namestops(ref, ref.size()) < ref.size())
            return bad(at, shape);
        r.book = r.written;
        r.shapecol = static_cast<int64_t>(start + at) + 1;
        return std::string();
    };
    std::size_t i = numat;
    // The chapter, then the verse after a colon.
    int64_t n[2] = {0, 0};
    for (int k = 0; k < 2 && !wholebook; ++k) {
        const std::size_t from = i;
        n[k] = number(ref, i);
        if (n[k] == nodigits)
            return wholename(i);
        if (n[k] == toolong)
            return bad(from, "the number is too long to be a chapter or verse");
        if (n[k] == 0)
            return bad(from, "chapters and verses are counted from 1");
        if (k == 1 || i == ref.size() || ref[i] != ':')
            break;
        ++i;
    }
    if (i < ref.size())
        return wholename(i);
    r.chapter = static_cast<int32_t>(n[0]);
    r.verse = static_cast<int32_t>(n[1]);
    r.book = std::string(ref.substr(0, bookend));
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
        place_.begin(p);
        for (; p < e && ok_; ++p) {
            if (linebreak(*p)) {
                if (place_.endsline(p))
                    endline();
                place_.newline(p);
            } else if (line_.size() == longestline) {
                say(1, "a line of more than 65536 bytes: not an accept list");
            } else {
                line_ += *p;
            }
        }
        place_.finish(e);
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
        complainat(err_, name_, place_.line(), col, what);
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
        if (r.written.empty())
            return;
        r.line = place_.line();
        r.col = col;
        lines_.push_back(std::move(r));
    }

    const std::string& name_;
    std::vector<Acceptline>& lines_;
    std::ostream& err_;
    std::string line_;
    Lines place_;  // where the list is read to
    bool ok_ = true;
};

}  // namespace

bool readacceptlist(std::istream& in, const std::string& name, std::vector<Acceptline>& lines, std::ostream& err)
{
    ListLines list(name, lines, err);
    return readlinefile(in, name, list, err);
}

bool acceptlines(const std::vector<Acceptline>& lines, const std::string& name, const Versification& v,
                 Acceptance& a, std::ostream& err)
{
    for (const Acceptline& r : lines) {
        const auto fail = [&](int64_t col, const std::string& what) {
            complainat(err, name, r.line, col, what);
            return false;
        };
        // The whole line a book's name, when it is one ("Psalm 151", a
        // book of the reference), before a book and its chapter.
        if (r.shapecol > 0 || (r.chapter > 0 && r.verse == 0)) {
            const int32_t whole = namedbook(v, r.written);
            if (whole >= 0) {
                a.entries.push_back({{whole, 0, 0}, shownat(name, r.line, r.col), r.written});
                continue;
            }
            if (r.shapecol > 0)
                return fail(r.shapecol, shape);
        }
        const int32_t b = bookofname(v, r.book);
        // A number inside a name that names no book is a chapter or verse
        // out of place ("Matthew 17 18"), said where it starts.
        const std::size_t number = numberat(r.book);
        if (b < 0 && number < r.book.size())
            return fail(r.col + static_cast<int64_t>(number), shape);
        if (b < 0)
            return fail(r.col, unknownbook(v, r.book));
        const int32_t chapters = v.chapters(b);
        if (r.chapter > chapters)
            return fail(r.chaptercol, v.names[static_cast<std::size_t>(b)] + " has " +
                                          plural(chapters, "chapter", "chapters") + ": no chapter " +
                                          std::to_string(r.chapter));
        a.entries.push_back({{b, r.chapter, r.verse}, shownat(name, r.line, r.col), r.written});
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
