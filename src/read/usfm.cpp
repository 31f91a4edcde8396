// USFM, read marker by marker. Between markers only line breaks matter (for
// the places of faults), so text is skipped to the next backslash or line
// break, 16 bytes at a time where SSE2 serves.
#include "read/usfm.h"

#include "text/decode.h"
#include "text/lines.h"
#include "versecheck.h"

#include <bit>
#include <cctype>
#include <string>

namespace {

// Whether a marker that starts at p (a backslash) may be one that counts:
// \id, \c or \v, or one whose name the piece's end cuts off.
bool maycount(const char* p, const char* e)
{
    return p + 1 == e || p[1] == 'c' || p[1] == 'v' || p[1] == 'i';
}

// The next CR or LF at or after p, or the next backslash that may begin
// \id, \c or \v; else e. Markers of every other name (notes, words,
// paragraphs: most of them) are passed over with the text, 16 bytes at a
// time where SSE2 serves.
const char* nextmark(const char* p, const char* e)
{
#if VERSECHECK_SSE2
    const __m128i bs = _mm_set1_epi8('\\');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i c = _mm_set1_epi8('c'), v = _mm_set1_epi8('v'), i = _mm_set1_epi8('i');
    while (e - p >= 17) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i counts = _mm_or_si128(_mm_cmpeq_epi8(next, c), _mm_or_si128(_mm_cmpeq_epi8(next, v), _mm_cmpeq_epi8(next, i)));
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

// The longest name or number a marker's word is kept to; a longer one is
// shown cut.
constexpr std::size_t mostword = 40;

class Usfm : public Reader, Utf8Sink {
public:
    Usfm(Events& out, std::string_view file) : out_(out), decoder_(*this) { at_.file = file; }

    void bytes(const char* p, std::size_t n) override { decoder_.bytes(p, n); }
    void end() override;

private:
    void encoding(Encoding e, bool) override { lines_.characters(e != Encoding::utf8); }
    void text(const char* p, const char* e) override;

    void markerdone();
    void worddone();
    void chapter();
    void verse();
    void malformed(Faultkind kind);
    void unknown();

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

    Want want_ = wantnone;     // what the word after the marker is
    char words_[mostword];     // that word, as far as kept
    std::size_t kept_ = 0;
    std::size_t wordlength_ = 0;  // its length
    std::string_view word() const { return {words_, kept_}; }
    std::string shown_;        // the word of the last malformed marker, as its fault shows it
};

void Usfm::malformed(Faultkind kind)
{
    Fault f;
    f.kind = kind;
    f.at = at_;
    f.marker = want_ == wantchapter;
    shown_ = word();
    if (wordlength_ > kept_)
        shown_ += "...";
    f.what = shown_;
    out_.malformed(f);
    unknown();
}

// The number of a \c: ASCII digits alone.
void Usfm::chapter()
{
    Heading h;
    h.inbook = true;
    h.number = 0;
    for (const char c : word()) {
        if (!numeric(c))
            return malformed(Faultkind::badnumber);
        h.number = multi(h.number, c);
    }
    h.digits = h.number == INT32_MAX ? static_cast<int32_t>(wordlength_) : 0;
    out_.heading(h, at_);
}

// The number of a \v: digits, perhaps a part letter ("4a"), perhaps a
// bridge to a second number ("4-6").
void Usfm::verse()
{
    Verse v;
    const std::string_view word_ = word();
    std::size_t i = 0;
    const auto number = [&](int32_t& n) {
        const std::size_t from = i;
        n = 0;
        for (; i < word_.size() && numeric(word_[i]); ++i)
            n = multi(n, word_[i]);
        return i > from;
    };
    bool ok = number(v.first);
    if (ok && i < word_.size() && word_[i] >= 'a' && word_[i] <= 'z')
        v.part = word_[i++];
    v.last = v.first;
    if (ok && i < word_.size() && word_[i] == '-') {
        ++i;
        ok = number(v.last);
        if (ok && i < word_.size() && word_[i] >= 'a' && word_[i] <= 'z')
            ++i;
    }
    if (!ok || i != word_.size())
        return malformed(Faultkind::badnumber);
    v.digits = v.first == INT32_MAX ? static_cast<int32_t>(wordlength_) : 0;
    out_.verse(v, at_);
}

void Usfm::worddone()
{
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

// A marker's name has been read: \id, \c and \v take the word after them.
void Usfm::markerdone()
{
    const std::size_t n = markerlength_;
    want_ = closing_                                             ? wantnone
            : n == 2 && marker_[0] == 'i' && marker_[1] == 'd' ? wantcode
            : n == 1 && marker_[0] == 'c'                      ? wantchapter
            : n == 1 && marker_[0] == 'v'                      ? wantverse
                                                               : wantnone;
    kept_ = 0;
    wordlength_ = 0;
    step_ = want_ == wantnone ? intext : beforeword;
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
                    if (*p == '\n' && aftercr_)  // the LF of a CR LF
                        lines_.restart(p);
                    else
                        lines_.newline(p);
                    aftercr_ = *p == '\r';
                    ++p;
                    continue;
                }
                aftercr_ = false;
                const char* marker = p;  // its place is worked out only for the markers that count
                markerlength_ = 0;
                closing_ = false;
                const char* name = ++p;
                for (; p != e && (alnum(*p) || (*p == '+' && p == name)); ++p) {
                    if (markerlength_ < sizeof marker_)
                        marker_[markerlength_] = *p;
                    ++markerlength_;
                }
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
            for (; p != e && (alnum(*p) || (*p == '+' && markerlength_ == 0)); ++p) {
                if (markerlength_ < sizeof marker_)
                    marker_[markerlength_] = *p;
                ++markerlength_;
            }
            if (p == e)
                break;
            if (*p == '*') {
                closing_ = true;
                ++p;
            }
            markerdone();
            break;
        case beforeword:
            if (space(*p)) {
                ++p;
            } else if (linebreak(*p) || *p == '\\') {
                worddone();  // no word: looked at again as text
                step_ = intext;
                aftercr_ = false;
            } else {
                step_ = inword;
            }
            break;
        case inword:
            for (; p != e && !space(*p) && !linebreak(*p) && *p != '\\'; ++p) {
                if (kept_ < mostword)
                    words_[kept_++] = *p;
                ++wordlength_;
            }
            if (p != e) {
                worddone();
                step_ = intext;
                aftercr_ = false;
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
