// The characters of a versification file with their places, decoded as
// the listing decodes a text.
#include "schemes/chars.h"

#include "system/files.h"
#include "text/decode.h"
#include "text/digits.h"
#include "text/lines.h"

#include <cstdio>
#include <vector>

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

    void encoding(Encoding e, bool) override { lines_.characters(e != Encoding::utf8); }
    void text(const char* p, const char* e) override
    {
        lines_.begin(p);
        for (; p != e && !stopped_; ++p) {
            const auto b = static_cast<unsigned char>(*p);
            if (npend_ == 0 && b < 0x80) {
                emit(b, false, lines_.column(p));
            } else {
                pend_[npend_] = b;
                cols_[npend_++] = lines_.column(p);
                drain(false);
            }
            // A line break, being ASCII, is put at once (with any held bytes
            // before it): what follows stands on the next line.
            if (linebreak(*p))
                lines_.newline(p);
        }
        lines_.finish(e);
    }
    // A character cut off by the end of the file is its bytes, each alone.
    void end() { drain(true); }

    bool stopped() const { return stopped_; }
    int64_t line() const { return lines_.line(); }
    int64_t col() const { return lines_.endcolumn(); }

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
                emit(lead, true, cols_[0]);
                take(1);
            } else if (npend_ < len) {
                return;  // the rest is still to come
            } else {
                char32_t code = len == 1 ? lead : lead & (0xFFu >> (len + 1));
                for (std::size_t i = 1; i < len; ++i)
                    code = code << 6 | (pend_[i] & 0x3Fu);
                emit(code, false, cols_[0]);
                take(len);
            }
        }
    }
    void take(std::size_t n)
    {
        for (std::size_t i = n; i < npend_; ++i) {
            pend_[i - n] = pend_[i];
            cols_[i - n] = cols_[i];
        }
        npend_ -= n;
    }
    void emit(char32_t code, bool stray, int64_t col)
    {
        if (!sink_.put({code, stray, lines_.line(), col}))
            stopped_ = true;
    }

    CharSink& sink_;
    Lines lines_;
    unsigned char pend_[4] = {};  // the bytes of a character not yet whole
    int64_t cols_[4] = {};        // the column of each
    std::size_t npend_ = 0;
    bool stopped_ = false;
};

}  // namespace

CharsEnd readchars(std::istream& in, CharSink& sink, std::size_t most)
{
    Chars chars(sink);
    Decoder decoder(chars);
    std::vector<char> buf(1 << 16);
    std::size_t read = 0;
    while (!chars.stopped()) {
        const std::size_t got = readpiece(in, buf.data(), buf.size());
        if (got == 0)
            break;
        if (got > most - read)
            return {false, chars.line(), chars.col(), true};
        read += got;
        decoder.bytes(buf.data(), got);
    }
    if (!chars.stopped()) {
        decoder.end();
        chars.end();
    }
    return {chars.stopped(), chars.line(), chars.col(), false};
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
