// The reference file as the listing reads it: "Genesis 1:31", then "2:25"
// and so on, a book name opening each book's first entry, every later entry
// on a line of its own or after a space. Every book is kept by name (and by
// USFM code where the table knows it), as many as the file holds. The run
// without arguments keeps its own reader (src/legacy/reference.cpp), since
// this one turns down files that that one takes.
#include "common/names.h"
#include "schemes/chars.h"
#include "schemes/schemes.h"
#include "versecheck.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <unordered_map>

// ---- Characters ---------------------------------------------------------------------

bool Chars::ahead(std::size_t n)
{
    if (end_ - pos_ >= n)
        return true;
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
    while (end_ < n && in_) {
        in_.read(buf_.data() + end_, static_cast<std::streamsize>(buf_.size() - end_));
        end_ += static_cast<std::size_t>(in_.gcount());
    }
    return end_ >= n;
}

void Chars::utf8(Char& c)
{
    const unsigned b = byte(0);
    c = {b, false, 0, 0};
    if (b < 0x80) {
        ++pos_;
        return;
    }
    // The length the first byte announces, and the range its second byte
    // must fall in, so that no character has two spellings and none is a
    // surrogate or beyond U+10FFFF.
    std::size_t len = 0;
    unsigned lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        lo = b == 0xE0 ? 0xA0 : 0x80;
        hi = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        lo = b == 0xF0 ? 0x90 : 0x80;
        hi = b == 0xF4 ? 0x8F : 0xBF;
    }
    bool whole = len > 0 && ahead(len);
    for (std::size_t i = 1; whole && i < len; ++i)
        whole = byte(i) >= (i == 1 ? lo : 0x80) && byte(i) <= (i == 1 ? hi : 0xBF);
    if (!whole) {
        c.stray = true;
        ++pos_;
        return;
    }
    char32_t code = b & (0xFFu >> (len + 1));
    for (std::size_t i = 1; i < len; ++i)
        code = code << 6 | (byte(i) & 0x3Fu);
    c.code = code;
    pos_ += len;
    col_ += static_cast<int64_t>(len) - 1;  // the rest of its bytes; next() counts one
}

bool Chars::unit16(unsigned& u)
{
    if (!ahead(2))
        return false;  // an odd last byte is no character, as in the listing
    u = form_ == Form::utf16le ? byte(1) << 8 | byte(0) : byte(0) << 8 | byte(1);
    pos_ += 2;
    return true;
}

bool Chars::peek16(unsigned& u)
{
    if (!ahead(2))
        return false;
    u = form_ == Form::utf16le ? byte(1) << 8 | byte(0) : byte(0) << 8 | byte(1);
    return true;
}

void Chars::utf16(Char& c, unsigned u)
{
    c = {u, false, 0, 0};
    unsigned low = 0;
    if (u >= 0xD800 && u <= 0xDBFF && peek16(low) && low >= 0xDC00 && low <= 0xDFFF) {
        pos_ += 2;
        c.code = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
    }
}

bool Chars::next(Char& c)
{
    if (form_ == Form::unknown) {
        form_ = Form::utf8;
        if (ahead(3) && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
            pos_ += 3;  // a UTF-8 byte-order mark, as some editors write: no part of the first line
        else if (ahead(2) && byte(0) == 0xFF && byte(1) == 0xFE)
            form_ = Form::utf16le, pos_ += 2;
        else if (ahead(2) && byte(0) == 0xFE && byte(1) == 0xFF)
            form_ = Form::utf16be, pos_ += 2;
    }
    const int64_t line = line_, col = col_ + 1;
    if (form_ == Form::utf8) {
        if (!ahead(1))
            return false;
        utf8(c);
    } else {
        unsigned u = 0;
        if (!unit16(u))
            return false;
        utf16(c, u);
    }
    c.line = line;
    c.col = col;
    if (c.code == '\r' || (c.code == '\n' && !aftercr_)) {
        ++line_;
        col_ = 0;
    } else if (c.code != '\n') {
        ++col_;
    }
    aftercr_ = c.code == '\r' && !c.stray;
    return true;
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

bool letter(const Char& c) { return !c.stray && c.code < 0x80 && alpha(static_cast<char>(c.code)); }
bool digit(const Char& c) { return !c.stray && c.code < 0x80 && numeric(static_cast<char>(c.code)); }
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

class Reader {
public:
    Reader(std::istream& in, const std::string& name, Versification& v, std::ostream& err)
        : chars_(in), name_(name), v_(v), err_(err)
    {
    }
    bool read();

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
        err_ << shown(name_) << ':' << line << ':' << col << ": " << what << '\n';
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

    Chars chars_;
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
bool Reader::bookdone()
{
    if (!v_.verses.empty() && v_.verses.back().empty())
        return fail(nameline_, namecol_, "the book " + v_.names.back() + " has no chapter entry");
    return true;
}

bool Reader::startname(const Char& c)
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
bool Reader::namedone()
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

void Reader::openentry(const Char& c)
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

bool Reader::entrydone(int64_t line, int64_t col)
{
    if (count_ == 0)
        return fail(countline_, countcol_, "a chapter of 0 verses: every chapter has a verse at least");
    if (++chapters_ > mostchapters)
        return fail(line, col, "more than 100000 chapters: not a reference file");
    v_.verses.back().push_back(count_);
    count_ = 0;
    state_ = State::between;
    return true;
}

// "1Samuel": said with the name as the shipped files write it.
bool Reader::numberedname()
{
    int32_t n = 0;
    for (const char d : number_)
        n = multi(n, d);
    const std::string r = number_.size() <= 4 && rest_.size() <= longestname ? roman(n) : "";
    if (r.empty())
        return fail(digitline_, digitcol_, "book names hold letters A-Z only: '" + number_.substr(0, 1) + "' is not one");
    return fail(digitline_, digitcol_,
                "book names hold letters A-Z only; write " + r + rest_ + " for " + number_ + rest_);
}

bool Reader::step(const Char& c)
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
        count_ = multi(0, static_cast<char>(c.code));
        countline_ = c.line;
        countcol_ = c.col;
        state_ = State::count;
        return true;
    case State::count:
        if (digit(c)) {
            count_ = multi(count_, static_cast<char>(c.code));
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

bool Reader::read()
{
    v_ = {};
    Char c;
    while (chars_.next(c))
        if (!step(c))
            return false;
    if (chars_.bad()) {
        complain(err_, name_, reason(errno ? errno : EIO));
        return false;
    }
    // Editors often save the last line without a line break: a verse count
    // cut off by the end of the file counts as if one followed. An entry cut
    // off earlier is as wrong as it would be with its line break.
    switch (state_) {
    case State::count:
        if (!entrydone(chars_.line(), chars_.col() - 1))
            return false;
        break;
    case State::colon:
        return fail(chars_.line(), chars_.col(), "expected the number of verses after ':'");
    case State::chapter:
        if (v_.names.empty())
            return orphan();
        if (digits_)
            return fail(chars_.line(), chars_.col(), "expected a digit or ':' in the chapter entry");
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
    return Reader(in, name, v, err).read();
}
