// Decoding a file's bytes into UTF-8.
#include "text/decode.h"

#include "text/digits.h"

#include <cstring>

void Decoder::settle(Encoding e, std::size_t skip, bool marked)
{
    enc_ = e;
    out_.encoding(e, marked);
    const auto* lead = reinterpret_cast<const char*>(lead_);
    if (e == Encoding::utf8)
        utf8(lead + skip, nlead_ - skip);
    else
        utf16(lead + skip, nlead_ - skip);
    nlead_ = 0;
}

// UTF-16 without a mark: a NUL in nearly every other byte (the ASCII of
// headings, numbers and line ends) and almost none between.
static Encoding unmarked16(const unsigned char* p, std::size_t n)
{
    const std::size_t pairs = n / 2;
    if (pairs < 4)
        return Encoding::utf8;
    std::size_t evennul = 0, oddnul = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        evennul += p[2 * i] == 0;
        oddnul += p[2 * i + 1] == 0;
    }
    if (oddnul * 10 >= pairs * 9 && evennul * 10 < pairs)
        return Encoding::utf16le;
    if (evennul * 10 >= pairs * 9 && oddnul * 10 < pairs)
        return Encoding::utf16be;
    return Encoding::utf8;
}

void Decoder::decide(bool last)
{
    const auto starts = [&](const char* mark, std::size_t len) {
        return nlead_ >= len && std::memcmp(lead_, mark, len) == 0;
    };
    if (starts("\xFF\xFE", 2))
        settle(Encoding::utf16le, 2, true);
    else if (starts("\xFE\xFF", 2))
        settle(Encoding::utf16be, 2, true);
    else if (starts("\xEF\xBB\xBF", 3))
        settle(Encoding::utf8, 3, true);
    else if (last || nlead_ == sizeof lead_)
        settle(unmarked16(lead_, nlead_), 0, false);
}

void Decoder::bytes(const char* p, std::size_t n)
{
    while (enc_ == Encoding::undecided && n > 0) {
        const std::size_t take = std::min(n, sizeof lead_ - nlead_);
        std::memcpy(lead_ + nlead_, p, take);
        nlead_ += take;
        p += take;
        n -= take;
        decide(false);
    }
    if (n == 0)
        return;
    if (enc_ == Encoding::utf8)
        utf8(p, n);
    else
        utf16(p, n);
}

void Decoder::utf8(const char* p, std::size_t n)
{
    if (ncarry_ > 0) {
        // The rest of the character cut off before; a byte that can't go on
        // with it ends it as it is.
        const std::size_t want = utf8length(static_cast<unsigned char>(carry_[0]));
        while (ncarry_ < want && n > 0 && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) {
            carry_[ncarry_++] = *p++;
            --n;
        }
        if (ncarry_ < want && n == 0)
            return;
        out_.text(carry_, carry_ + ncarry_);
        ncarry_ = 0;
    }
    std::size_t keep = 0;
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto b = static_cast<unsigned char>(p[n - back]);
        if ((b & 0xC0) != 0x80) {
            if (utf8length(b) > back)
                keep = back;  // its form runs past the end
            break;
        }
    }
    if (n > keep)
        out_.text(p, p + n - keep);
    std::memcpy(carry_, p + n - keep, keep);
    ncarry_ = keep;
}

void Decoder::end()
{
    if (enc_ == Encoding::undecided)
        decide(true);
    if (ncarry_ > 0)
        out_.text(carry_, carry_ + ncarry_);
    ncarry_ = 0;
    if (high_ != 0 || halfunit_ >= 0)
        put(0xFFFD);  // cut off in a character
    high_ = 0;
    halfunit_ = -1;
    flush();
}

void Decoder::flush()
{
    if (nbuf_ > 0)
        out_.text(buf_, buf_ + nbuf_);
    nbuf_ = 0;
}

void Decoder::put(char32_t c)
{
    if (nbuf_ + 4 > sizeof buf_)
        flush();
    char* b = buf_ + nbuf_;
    if (c < 0x80) {
        b[0] = static_cast<char>(c);
        nbuf_ += 1;
    } else if (c < 0x800) {
        b[0] = static_cast<char>(0xC0 | (c >> 6));
        b[1] = static_cast<char>(0x80 | (c & 0x3F));
        nbuf_ += 2;
    } else if (c < 0x10000) {
        b[0] = static_cast<char>(0xE0 | (c >> 12));
        b[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        b[2] = static_cast<char>(0x80 | (c & 0x3F));
        nbuf_ += 3;
    } else {
        b[0] = static_cast<char>(0xF0 | (c >> 18));
        b[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        b[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        b[3] = static_cast<char>(0x80 | (c & 0x3F));
        nbuf_ += 4;
    }
}

void Decoder::utf16(const char* p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(p[i]);
        if (halfunit_ < 0) {
            halfunit_ = byte;
            continue;
        }
        const auto half = static_cast<unsigned>(halfunit_);
        const char32_t u = enc_ == Encoding::utf16le ? (char32_t{byte} << 8 | half) : (half << 8 | byte);
        halfunit_ = -1;
        if (high_ != 0) {
            const char32_t h = high_;
            high_ = 0;
            if (u >= 0xDC00 && u <= 0xDFFF) {
                put(0x10000 + ((h - 0xD800) << 10) + (u - 0xDC00));
                continue;
            }
            put(0xFFFD);  // a first half with no second
        }
        if (u >= 0xD800 && u <= 0xDBFF)
            high_ = u;
        else if (u >= 0xDC00 && u <= 0xDFFF)
            put(0xFFFD);  // a second half with no first
        else
            put(u);
    }
    flush();
}

namespace {
class Collect : public Utf8Sink {
public:
    std::string s;
    void encoding(Encoding, bool) override {}
    void text(const char* p, const char* e) override { s.append(p, e); }
};
}  // namespace

std::string decodeall(const std::string& bytes, Encoding* found)
{
    Collect c;
    Decoder d(c);
    d.bytes(bytes.data(), bytes.size());
    d.end();
    if (found)
        *found = d.encoding();
    return std::move(c.s);
}
