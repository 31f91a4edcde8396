// The reference file as the listing reads it: "Genesis 1:31", then "2:25"
// and so on, a book name opening each book's first entry, every later entry
// on a line of its own or after a space. Every book is kept by name (and by
// USFM code where the table knows it), as many as the file holds. The run
// without arguments keeps its own reader (src/legacy/reference.cpp), since
// this one turns down files that that one takes.
#include "schemes/chars.h"
#include "schemes/schemes.h"
#include "text/ascii.h"
#include "text/decode.h"
#include "text/digits.h"
#include "text/names.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ostream>
#include <unordered_map>
#include <vector>

// ---- Characters ---------------------------------------------------------------------

namespace {

// The bytes a character takes, by its first byte; 0 for a byte that opens
// none.
std::size_t seqlen(unsigned lead) { return utf8length(static_cast<unsigned char>(lead)); }

// Whether b may stand at place i (from 1) of the character lead opens: so
// that no character has two spellings and none is a surrogate or beyond
// U+10FFFF.
bool fits(unsigned lead, std::size_t i, unsigned b)
{
    unsigned lo = 0x80, hi = 0xBF;
    if (i == 1) {
        if (lead == 0xE0)
            lo = 0xA0;
        else if (lead == 0xED)
            hi = 0x9F;
        else if (lead == 0xF0)
            lo = 0x90;
        else if (lead == 0xF4)
            hi = 0x8F;
    }
    return b >= lo && b <= hi;
}

// Decoded text cut into characters, each with its place, for a sink.
class Chars : public Utf8Sink {
public:
    explicit Chars(CharSink& sink) : sink_(sink) {}

    void encoding(Encoding e, bool) override { utf16_ = e == Encoding::utf16le || e == Encoding::utf16be; }
    void text(const char* p, const char* e) override
    {
        for (; p != e && !stopped_; ++p) {
            const auto b = static_cast<unsigned char>(*p);
            if (npend_ == 0 && b < 0x80) {
                emit(b, false, 1);
            } else {
                pend_[npend_++] = b;
                drain(false);
            }
        }
    }
    // A character cut off by the end of the file is its bytes, each alone.
    void end() { drain(true); }

    bool stopped() const { return stopped_; }
    int64_t line() const { return line_; }
    int64_t col() const { return col_ + 1; }

private:
    void drain(bool atend)
    {
        while (npend_ > 0 && !stopped_) {
            const unsigned lead = pend_[0];
            const std::size_t len = seqlen(lead);
            std::size_t good = 1;
            while (good < npend_ && good < len && fits(lead, good, pend_[good]))
                ++good;
            if (len == 0 || good < std::min(npend_, len) || (npend_ < len && atend)) {
                emit(lead, true, 1);
                take(1);
            } else if (npend_ < len) {
                return;  // the rest is still to come
            } else {
                char32_t code = len == 1 ? lead : lead & (0xFFu >> (len + 1));
                for (std::size_t i = 1; i < len; ++i)
                    code = code << 6 | (pend_[i] & 0x3Fu);
                emit(code, false, len);
                take(len);
            }
        }
    }
    void take(std::size_t n)
    {
        for (std::size_t i = n; i < npend_; ++i)
            pend_[i - n] = pend_[i];
        npend_ -= n;
    }
    void emit(char32_t code, bool stray, std::size_t bytes)
    {
        const Char c{code, stray, line_, col_ + 1};
        if (!stray && (code == '\r' || (code == '\n' && !aftercr_))) {
            ++line_;
            col_ = 0;
        } else if (code != '\n' || stray) {
            col_ += utf16_ ? 1 : static_cast<int64_t>(bytes);
        }
        aftercr_ = !stray && code == '\r';
        if (!sink_.put(c))
            stopped_ = true;
    }

    CharSink& sink_;
    bool utf16_ = false;          // columns count characters, not bytes
    unsigned char pend_[4] = {};  // the bytes of a character not yet whole
    std::size_t npend_ = 0;
    int64_t line_ = 1, col_ = 0;  // the next character's line, and columns before it there
    bool aftercr_ = false;        // a LF right after a CR ends no line of its own
    bool stopped_ = false;
};

}  // namespace

