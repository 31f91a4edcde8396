// The characters of a versification file, each with where it stands, for
// the readers of reference and .vrs files: UTF-8 (a byte that is no part of
// UTF-8 stands for itself), or UTF-16 in either byte order by its byte-order
// mark, as the listing reads a text. Lines end at CR, LF or CR LF; columns
// count bytes in UTF-8 and characters in UTF-16.
#ifndef VERSECHECK_SCHEMES_CHARS_H
#define VERSECHECK_SCHEMES_CHARS_H

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

struct Char {
    char32_t code;       // the character, or the byte that is no UTF-8
    bool stray;          // code is such a byte
    int64_t line, col;   // where it starts, from 1
};

class Chars {
public:
    explicit Chars(std::istream& in) : in_(in), buf_(1 << 16) {}

    // The next character; false at the end of the file or after a read error.
    bool next(Char& c);

    bool bad() const { return in_.bad(); }

    // Where the next character would stand, as a file cut off here would
    // have had it.
    int64_t line() const { return line_; }
    int64_t col() const { return col_ + 1; }

private:
    enum class Form { unknown, utf8, utf16le, utf16be };

    bool ahead(std::size_t n);  // n bytes buffered, unless the file ends first
    unsigned byte(std::size_t i) const { return static_cast<unsigned char>(buf_[pos_ + i]); }
    bool unit16(unsigned& u);   // the next UTF-16 unit, false at the end
    bool peek16(unsigned& u);   // the one after, left in place
    void utf8(Char& c);
    void utf16(Char& c, unsigned u);

    std::istream& in_;
    std::vector<char> buf_;
    std::size_t pos_ = 0, end_ = 0;
    Form form_ = Form::unknown;
    int64_t line_ = 1, col_ = 0;  // the next character's line, and columns before it there
    bool aftercr_ = false;        // a LF right after a CR ends no line of its own
};

// A character as a message shows it: 'é' (U+00E9) where it is plain to see,
// U+00A0 where it is not, or byte 0xE9 for a byte that is no UTF-8.
std::string showchar(const Char& c);

#endif
