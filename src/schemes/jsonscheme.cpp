// A versification as JSON, in the form of the standard mappings: "maxVerses"
// (each book code: the last verse of each chapter), "excludedVerses" (verses
// the scheme leaves out), "partialVerses" (verses in segments),
// "mappedVerses" (to the Original); a custom one also "basedOn" (the scheme
// it amends) and "mergedVerses" (verses written as one bridge). Read as the
// parser goes, so that a fault can say where it is.
#include "schemes/schemes.h"
#include "system/files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iterator>
#include <map>
#include <ostream>
#include <string_view>

namespace {

// Far deeper than any versification's arrays and objects go (three deep):
// each level read takes a frame, and a file of nothing but '[' must not
// take all memory.
constexpr std::size_t deepest = 64;

// The text's characters, counting how far the parser has read: a SAX
// event's value ends there, so a message can point at it.
struct Tracked {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    const char* p;
    // Points at the reader's far_, so every copy of the iterator the parser makes moves the same
    // mark.
    const char** far;
    reference operator*() const { return *p; }
    Tracked& operator++()
    {
        // The mark only moves forward: stepping an older copy over text already read leaves it
        // where it is.
        if (++p > *far)
            *far = p;
        return *this;
    }
    Tracked operator++(int)
    {
        Tracked t = *this;
        ++*this;
        return t;
    }
    bool operator==(const Tracked& o) const { return p == o.p; }
    bool operator!=(const Tracked& o) const { return p != o.p; }
};

// "GEN 1:31" (verse), with "-33" after it when a range may be.
struct Ref {
    std::string code;
    // A single verse has last equal to first, so "GEN 1:31" gives 1, 31, 31 and "GEN 32:1-32"
    // gives 32, 1, 32.
    int32_t chapter = 0, first = 0, last = 0;
};

// Takes plain digits only: no sign, no space, not the empty string. Nine digits at most keep the
// sum within int32_t, as 999999999 still fits. n is overwritten even when the answer is false.
bool digits(std::string_view s, int32_t& n)
{
    n = 0;
    if (s.empty() || s.size() > 9)
        return false;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    return true;
}

// A mapping may name a segment of a verse ("ESG 1:1a"): the letter goes.
std::string unsegmented(std::string_view s)
{
    std::string t;
    // The letter is judged by its neighbour in s, not in t, so just one letter after a digit goes:
    // "1:1a" becomes "1:1", but "1:1ab" becomes "1:1b", which parseref then refuses.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!(s[i] >= 'a' && s[i] <= 'z' && i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9'))
            t += s[i];
    return t;
}

// Checks the form alone: three characters, a space, chapter, colon, verse, and a dash with a
// second verse where range allows it. Whether the book is known, the verse exists or the range
// runs forward is left to the callers. r may be partly filled when the answer is false.
bool parseref(std::string_view s, bool range, Ref& r)
{
    const std::size_t space = s.find(' '), colon = s.find(':'), dash = s.find('-');
    if (space != 3 || colon == std::string_view::npos || colon < space)
        return false;
    r.code = std::string(s.substr(0, 3));
    // In "GEN 32:1-32" the colon is at 6 and the dash at 8, so the first verse is the one
    // character between them; without a dash it runs to the end of the string.
    const std::size_t end = dash == std::string_view::npos ? s.size() : dash;
    if (dash != std::string_view::npos && (!range || dash < colon))
        return false;
    if (!digits(s.substr(space + 1, colon - space - 1), r.chapter) || !digits(s.substr(colon + 1, end - colon - 1), r.first))
        return false;
    r.last = r.first;
    return dash == std::string_view::npos || digits(s.substr(dash + 1), r.last);
}

// The kind of value that the place in the file calls for. At skip, a value of whatever kind is
// passed over unread.
enum class Want { skip, object, array, text, count };

class JsonScheme : public nlohmann::json_sax<nlohmann::json> {
public:
    // Text and name are kept by reference and far_ points into the text, so both must outlive the
    // reader and the text must not change meanwhile.
    JsonScheme(const std::string& text, const std::string& name, std::ostream& err)
        : text_(text), name_(name), err_(err), far_(text.data())
    {
    }