CharsEnd readchars(std::istream& in, CharSink& sink)
{
    Chars chars(sink);
    Decoder decoder(chars);
    std::vector<char> buf(1 << 16);
    while (!chars.stopped()) {
        const std::size_t got = readpiece(in, buf.data(), buf.size());
        if (got == 0)
            break;
        decoder.bytes(buf.data(), got);
    }
    if (!chars.stopped()) {
        decoder.end();
        chars.end();
    }
    return {chars.stopped(), chars.line(), chars.col()};
}

std::string showchar(const Char& c)
{
    char s[32];
    if (c.stray) {
        std::snprintf(s, sizeof s, "byte 0x%02X", static_cast<unsigned>(c.code));
        return s;
    }
    const auto u = static_cast<unsigned long>(c.code);
    std::snprintf(s, sizeof s, "U+%04lX", u);
    // Controls, spaces, marks of no width and the like would be no help in
    // quotes.
    const bool plain = u > 0xA0 && u != 0xAD && !(u >= 0x2000 && u <= 0x206F) && !(u >= 0xD800 && u <= 0xDFFF) &&
                       u != 0xFEFF && !(u >= 0xFFF0 && u <= 0xFFFF) && u != 0x3000;
    if (!plain)
        return s;
    std::string q = "'";
    if (u < 0x800) {
        q += static_cast<char>(0xC0 | u >> 6);
    } else if (u < 0x10000) {
        q += static_cast<char>(0xE0 | u >> 12);
        q += static_cast<char>(0x80 | (u >> 6 & 0x3F));
    } else {
        q += static_cast<char>(0xF0 | u >> 18);
        q += static_cast<char>(0x80 | (u >> 12 & 0x3F));
        q += static_cast<char>(0x80 | (u >> 6 & 0x3F));
    }
    q += static_cast<char>(0x80 | (u & 0x3F));
    return q + "' (" + s + ")";
}

// ---- The reference ------------------------------------------------------------------

