// USFM, read marker by marker. Between markers only line breaks matter (for
// the places of faults), so text is skipped to the next backslash or line
// break, 16 bytes at a time where SSE2 serves.
#include "read/usfm.h"

#include "text/decode.h"
#include "text/digits.h"
#include "text/lines.h"
#include "versecheck.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <string>

namespace {

// Whether the second letter of a marker that starts at p (a backslash) may
// make one that counts: \id, \c or \v, the same in capitals (typed for
// them), \f and \x that open and close notes; or whether the piece's end
// cuts off its name.
bool maycount(const char* p, const char* e)
{
    if (p + 1 == e)
        return true;
    const char c = static_cast<char>(p[1] | 0x20);
    return c == 'c' || c == 'v' || c == 'i' || c == 'f' || c == 'x';
}

// The next CR or LF at or after p, or the next backslash that may begin a
// marker that counts; else e. Markers of every other name (words,
// paragraphs, headings: most of them) are passed over with the text, 16
// bytes at a time where SSE2 serves.
const char* nextmark(const char* p, const char* e)
{
#if VERSECHECK_SSE2
    const __m128i bs = _mm_set1_epi8('\\');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i lowercase = _mm_set1_epi8(0x20);
    const __m128i c = _mm_set1_epi8('c'), v = _mm_set1_epi8('v'), i = _mm_set1_epi8('i');
    const __m128i f = _mm_set1_epi8('f'), x = _mm_set1_epi8('x');
    while (e - p >= 17) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i next = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)), lowercase);
        const __m128i counts =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(next, c), _mm_cmpeq_epi8(next, v)),
                         _mm_or_si128(_mm_cmpeq_epi8(next, i), _mm_or_si128(_mm_cmpeq_epi8(next, f), _mm_cmpeq_epi8(next, x))));
        const __m128i marker = _mm_and_si128(_mm_cmpeq_epi8(here, bs), counts);
        const __m128i hit = _mm_or_si128(marker, _mm_or_si128(_mm_cmpeq_epi8(here, cr), _mm_cmpeq_epi8(here, lf)));
        const int m = _mm_movemask_epi8(hit);
        if (m != 0)
            return p + std::countr_zero(static_cast<unsigned>(m));
        p += 16;
    }
#endif
    while (p != e && *p != '\r' && *p != '\n' && !(*p == '\\' && maycount(p, e)))
        ++p;
    return p;
}

bool space(char c) { return c == ' ' || c == '\t'; }
bool alnum(char c) { return alpha(c) || numeric(c); }
bool linebreak(char c) { return c == '\r' || c == '\n'; }
bool lower(char c) { return c >= 'a' && c <= 'z'; }

// A no-break space (U+00A0, U+202F), which may follow a number as a space
// does: its length at p, else 0.
std::size_t nobreakspace(const char* p, const char* e)
{
    if (*p == '\xC2')
        return e - p >= 2 && p[1] == '\xA0' ? 2 : 0;
    if (*p == '\xE2')
        return e - p >= 3 && p[1] == '\x80' && p[2] == '\xAF' ? 3 : 0;
    return 0;
}

// The one-letter names of a chapter's and a verse's marker, and the same
// in capitals: glued to a number they are a marker typed without its space.
bool chapterorverse(char c) { return c == 'c' || c == 'v' || c == 'C' || c == 'V'; }

// The longest name or number a marker's word is kept to; a longer one is
// shown cut (at a character's end).
constexpr std::size_t mostword = 40;

// A number in the digits of any script, read from a marker's word.
struct Number {
    int32_t value = 0;
    int32_t digits = 0;
};

// The scripts of the digits of one marker's number.
struct Scripts {
    bool ascii = false;
    char32_t other = 0, third = 0;  // the zeros of the first two other scripts met
    void saw(char32_t zero)
    {
        if (zero == U'0')
            ascii = true;
        else if (other == 0)
            other = zero;
        else if (zero != other && third == 0)
            third = zero;
    }
};

// Reads a number at w[i], on past it; false when no digit is there.
bool readnumber(std::string_view w, std::size_t& i, Number& n, Scripts& s)
{
    const std::size_t from = i;
    const char* const e = w.data() + w.size();
    n = {};
    while (i < w.size()) {
        int value = 0;
        char32_t zero = U'0';
        std::size_t k = 1;
        if (numeric(w[i]))
            value = w[i] - '0';
        else if ((k = utf8digit(w.data() + i, e, value, zero)) == 0)
            break;
        s.saw(zero);
        n.value = multi(n.value, static_cast<char>('0' + value));
        n.digits = n.digits < INT32_MAX ? n.digits + 1 : n.digits;
        i += k;
    }
    return i > from;
}

