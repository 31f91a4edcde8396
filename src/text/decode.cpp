// Decoding a file's bytes into UTF-8.
#include "text/decode.h"

#include "text/ascii.h"
#include "text/digits.h"
#include "text/lines.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

bool breakortab(unsigned char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Whether n bytes are UTF-8 of a text and nothing else can be: no NUL, no
// control but TAB and the line and page breaks, each character whole but
// one cut off at the end. UTF-16 of any script holds a NUL or a control
// byte in its first lines, or bytes no UTF-8 has.
bool plainutf8(const unsigned char* p, std::size_t n)
{
    for (std::size_t i = 0; i < n;) {
        // Eight bytes at a time while they are ASCII above the controls:
        // most of a text in a Latin script.
        constexpr uint64_t high = 0x8080808080808080u, space = 0x2020202020202020u;
        uint64_t w = 0;
        if (i + 8 <= n) {
            std::memcpy(&w, p + i, 8);
            if ((w & high) == 0 && (((w | high) - space) & high) == high) {
                i += 8;
                continue;
            }
        }
        if (p[i] < 0x80) {
            if (p[i] < 0x20 && !breakortab(p[i]))
                return false;
            ++i;
            continue;
        }
        char32_t cp = 0;
        const auto* c = reinterpret_cast<const char*>(p);
        const std::size_t len = decodeutf8(c + i, c + n, cp);
        if (len == 0)
            return utf8length(p[i]) > n - i;  // cut off at the end, or no UTF-8
        i += len;
    }
    return true;
}

}  // namespace

// UTF-16 without a mark, in any script: its ASCII (spaces, digits, line
// ends, the markers of USFM) and, in Latin scripts, its letters are units
// with a NUL in the high byte, in the one byte order. A text of any script
// has some of these, and no 8-bit or UTF-8 text holds a NUL; the low byte
// of such a unit is a character of Latin-1, never a control but TAB and the
// line and page breaks, where a binary file's NULs stand beside anything.
// NULs before and after the text (a file padded with them) tell nothing:
// their whole units are left out. Undecided when the bytes leave it in
// doubt and more of them may tell (not last); else UTF-8.
static Encoding unmarked(const unsigned char* p, std::size_t n, bool last)
{
    std::size_t from = 0, to = n;
    while (to - from >= 2 && p[from] == 0 && p[from + 1] == 0)
        from += 2;
    while (to - from >= 2 && p[to - 1] == 0 && p[to - 2] == 0)
        to -= 2;
    // Without a NUL, no UTF-16 of a text: plain UTF-8, or a question.
    if (to == from || std::memchr(p + from, 0, to - from) == nullptr)
        return last || (to > from && plainutf8(p + from, to - from)) ? Encoding::utf8 : Encoding::undecided;
    const std::size_t pairs = (to - from) / 2;
    const auto latin = [](unsigned char c) { return breakortab(c) || (c >= 0x20 && c < 0x7F) || c >= 0xA0; };
    // For each order, little-endian first: units of a Latin-1 character,
    // and other units with a NUL high byte. A few stray NULs in a short
    // text of another encoding stand in either byte's place; in UTF-16 a
    // NUL low byte (U+4E00, a surrogate's half) is rarer than NUL high
    // ones, or they are as many as a line of ASCII holds.
    std::size_t good[2] = {0, 0}, bad[2] = {0, 0};
    for (std::size_t i = 0; i < pairs; ++i) {
        const unsigned char a = p[from + 2 * i], b = p[from + 2 * i + 1];
        if (b == 0)
            ++(latin(a) ? good : bad)[0];
        if (a == 0)
            ++(latin(b) ? good : bad)[1];
    }
    const int order = good[0] >= good[1] ? 0 : 1;
    if (pairs >= 4 && good[order] >= 2 && good[order] * 16 >= pairs && bad[order] * 20 <= good[order] &&
        (good[1 - order] * 4 <= good[order] || good[order] >= 16))
        return order == 0 ? Encoding::utf16le : Encoding::utf16be;
    if (last || plainutf8(p, n))
        return Encoding::utf8;
    return Encoding::undecided;
}

