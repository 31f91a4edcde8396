// Decoding: a file's bytes as UTF-8 for every reader. A UTF-8 byte-order
// mark is dropped; UTF-16 in either byte order, by its mark or, without
// one, by the NULs of its ASCII characters (the spaces, digits and line
// ends every script's text has), is turned into UTF-8. Bytes of
// any other text pass through as they are, without a copy. A NUL character
// is read as a space. Every piece given on holds whole characters: one cut
// off by the end of a block waits for the rest.
#ifndef VERSECHECK_TEXT_DECODE_H
#define VERSECHECK_TEXT_DECODE_H

#include <cstddef>
#include <cstdint>
#include <string>

enum class Encoding { undecided, utf8, utf16le, utf16be };

// How much of a file's start the look at it and the decoder's choice of
// encoding take: a head, and as far as a first block when the head leaves
// a question (NULs in it, no plain UTF-8 in it, nothing but white space).
constexpr std::size_t lookhead = 1 << 12;
constexpr std::size_t lookfar = 1 << 16;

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
    // nulspaces: a NUL goes on as a space (the look, which counts them,
    // keeps them).
    explicit Decoder(Utf8Sink& out, bool nulspaces = true) : out_(out), nulspaces_(nulspaces) {}
    void bytes(const char* p, std::size_t n);
    void end();
    Encoding encoding() const { return enc_; }
    int64_t nuls() const { return nuls_; }  // NUL characters read as spaces so far

private:
    void decide(bool last);
    void settle(Encoding e, std::size_t skip, bool marked);
    void utf16(const char* p, std::size_t n);
    void utf8(const char* p, std::size_t n);
    void pass(const char* p, const char* e);
    void put(char32_t c);
    void flush();

    Utf8Sink& out_;
    bool nulspaces_;
    Encoding enc_ = Encoding::undecided;
    // The first bytes, until they tell the encoding: enough lines of an
    // ASCII heading and verses to see a NUL in every other byte, or plain
    // UTF-8. When they leave it in doubt, they and the bytes after them up
    // to lookfar are held in far_ and tell it together.
    unsigned char lead_[512];
    std::size_t nlead_ = 0;
    std::string far_;
    bool doubt_ = false;
    int32_t halfunit_ = -1;  // UTF-16: a unit's first byte cut off by a piece's end
    char32_t high_ = 0;      // UTF-16: the first half of a surrogate pair
    char carry_[4];          // UTF-8: a character cut off by a block's end
    std::size_t ncarry_ = 0;
    int64_t nuls_ = 0;
    char buf_[1 << 14];
    std::size_t nbuf_ = 0;
};

// A whole small file (a reference) decoded at once; found is how, marked
// whether a byte-order mark said so.
std::string decodeall(const std::string& bytes, Encoding* found = nullptr, bool* marked = nullptr);

// What a file is, told from its start before any reader takes it: its
// encoding, its start decoded, and whether it is a text to check at all.
// The listing and the page say the same of it in the same words.
struct Look {
    // foreign: a text, but of a form no reader here takes (USX, HTML, UTF-32).
    enum Kind { text, empty, blank, binary, foreign };
    Kind kind = text;
    Encoding encoding = Encoding::undecided;
    bool marked = false;      // a byte-order mark told the encoding (and is left out of start)
    std::string start;        // the start looked at, decoded into UTF-8, its mark left out, NULs as spaces
    std::string format;       // binary, foreign: what its first bytes say it is ("a PNG image"), or ""
    std::string wayout;       // binary, foreign: what to give instead ("save it as ..."), or ""
    bool further = false;     // the look wants up to lookfar bytes, and was given fewer of a longer file
    int64_t nuls = 0;         // NUL characters in the start looked at, read as spaces
    int64_t nulline = 0, nulcol = 0;  // the place of the first, as a reader counts lines and columns
};

// p holds the first n bytes of a file; whole when that is all of it (an
// empty or blank file is told only then). Of the first lookhead bytes, or
// when they leave a question of the first lookfar: a caller that gave
// fewer is asked for them by further.
Look lookat(const char* p, std::size_t n, bool whole);

// Why a file is no text to check, in the words of a "versecheck: NAME:
// reason" line ("not a text (a PNG image), not checked"); "" for a text.
std::string verdict(const Look& look);

// The note on a text's NULs, at the first one's place ("3 NUL bytes in the
// text, read as spaces"): count of them, whole when that is all of the
// text's and not only of its first lookfar bytes, utf16 when they are
// characters of two bytes.
std::string nulnote(int64_t count, bool whole, bool utf16);

#endif