// Marks of writing direction at w[i], passed over.
void skipmarks(std::string_view w, std::size_t& i)
{
    while (const std::size_t k = directionmark(w.data() + i, w.data() + w.size()))
        i += k;
}

class Usfm : public Reader, Utf8Sink {
public:
    Usfm(Events& out, std::string_view file) : out_(out), decoder_(*this) { at_.file = file; }

    void bytes(const char* p, std::size_t n) override { decoder_.bytes(p, n); }
    void end() override;

private:
    void encoding(Encoding e, bool) override { lines_.characters(e != Encoding::utf8); }
    void text(const char* p, const char* e) override;

    void name(char c);
    void markerdone();
    void worddone();
    void chapter();
    void verse();
    void emit(int32_t first, int32_t last, char part, int32_t digits);
    void mistyped(const Number& n, bool bridge, int32_t last, char part);
    void scripts(const Scripts& s, const Number& n, bool bridge, int32_t last);
    void malformed(Faultkind kind);
    void unknown();
    void newline(const char* p);

    enum Step { intext, inmarker, beforeword, inword };
    enum Want { wantnone, wantcode, wantchapter, wantverse };

    Events& out_;
    Decoder decoder_;
    Lines lines_;
    Place at_;                 // the file, and the place of the marker
    Step step_ = intext;
    bool aftercr_ = false;     // the last line ended at a CR: a LF now ends no line
    char marker_[2] = {};      // the first letters of the marker's name
    std::size_t markerlength_ = 0;  // the letters of its name so far
    bool closing_ = false;     // it ends in '*'
    bool innote_ = false;      // in a footnote or cross reference (\f ... \f*, \x ... \x*)

    Want want_ = wantnone;     // what the word after the marker is
    bool capital_ = false;     // the marker is \C or \V: \c or \v if a number follows
    bool spaced_ = false;      // a space came between the marker and its word
    bool typo_ = false;        // the marker is typed wrong (glued to its number, in capitals)
    char words_[mostword + 3]; // that word, as far as kept
    std::size_t kept_ = 0;
    std::size_t wordlength_ = 0;  // its length
    std::string_view word() const { return {words_, kept_}; }
    std::string shown_;        // the word of the last malformed marker, as its fault shows it
    std::string typed_;        // the last marker typed wrong, with its number, as typed
    bool scriptsaid_ = false;  // a number in digits other than ASCII was said in this file
};

// The word of the marker as its fault shows it: cut when it is long.
std::string shownword(std::string_view w, bool cut) { return cut ? std::string(w) + "..." : std::string(w); }

void Usfm::malformed(Faultkind kind)
{
    Fault f;
    f.kind = kind;
    f.at = at_;
    f.marker = want_ == wantchapter;
    shown_ = shownword(word(), wordlength_ > kept_);
    f.what = shown_;
    out_.malformed(f);
    unknown();
}

// A marker typed wrong, said at its place with what it is taken for.
void Usfm::mistyped(const Number& n, bool bridge, int32_t last, char part)
{
    if (!typo_)
        return;
    typed_ = std::string("\\") + marker_[0] + (spaced_ ? " " : "") + shownword(word(), wordlength_ > kept_);
    Fault f;
    f.kind = Faultkind::mistyped;
    f.at = at_;
    f.marker = want_ == wantchapter;
    f.found = n.value;
    f.founddigits = n.value == INT32_MAX ? n.digits : 0;
    f.bridge = bridge;
    f.foundlast = last;
    f.part = part;
    f.what = typed_;
    out_.malformed(f);
}

// USFM writes its numbers in ASCII digits; a file whose numbers are in
// another script's is told so at the first, once, and read by their values.
void Usfm::scripts(const Scripts& s, const Number& n, bool bridge, int32_t last)
{
    if (scriptsaid_ || s.other == 0)
        return;
    scriptsaid_ = true;
    shown_ = shownword(word(), wordlength_ > kept_);
    Fault f;
    f.kind = Faultkind::notascii;
    f.at = at_;
    f.marker = want_ == wantchapter;
    f.found = n.value;
    f.founddigits = n.value == INT32_MAX ? n.digits : 0;
    f.bridge = bridge;
    f.foundlast = last;
    f.zero = s.other;
    f.otherzero = s.ascii ? U'0' : s.third;
    f.what = shown_;
    out_.malformed(f);
}

// The digits of a number cut off at the word's end, as far as known.
int32_t alldigits(const Number& n, std::size_t cut)
{
    return static_cast<int32_t>(std::min<int64_t>(int64_t{n.digits} + static_cast<int64_t>(cut), INT32_MAX));
}