    bool read(Versification& v, const std::function<bool(const std::string&, Versification&)>& base);

    // The SAX events.
    bool null() override { return scalar(Want::skip, "null"); }
    bool boolean(bool) override { return scalar(Want::skip, "true or false"); }
    // A negative number becomes the largest uint64_t, as does a fraction below, so the upper limit
    // in number() refuses them along with counts that are too high.
    bool number_integer(number_integer_t n) override { return number(n >= 0 ? static_cast<uint64_t>(n) : ~0ULL); }
    bool number_unsigned(number_unsigned_t n) override { return number(n); }
    bool number_float(number_float_t, const string_t&) override { return number(~0ULL); }
    bool string(string_t& s) override;
    bool binary(binary_t&) override { return scalar(Want::skip, "binary data"); }
    bool start_object(std::size_t) override { return open(true); }
    bool key(string_t& k) override;
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override;

    const char** far() { return &far_; }

private:
    // One object or array that is still open. The key is the last one read in it, so it names the
    // value being read; an array's stays empty. With skip set, everything inside is passed over
    // too.
    struct Frame {
        bool object;
        bool skip;
        std::string key;
        std::size_t keyat = 0;
    };

    // Where the value just read starts: a string at its opening quote, a
    // number or a word at its first character.
    std::size_t valuestart(bool quoted) const
    {
        std::size_t at = static_cast<std::size_t>(far_ - text_.data());
        if (quoted) {
            at = at ? at - 1 : 0;  // the closing quote
            while (at > 0 && !(text_[at - 1] == '"' && (at < 2 || text_[at - 2] != '\\')))
                --at;
            return at ? at - 1 : 0;
        }
        if (at > 0)
            --at;  // the character after it, read to see it end
        while (at > 0 && std::string_view("0123456789.eE+-abcdefghijklmnopqrstuvwxyz").find(text_[at - 1]) !=
                             std::string_view::npos)
            --at;
        return at;
    }
    bool fail(std::size_t at, const std::string& what)
    {
        int64_t line = 1;
        std::size_t start = 0;
        for (std::size_t i = 0; i < at && i < text_.size(); ++i)
            if (text_[i] == '\n')
                ++line, start = i + 1;
        complainat(err_, name_, line, static_cast<int64_t>(at - start + 1), what);
        failed_ = true;
        return false;
    }
    Want want() const;
    std::string place() const;
    bool mistyped(Want w, std::size_t at, const char* found);
    bool scalar(Want got, const char* found);
    bool number(uint64_t n);
    bool chapter(int32_t verses);
    bool room(std::size_t marked, std::size_t at);
    bool open(bool object);
    bool close();

    const std::string& text_;
    const std::string& name_;
    std::ostream& err_;
    const char* far_;
    bool failed_ = false;
    std::vector<Frame> stack_;

