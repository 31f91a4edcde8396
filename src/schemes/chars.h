// The characters of a versification file, each with where it stands, for
// the readers of reference and .vrs files. The bytes are decoded as the
// listing decodes a text (text/decode.h: UTF-8, or UTF-16 by its mark or
// its NULs); a byte that is no part of UTF-8 stands for itself. Lines end at
// CR, LF or CR LF; columns count bytes, or characters in a UTF-16 file.
#ifndef VERSECHECK_SCHEMES_CHARS_H
#define VERSECHECK_SCHEMES_CHARS_H

#include "text/lines.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

struct Char {
    char32_t code;      // the character, or the byte that is no UTF-8
    bool stray;         // code is such a byte
    int64_t line, col;  // where it starts, from 1
};

// What takes the characters, one at a time; false to stop reading.
class CharSink {
public:
    virtual ~CharSink() = default;
    virtual bool put(const Char& c) = 0;
};

struct CharsEnd {
    bool stopped;       // the sink said stop
    int64_t line, col;  // where a character after the last would stand
    bool over;          // the file holds more than the bytes allowed
};

// Whether c breaks a line: a CR or LF (text/lines.h).
inline bool linebreak(const Char& c) { return !c.stray && c.code < 0x80 && linebreak(static_cast<char>(c.code)); }

// Every character of in to sink, until the file ends (or can't be read:
// see in.bad()) or the sink says stop; a file of more than most bytes is
// read no further than that, and said over.
CharsEnd readchars(std::istream& in, CharSink& sink, std::size_t most);

// A character as a message shows it: 'é' (U+00E9) where it is plain to see,
// U+00A0 where it is not, or byte 0xE9 for a byte that is no UTF-8.
std::string showchar(const Char& c);

#endif
