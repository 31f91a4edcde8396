// The "__" layout, read by lines whatever their ends (LF, CR LF or a lone
// CR). Each line goes through a few steps: its start (indentation, a
// byte-order mark pasted in with a file), then a heading or other text, in
// which every run of digits is a verse number: the digits of any one script,
// perhaps a bridge to a second number ("4-6") or a part letter ("4a").
#include "read/underscore.h"

#include "text/digits.h"
#include "text/ascii.h"
#include "text/simd.h"

#include <bit>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The next byte at or after p that may matter in verse text: an ASCII
// digit, a line break, or a byte beyond ASCII (which may begin another
// script's digit), else e. 16 bytes at a time where SSE2 serves; a text in
// ASCII, as most are, never stops for the last. The loop of every verse
// line: CR and LF are compared here in the registers, not through
// linebreak(), which takes a byte at a time.
const char* nextnumber(const char* p, const char* e)
{
#if VERSECHECK_READ_SSE2
    const __m128i below = _mm_set1_epi8('0' - 1), above = _mm_set1_epi8('9' + 1);
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    while (e - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above));
        const __m128i stop = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf));
        // Bytes beyond ASCII have their sign bit set: movemask takes it as it is.
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(digit, stop), v));
        if (hits != 0)
            return p + std::countr_zero(static_cast<unsigned>(hits));
        p += 16;
    }
#endif
    while (p != e && !asciidigit(*p) && !linebreak(*p) && static_cast<unsigned char>(*p) < 0x80)
        ++p;
    return p;
}

// The length of the whole character at p (the decoder gives whole ones),
// at least 1.
std::size_t charlength(const char* p, const char* e)
{
    char32_t cp = 0;
    const std::size_t n = decodeutf8(p, e, cp);
    return n > 0 ? n : 1;
}

bool lower(char c) { return c >= 'a' && c <= 'z'; }

// Letters of a heading's name kept for the lookup: more than any book name
// has, so that a longer one matches none.
constexpr std::size_t mostletters = 256;

class Underscore : public TextReader, Utf8Sink {
public:
    Underscore(Events& out, std::string_view file, bool nulspaces) : out_(out), decoder_(*this, nulspaces)
    {
        at_.file = file;
    }

    void bytes(const char* p, std::size_t n) override { decoder_.bytes(p, n); }
    void end() override;

private:
    void encoding(Encoding e, bool) override { lines_.characters(e != Encoding::utf8); }
    void text(const char* p, const char* e) override;

    void newline(const char* p);
    void headingstart();
    void headingdigit(int value);
    void headingchar(char c);
    void headingnumberdone();
    void headingdone();
    void numberstart(const char* p, int value, char32_t zero);
    void digit(int value, char32_t zero);
    void numberdone();

    // Where in a line: its start, after one '_', in a heading, in other
    // text, in a verse number, after a dash or a mark of writing direction
    // that may bridge it to a second number, in that second number, after a letter
    // that may make it a part ("4a").
    enum Step { lstart, lunder, lhead, ltext, lnum, ldash, lrlm, lsecond, lpart };

    Events& out_;
    Decoder decoder_;
    Lines lines_;
    Place at_;              // the file, and the place of the number or heading
    Step step_ = lstart;

    Verse verse_;           // the verse number being read
    int32_t* reading_ = nullptr;  // the number its digits go to: its first or its last
    int32_t lastdigits_ = 0;      // the digits of a bridge's second number
    char letter_ = 0;       // a letter after it, not yet known to be a part

    // The heading being read, so far.
    struct HeadingSoFar {
        std::string name;         // its letters, lower case
        std::string words;        // the same, a space between words
        bool gap = false;         // something not a letter since the last letter
        int32_t number = 0;       // the number being read
        int32_t digits = 0;       // its digits
        bool innumber = false;    // a number is being read
        int32_t numbers = 0;      // numbers ended so far
        int32_t last = -1;        // the last of them, or -1
        int32_t lastdigits = 0;   // its digits
        int32_t prefix = 0;       // 1-4 before the name ("2 Kings"), or 0
        bool named = false;       // a letter has been met
    };
    HeadingSoFar heading_;
};

// One more decimal digit (0-9) onto acc, saturating as withdigit does.
int32_t pushdigit(int32_t acc, int value) { return withdigit(acc, static_cast<char>('0' + value)); }

void Underscore::headingstart() { heading_ = {}; }