    // What the file says.
    bool hasmax_ = false;
    std::size_t chapters_ = 0;
    std::string basedon_;
    // Kept beside books_ because the map sorts by code, while new books must be added in the order
    // they were written.
    std::vector<std::string> order_;                             // the books, in the file's order
    std::map<std::string, std::vector<int32_t>> books_;          // each book's chapters
    // The offset is kept because a verse can be checked only when all the counts are known, long
    // after the parser has passed it.
    std::vector<std::pair<Ref, std::size_t>> excluded_;          // and where each is written
    std::vector<std::pair<Ref, std::size_t>> merged_;
    // The verse, its segments run together as one string ("-ab"), and the offset of its key.
    std::vector<std::pair<std::pair<Ref, std::string>, std::size_t>> segments_;
};

const char* wanted(Want w)
{
    switch (w) {
    case Want::object: return "an object";
    case Want::array: return "an array";
    case Want::text: return "a string";
    case Want::count: return "a number of verses";
    case Want::skip: break;
    }
    return "nothing";
}

// Answers from the number of open objects and arrays and the current field of the outermost one.
// For "maxVerses": {"GEN": [31]} it asks for an object at depth 0 and again at 1, an array at 2
// and a count at 3.
Want JsonScheme::want() const
{
    const std::size_t d = stack_.size();
    if (d == 0)
        return Want::object;
    // Must come before the tests by depth, or the contents of an unknown field would be held to
    // the form of a known one.
    if (stack_.back().skip)
        return Want::skip;
    const std::string& top = stack_[0].key;
    if (d == 1) {
        if (top == "basedOn")
            return Want::text;
        if (top == "maxVerses" || top == "partialVerses" || top == "mappedVerses")
            return Want::object;
        if (top == "excludedVerses" || top == "mergedVerses")
            return Want::array;
        return Want::skip;  // a field of no count: "verification", and those to come
    }
    if (d == 2)
        return top == "maxVerses" || top == "partialVerses" ? Want::array : Want::text;
    if (d == 3)
        return top == "maxVerses" ? Want::count : Want::text;
    return Want::skip;
}

// Where a value stands, for messages: "maxVerses GEN".
std::string JsonScheme::place() const
{
    std::string s;
    for (const Frame& f : stack_)
        if (f.object && !f.key.empty())
            s += (s.empty() ? "" : " ") + f.key;
    return s.empty() ? "the versification" : s;
}

bool JsonScheme::mistyped(Want w, std::size_t at, const char* found)
{
    return fail(at, std::string("expected ") + wanted(w) + " in " + place() + ", not " + found);
}

// For null, true, false and binary data, which no place calls for: they pass where the value is
// skipped and are a fault elsewhere.
bool JsonScheme::scalar(Want got, const char* found)
{
    const Want w = want();
    if (w == Want::skip)
        return true;
    (void)got;
    return mistyped(w, valuestart(false), found);
}

bool JsonScheme::number(uint64_t n)
{
    const Want w = want();
    if (w == Want::skip)
        return true;
    if (w != Want::count || n > 1000000)
        return w != Want::count ? mistyped(w, valuestart(false), "a number")
                                : fail(valuestart(false), "expected a number of verses in " + place());
    return chapter(static_cast<int32_t>(n));
}

bool JsonScheme::chapter(int32_t verses)
{
    if (++chapters_ > maxchapters) {
        complain(err_, name_, "more than 100000 chapters: not a versification file");
        failed_ = true;
        return false;
    }
    books_[stack_[1].key].push_back(verses);
    return true;
}

// Whether a list of verses marked one way (left out, merged, in segments),
// marked entries long, takes one more: no scheme's list is mostmarked long.
bool JsonScheme::room(std::size_t marked, std::size_t at)
{
    if (marked < mostmarked)
        return true;
    return fail(at, "more than 100000 entries in " + stack_[0].key + ": not a versification file");
}

bool JsonScheme::string(string_t& s)
{
    const Want w = want();
    const std::size_t at = valuestart(true);
    if (w == Want::skip)
        return true;
    if (w == Want::count) {
        int32_t n = 0;
        if (!digits(s, n))
            return fail(at, "expected a number of verses in " + place() + ", not '" + s + "'");
        return chapter(n);
    }
    if (w != Want::text)
        return mistyped(w, at, "a string");
    const std::string& top = stack_[0].key;
    Ref r;
    if (top == "basedOn") {
        basedon_ = s;
    } else if (top == "partialVerses") {
        std::string part = s;
        while (!part.empty() && part.back() == ' ')
            part.pop_back();
        const Ref& of = segments_.back().first.first;
        std::string& parts = segments_.back().first.second;
        if (part.size() != 1 || !((part[0] >= 'a' && part[0] <= 'z') || (part[0] == '-' && parts.empty())) ||
            (!parts.empty() && part[0] <= parts.back()))
            return fail(at, "expected the next segment of " + of.code + " " + std::to_string(of.chapter) + ":" +
                                std::to_string(of.first) + " ('-' first, then letters in order), not '" + s + "'");
        parts += part[0];
    } else if (!parseref(top == "mappedVerses" ? unsegmented(s) : std::string(s), top != "excludedVerses", r) ||
               nameofcode(r.code).empty()) {
        return fail(at, "expected a verse in " + top + " like \"MAT 17:21\"" +
                            (top != "excludedVerses" ? std::string(" or \"GEN 32:1-32\"") : std::string()) +
                            ", not '" + s + "'");
    } else if (top == "excludedVerses") {
        if (!room(excluded_.size(), at))
            return false;
        excluded_.emplace_back(r, at);
    } else if (top == "mergedVerses") {
        if (!room(merged_.size(), at))
            return false;
        merged_.emplace_back(r, at);
    }
    return true;
}

bool JsonScheme::key(string_t& k)
{
    Frame& f = stack_.back();
    f.key = k;
    f.keyat = valuestart(true);
    if (f.skip || stack_.size() != 2)
        return true;
    const std::string& top = stack_[0].key;
    Ref r;
    if (top == "maxVerses") {
        if (nameofcode(k).empty())
            return fail(f.keyat, "unknown book code '" + k + "'");
        if (books_.count(k))
            return fail(f.keyat, "a second entry for " + k + " in maxVerses");
        order_.push_back(k);
        books_[k];
    } else if (!parseref(top == "mappedVerses" ? unsegmented(k) : k, top == "mappedVerses", r) ||
               nameofcode(r.code).empty()) {
        return fail(f.keyat, "expected a verse in " + top + " like \"EXO 28:29\", not '" + k + "'");
    } else if (top == "partialVerses") {
        if (!room(segments_.size(), f.keyat))
            return false;
        segments_.push_back({{r, ""}, f.keyat});
    }
    return true;
}

bool JsonScheme::open(bool object)
{
    const Want w = want();
    const bool skip = w == Want::skip;
    if (!skip && w != (object ? Want::object : Want::array))
        return mistyped(w, static_cast<std::size_t>(far_ - text_.data()) - 1, object ? "an object" : "an array");
    if (stack_.size() == deepest)
        return fail(static_cast<std::size_t>(far_ - text_.data()) - 1,
                    "arrays and objects nested more than 64 deep: not a versification file");
    if (stack_.size() == 1 && stack_[0].key == "maxVerses")
        hasmax_ = true;
    stack_.push_back({object, skip, "", 0});
    return true;
}

bool JsonScheme::close()
{
    // The closing bracket was the last character read, so it stands one before the mark.
    const std::size_t at = static_cast<std::size_t>(far_ - text_.data()) - 1;
    stack_.pop_back();
    // With the closed one gone, two left under maxVerses means that a book's array has just ended
    // and its chapters are complete.
    if (stack_.size() == 2 && stack_[0].key == "maxVerses") {
        // A chapter of 0 verses at a book's end is no chapter; one before a
        // chapter with verses can't be told from a chapter left out.
        std::vector<int32_t>& c = books_[stack_[1].key];
        // [31, 25, 0] becomes two chapters. [31, 0, 24] keeps its zero, which the search below
        // reports as chapter 2.
        while (!c.empty() && c.back() == 0)
            c.pop_back();
        const auto zero = std::find(c.begin(), c.end(), 0);
        if (zero != c.end())
            return fail(at, stack_[1].key + " " + std::to_string(zero - c.begin() + 1) +
                                ": a chapter of 0 verses before one with verses");
    }
    return true;
}

bool JsonScheme::parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception& e)
{
    // pos counts the characters read, the token that went wrong the last of
    // them: the message points at its start.
    if (failed_)
        return false;
    // The parser's message starts with its own line and column. Only what follows them is kept,
    // since fail() writes the place itself; a message without "column" is kept whole.
    std::string why = e.what();
    const std::size_t colon = why.find(": ", why.find("column"));
    why = colon == std::string::npos ? why : why.substr(colon + 2);
    // (The token as the parser gives it is escaped: its length is no guide.)
    std::size_t at = pos ? pos - 1 : 0;
    // At the end of the text pos can lie past the last character, hence the bounds tests here and
    // below. If the last character read is a quote, the message goes to the quote that opened the
    // string.
    if (at < text_.size() && text_[at] == '"') {
        while (at > 0 && !(text_[at - 1] == '"' && (at < 2 || text_[at - 2] != '\\')))
            --at;
        at = at ? at - 1 : 0;
    } else {
        // Otherwise it goes back to the first letter or digit of a word or number; at a sign such
        // as a bracket it stays put.
        while (at > 0 && at < text_.size() && std::isalnum(static_cast<unsigned char>(text_[at])) &&
               std::isalnum(static_cast<unsigned char>(text_[at - 1])))
            --at;
    }
    return fail(at, "not JSON: " + why);
}