// The number of a \c: digits alone, of any script.
void Usfm::chapter()
{
    const std::string_view w = word();
    std::size_t i = 0;
    Number n;
    Scripts s;
    const bool ok = readnumber(w, i, n, s);
    skipmarks(w, i);
    if (!ok || i != w.size())
        return malformed(Faultkind::badnumber);
    n.digits = alldigits(n, wordlength_ - kept_);
    mistyped(n, false, n.value, 0);
    scripts(s, n, false, n.value);
    Heading h;
    h.inbook = true;
    h.number = n.value;
    h.digits = n.value == INT32_MAX ? n.digits : 0;
    out_.heading(h, at_);
}

void Usfm::emit(int32_t first, int32_t last, char part, int32_t digits)
{
    Verse v;
    v.first = first;
    v.last = last;
    v.part = part;
    v.digits = first == INT32_MAX ? digits : 0;
    out_.verse(v, at_);
}

// The number of a \v: digits, perhaps a part letter ("4a"), perhaps a
// bridge to a second number ("4-6"), which may end in a part of its own
// ("4b-5a"); in any script's digits, with marks of writing direction
// around the dash.
void Usfm::verse()
{
    const std::string_view w = word();
    std::size_t i = 0;
    Number a, b;
    Scripts s;
    char pa = 0, pb = 0;
    bool ok = readnumber(w, i, a, s);
    if (ok && i < w.size() && lower(w[i]))
        pa = w[i++];
    skipmarks(w, i);
    const std::size_t dash = ok && i < w.size() ? bridgedash(w.data() + i, w.data() + w.size()) : 0;
    const bool bridge = dash > 0;
    if (bridge) {
        i += dash;
        skipmarks(w, i);
        ok = readnumber(w, i, b, s);
        if (ok && i < w.size() && lower(w[i]))
            pb = w[i++];
        skipmarks(w, i);
    }
    if (!ok || i != w.size())
        return malformed(Faultkind::badnumber);
    const std::size_t cut = wordlength_ - kept_;
    if (!bridge)
        a.digits = alldigits(a, cut);
    const int32_t last = bridge ? b.value : a.value;
    mistyped(a, bridge, last, pa);
    scripts(s, a, bridge, last);
    if (!bridge || last < a.value || (last == a.value && (pa == 0 || pb <= pa))) {
        // One verse, or one bridge (a backwards one is the checker's to say).
        emit(a.value, last, bridge && last != a.value ? 0 : pa, a.digits);
    } else if (last == a.value) {
        // Parts of one verse ("4a-c" written "4a-4c"): each in turn.
        for (char c = pa; c <= pb; ++c)
            emit(a.value, a.value, c, a.digits);
    } else {
        // A bridge with parts at its ends: the part of its first verse, the
        // whole verses between, the part of its last.
        int32_t from = a.value;
        if (pa != 0) {
            emit(from, from, pa, a.digits);
            ++from;
        }
        const int32_t to = pb != 0 ? last - 1 : last;
        if (from <= to)
            emit(from, to, 0, a.digits);
        if (pb != 0)
            emit(last, last, pb, 0);
    }
}

void Usfm::worddone()
{
    if (want_ == wantchapter)
        innote_ = false;  // a note never runs on into another chapter
    if (want_ == wantcode) {
        out_.book(word(), at_);
    } else if (kept_ == 0) {
        malformed(Faultkind::nonumber);
    } else if (want_ == wantchapter) {
        chapter();
    } else {
        verse();
    }
    want_ = wantnone;
}

// A marker whose number can't be read is said once; it stands for the
// chapter or verse due, so that the check goes on in step.
void Usfm::unknown()
{
    if (want_ == wantchapter) {
        Heading h;
        h.inbook = true;
        out_.heading(h, at_);
    } else {
        Verse v;
        v.first = v.last = -1;
        out_.verse(v, at_);
    }
}

// One more letter of a marker's name.
void Usfm::name(char c)
{
    if (markerlength_ < sizeof marker_)
        marker_[markerlength_] = c;
    ++markerlength_;
}

// A marker's name has been read: \id, \c and \v take the word after them;
// \f, \fe and \x open notes, which their closing markers end.
void Usfm::markerdone()
{
    const std::size_t n = markerlength_;
    const char a = marker_[0], b = n >= 2 ? marker_[1] : 0;
    capital_ = n == 1 && (a == 'C' || a == 'V') && !closing_ && !innote_;
    want_ = closing_                              ? wantnone
            : n == 2 && a == 'i' && b == 'd'      ? wantcode
            : n == 1 && (a == 'c' || a == 'C')    ? (a == 'c' || capital_ ? wantchapter : wantnone)
            : n == 1 && (a == 'v' || a == 'V')    ? (a == 'v' || capital_ ? wantverse : wantnone)
                                                  : wantnone;
    if ((n == 1 && (a == 'f' || a == 'x')) || (n == 2 && a == 'f' && b == 'e'))
        innote_ = !closing_;
    spaced_ = false;
    typo_ = false;
    kept_ = 0;
    wordlength_ = 0;
    step_ = want_ == wantnone ? intext : beforeword;
}

