// Decoding: a file's bytes as UTF-8 for every reader. A UTF-8 byte-order
// mark is dropped; UTF-16 in either byte order, by its mark or, without
// one, by the NULs of its ASCII characters (the spaces, digits and line
// ends every script's text has), is turned into UTF-8. Bytes of
// any other text pass through as they are, without a copy. Every piece given
// on holds whole characters: one cut off by the end of a block waits for the
// rest.
#ifndef VERSECHECK_TEXT_DECODE_H
#define VERSECHECK_TEXT_DECODE_H

#include <cstddef>
#include <cstdint>
#include <string>

enum class Encoding { undecided, utf8, utf16le, utf16be };

// Where the decoded text goes.
class Utf8Sink {
public:
    virtual ~Utf8Sink() = default;
    // Once, before the first text: how the bytes are read. In UTF-16 a
    // column counts characters, not bytes.
    virtual void encoding(Encoding e, bool marked) = 0;
    virtual void text(const char* p, const char* e) = 0;
};

class Decoder {
public:
    explicit Decoder(Utf8Sink& out) : out_(out) {}
    void bytes(const char* p, std::size_t n);
    void end();
    Encoding encoding() const { return enc_; }

private:
    void decide(bool last);
    void settle(Encoding e, std::size_t skip, bool marked);
    void utf16(const char* p, std::size_t n);
    void utf8(const char* p, std::size_t n);
    void put(char32_t c);
    void flush();

    Utf8Sink& out_;
    Encoding enc_ = Encoding::undecided;
    // The first bytes, until they tell the encoding: enough lines of an
    // ASCII heading and verses to see a NUL in every other byte.
    unsigned char lead_[512];
    std::size_t nlead_ = 0;
    int32_t halfunit_ = -1;  // UTF-16: a unit's first byte cut off by a piece's end
    char32_t high_ = 0;      // UTF-16: the first half of a surrogate pair
    char carry_[4];          // UTF-8: a character cut off by a block's end
    std::size_t ncarry_ = 0;
    char buf_[1 << 14];
    std::size_t nbuf_ = 0;
};

// A whole small file (a reference) decoded at once; found is how, marked
// whether a byte-order mark said so.
std::string decodeall(const std::string& bytes, Encoding* found = nullptr, bool* marked = nullptr);

// What a file is, told from its first block before any reader takes it:
// its encoding, its start decoded, and whether it is a text to check at
// all. The listing and the page say the same of it in the same words.
struct Look {
    enum Kind { text, empty, blank, binary };
    Kind kind = text;
    Encoding encoding = Encoding::undecided;
    bool marked = false;      // a byte-order mark told the encoding (and is left out of start)
    std::string start;        // the block decoded into UTF-8, its mark left out
    std::string format;       // binary: what its first bytes say it is ("a PNG image"), or ""
};

// p holds the first n bytes of a file; whole when that is all of it (an
// empty or blank file is told only then).
Look lookat(const char* p, std::size_t n, bool whole);

// Why a file is no text to check, in the words of a "versecheck: NAME:
// reason" line ("not a text (a PNG image), not checked"); "" for a text.
std::string verdict(const Look& look);

#endif