void Decoder::settle(Encoding e, std::size_t skip, bool marked)
{
    enc_ = e;
    out_.encoding(e, marked);
    std::string held;
    held.swap(far_);  // freed once given on
    const char* lead = doubt_ ? held.data() : reinterpret_cast<const char*>(lead_);
    const std::size_t n = doubt_ ? held.size() : nlead_;
    if (e == Encoding::utf8)
        utf8(lead + skip, n - skip);
    else
        utf16(lead + skip, n - skip);
    nlead_ = 0;
}

// The encoding, as soon as the first bytes tell it: a byte-order mark; at
// 512 bytes, or the end, the shape of UTF-16 or plain UTF-8; else, in
// doubt, at lookfar bytes or the end, by all of them. Told at those points
// alone, it is the same however the bytes come in pieces.
void Decoder::decide(bool last)
{
    if (doubt_) {
        if (last || far_.size() == lookfar)
            settle(unmarked(reinterpret_cast<const unsigned char*>(far_.data()), far_.size(), true), 0, false);
        return;
    }
    const auto starts = [&](const char* mark, std::size_t len) {
        return nlead_ >= len && std::memcmp(lead_, mark, len) == 0;
    };
    if (starts("\xFF\xFE", 2))
        settle(Encoding::utf16le, 2, true);
    else if (starts("\xFE\xFF", 2))
        settle(Encoding::utf16be, 2, true);
    else if (starts("\xEF\xBB\xBF", 3))
        settle(Encoding::utf8, 3, true);
    else if (last || nlead_ == sizeof lead_) {
        const Encoding e = unmarked(lead_, nlead_, last);
        if (e != Encoding::undecided) {
            settle(e, 0, false);
        } else {
            doubt_ = true;
            far_.reserve(lookfar);
            far_.assign(reinterpret_cast<const char*>(lead_), nlead_);
            nlead_ = 0;
        }
    }
}