void Underscore::headingnumberdone()
{
    HeadingSoFar& h = heading_;
    if (!h.innumber)
        return;
    ++h.numbers;
    h.last = h.number;
    h.lastdigits = h.digits;
    h.number = 0;
    h.digits = 0;
    h.innumber = false;
}

void Underscore::headingdigit(int value)
{
    HeadingSoFar& h = heading_;
    h.number = pushdigit(h.number, value);
    h.digits = plusone(h.digits);
    h.innumber = true;
    h.gap = true;
}

void Underscore::headingchar(char c)
{
    headingnumberdone();
    HeadingSoFar& h = heading_;
    if (!asciiletter(c)) {
        h.gap = true;
        return;
    }
    // A small number before the first letter belongs to the name.
    if (!h.named && h.numbers == 1 && h.last >= 1 && h.last <= 4) {
        h.prefix = h.last;
        h.last = -1;
    }
    h.named = true;
    if (h.name.size() <= mostletters) {
        if (h.gap && !h.words.empty())
            h.words += ' ';
        h.name += lowered(c);
        h.words += lowered(c);
    }
    h.gap = false;
}

void Underscore::headingdone()
{
    headingnumberdone();
    HeadingSoFar& h = heading_;
    static const char* const roman[] = {"", "i", "ii", "iii", "iv"};
    const std::string key = h.name.empty() || h.name.size() > mostletters ? std::string() : roman[h.prefix] + h.name;
    if (!key.empty() && h.prefix > 0)
        h.words.insert(0, std::string(roman[h.prefix]) + " ");
    Heading read;
    read.key = key;
    read.words = key.empty() ? std::string_view() : std::string_view(h.words);
    read.number = h.last;
    read.digits = h.last == INT32_MAX ? h.lastdigits : 0;
    out_.heading(read, at_);
}

void Underscore::numberstart(const char* p, int value, char32_t zero)
{
    verse_ = {};
    verse_.zero = zero;
    verse_.first = value;
    verse_.digits = 1;
    reading_ = &verse_.first;
    lastdigits_ = 0;
    letter_ = 0;
    at_.line = lines_.line();
    at_.col = lines_.column(p);
    step_ = lnum;
}

void Underscore::digit(int value, char32_t zero)
{
    *reading_ = pushdigit(*reading_, value);
    if (reading_ == &verse_.first)
        verse_.digits = plusone(verse_.digits);
    else
        lastdigits_ = plusone(lastdigits_);
    if (zero != verse_.zero && verse_.otherzero == 0)
        verse_.otherzero = zero;  // a number mixes no scripts
}

void Underscore::numberdone()
{
    if (reading_ != &verse_.last)
        verse_.last = verse_.first;
    verse_.part = letter_;
    if (verse_.first != INT32_MAX)
        verse_.digits = verse_.last == INT32_MAX ? lastdigits_ : 0;
    out_.verse(verse_, at_);
    step_ = ltext;  // what ended the number is looked at again
}

void Underscore::newline(const char* p)
{
    lines_.newline(p);
    step_ = lstart;
}