namespace {

constexpr std::size_t longestname = 64;  // letters; a longer name is no book's

bool letter(const Char& c) { return !c.stray && c.code < 0x80 && asciiletter(static_cast<char>(c.code)); }
bool digit(const Char& c) { return !c.stray && c.code < 0x80 && asciidigit(static_cast<char>(c.code)); }
bool linebreak(const Char& c) { return !c.stray && (c.code == '\r' || c.code == '\n'); }
bool beyondascii(const Char& c) { return c.stray || c.code >= 0x80; }

// A space beyond ASCII (a no-break space, as word processors put in, also
// as the lone byte 0xA0 of their 8-bit code pages) stands where a space
// may; any other character beyond ASCII is taken for a letter of a name.
bool widespace(const Char& c)
{
    if (c.stray)
        return c.code == 0xA0;
    return c.code == 0xA0 || c.code == 0x1680 || (c.code >= 0x2000 && c.code <= 0x200B) || c.code == 0x202F ||
           c.code == 0x205F || c.code == 0x3000;
}

// A number as a Roman numeral, as the shipped files write the number of a
// book ("ISamuel"); "" where there is none.
std::string roman(int32_t n)
{
    if (n < 1 || n > 3999)
        return "";
    static const char* const digits[4][10] = {
        {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"},
        {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"},
        {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"},
        {"", "M", "MM", "MMM", "", "", "", "", "", ""}};
    return std::string(digits[3][n / 1000]) + digits[2][n / 100 % 10] + digits[1][n / 10 % 10] + digits[0][n % 10];
}

std::string lowered(const std::string& s)
{
    std::string k = s;
    for (char& c : k)
        c = static_cast<char>(c | 0x20);
    return k;
}

// Reads a reference file into v, character by character, its faults to err.
class ReferenceFileReader : public CharSink {
public:
    ReferenceFileReader(std::istream& in, const std::string& name, Versification& v, std::ostream& err)
        : in_(in), name_(name), v_(v), err_(err)
    {
    }
    bool read();
    bool put(const Char& c) override { return step(c); }

private:
    enum class State {
        between,   // before a name or an entry
        name,      // in a book name
        nameline,  // after a name and its line break, before its first entry
        chapter,   // in an entry, before its ':'
        colon,     // right after the ':'
        count,     // in the verse count
        numbered,  // in a name that opened with digits ("1Samuel")
    };

    bool fail(int64_t line, int64_t col, const std::string& what)
    {
        err_ << shown(name_) << ':' << line << ':' << col << ": " << escaped(what) << '\n';
        return false;
    }
    bool failnotletter(const Char& c)
    {
        return fail(c.line, c.col, "book names hold letters A-Z only: " + showchar(c) + " is not one");
    }
    bool step(const Char& c);
    bool startname(const Char& c);
    bool namedone();
    bool bookdone();
    void openentry(const Char& c);
    bool orphan() { return fail(entryline_, entrycol_, "a chapter entry before the first book name"); }
    bool entrydone(int64_t line, int64_t col);
    bool numberedname();

    std::istream& in_;
    const std::string& name_;
    Versification& v_;
    std::ostream& err_;

    State state_ = State::between;
    int64_t nameline_ = 0, namecol_ = 0;   // where the current book's name starts
    std::vector<int64_t> lines_;           // the line of each book's name
    std::unordered_map<std::string, std::size_t> books_;  // each name, lower case: its book
    int64_t entryline_ = 0, entrycol_ = 0; // where the entry starts
    bool digits_ = false;                  // the entry has a chapter digit so far
    bool lastdigit_ = false;               // its last character was one
    bool midname_ = false;                 // its digits came right after a name's letters
    int64_t digitline_ = 0, digitcol_ = 0; // where its run of digits starts
    std::string number_;                   // those digits, as a name's number
    std::string rest_;                     // the letters after them
    int32_t count_ = 0;                    // the verse count being read
    int64_t countline_ = 0, countcol_ = 0; // where it starts
    std::size_t chapters_ = 0;
};

// Every book needs a chapter: the listing would expect it to be empty.
bool ReferenceFileReader::bookdone()
{
    if (!v_.verses.empty() && v_.verses.back().empty())
        return fail(nameline_, namecol_, "the book " + v_.names.back() + " has no chapter entry");
    return true;
}

bool ReferenceFileReader::startname(const Char& c)
{
    if (!bookdone())
        return false;
    v_.names.emplace_back(1, static_cast<char>(c.code));
    v_.verses.emplace_back();
    nameline_ = c.line;
    namecol_ = c.col;
    state_ = State::name;
    return true;
}

// The headings of a text name their books regardless of case, so two names
// that differ in case alone are one name twice.
bool ReferenceFileReader::namedone()
{
    const std::string& n = v_.names.back();
    const auto [it, added] = books_.try_emplace(lowered(n), v_.names.size() - 1);
    lines_.push_back(nameline_);
    if (added)
        return true;
    const std::string& first = v_.names[it->second];
    const std::string line = std::to_string(lines_[it->second]);
    return fail(nameline_, namecol_,
                "a second book named " + n +
                    (first == n ? " (the first is at line " + line + ")"
                                : " (" + first + " at line " + line + "; names are compared regardless of case)"));
}

void ReferenceFileReader::openentry(const Char& c)
{
    state_ = State::chapter;
    entryline_ = c.line;
    entrycol_ = c.col;
    digits_ = lastdigit_ = digit(c);
    midname_ = false;
    if (digits_) {
        digitline_ = c.line;
        digitcol_ = c.col;
        number_.assign(1, static_cast<char>(c.code));
    }
}

bool ReferenceFileReader::entrydone(int64_t line, int64_t col)
{
    if (count_ == 0)
        return fail(countline_, countcol_, "a chapter of 0 verses: every chapter has a verse at least");
    if (++chapters_ > maxchapters)
        return fail(line, col, "more than 100000 chapters: not a reference file");
    v_.verses.back().push_back(count_);
    count_ = 0;
    state_ = State::between;
    return true;
}

// "1Samuel": said with the name as the shipped files write it.
bool ReferenceFileReader::numberedname()
{
    int32_t n = 0;
    for (const char d : number_)
        n = withdigit(n, d);
    const std::string r = number_.size() <= 4 && rest_.size() <= longestname ? roman(n) : "";
    if (r.empty())
        return fail(digitline_, digitcol_, "book names hold letters A-Z only: '" + number_.substr(0, 1) + "' is not one");
    return fail(digitline_, digitcol_,
                "book names hold letters A-Z only; write " + r + rest_ + " for " + number_ + rest_);
}

bool ReferenceFileReader::step(const Char& c)
{
    switch (state_) {
    case State::between:
    case State::nameline:
        if (linebreak(c))
            return true;
        // Files pasted together may keep each one's byte-order mark.
        if (c.code == 0xFEFF && !c.stray && c.col == 1)
            return true;
        if (letter(c)) {
            if (state_ == State::nameline)
                return bookdone();  // the name had no entry; it fails here
            return startname(c);
        }
        if (beyondascii(c) && !widespace(c))
            return failnotletter(c);
        openentry(c);
        // Digits before the first name may yet be a name's number ("1Samuel").
        if (v_.names.empty() && !digits_)
            return orphan();
        return true;
    case State::name:
        if (letter(c)) {
            if (v_.names.back().size() == longestname)
                return fail(nameline_, namecol_, "a book name of more than 64 letters");
            v_.names.back() += static_cast<char>(c.code);
            return true;
        }
        if (beyondascii(c) && !widespace(c))
            return failnotletter(c);
        if (!namedone())
            return false;
        if (linebreak(c)) {
            state_ = State::nameline;
            return true;
        }
        // What ends a name opens its first entry, as a space does.
        openentry(c);
        midname_ = digits_;
        return true;
    case State::chapter:
        if (c.code == ':' && !c.stray) {
            if (v_.names.empty())
                return orphan();
            state_ = State::colon;
            return true;
        }
        if (digit(c)) {
            if (!lastdigit_) {
                digitline_ = c.line;
                digitcol_ = c.col;
                number_.clear();
            }
            if (number_.size() < 16)
                number_ += static_cast<char>(c.code);
            digits_ = lastdigit_ = true;
            return true;
        }
        if (letter(c) && lastdigit_) {  // a number in a name
            if (midname_)
                return fail(digitline_, digitcol_,
                            "book names hold letters A-Z only: '" + number_.substr(0, 1) + "' is not one");
            rest_.assign(1, static_cast<char>(c.code));
            state_ = State::numbered;
            return true;
        }
        if (v_.names.empty())
            return orphan();
        return fail(c.line, c.col, "expected a digit or ':' in the chapter entry");
    case State::colon:
        if (!digit(c))
            return fail(c.line, c.col, "expected the number of verses after ':'");
        count_ = withdigit(0, static_cast<char>(c.code));
        countline_ = c.line;
        countcol_ = c.col;
        state_ = State::count;
        return true;
    case State::count:
        if (digit(c)) {
            count_ = withdigit(count_, static_cast<char>(c.code));
            return true;
        }
        // What ends the count is no part of the next entry, unless it is a
        // character of several bytes: then it opens that entry too, as its
        // last byte did when the reader went by bytes.
        if (!entrydone(c.line, c.col))
            return false;
        if (!c.stray && c.code >= 0x80)
            openentry(c);
        return true;
    case State::numbered:
        if (letter(c)) {
            if (rest_.size() <= longestname)
                rest_ += static_cast<char>(c.code);
            return true;
        }
        return numberedname();
    }
    return true;
}

bool ReferenceFileReader::read()
{
    v_ = {};
    errno = 0;
    const CharsEnd end = readchars(in_, *this);
    if (end.stopped)
        return false;
    if (in_.bad()) {
        complain(err_, name_, reason(errno ? errno : EIO));
        return false;
    }
    // Editors often save the last line without a line break: a verse count
    // cut off by the end of the file counts as if one followed. An entry cut
    // off earlier is as wrong as it would be with its line break.
    switch (state_) {
    case State::count:
        if (!entrydone(end.line, end.col - 1))
            return false;
        break;
    case State::colon:
        return fail(end.line, end.col, "expected the number of verses after ':'");
    case State::chapter:
        if (v_.names.empty())
            return orphan();
        if (digits_)
            return fail(end.line, end.col, "expected a digit or ':' in the chapter entry");
        break;  // a stray character after the last entry
    case State::numbered:
        return numberedname();
    case State::name:
        if (!namedone())
            return false;
        break;
    default:
        break;
    }
    if (v_.names.empty()) {
        complain(err_, name_, "no book name in the reference");
        return false;
    }
    if (!bookdone())
        return false;
    for (const std::string& n : v_.names)
        v_.codes.push_back(codeofname(n));
    return true;
}

}  // namespace

bool readversification(std::istream& in, const std::string& name, Versification& v, std::ostream& err)
{
    return ReferenceFileReader(in, name, v, err).read();
}
