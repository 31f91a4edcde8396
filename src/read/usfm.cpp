// USFM, read marker by marker. Between markers only line breaks matter (for
// the places of faults), so text is skipped to the next backslash or line
// break, 16 bytes at a time where SSE2 serves; only after a verse marker
// that no word follows at once are the bytes looked at, up to the first
// text of the verse.
#include "read/usfm.h"

#include "text/decode.h"
#include "text/digits.h"
#include "text/lines.h"
#include "text/ascii.h"
#include "text/simd.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <string>
#include <vector>

namespace {

// The second bytes of the markers that count: \id, \c and \v, and \C and
// \V (typed for them).
inline constexpr std::array<bool, 256> counting = [] {
    std::array<bool, 256> second{};
    for (const char c : {'i', 'c', 'v', 'I', 'C', 'V'})
        second[static_cast<unsigned char>(c)] = true;
    return second;
}();

// Whether a marker that starts at p (a backslash) may be one that counts,
// or the piece's end cuts off its name.
bool maycount(const char* p, const char* e) { return p + 1 == e || counting[static_cast<unsigned char>(p[1])]; }

// The next CR or LF at or after p, or the next backslash that may begin a
// marker that counts; else e. Markers of every other name (words,
// paragraphs, headings, notes: most of them) are passed over with the
// text, 16 bytes at a time where SSE2 serves. The loop of the whole text:
// CR and LF are compared here in the registers, not through linebreak(),
// which takes a byte at a time. Inlined into each loop that calls it.
[[gnu::always_inline]] inline const char* nextmark(const char* p, const char* e)
{
#if VERSECHECK_READ_SSE2
    const __m128i bs = _mm_set1_epi8('\\');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i lowercase = _mm_set1_epi8(0x20);
    const __m128i c = _mm_set1_epi8('c'), v = _mm_set1_epi8('v'), i = _mm_set1_epi8('i');
    while (e - p >= 17) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i next = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)), lowercase);
        const __m128i counts = _mm_or_si128(_mm_cmpeq_epi8(next, c), _mm_or_si128(_mm_cmpeq_epi8(next, v), _mm_cmpeq_epi8(next, i)));
        const __m128i marker = _mm_and_si128(_mm_cmpeq_epi8(here, bs), counts);
        const __m128i hit = _mm_or_si128(marker, _mm_or_si128(_mm_cmpeq_epi8(here, cr), _mm_cmpeq_epi8(here, lf)));
        const int m = _mm_movemask_epi8(hit);
        if (m != 0)
            return p + std::countr_zero(static_cast<unsigned>(m));
        p += 16;
    }
#endif
    while (p != e && !linebreak(*p) && !(*p == '\\' && maycount(p, e)))
        ++p;
    return p;
}

// ASCII letters and digits: after a verse's number and the space or line
// break that ends it, one of them is the verse's text.
inline constexpr std::array<bool, 256> alnumbyte = [] {
    std::array<bool, 256> word{};
    for (char c = '0'; c <= '9'; ++c)
        word[static_cast<unsigned char>(c)] = true;
    for (char c = 'A'; c <= 'Z'; ++c)
        word[static_cast<unsigned char>(c)] = word[static_cast<unsigned char>(c | 0x20)] = true;
    return word;
}();

// The next CR, LF or backslash at or after p, else e: while a marker typed
// wrong is held, every marker is looked at.
const char* nextbackslash(const char* p, const char* e)
{
    while (p != e && !linebreak(*p) && *p != '\\')
        ++p;
    return p;
}

bool space(char c) { return c == ' ' || c == '\t'; }
bool alnum(char c) { return asciiletter(c) || asciidigit(c); }
bool lower(char c) { return c >= 'a' && c <= 'z'; }

// ---- What a verse holds -------------------------------------------------------

