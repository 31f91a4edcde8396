// A .vrs file, the versification that a USFM project carries: one line per
// book, "GEN 1:31 2:25 ...", each entry a chapter and its last verse; the
// verses the scheme leaves out, "-MAT 17:21" (or a run, "-ACT 8:37-38");
// the verses it gives in segments, "*EXO 28:29,-,a" (the parts' labels in
// their order, "-" for the part without one), kept so that the checker
// takes "28:29" then "28:29a". Comments (#) and the mappings to other
// schemes (lines with "=") are no counts and are passed over.
#include "schemes/chars.h"
#include "schemes/schemes.h"
#include "text/ascii.h"
#include "system/files.h"

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <string_view>
#include <unordered_map>

namespace {

// Far more than a book line of 150 chapters takes: a longer line is no
// versification's, and must not take all memory.
constexpr std::size_t longestline = 1 << 16;

struct Word {
    std::string text;  // UTF-8; a byte that is no UTF-8 as '?'
    int64_t line, col;
};

bool space(const Char& c) { return !c.stray && (c.code == ' ' || c.code == '\t' || c.code == '\v' || c.code == '\f'); }

void appendutf8(std::string& s, const Char& c)
{
    const auto u = static_cast<unsigned long>(c.code);
    if (c.stray || u < 0x20 || u == 0x7F) {
        s += '?';
    } else if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        s += static_cast<char>(0xC0 | u >> 6);
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        s += static_cast<char>(0xE0 | u >> 12);
        s += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | u >> 18);
        s += static_cast<char>(0x80 | (u >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// A word as a message quotes it: its start, if it is long.
std::string inquotes(const std::string& w)
{
    std::size_t n = w.size();
    if (n > 24)
        for (n = 24; n > 0 && (static_cast<unsigned char>(w[n]) & 0xC0) == 0x80;)
            --n;  // not in the middle of a character
    std::string q = "'";
    q.append(w, 0, n);
    q += n < w.size() ? "...'" : "'";
    return q;
}

// Digits only, as a number (saturating); false for anything else.
bool number(std::string_view s, int32_t& n)
{
    n = 0;
    if (s.empty())
        return false;
    for (const char c : s) {
        if (!asciidigit(c))
            return false;
        n = withdigit(n, c);
    }
    return true;
}

struct Excluded {
    std::string code;
    int32_t chapter, first, last;
    int64_t line, col;
    std::string what;  // as written, for messages
};

class VrsReader : public CharSink {
public:
    VrsReader(std::istream& in, const std::string& name, Versification& v, std::ostream& err)
        : in_(in), name_(name), v_(v), err_(err)
    {
    }
    bool read();
    bool put(const Char& c) override;

private:
    bool fail(int64_t line, int64_t col, const std::string& what)
    {
        complainat(err_, name_, line, col, what);
        return false;
    }
    bool fail(const Word& w, const std::string& what) { return fail(w.line, w.col, what); }
    bool line();
    bool book(const std::vector<Word>& words);
    bool markedverse(const std::vector<Word>& words, const std::string& expected, std::vector<Word>& w, Excluded& x);
    bool excluded(const std::vector<Word>& words);
    bool excludeall();
    bool segments(const std::vector<Word>& words);
    bool segmentall();

public:
    const Versification* base_ = nullptr;  // the scheme a project's custom.vrs amends

private:

    std::istream& in_;
    const std::string& name_;
    Versification& v_;
    std::ostream& err_;

    std::vector<Char> line_;                              // the line being read
    // The file's books, amending base_ or nothing; once read, v_ is the
    // whole and books_ each code's book in it.
    Amendment over_{.books = {}, .anycase = true, .keepsmarks = true};
    std::unordered_map<std::string, std::size_t> books_;  // each code: its book
    std::vector<int64_t> lines_;                          // the line of each book
    std::vector<Excluded> excluded_;
    std::vector<std::pair<Excluded, std::string>> segmented_;  // each verse in segments: its parts
    std::size_t chapters_ = 0;
};

bool VrsReader::book(const std::vector<Word>& words)
{
    const Word& head = words.front();
    const std::string code = raised(head.text);
    if (nameofcode(code).empty())
        return fail(head, "unknown book code " + inquotes(head.text));
    const auto [it, added] = books_.try_emplace(code, over_.books.size());
    if (!added)
        return fail(head, "a second line for " + code + " (the first is at line " +
                              std::to_string(lines_[it->second]) + ")");
    if (words.size() == 1)
        return fail(head, "the book " + code + " has no chapter entry");
    over_.books.push_back({code, {}});
    lines_.push_back(head.line);
    for (std::size_t i = 1; i < words.size(); ++i) {
        const Word& w = words[i];
        const std::string_view t = w.text;
        const std::size_t colon = t.find(':');
        int32_t chapter = 0, verses = 0;
        if (colon == std::string_view::npos || !number(t.substr(0, colon), chapter) ||
            !number(t.substr(colon + 1), verses))
            return fail(w, "expected a chapter and its last verse, like 1:31, not " + inquotes(w.text));
        if (static_cast<std::size_t>(chapter) != i)
            return fail(w, code + " " + std::to_string(chapter) + " out of order: expected chapter " +
                               std::to_string(i));
        if (verses == 0)
            return fail(w, "a chapter of 0 verses: every chapter has a verse at least");
        if (++chapters_ > maxchapters)
            return fail(w, "more than 100000 chapters: not a versification file");
        over_.books.back().verses.push_back(verses);
    }
    return true;
}

// The book and verse of a line marked by its first character ("-" a verse
// left out, "*" one in segments), the mark standing alone or not: w gets
// the two words after it, x the book. False, said, when the line is no such.
bool VrsReader::markedverse(const std::vector<Word>& words, const std::string& expected, std::vector<Word>& w,
                            Excluded& x)
{
    w = words;
    if (w.front().text.size() == 1)
        w.erase(w.begin());
    else
        w.front().text.erase(0, 1), ++w.front().col;
    if (w.size() != 2) {
        std::string all;
        for (const Word& word : words)
            all += (all.empty() ? "" : " ") + word.text;
        return fail(words.front(), expected + inquotes(all));
    }
    x = {raised(w[0].text), 0, 0, 0, w[0].line, w[0].col, w[0].text + " " + w[1].text};
    if (nameofcode(x.code).empty())
        return fail(w[0], "unknown book code " + inquotes(w[0].text));
    return true;
}

// "-GEN 31:55", or "-ACT 8:37-38" for a run of verses; "- GEN 31:55" too.
bool VrsReader::excluded(const std::vector<Word>& words)
{
    const std::string expected = "expected an excluded verse like -MAT 17:21, not ";
    std::vector<Word> w;
    Excluded x{};
    if (!markedverse(words, expected, w, x))
        return false;
    const std::string_view t = w[1].text;
    const std::size_t colon = t.find(':'), dash = t.find('-');
    const std::string_view first = t.substr(colon + 1, dash == std::string_view::npos ? t.npos : dash - colon - 1);
    if (colon == std::string_view::npos || (dash != std::string_view::npos && dash < colon) ||
        !number(t.substr(0, colon), x.chapter) || !number(first, x.first) ||
        (dash != std::string_view::npos && !number(t.substr(dash + 1), x.last)))
        return fail(w[1], expected + inquotes(w[1].text));
    if (dash == std::string_view::npos)
        x.last = x.first;
    if (x.first == 0)
        return fail(w[1], "there is no verse 0 to leave out");
    if (x.last < x.first)
        return fail(w[1], "the run " + inquotes(w[1].text) + " goes backwards");
    if (excluded_.size() == mostmarked)
        return fail(x.line, x.col, "more than 100000 verses left out: not a versification file");
    excluded_.push_back(x);
    return true;
}

// The verses left out, once every book is known: each must be a verse of
// the scheme.
bool VrsReader::excludeall()
{
    for (const Excluded& x : excluded_) {
        const auto it = books_.find(x.code);
        if (it == books_.end())
            return fail(x.line, x.col, x.what + " is left out, but no line gives the chapters of " + x.code);
        const auto& chapters = v_.verses[it->second];
        if (static_cast<std::size_t>(x.chapter) > chapters.size() || x.chapter == 0)
            return fail(x.line, x.col, x.what + " is left out, but " + x.code + " has no chapter " +
                                           std::to_string(x.chapter));
        const int32_t last = chapters[static_cast<std::size_t>(x.chapter) - 1];
        if (x.last > last)
            return fail(x.line, x.col,
                        x.what + " is left out, but " + x.code + " " + std::to_string(x.chapter) +
                            " ends at verse " + std::to_string(last));
        if (int64_t{x.last} - x.first + 1 > static_cast<int64_t>(mostmarked - v_.excluded.size()))
            return fail(x.line, x.col, "more than 100000 verses left out: not a versification file");
        for (int64_t n = x.first; n <= x.last; ++n)
            v_.excluded.push_back({static_cast<int32_t>(it->second), x.chapter, static_cast<int32_t>(n)});
    }
    std::sort(v_.excluded.begin(), v_.excluded.end());
    v_.excluded.erase(std::unique(v_.excluded.begin(), v_.excluded.end()), v_.excluded.end());
    return true;
}

// "*EXO 28:29,-,a": the verse's parts in order, "-" for the one without a
// letter.
bool VrsReader::segments(const std::vector<Word>& words)
{
    const std::string expected = "expected a verse in segments like *EXO 28:29,-,a, not ";
    std::vector<Word> w;
    Excluded x{};
    if (!markedverse(words, expected, w, x))
        return false;
    const std::string_view t = w[1].text;
    const std::size_t colon = t.find(':'), comma = t.find(',');
    if (colon == std::string_view::npos || comma == std::string_view::npos || comma < colon ||
        !number(t.substr(0, colon), x.chapter) || !number(t.substr(colon + 1, comma - colon - 1), x.first) ||
        x.first == 0)
        return fail(w[1], expected + inquotes(w[1].text));
    std::string parts;
    for (std::size_t at = comma; at < t.size(); at += 2) {
        const char c = at + 1 < t.size() ? t[at + 1] : 0;
        if (t[at] != ',' || !((c >= 'a' && c <= 'z') || (c == '-' && parts.empty())) ||
            (at + 2 < t.size() && t[at + 2] != ',') || (!parts.empty() && c != '-' && c <= parts.back()))
            return fail(w[1], expected + inquotes(w[1].text));
        parts += c;
    }
    x.last = x.first;
    if (segmented_.size() == mostmarked)
        return fail(x.line, x.col, "more than 100000 verses in segments: not a versification file");
    segmented_.emplace_back(x, parts);
    return true;
}

// The verses in segments, once every book is known. Segments of a verse
// the scheme lacks tell nothing of its counts and are passed over.
bool VrsReader::segmentall()
{
    for (const auto& [x, parts] : segmented_) {
        const auto it = books_.find(x.code);
        const auto* chapters = it == books_.end() ? nullptr : &v_.verses[it->second];
        if (!chapters || static_cast<std::size_t>(x.chapter) > chapters->size() || x.chapter == 0 ||
            x.first > (*chapters)[static_cast<std::size_t>(x.chapter) - 1])
            continue;
        v_.segmented.push_back({{static_cast<int32_t>(it->second), x.chapter, x.first}, parts});
    }
    v_.sortsegments();
    return true;
}

bool VrsReader::line()
{
    std::vector<Word> words;
    bool inword = false;
    for (const Char& c : line_) {
        if (c.code == '#' && !c.stray)
            break;  // a comment to the line's end
        if (space(c)) {
            inword = false;
            continue;
        }
        if (!inword)
            words.push_back({"", c.line, c.col});
        inword = true;
        appendutf8(words.back().text, c);
    }
    line_.clear();
    if (words.empty())
        return true;
    for (const Word& w : words)
        if (w.text.find('=') != std::string::npos)
            return true;  // a mapping to another scheme
    if (words.front().text.front() == '*')
        return segments(words);
    if (words.front().text.front() == '-')
        return excluded(words);
    return book(words);
}

bool VrsReader::put(const Char& c)
{
    if (linebreak(c))
        return line();
    if (line_.size() == longestline)
        return fail(c.line, 1, "a line of more than 65536 characters: not a versification file");
    line_.push_back(c);
    return true;
}

bool VrsReader::read()
{
    v_ = {};
    errno = 0;
    const CharsEnd end = readchars(in_, *this, largestscheme);
    if (end.stopped)
        return false;
    if (end.over) {
        complain(err_, name_, std::string(oversizedscheme));
        return false;
    }
    if (in_.bad()) {
        complain(err_, name_, reason(errno ? errno : EIO));
        return false;
    }
    if (!line())
        return false;
    // A custom.vrs amends its project's scheme: the chapters it gives take
    // its counts, the base's later chapters stay, books the base lacks come
    // after its own; the base's verses left out and in segments stay where
    // their verse does. Its own verses left out are then read against the
    // whole.
    v_ = amend(base_ ? *base_ : Versification{}, over_);
    books_.clear();
    for (std::size_t b = 0; b < v_.codes.size(); ++b)
        books_.emplace(raised(v_.codes[b]), b);
    if (!excludeall() || !segmentall())
        return false;
    if (v_.names.empty()) {
        complain(err_, name_, "no book line in the versification");
        return false;
    }
    return true;
}

}  // namespace

bool amendvrs(std::istream& in, const std::string& name, const Versification& base, Versification& v,
              std::ostream& err)
{
    VrsReader r(in, name, v, err);
    r.base_ = &base;
    return r.read();
}

bool readvrs(std::istream& in, const std::string& name, Versification& v, std::ostream& err)
{
    return VrsReader(in, name, v, err).read();
}
