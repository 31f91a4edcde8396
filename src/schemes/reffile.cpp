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
#include "system/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ostream>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::size_t longestname = 64;  // letters; a longer name is no book's

bool letter(const Char& c) { return !c.stray && c.code < 0x80 && asciiletter(static_cast<char>(c.code)); }
bool digit(const Char& c) { return !c.stray && c.code < 0x80 && asciidigit(static_cast<char>(c.code)); }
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
        complainat(err_, name_, line, col, what);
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