// Characters that are no text on their own: spaces, punctuation, marks of
// writing direction and symbols, of every script. A verse of nothing but
// them ("...", a dash) holds a placeholder, not its text.
bool notextchar(char32_t c)
{
    if (c < 0x80)
        return !asciiletter(static_cast<char>(c)) && !asciidigit(static_cast<char>(c));
    if (c <= 0xBF)
        return c != 0xAA && c != 0xB5 && c != 0xBA;  // Latin-1's spaces and signs, not its letters
    if (c == 0xD7 || c == 0xF7)
        return true;  // multiplication and division signs
    // The punctuation of single scripts: Greek, Armenian, Hebrew, Arabic, the
    // dandas of the Indic scripts, Thai, Myanmar, Georgian, Canadian
    // syllabics, Ogham's space, Khmer, Mongolian, CJK, and the byte-order mark.
    switch (c) {
    case 0x037E: case 0x0387: case 0x055C: case 0x055D: case 0x055E: case 0x0589: case 0x05BE: case 0x05C0:
    case 0x05C3: case 0x05C6: case 0x05F3: case 0x05F4: case 0x060C: case 0x061B: case 0x061C: case 0x061E:
    case 0x061F: case 0x066A: case 0x066B: case 0x066C: case 0x066D: case 0x06D4: case 0x0964: case 0x0965:
    case 0x0E4F: case 0x0E5A: case 0x0E5B: case 0x104A: case 0x104B: case 0x10FB: case 0x166D: case 0x166E:
    case 0x1680: case 0x17D4: case 0x17D5: case 0x17D6: case 0x1802: case 0x1803: case 0x3000: case 0x3001:
    case 0x3002: case 0x3003: case 0x30FB: case 0xFEFF:
        return true;
    default:
        break;
    }
    return (c >= 0x1361 && c <= 0x1368) ||  // Ethiopic wordspace, full stop ...
           (c >= 0x2000 && c <= 0x206F) ||  // general punctuation: spaces, dashes, quotes, ellipsis, marks
           (c >= 0x2190 && c <= 0x245F) ||  // arrows, mathematical and technical signs
           (c >= 0x2500 && c <= 0x2BFF) ||  // boxes, shapes, dingbats
           (c >= 0x2E00 && c <= 0x2E7F) ||  // supplemental punctuation
           (c >= 0x3008 && c <= 0x3011) || (c >= 0x3014 && c <= 0x301F) ||  // CJK brackets
           (c >= 0xFE10 && c <= 0xFE19) || (c >= 0xFE30 && c <= 0xFE6B) ||  // vertical and small forms
           (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||  // full-width punctuation
           (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
}

// The length of the character at p (before e) where it is no text, else 0:
// letters and digits of any script are text, and so is a byte of no UTF-8
// character (a letter of another encoding, as far as can be told).
std::size_t notextat(const char* p, const char* e)
{
    if (static_cast<unsigned char>(*p) < 0x80)
        return notextchar(static_cast<unsigned char>(*p)) ? 1 : 0;
    char32_t c = 0;
    const std::size_t n = decodeutf8(p, e, c);
    return n > 0 && notextchar(c) ? n : 0;
}

// What a marker passed in a verse holds for it, by its name without a
// leading '+' or the digits at its end.
enum class Holds : uint8_t {
    other,      // words, or nothing of its own (\w, \nd, \fr inside a note, \ts)
    note,       // a footnote or cross reference: the verse holds it, if nothing else
    numbers,    // published and alternate numbers, a figure, a reference (\vp ...\vp*): no text
    heading,    // a paragraph of no verse text (a heading, a book's title, a remark): to the next paragraph
    paragraph,  // a paragraph or line of verse text, or a blank line: the heading before it ends
};

Holds holds(std::string_view name)
{
    struct Named {
        std::string_view name;
        Holds holds;
    };
    static constexpr Named names[] = {
        {"f", Holds::note}, {"fe", Holds::note}, {"x", Holds::note}, {"ef", Holds::note}, {"ex", Holds::note},
        {"va", Holds::numbers}, {"vp", Holds::numbers}, {"ca", Holds::numbers}, {"fig", Holds::numbers},
        {"rq", Holds::numbers}, {"cat", Holds::numbers}, {"ref", Holds::numbers},
        {"s", Holds::heading}, {"ms", Holds::heading}, {"mr", Holds::heading}, {"sr", Holds::heading},
        {"r", Holds::heading}, {"sp", Holds::heading}, {"qa", Holds::heading},
        {"cl", Holds::heading}, {"cp", Holds::heading}, {"cd", Holds::heading}, {"rem", Holds::heading},
        {"mt", Holds::heading}, {"mte", Holds::heading}, {"h", Holds::heading}, {"toc", Holds::heading},
        {"toca", Holds::heading}, {"sts", Holds::heading}, {"ide", Holds::heading}, {"usfm", Holds::heading},
        {"restore", Holds::heading}, {"periph", Holds::heading}, {"is", Holds::heading}, {"ip", Holds::heading},
        {"ipi", Holds::heading}, {"im", Holds::heading}, {"imi", Holds::heading}, {"ipq", Holds::heading},
        {"imq", Holds::heading}, {"ipr", Holds::heading}, {"iq", Holds::heading}, {"ib", Holds::heading},
        {"ili", Holds::heading}, {"imt", Holds::heading}, {"imte", Holds::heading}, {"iot", Holds::heading},
        {"io", Holds::heading}, {"iex", Holds::heading}, {"ie", Holds::heading},
        {"p", Holds::paragraph}, {"m", Holds::paragraph}, {"q", Holds::paragraph}, {"qr", Holds::paragraph},
        {"qc", Holds::paragraph}, {"qm", Holds::paragraph}, {"qd", Holds::paragraph}, {"b", Holds::paragraph},
        {"d", Holds::paragraph},  // a psalm's title after \v 1: the verse's own (\v 1 \d Of David.)
        {"nb", Holds::paragraph}, {"pi", Holds::paragraph}, {"mi", Holds::paragraph}, {"pc", Holds::paragraph},
        {"pr", Holds::paragraph}, {"ph", Holds::paragraph}, {"pm", Holds::paragraph}, {"pmo", Holds::paragraph},
        {"pmc", Holds::paragraph}, {"pmr", Holds::paragraph}, {"po", Holds::paragraph}, {"cls", Holds::paragraph},
        {"li", Holds::paragraph}, {"lh", Holds::paragraph}, {"lf", Holds::paragraph}, {"lim", Holds::paragraph},
        {"tr", Holds::paragraph},
    };
    if (!name.empty() && name.front() == '+')
        name.remove_prefix(1);
    while (!name.empty() && asciidigit(name.back()))
        name.remove_suffix(1);
    for (const Named& n : names)
        if (n.name == name)
            return n.holds;
    return Holds::other;
}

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

// The bytes that may end a marker's word: spaces, line breaks, a
// backslash, and the first bytes of the no-break spaces.
inline constexpr std::array<bool, 256> mayendword = [] {
    std::array<bool, 256> ends{};
    for (const char c : {' ', '\t', '\r', '\n', '\\'})
        ends[static_cast<unsigned char>(c)] = true;
    ends[0xC2] = ends[0xE2] = true;
    return ends;
}();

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
        if (asciidigit(w[i]))
            value = w[i] - '0';
        else if ((k = utf8digit(w.data() + i, e, value, zero)) == 0)
            break;
        s.saw(zero);
        n.value = withdigit(n.value, static_cast<char>('0' + value));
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

// The word after a \id, \c or \v, and how the marker was typed.
struct Word {
    enum Want { none, code, chapter, verse } want = none;
    char letter = 0;      // the letter of the marker's name, as typed
    bool capital = false; // \C or \V: a \c or \v if a number follows
    bool spaced = false;  // a space came between the marker and the word
    bool typo = false;    // the marker is typed wrong: glued to its number, or in capitals
    char text[mostword + 3];  // the word, as far as kept
    std::size_t kept = 0;
    std::size_t length = 0;   // its length
    Place at;                 // the place of the marker
    bool bare = false;        // held: the verse before it had shown no text yet
    std::string_view word() const { return {text, kept}; }
    bool cut() const { return length > kept; }
};

class Usfm : public TextReader, Utf8Sink {
public:
    Usfm(Events& out, std::string_view file, bool nulspaces) : out_(out), decoder_(*this, nulspaces)
    {
        at_.file = file;
    }

    void bytes(const char* p, std::size_t n) override { decoder_.bytes(p, n); }
    void end() override;

private:
    void encoding(Encoding e, bool) override { lines_.characters(e != Encoding::utf8); }
    void text(const char* p, const char* e) override;

    void name(char c)
    {
        if (markerlength_ < sizeof marker_)
            marker_[markerlength_] = c;
        ++markerlength_;
    }
    void markerdone(char next);
    void worddone();
    void read(const Word& w);
    void chapter(const Word& w);
    void verse(const Word& w);
    void emit(const Word& w, int32_t first, int32_t last, char part, int32_t digits);
    static Markupfault numberfault(Markupfault::Kind kind, const Word& w, const Number& n, bool bridge, int32_t last);
    void mistyped(const Word& w, const Number& n, bool bridge, int32_t last, char part);
    void scripts(const Word& w, const Scripts& s, const Number& n, bool bridge, int32_t last);
    void malformed(const Word& w, Markupfault::Kind kind);
    void release();
    void startbare(const Verse& v, const Place& at);
    void fresh();
    void tellbare();
    const char* looktext(const char* p, const char* e);
    void passed(char next);

    enum Step { intext, inmarker, beforeword, inword };

    Events& out_;
    Decoder decoder_;
    Lines lines_;
    Place at_;                 // the file, and the place of the marker
    Step step_ = intext;
    char marker_[8] = {};      // the first letters of the marker's name
    std::size_t markerlength_ = 0;  // the letters of its name so far
    bool closing_ = false;     // it ends in '*'
    Word word_;                // the word being read
    std::string shown_;        // the word of the last fault, as it shows it
    std::string typed_;        // the last marker typed wrong, with its number, as typed
    bool scriptsaid_ = false;  // a number in digits other than ASCII was said in this file
    // Markers typed wrong, held until the next marker that tells whether
    // they stood in a note (\f ... \f*, \x ... \x*), where they are text: a
    // note's closing marker, its opening one, or a \c or \v typed right.
    std::vector<Word> held_;
    // The verse read last, while it has shown no text: the bytes after it
    // are looked at, every marker among them too, until one is text (or a
    // note); told at the next \v, \c, \id or the file's end.
    bool bare_ = false;
    Verse barev_;              // that verse
    int64_t bareline_ = 0, barecol_ = 0;  // its marker's place
    bool heading_ = false;     // in a paragraph of no verse text (\s1, \r, \rem ...)
    bool numbers_ = false;     // in published or alternate numbers, a figure (\vp ...\vp*)
    bool attributes_ = false;  // after a milestone's name (\qt-s |who="Jesus"\*): to the next marker
    // A verse looked at for its text, or markers typed wrong held: each
    // backslash is looked at, not only those of \c, \v and \id. One flag,
    // for the loop of the whole text to test.
    bool careful_ = false;
    void settle() { careful_ = bare_ || !held_.empty(); }
};

// The word of the marker as its fault shows it: cut when it is long.
std::string shown(const Word& w) { return w.cut() ? std::string(w.word()) + "..." : std::string(w.word()); }

// A marker whose number can't be read is said once; it stands for the
// chapter or verse due, so that the check goes on in step.
void Usfm::malformed(const Word& w, Markupfault::Kind kind)
{
    Markupfault f;
    f.kind = kind;
    f.at = w.at;
    f.chaptermarker = w.want == Word::chapter;
    shown_ = shown(w);
    f.written = shown_;
    out_.malformed(f);
    if (w.want == Word::chapter) {
        Heading h;
        h.inbook = true;
        out_.heading(h, w.at);
    } else {
        Verse v;
        v.first = v.last = -1;
        out_.verse(v, w.at);
    }
}

// A fault of a marker's number as read: what it is taken for.
Markupfault Usfm::numberfault(Markupfault::Kind kind, const Word& w, const Number& n, bool bridge, int32_t last)
{
    Markupfault f;
    f.kind = kind;
    f.at = w.at;
    f.chaptermarker = w.want == Word::chapter;
    f.number = n.value;
    f.digits = n.value == INT32_MAX ? n.digits : 0;
    f.bridge = bridge;
    f.lastnumber = last;
    return f;
}

// A marker typed wrong, said at its place with what it is taken for.
void Usfm::mistyped(const Word& w, const Number& n, bool bridge, int32_t last, char part)
{
    if (!w.typo)
        return;
    typed_ = std::string("\\") + w.letter + (w.spaced ? " " : "") + shown(w);
    Markupfault f = numberfault(Markupfault::mistyped, w, n, bridge, last);
    f.part = part;
    f.written = typed_;
    out_.malformed(f);
}

// USFM writes its numbers in ASCII digits; a file whose numbers are in
// another script's is told so at the first, once, and read by their values.
void Usfm::scripts(const Word& w, const Scripts& s, const Number& n, bool bridge, int32_t last)
{
    if (scriptsaid_ || s.other == 0)
        return;
    scriptsaid_ = true;
    shown_ = shown(w);
    Markupfault f = numberfault(Markupfault::notascii, w, n, bridge, last);
    f.script = s.other;
    f.otherscript = s.ascii ? U'0' : s.third;
    f.written = shown_;
    out_.malformed(f);
}

// The digits of a number cut off at the word's end, as far as known.
int32_t alldigits(const Number& n, std::size_t cut)
{
    return static_cast<int32_t>(std::min<int64_t>(int64_t{n.digits} + static_cast<int64_t>(cut), INT32_MAX));
}

// The number of a \c: digits alone, of any script.
void Usfm::chapter(const Word& w)
{
    const std::string_view t = w.word();
    std::size_t i = 0;
    Number n;
    Scripts s;
    const bool ok = readnumber(t, i, n, s);
    skipmarks(t, i);
    if (!ok || i != t.size())
        return malformed(w, Markupfault::badnumber);
    n.digits = alldigits(n, w.length - w.kept);
    mistyped(w, n, false, n.value, 0);
    scripts(w, s, n, false, n.value);
    Heading h;
    h.inbook = true;
    h.number = n.value;
    h.digits = n.value == INT32_MAX ? n.digits : 0;
    out_.heading(h, w.at);
}

void Usfm::emit(const Word& w, int32_t first, int32_t last, char part, int32_t digits)
{
    Verse v;
    v.first = first;
    v.last = last;
    v.part = part;
    v.digits = first == INT32_MAX || last == INT32_MAX ? digits : 0;
    out_.verse(v, w.at);
}

// The number of a \v: digits, perhaps a part letter ("4a"), perhaps a
// bridge to a second number ("4-6"), which may end in a part of its own
// ("4b-5a"); in any script's digits, with marks of writing direction
// around the dash.
void Usfm::verse(const Word& w)
{
    const std::string_view t = w.word();
    std::size_t i = 0;
    Number a, b;
    Scripts s;
    char pa = 0, pb = 0;
    bool ok = readnumber(t, i, a, s);
    if (ok && i < t.size() && lower(t[i]))
        pa = t[i++];
    skipmarks(t, i);
    const std::size_t dash = ok && i < t.size() ? bridgedash(t.data() + i, t.data() + t.size()) : 0;
    const bool bridge = dash > 0;
    if (bridge) {
        i += dash;
        skipmarks(t, i);
        ok = readnumber(t, i, b, s);
        if (ok && i < t.size() && lower(t[i]))
            pb = t[i++];
        skipmarks(t, i);
    }
    if (!ok || i != t.size())
        return malformed(w, Markupfault::badnumber);
    // The number the word ends in may go on past what was kept of it.
    (bridge ? b : a).digits = alldigits(bridge ? b : a, w.length - w.kept);
    const int32_t last = bridge ? b.value : a.value;
    const int32_t digits = a.value == INT32_MAX ? a.digits : b.digits;  // of the end too long to hold
    mistyped(w, a, bridge, last, pa);
    scripts(w, s, a, bridge, last);
    bool whole = pa == 0 && pb == 0;  // a verse or bridge of no parts: looked at for its text
    if (!bridge || last < a.value || last == INT32_MAX || (last == a.value && (pa == 0 || pb <= pa))) {
        // One verse, or one bridge (a backwards one, or one with an end too
        // long to be a verse, is the checker's to say).
        const char part = bridge && last != a.value ? 0 : pa;
        emit(w, a.value, last, part, digits);
        whole = part == 0;
    } else if (last == a.value) {
        // Parts of one verse ("4a-4c"): each in turn.
        for (char c = pa; c <= pb; ++c)
            emit(w, a.value, a.value, c, digits);
    } else {
        // A bridge with parts at its ends: the part of its first verse, the
        // whole verses between, the part of its last.
        int32_t from = a.value;
        if (pa != 0) {
            emit(w, from, from, pa, digits);
            ++from;
        }
        const int32_t to = pb != 0 ? last - 1 : last;
        if (from <= to)
            emit(w, from, to, 0, digits);
        if (pb != 0)
            emit(w, last, last, pb, digits);
    }
    if (whole) {
        Verse v;
        v.first = a.value;
        v.last = last;
        v.digits = a.value == INT32_MAX || last == INT32_MAX ? digits : 0;
        startbare(v, w.at);
    }
}

void Usfm::read(const Word& w)
{
    if (bare_)
        tellbare();
    if (w.want == Word::code)
        out_.book(w.word(), w.at);
    else if (w.kept == 0)
        malformed(w, Markupfault::nonumber);
    else if (w.want == Word::chapter)
        chapter(w);
    else
        verse(w);
}

void Usfm::worddone()
{
    Word& w = word_;
    w.at = at_;
    if (w.want == Word::verse)
        fresh();
    if (w.typo) {
        if (held_.size() >= 64)
            release();  // no note is that long
        // What follows a verse's marker is its own, should it be one.
        w.bare = bare_;
        bare_ = bare_ || w.want == Word::verse;
        held_.push_back(w);
        settle();
    } else {
        release();
        read(w);
    }
    w.want = Word::none;
}

// The markers typed wrong that are held stood in no note: said and read,
// each verse among them with what followed it.
void Usfm::release()
{
    if (held_.empty())
        return;
    const bool after = bare_;  // of the last one held
    for (std::size_t i = 0; i < held_.size(); ++i) {
        bare_ = i == 0 ? held_[i].bare : bare_ && held_[i].bare;
        read(held_[i]);
    }
    bare_ = bare_ && after;
    held_.clear();
    settle();
}

// ---- Verses with no text -----------------------------------------------------

// A verse read: looked at until it shows its text.
void Usfm::startbare(const Verse& v, const Place& at)
{
    bare_ = true;
    barev_ = v;
    bareline_ = at.line;
    barecol_ = at.col;
    settle();
}

// A verse's marker: what it holds starts afresh.
void Usfm::fresh()
{
    heading_ = numbers_ = attributes_ = false;
}

// The verse read last has shown no text up to here: told, at its marker.
void Usfm::tellbare()
{
    bare_ = false;
    settle();
    Place at = at_;
    at.line = bareline_;
    at.col = barecol_;
    out_.notext(barev_, at);
}

// While the verse read last has shown no text: the next backslash or line
// break at or after p, or e; text met on the way ends the looking, and
// the skipping goes on as ever from there.
const char* Usfm::looktext(const char* p, const char* e)
{
    if (heading_ || numbers_ || attributes_)
        return nextbackslash(p, e);
    for (; p != e && *p != '\\' && !linebreak(*p);) {
        const std::size_t n = notextat(p, e);
        if (n == 0) {
            bare_ = false;
            settle();
            return careful_ ? nextbackslash(p, e) : nextmark(p, e);
        }
        p += n;
    }
    return p;
}

// A marker passed while the verse read last has shown no text: what it
// holds for the verse. next is the byte after its name.
void Usfm::passed(char next)
{
    attributes_ = next == '-' && !closing_;  // a milestone: \qt-s |who="Jesus"\*, \zaln-e\*
    if (markerlength_ > sizeof marker_)
        return;  // no name of these
    switch (holds({marker_, markerlength_})) {
    case Holds::other:
        break;
    case Holds::note:
        // A note holds something of the verse, unless it is a heading's.
        if (!closing_ && !heading_ && !numbers_) {
            bare_ = false;
            settle();
        }
        break;
    case Holds::numbers:
        numbers_ = !closing_;
        break;
    case Holds::heading:
        heading_ = true;
        numbers_ = false;
        break;
    case Holds::paragraph:
        heading_ = numbers_ = false;
        break;
    }
}

// A marker's name has been read: \id, \c and \v take the word after them;
// a note's marker tells whether the markers typed wrong that are held
// stood in it.
void Usfm::markerdone(char next)
{
    const std::size_t n = markerlength_;
    const char a = marker_[0], b = n >= 2 ? marker_[1] : 0;
    if (!held_.empty() && ((n == 1 && (a == 'f' || a == 'x')) || (n == 2 && a == 'f' && b == 'e'))) {
        if (closing_) {
            // They were text, and so was what followed them.
            for (const Word& h : held_)
                bare_ = bare_ && h.bare;
            held_.clear();
            settle();
        } else {
            release();
        }
    }
    if (bare_)
        passed(next);
    Word& w = word_;
    w.want = Word::none;
    if (!closing_ && n == 1 && chapterorverse(a))
        w.want = a == 'v' || a == 'V' ? Word::verse : Word::chapter;
    else if (!closing_ && n == 2 && a == 'i' && b == 'd')
        w.want = Word::code;
    w.letter = a;
    w.capital = a == 'C' || a == 'V';
    w.spaced = false;
    w.typo = false;
    w.kept = 0;
    w.length = 0;
    step_ = w.want == Word::none ? intext : beforeword;
}

// Where a verse marker at p ends that is "\\v", a space, and up to 9 ASCII
// digits, then a space or a line break: its number is read at once. Else
// nullptr.
const char* plainverse(const char* p, const char* e)
{
    if (e - p < 5 || p[1] != 'v' || p[2] != ' ' || !asciidigit(p[3]))
        return nullptr;
    const char* d = p + 4;
    const char* const most = e - p > 13 ? p + 13 : e;
    while (d != most && asciidigit(*d))
        ++d;
    return d != most && (space(*d) || linebreak(*d)) ? d : nullptr;
}

// Whether c, after the name so far, is a letter of it: letters and digits,
// a '+' first for a nested marker; but a digit after a one-letter \c or \v
// (either case) is its number, typed without the space.
bool ofname(char c, std::size_t length, char first)
{
    return (alnum(c) && !(length == 1 && asciidigit(c) && chapterorverse(first))) || (c == '+' && length == 0);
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
                p = !careful_ ? nextmark(p, e) : bare_ ? looktext(p, e) : nextbackslash(p, e);
                if (p == e)
                    break;
                if (*p != '\\') {
                    lines_.newline(p++);
                    continue;
                }
                const char* marker = p;  // its place is worked out only for the markers that count
                if (const char* after = plainverse(p, e); after != nullptr && (!careful_ || held_.empty())) {
                    // The common case first, and fast: "\\v 12 ", its
                    // text after it at once.
                    int32_t n = 0;
                    for (const char* d = p + 3; d != after; ++d)
                        n = n * 10 + (*d - '0');
                    if (careful_)
                        tellbare();  // the verse before has shown no text
                    at_.line = lines_.line();
                    at_.col = lines_.column(marker);
                    Verse v;
                    v.first = v.last = n;
                    out_.verse(v, at_);
                    p = after;
                    if (e - p < 2 || !alnumbyte[static_cast<unsigned char>(p[1])]) {
                        startbare(v, at_);
                        fresh();
                    }
                    continue;
                }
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
                markerdone(p != e ? *p : 0);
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
            markerdone(p != e ? *p : 0);
            break;
        case beforeword: {
            // Spaces, and for \c and \v line breaks, which count as spaces,
            // and no-break spaces.
            Word& w = word_;
            const bool number = w.want != Word::code;
            std::size_t k = 0;
            if (space(*p)) {
                w.spaced = true;
                ++p;
            } else if (number && linebreak(*p)) {
                w.spaced = true;
                lines_.newline(p++);
            } else if (number && (k = nobreakspace(p, e)) != 0) {
                w.spaced = true;
                p += k;
            } else {
                int value = 0;
                char32_t zero = 0;
                const bool digit = asciidigit(*p) || utf8digit(p, e, value, zero) > 0;
                if (number && w.capital && !digit) {
                    w.want = Word::none;  // \C or \V before no number: text
                    step_ = intext;
                    break;
                }
                w.typo = number && (w.capital || (!w.spaced && digit));
                if (*p == '\\' || linebreak(*p)) {
                    worddone();  // no word: looked at again as text
                    step_ = intext;
                } else {
                    step_ = inword;
                }
            }
            break;
        }
        case inword: {
            Word& w = word_;
            for (; p != e && (!mayendword[static_cast<unsigned char>(*p)] ||
                              (static_cast<unsigned char>(*p) >= 0x80 && !nobreakspace(p, e)));
                 ++p) {
                // Kept to its first characters, never cut within one.
                if (w.kept < mostword ||
                    (w.kept < sizeof w.text && w.kept == w.length && (static_cast<unsigned char>(*p) & 0xC0) == 0x80))
                    w.text[w.kept++] = *p;
                ++w.length;
            }
            if (p != e) {
                worddone();
                step_ = intext;
            }
            break;
        }
        }
    }
    lines_.finish(e);
}

void Usfm::end()
{
    decoder_.end();
    if (step_ == inmarker)
        markerdone(0);
    if (step_ == beforeword && word_.capital)
        step_ = intext;  // \C or \V at the end: no number follows
    if (step_ == beforeword || step_ == inword)
        worddone();
    release();
    if (bare_)
        tellbare();
    out_.endfile(fileend(at_, lines_.lastline()));
}

}  // namespace

std::unique_ptr<TextReader> usfmreader(Events& out, std::string_view file, bool nulspaces)
{
    return std::make_unique<Usfm>(out, file, nulspaces);
}