bool JsonScheme::read(Versification& v, const std::function<bool(const std::string&, Versification&)>& base)
{
    Tracked from{text_.data(), &far_}, to{text_.data() + text_.size(), &far_};
    if (!nlohmann::json::sax_parse(from, to, this) || failed_)
        return false;
    if (!hasmax_) {
        complain(err_, name_, "no maxVerses in the versification");
        return false;
    }
    Versification based;
    if (!basedon_.empty()) {
        if (!base || !base(basedon_, based)) {
            complain(err_, name_, "based on '" + basedon_ + "', which is no shipped versification");
            return false;
        }
    }
    // The chapters that this file gives take its counts, the base's later
    // chapters stay; books the base lacks come after its own, in the file's
    // order. The base's verses left out, in segments and merged stay but
    // at those chapters, which this file gives whole.
    Amendment over{.books = {}, .anycase = false, .keepsmarks = false};
    for (const std::string& code : order_)
        over.books.push_back({code, books_[code]});
    v = amend(based, over);
    if (v.verses.empty()) {
        complain(err_, name_, "no book in the versification");
        return false;
    }
    std::size_t chapters = 0;
    for (const auto& b : v.verses)
        chapters += b.size();
    if (chapters > maxchapters) {
        complain(err_, name_, "more than 100000 chapters: not a versification file");
        return false;
    }
    const auto bookof = [&](const std::string& code) {
        const auto it = std::find(v.codes.begin(), v.codes.end(), code);
        return it == v.codes.end() ? -1 : static_cast<int32_t>(it - v.codes.begin());
    };
    for (const auto& [r, at] : excluded_) {
        const int32_t b = bookof(r.code);
        if (b < 0 || r.first == 0 || r.first > v.versesin(b, r.chapter))
            return fail(at, r.code + " " + std::to_string(r.chapter) + ":" + std::to_string(r.first) +
                                " is left out, but the versification has no such verse");
        v.excluded.push_back({b, r.chapter, r.first});
    }
    std::sort(v.excluded.begin(), v.excluded.end());
    v.excluded.erase(std::unique(v.excluded.begin(), v.excluded.end()), v.excluded.end());
    for (const auto& [r, at] : merged_) {
        const int32_t b = bookof(r.code);
        const std::string verses = r.code + " " + std::to_string(r.chapter) + ":" + std::to_string(r.first) + "-" +
                                   std::to_string(r.last);
        if (r.last <= r.first)
            return fail(at, "expected verses merged as a bridge like \"GEN 1:2-3\", not '" + r.code + " " +
                                std::to_string(r.chapter) + ":" + std::to_string(r.first) + "'");
        if (b < 0 || r.first == 0 || r.last > v.versesin(b, r.chapter))
            return fail(at, verses + " are merged, but the versification has no such verses");
        v.merged.push_back({b, r.chapter, r.first, r.last});
    }
    std::sort(v.merged.begin(), v.merged.end());
    v.merged.erase(std::unique(v.merged.begin(), v.merged.end()), v.merged.end());
    // Segments of a verse the scheme lacks tell nothing of its counts.
    for (const auto& [seg, at] : segments_) {
        const int32_t b = bookof(seg.first.code);
        if (b >= 0 && seg.first.first >= 1 && seg.first.first <= v.versesin(b, seg.first.chapter) && !seg.second.empty())
            v.segmented.push_back({{b, seg.first.chapter, seg.first.first}, seg.second});
    }
    v.sortsegments();
    return true;
}

}  // namespace

bool readjsonscheme(std::istream& in, const std::string& name, Versification& v, std::ostream& err,
                    const std::function<bool(const std::string&, Versification&)>& base)
{
    std::string text;
    char buf[1 << 14];
    errno = 0;
    for (std::size_t got; (got = readpiece(in, buf, sizeof buf)) > 0;) {
        if (got > largestscheme - text.size()) {
            complain(err, name, std::string(oversizedscheme));
            return false;
        }
        text.append(buf, got);
    }
    if (in.bad()) {
        complain(err, name, reason(errno ? errno : EIO));
        return false;
    }
    JsonScheme reader(text, name, err);
    return reader.read(v, base);
}