void Decoder::bytes(const char* p, std::size_t n)
{
    while (enc_ == Encoding::undecided && n > 0) {
        std::size_t take = 0;
        if (doubt_) {
            take = std::min(n, lookfar - far_.size());
            far_.append(p, take);
        } else {
            take = std::min(n, sizeof lead_ - nlead_);
            std::memcpy(lead_ + nlead_, p, take);
            nlead_ += take;
        }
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

// UTF-8 on to the sink, its NULs as spaces: split at each run of them.
void Decoder::pass(const char* p, const char* e)
{
    static constexpr std::string_view spaces = "                                                                ";
    const auto next = [&] { return static_cast<const char*>(std::memchr(p, 0, static_cast<std::size_t>(e - p))); };
    const char* nul = nulspaces_ && p != e ? next() : nullptr;
    while (nul != nullptr) {
        if (nul != p)
            out_.text(p, nul);
        p = nul;
        while (p != e && *p == '\0' && static_cast<std::size_t>(p - nul) < spaces.size())
            ++p;
        nuls_ += p - nul;
        out_.text(spaces.data(), spaces.data() + (p - nul));
        nul = p != e ? next() : nullptr;
    }
    if (p != e)
        out_.text(p, e);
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
        pass(carry_, carry_ + ncarry_);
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
        pass(p, p + n - keep);
    std::memcpy(carry_, p + n - keep, keep);
    ncarry_ = keep;
}

void Decoder::end()
{
    if (enc_ == Encoding::undecided)
        decide(true);
    if (ncarry_ > 0)
        pass(carry_, carry_ + ncarry_);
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
        else if (u == 0 && nulspaces_)
            put((++nuls_, U' '));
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

const char* const unpack = "unpack it and give its files";
const char* const resave = "save it as plain text (UTF-8) or USFM";
const char* const readshere = "versecheck reads USFM and the __ layout; ";

// Files that start with these bytes (at an offset, for a tar archive) are
// pictures, documents, archives or programs, whatever their names say.
struct Signature {
    const char* bytes;
    std::size_t n;
    std::size_t at;
    const char* what;
    const char* wayout;
};
const Signature signatures[] = {
    {"\x89PNG\r\n\x1A\n", 8, 0, "a PNG image", nullptr},
    {"\xFF\xD8\xFF", 3, 0, "a JPEG image", nullptr},
    {"GIF87a", 6, 0, "a GIF image", nullptr},
    {"GIF89a", 6, 0, "a GIF image", nullptr},
    {"%PDF-", 5, 0, "a PDF document", nullptr},
    {"PK\x03\x04", 4, 0, "a zip archive", nullptr},
    {"PK\x05\x06", 4, 0, "a zip archive", nullptr},
    {"\x1F\x8B", 2, 0, "a gzip archive", nullptr},
    {"\xFD" "7zXZ\0", 6, 0, "an xz archive", unpack},
    {"BZh", 3, 0, "a bzip2 archive", unpack},
    {"7z\xBC\xAF\x27\x1C", 6, 0, "a 7z archive", unpack},
    {"ustar", 5, 257, "a tar archive", unpack},
    {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8, 0, "an Office document", nullptr},
    {"{\\rtf", 5, 0, "an RTF document", nullptr},
    {"\x7F" "ELF", 4, 0, "a program", nullptr},
};

std::size_t le16(const unsigned char* p) { return std::size_t{p[0]} | std::size_t{p[1]} << 8; }
std::size_t le32(const unsigned char* p) { return le16(p) | le16(p + 2) << 16; }

bool startswith(std::string_view s, std::string_view with) { return s.substr(0, with.size()) == with; }

// A bzip2 stream: "BZh", the block size 1-9, and the mark of a block or
// of the stream's end.
bool bzip2(const unsigned char* p, std::size_t n)
{
    const std::string_view mark(reinterpret_cast<const char*>(p) + 4, n >= 10 ? 6 : 0);
    return n >= 10 && p[3] >= '1' && p[3] <= '9' &&
           (mark == "\x31\x41\x59\x26\x53\x59" || mark == "\x17\x72\x45\x38\x50\x90");
}

// A document kept in a zip archive, by its entries: an EPUB book or an
// OpenDocument file by the mimetype entry they store first, unpacked; a
// Word document by the parts named word/... among the entries in view. Its
// name and way out into look; false for an archive of anything else.
bool zipdocument(const unsigned char* p, std::size_t n, Look& look)
{
    const auto named = [&](std::size_t at) {
        const std::size_t len = le16(p + at + 26);
        return std::string_view(reinterpret_cast<const char*>(p) + at + 30, std::min(len, n - at - 30));
    };
    look.wayout = resave;
    if (n >= 30 && named(0) == "mimetype" && le16(p + 8) == 0) {
        const std::size_t at = 30 + le16(p + 26) + le16(p + 28);
        const std::string_view type = at < n ? std::string_view(reinterpret_cast<const char*>(p) + at,
                                                                std::min(le32(p + 18), n - at))
                                             : std::string_view();
        if (type == "application/epub+zip") {
            look.format = "an EPUB book";
            return true;
        }
        if (startswith(type, "application/vnd.oasis.opendocument.")) {
            look.format = startswith(type, "application/vnd.oasis.opendocument.text") ? "an OpenDocument text"
                                                                                      : "an OpenDocument file";
            return true;
        }
    }
    bool office = false;
    for (std::size_t at = 0; at + 30 <= n; ++at) {
        if (std::memcmp(p + at, "PK\x03\x04", 4) != 0)
            continue;
        const std::string_view name = named(at);
        if (startswith(name, "word/")) {
            look.format = "a Word document";
            return true;
        }
        office = office || name == "[Content_Types].xml";
    }
    if (office)
        look.format = "an Office document";
    look.further = office;  // its Word parts may come later
    return office;
}

// UTF-32 in either byte order: by its mark, or by units of four bytes whose
// two high ones are NUL, as they are for every character below U+10000,
// nearly all of a text's, and whose low ones hold a text's characters.
bool utf32(const unsigned char* p, std::size_t n)
{
    if (n >= 4 && (std::memcmp(p, "\xFF\xFE\0\0", 4) == 0 || std::memcmp(p, "\0\0\xFE\xFF", 4) == 0))
        return true;
    const std::size_t units = n / 4;
    if (units < 4)
        return false;
    for (const bool le : {true, false}) {
        std::size_t chars = 0, ascii = 0;
        for (std::size_t i = 0; i < units; ++i) {
            const unsigned char* u = p + 4 * i;
            const std::size_t high = le ? le16(u + 2) : std::size_t{u[0]} << 8 | u[1];
            const std::size_t low = le ? le16(u) : std::size_t{u[2]} << 8 | u[3];
            if (high != 0 || low == 0 || (low < 0x20 && !breakortab(static_cast<unsigned char>(low))))
                continue;
            ++chars;
            ascii += low < 0x80;
        }
        if (chars * 16 >= units * 15 && ascii >= 2)
            return true;
    }
    return false;
}

// A text in markup, by its first tag: a USX book, an HTML page or another
// XML file. Its name and way out into look.
bool markup(const std::string& t, Look& look)
{
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || breakortab(static_cast<unsigned char>(t[i]))))
        ++i;
    if (t.size() - i < 2 || t[i] != '<')
        return false;
    const std::string s = lowered(std::string_view(t).substr(i));
    const bool declared = startswith(s, "<?xml");
    if (startswith(s, "<usx") || (declared && s.find("<usx") != std::string::npos)) {
        look.format = "a USX book";
        look.wayout = std::string(readshere) + "export the project as USFM";
    } else if (startswith(s, "<!doctype html") || startswith(s, "<html") ||
               (declared && s.find("<html") != std::string::npos)) {
        look.format = "an HTML page";
        look.wayout = std::string(readshere) + "save the page's text as plain text (UTF-8)";
    } else if (declared ||
               (asciiletter(s[1]) && (s.find("</") != std::string::npos || s.find("/>") != std::string::npos))) {
        look.format = "an XML file";
        look.wayout = std::string(readshere) + "export the text as USFM";
    } else {
        return false;
    }
    return true;
}

// What the first n bytes of a file hold, decoded.
struct Seen {
    std::string t;             // decoded, NULs kept
    Encoding encoding = Encoding::undecided;
    bool marked = false;
    bool told = false;         // the bytes told the encoding before their end, or are all of the file
};

Seen decoded(const char* p, std::size_t n, bool whole)
{
    class Keep : public Utf8Sink {
    public:
        explicit Keep(Seen& s) : s_(s) {}
        void encoding(Encoding, bool m) override { s_.marked = m; }
        void text(const char* b, const char* e) override { s_.t.append(b, e); }

    private:
        Seen& s_;
    };
    Seen s;
    s.t.reserve(n + n / 2);
    Keep keep(s);
    Decoder d(keep, false);
    d.bytes(p, n);
    s.told = whole || d.encoding() != Encoding::undecided;
    d.end();
    s.encoding = d.encoding();
    return s;
}

}  // namespace