void Usfm::newline(const char* p)
{
    if (*p == '\n' && aftercr_)  // the LF of a CR LF
        lines_.restart(p);
    else
        lines_.newline(p);
    aftercr_ = *p == '\r';
}

// Whether c, after the name so far, is a letter of it: letters and digits,
// a '+' first for a nested marker; but a digit after a one-letter \c or \v
// (either case) is its number, typed without the space.
bool ofname(char c, std::size_t length, char first)
{
    return (alnum(c) && !(length == 1 && numeric(c) && chapterorverse(first))) || (c == '+' && length == 0);
}

void Usfm::text(const char* p, const char* const e)
{
    lines_.begin(p);
    while (p != e) {
        switch (step_) {
        case intext:
            // Text to the next marker or line break, and on: markers that
            // carry no number and line breaks without leaving this loop.
            while (p != e) {
                const char* q = nextmark(p, e);
                if (q != p)
                    aftercr_ = false;
                p = q;
                if (p == e)
                    break;
                if (*p != '\\') {
                    newline(p++);
                    continue;
                }
                aftercr_ = false;
                const char* marker = p;  // its place is worked out only for the markers that count
                markerlength_ = 0;
                closing_ = false;
                for (++p; p != e && ofname(*p, markerlength_, marker_[0]); ++p)
                    name(*p);
                if (p == e) {
                    at_.line = lines_.line();
                    at_.col = lines_.column(marker);
                    step_ = inmarker;  // the name goes on in the next piece
                    break;
                }
                if (*p == '*') {
                    closing_ = true;
                    ++p;
                }
                markerdone();
                if (step_ != intext) {
                    at_.line = lines_.line();
                    at_.col = lines_.column(marker);
                    break;
                }
            }
            break;
        case inmarker:
            // A name: letters and digits, a '+' for a nested one; a '*'
            // closes it. Whatever else ends it is looked at again.
            for (; p != e && ofname(*p, markerlength_, marker_[0]); ++p)
                name(*p);
            if (p == e)
                break;
            if (*p == '*') {
                closing_ = true;
                ++p;
            }
            markerdone();
            break;
        case beforeword: {
            // Spaces, and for \c and \v line breaks, which count as spaces,
            // and no-break spaces.
            const bool number = want_ != wantcode;
            std::size_t k = 0;
            if (space(*p)) {
                spaced_ = true;
                aftercr_ = false;
                ++p;
            } else if (number && linebreak(*p)) {
                spaced_ = true;
                newline(p++);
            } else if (number && (k = nobreakspace(p, e)) != 0) {
                spaced_ = true;
                aftercr_ = false;
                p += k;
            } else {
                aftercr_ = false;
                int value = 0;
                char32_t zero = 0;
                const bool digit = numeric(*p) || utf8digit(p, e, value, zero) > 0;
                if (number && ((capital_ && !digit) || (!spaced_ && digit && innote_))) {
                    // \C or \V before no number, or a number glued to a
                    // \c or \v in a note: text.
                    want_ = wantnone;
                    step_ = intext;
                    break;
                }
                typo_ = number && (capital_ || (!spaced_ && digit));
                if (*p == '\\' || linebreak(*p)) {
                    worddone();  // no word: looked at again as text
                    step_ = intext;
                } else {
                    step_ = inword;
                }
            }
            break;
        }
        case inword:
            for (; p != e && !space(*p) && !linebreak(*p) && *p != '\\' && !nobreakspace(p, e); ++p) {
                // Kept to its first characters, never cut within one.
                if (kept_ < mostword ||
                    (kept_ < sizeof words_ && kept_ == wordlength_ && (static_cast<unsigned char>(*p) & 0xC0) == 0x80))
                    words_[kept_++] = *p;
                ++wordlength_;
            }
            if (p != e) {
                worddone();
                step_ = intext;
            }
            break;
        }
    }
    lines_.finish(e);
}

void Usfm::end()
{
    decoder_.end();
    if (step_ == inmarker)
        markerdone();
    if (step_ == beforeword && capital_)
        step_ = intext;  // \C or \V at the end: no number follows
    if (step_ == beforeword || step_ == inword)
        worddone();
    Place last = at_;
    last.line = lines_.lastline();
    last.col = 1;
    out_.endfile(last);
}

}  // namespace

std::unique_ptr<Reader> usfmreader(Events& out, std::string_view file)
{
    return std::make_unique<Usfm>(out, file);
}
