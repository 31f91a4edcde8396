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

// The next backslash, CR or LF at or after p, or e.
const char* nextmark(const char* p, const char* e)
{
#if VERSECHECK_SSE2
    const __m128i bs = _mm_set1_epi8('\\');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (e - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit =
            _mm_or_si128(_mm_cmpeq_epi8(v, bs), _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        const int m = _mm_movemask_epi8(hit);
        if (m != 0)
            return p + std::countr_zero(static_cast<unsigned>(m));
        p += 16;
    }
#endif
    while (p != e && *p != '\\' && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

bool space(char c) { return c == ' ' || c == '\t'; }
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
    std::string marker_;       // the marker's name, as far as read
    Want want_ = wantnone;     // what the word after the marker is
    std::string word_;         // that word, as far as read
    std::size_t wordlength_ = 0;
    std::string shown_;        // the word of the last malformed marker, as its fault shows it
};

void Usfm::malformed(Faultkind kind)
{
    Fault f;
    f.kind = kind;
    f.at = at_;
    f.marker = want_ == wantchapter;
    shown_ = word_;
    if (wordlength_ > word_.size())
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
    for (const char c : word_) {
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
        out_.book(word_, at_);
    } else if (word_.empty()) {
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
    want_ = marker_ == "id" ? wantcode : marker_ == "c" ? wantchapter : marker_ == "v" ? wantverse : wantnone;
    word_.clear();
    wordlength_ = 0;
    step_ = want_ == wantnone ? intext : beforeword;
}

void Usfm::text(const char* p, const char* const e)
{
    lines_.begin(p);
    while (p != e) {
        switch (step_) {
        case intext: {
            const char* q = nextmark(p, e);
            if (q != p)
                aftercr_ = false;
            p = q;
            if (p == e)
                break;
            if (*p == '\\') {
                aftercr_ = false;
                at_.line = lines_.line();
                at_.col = lines_.column(p);
                marker_.clear();
                step_ = inmarker;
                ++p;
                break;
            }
            if (*p == '\n' && aftercr_) {  // the LF of a CR LF
                lines_.restart(p);
            } else {
                lines_.newline(p);
            }
            aftercr_ = *p == '\r';
            ++p;
            break;
        }
        case inmarker:
            // A name: letters and digits, a '+' for a nested one; a '*'
            // closes it. Whatever else ends it is looked at again.
            if (std::isalnum(static_cast<unsigned char>(*p)) || (*p == '+' && marker_.empty())) {
                if (marker_.size() < mostword)
                    marker_ += *p;
                ++p;
            } else {
                if (*p == '*')
                    marker_ += *p++;
                markerdone();
            }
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
            if (space(*p) || linebreak(*p) || *p == '\\') {
                worddone();
                step_ = intext;
                aftercr_ = false;
            } else {
                if (word_.size() < mostword)
                    word_ += *p;
                ++wordlength_;
                ++p;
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