Look lookat(const char* p, std::size_t n, bool whole)
{
    Look look;
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    for (const Signature& s : signatures)
        if (n >= s.at + s.n && std::memcmp(p + s.at, s.bytes, s.n) == 0 &&
            (std::string_view(s.bytes, s.n) != "BZh" || bzip2(u, n))) {
            look.kind = Look::binary;
            if (s.bytes[0] != 'P' || !zipdocument(u, n, look)) {
                look.format = s.what;
                look.wayout = s.wayout ? s.wayout : "";
            }
            look.further = look.further && !whole && n < lookfar;
            return look;
        }
    if (utf32(u, std::min(n, lookhead))) {
        look.kind = Look::foreign;
        look.format = "a UTF-32 text";
        look.wayout = "versecheck reads UTF-8 and UTF-16; save it as UTF-8";
        return look;
    }
    // The head, and as far as lookfar when it leaves a question: its
    // encoding not yet told, a NUL in it, nothing but white space so far.
    const auto blank = [](char c) { return c == '\0' || c == ' ' || breakortab(static_cast<unsigned char>(c)); };
    const auto question = [&](const Seen& s, bool all) {
        return !s.told || s.t.find('\0') != std::string::npos || (!all && std::all_of(s.t.begin(), s.t.end(), blank));
    };
    std::size_t m = std::min(n, lookhead);
    Seen s = decoded(p, m, whole && m == n);
    if (m < n && question(s, false)) {
        m = std::min(n, lookfar);
        s = decoded(p, m, whole && m == n);
    }
    const bool all = whole && m == n;
    look.further = m < lookfar && !all && question(s, all);
    look.encoding = s.encoding;
    look.marked = s.marked;
    std::string& t = s.t;
    // NULs that pad the text before and after tell nothing of it. Within,
    // a few stray ones are read as spaces; a binary file holds them all
    // through, beside controls other than the line and page breaks and TAB:
    // a run of NULs (a block of the file zeroed) counts as one control. A
    // text may hold a few controls (a terminal's ESC and BEL typed into
    // it), so they tell nothing without a NUL. Characters that UTF-16
    // couldn't give count as controls.
    const std::size_t first = t.find('\0');
    const std::size_t from = t.find_first_not_of('\0');
    const std::size_t to = from == std::string::npos ? 0 : t.find_last_not_of('\0') + 1;
    bool binary = from == std::string::npos && first != std::string::npos;  // nothing but NULs
    if (first != std::string::npos) {
        std::size_t controls = 0, runs = 0, chars = 0;
        for (std::size_t i = from; i < to; ++i) {
            const auto c = static_cast<unsigned char>(t[i]);
            chars += (c & 0xC0) != 0x80;
            if (c == 0)
                runs += t[i - 1] != '\0';
            else if (c < 0x20 && !breakortab(c))
                ++controls;
            else if (look.encoding != Encoding::utf8 && t.compare(i, 3, "\xEF\xBF\xBD") == 0)
                ++controls;
        }
        binary = binary || (runs > 0 && runs + controls >= 8 && (runs + controls) * 100 >= chars);
        Lines lines;
        lines.characters(look.encoding != Encoding::utf8);
        lines.begin(t.data());
        for (const char* q = t.data(); q != t.data() + first; ++q)
            if (linebreak(*q))
                lines.newline(q);
        look.nulline = lines.line();
        look.nulcol = lines.column(t.data() + first);
        look.nuls = static_cast<int64_t>(std::count(t.begin(), t.end(), '\0'));
        std::replace(t.begin(), t.end(), '\0', ' ');
    }
    look.start = std::move(t);
    if (binary) {
        look.kind = Look::binary;
        look.nuls = look.nulline = look.nulcol = 0;
    } else if (all && look.start.empty()) {
        look.kind = Look::empty;
    } else if (all && std::all_of(look.start.begin(), look.start.end(), blank)) {
        look.kind = Look::blank;
    } else if (markup(look.start, look)) {
        look.kind = Look::foreign;
    }
    return look;
}

std::string verdict(const Look& look)
{
    const std::string wayout = look.wayout.empty() ? "" : ": " + look.wayout;
    switch (look.kind) {
    case Look::text:
        return "";
    case Look::empty:
        return "empty, not checked";
    case Look::blank:
        return "empty (nothing but white space), not checked";
    case Look::foreign:
        return look.format + wayout + ", not checked";
    case Look::binary:
        break;
    }
    return "not a text (" + (look.format.empty() ? std::string("control characters that no text holds") : look.format) +
           ")" + wayout + ", not checked";
}

std::string nulnote(int64_t count, bool whole, bool utf16)
{
    const char* const what = utf16 ? "NUL character" : "NUL byte";
    return (count == 1 ? std::string("a ") + what : plural(count, what, utf16 ? "NUL characters" : "NUL bytes")) +
           (whole ? " in the text, read as " : " in its first 64 KiB, read as ") + (count == 1 ? "a space" : "spaces");
}