void Underscore::text(const char* p, const char* const e)
{
    lines_.begin(p);
    int value = 0;
    char32_t zero = 0;
    while (p != e) {
        switch (step_) {
        case lstart:
            if (*p == '\n' && !lines_.endsline(p)) {
                // The LF of a CR LF, as most texts end their lines: on
                // with the line after it at once.
                lines_.newline(p++);
                if (p == e)
                    break;
            }
            while (p != e && (*p == ' ' || *p == '\t'))
                ++p;  // a heading may be indented
            if (p == e)
                break;
            if (linebreak(*p)) {
                newline(p++);
                break;
            }
            if (*p == '\xEF' && e - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
                // A byte-order mark, as in files pasted together: columns as
                // if it were not there.
                lines_.restart(p + 2);
                p += 3;
                break;
            }
            if (*p == '_') {
                at_.line = lines_.line();
                at_.col = lines_.column(p);
                step_ = lunder;
                ++p;
                break;
            }
            step_ = ltext;
            [[fallthrough]];
        case ltext:
            p = nextnumber(p, e);
            if (p == e)
                break;
            if (asciidigit(*p)) {
                // An ASCII number ended by an ASCII character that bridges
                // or parts nothing, as nearly every one is: at once.
                const char* from = p;
                int32_t n = 0;
                for (; p != e && asciidigit(*p); ++p)
                    n = withdigit(n, *p);
                if (p != e && static_cast<unsigned char>(*p) < 0x80 && *p != '-' && !lower(*p)) {
                    at_.line = lines_.line();
                    at_.col = lines_.column(from);
                    Verse v;
                    v.first = v.last = n;
                    v.digits = n == INT32_MAX ? static_cast<int32_t>(std::min<int64_t>(p - from, INT32_MAX)) : 0;
                    out_.verse(v, at_);
                    break;  // what ended it is looked at again
                }
                numberstart(from, 0, U'0');
                verse_.first = n;
                verse_.digits = static_cast<int32_t>(std::min<int64_t>(p - from, INT32_MAX));
            } else if (linebreak(*p)) {
                newline(p++);
            } else if (!digitlead(*p)) {
                // A letter of another script: passed over with the
                // continuation bytes that follow its lead (of a broken
                // form, no more than there are).
                const std::size_t len = utf8length(static_cast<unsigned char>(*p++));
                for (std::size_t k = 1; k < len && p != e && (static_cast<unsigned char>(*p) & 0xC0) == 0x80; ++k)
                    ++p;
            } else if (const std::size_t n = utf8digit(p, e, value, zero)) {
                numberstart(p, value, zero);
                p += n;
            } else {
                p += charlength(p, e);
            }
            break;
        case lunder:
            if (*p == '_') {
                headingstart();
                step_ = lhead;
                ++p;
            } else {
                step_ = ltext;
            }
            break;
        case lhead:
            while (p != e && !linebreak(*p)) {
                if (asciidigit(*p)) {
                    headingdigit(*p++ - '0');
                } else if (const std::size_t n = utf8digit(p, e, value, zero)) {
                    headingdigit(value);
                    p += n;
                } else {
                    headingchar(*p);
                    p += static_cast<unsigned char>(*p) < 0x80 ? 1 : charlength(p, e);
                }
            }
            if (p != e) {
                at_.col = 1;
                headingdone();
                newline(p++);
            }
            break;
        case lnum:
        case lsecond: {
            // ASCII digits, the most of any text, first and fast.
            const char* from = p;
            int32_t n = *reading_;
            for (; p != e && asciidigit(*p); ++p)
                n = withdigit(n, *p);
            *reading_ = n;
            if (p != from) {
                int32_t& digits = reading_ == &verse_.first ? verse_.digits : lastdigits_;
                digits = static_cast<int32_t>(std::min<int64_t>(digits + (p - from), INT32_MAX));
                if (verse_.zero != U'0' && verse_.otherzero == 0)
                    verse_.otherzero = U'0';
            }
            if (p == e)
                break;
            if (static_cast<unsigned char>(*p) < 0x80) {
                if (step_ == lsecond) {
                    numberdone();
                } else if (*p == '-') {
                    step_ = ldash;
                    ++p;
                } else if (lower(*p)) {
                    letter_ = *p++;
                    step_ = lpart;
                } else {
                    numberdone();
                }
            } else if (const std::size_t k = utf8digit(p, e, value, zero)) {
                digit(value, zero);
                p += k;
            } else if (step_ == lsecond) {
                numberdone();
            } else if (const std::size_t d = bridgedash(p, e)) {
                step_ = ldash;
                p += d;
            } else if (const std::size_t r = directionmark(p, e)) {
                step_ = lrlm;
                p += r;
            } else {
                numberdone();
            }
            break;
        }
        case lrlm:  // a mark of writing direction after a number: a dash may follow
            if (const std::size_t d = bridgedash(p, e)) {
                step_ = ldash;
                p += d;
            } else {
                numberdone();
            }
            break;
        case ldash:  // a dash after a number: the bridge's second number may follow
            if (const std::size_t r = directionmark(p, e)) {
                p += r;
            } else if (asciidigit(*p) || utf8digit(p, e, value, zero)) {
                verse_.last = 0;
                reading_ = &verse_.last;
                step_ = lsecond;
            } else {
                numberdone();  // the dash was text
            }
            break;
        case lpart:  // one letter after a number: a part, unless a letter follows
            if (asciiletter(*p))
                letter_ = 0;  // a word such as "2nd": the number alone
            numberdone();
            break;
        }
    }
    lines_.finish(e);
}

void Underscore::end()
{
    decoder_.end();
    if (step_ == lnum || step_ == ldash || step_ == lrlm || step_ == lsecond || step_ == lpart) {
        numberdone();
    } else if (step_ == lhead) {
        at_.col = 1;
        headingdone();
    }
    out_.endfile(fileend(at_, lines_.lastline()));
}

}  // namespace

std::unique_ptr<TextReader> underscorereader(Events& out, std::string_view file, bool nulspaces)
{
    return std::make_unique<Underscore>(out, file, nulspaces);
}
