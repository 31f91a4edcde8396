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

// UTF-16 without a mark, in any script: its ASCII (spaces, digits, line
// ends, the markers of USFM) and, in Latin scripts, its letters are units
// with a NUL in the high byte, in the one byte order. A text of any script
// has some of these, and no 8-bit or UTF-8 text holds a NUL; the low byte
// of such a unit is a character of Latin-1, never a control but TAB and the
// line and page breaks, where a binary file's NULs stand beside anything.
static Encoding unmarked16(const unsigned char* p, std::size_t n)
{
    const std::size_t pairs = n / 2;
    if (pairs < 4)
        return Encoding::utf8;
    const auto latin = [](unsigned char c) {
        return (c >= '\t' && c <= '\r') || (c >= 0x20 && c < 0x7F) || c >= 0xA0;
    };
    // For each order, little-endian first: units of a Latin-1 character,
    // and other units with a NUL high byte.
    std::size_t good[2] = {0, 0}, bad[2] = {0, 0};
    for (std::size_t i = 0; i < pairs; ++i) {
        const unsigned char a = p[2 * i], b = p[2 * i + 1];
        if (b == 0)
            ++(latin(a) ? good : bad)[0];
        if (a == 0)
            ++(latin(b) ? good : bad)[1];
    }
    const int order = good[0] >= good[1] ? 0 : 1;
    if (good[order] >= 2 && good[order] * 16 >= pairs && bad[order] * 20 <= good[order])
        return order == 0 ? Encoding::utf16le : Encoding::utf16be;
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
    bool marked = false;
    void encoding(Encoding, bool m) override { marked = m; }
    void text(const char* p, const char* e) override { s.append(p, e); }
};
}  // namespace

std::string decodeall(const std::string& bytes, Encoding* found, bool* marked)
{
    Collect c;
    Decoder d(c);
    d.bytes(bytes.data(), bytes.size());
    d.end();
    if (found)
        *found = d.encoding();
    if (marked)
        *marked = c.marked;
    return std::move(c.s);
}

// ---- What a file is ------------------------------------------------------------------------

namespace {

// Files that start with these bytes are pictures, documents or archives,
// whatever their names say.
struct Signature {
    const char* bytes;
    std::size_t n;
    const char* what;
};
const Signature signatures[] = {
    {"\x89PNG\r\n\x1A\n", 8, "a PNG image"},
    {"\xFF\xD8\xFF", 3, "a JPEG image"},
    {"GIF87a", 6, "a GIF image"},
    {"GIF89a", 6, "a GIF image"},
    {"%PDF-", 5, "a PDF document"},
    {"PK\x03\x04", 4, "a zip archive"},
    {"PK\x05\x06", 4, "a zip archive"},
    {"\x1F\x8B", 2, "a gzip archive"},
    {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8, "an Office document"},
    {"{\\rtf", 5, "an RTF document"},
    {"\x7F" "ELF", 4, "a program"},
};

}  // namespace

Look lookat(const char* p, std::size_t n, bool whole)
{
    Look look;
    for (const Signature& s : signatures)
        if (n >= s.n && std::memcmp(p, s.bytes, s.n) == 0) {
            look.kind = Look::binary;
            look.format = s.what;
            return look;
        }
    look.start = decodeall(std::string(p, n), &look.encoding, &look.marked);
    // Controls other than the line and page breaks and TAB, among them NUL:
    // a binary file holds them all through. A text holds no NUL, but may
    // hold a few controls (a terminal's ESC and BEL typed into it), so they
    // tell nothing without a NUL. Characters that UTF-16 couldn't give count
    // as controls.
    std::size_t controls = 0, nuls = 0, chars = 0;
    bool blank = true;
    const std::string& t = look.start;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        chars += (c & 0xC0) != 0x80;
        nuls += c == 0;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r')
            ++controls;
        else if (look.encoding != Encoding::utf8 && t.compare(i, 3, "\xEF\xBF\xBD") == 0)
            ++controls;
        blank = blank && (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r');
    }
    if (nuls > 0 && controls >= 8 && controls * 100 >= chars)
        look.kind = Look::binary;
    else if (whole && t.empty())
        look.kind = Look::empty;
    else if (whole && blank)
        look.kind = Look::blank;
    return look;
}

std::string verdict(const Look& look)
{
    switch (look.kind) {
    case Look::text:
        return "";
    case Look::empty:
        return "empty, not checked";
    case Look::blank:
        return "empty (nothing but white space), not checked";
    case Look::binary:
        break;
    }
    return "not a text (" + (look.format.empty() ? std::string("control characters that no text holds") : look.format) +
           "), not checked";
}
