// The decimal digits of every script, in which a verse or chapter number may
// be written: which characters are digits, their values, the run of ten each
// belongs to (a number keeps to one), reading them from UTF-8, and the
// dashes and marks that bridge two numbers.
#ifndef VERSECHECK_TEXT_DIGITS_H
#define VERSECHECK_TEXT_DIGITS_H

#include <array>
#include <cstddef>

// Ten decimal digits of one script: 0 to 9 at zero to zero + 9.
struct DigitRun {
    char32_t zero;
    const char* script;  // as Unicode names its digits: "ARABIC-INDIC", "DEVANAGARI"; "ASCII" for 0-9
};

// Every run of Unicode's decimal digits, in order of their zeros; made from
// Unicode's own data by scripts/digits.py.
inline constexpr DigitRun digitruns[] = {
#include "text/digits.inc"
};

// The run that cp is a digit of, or nullptr when it is no decimal digit.
constexpr const DigitRun* digitrunof(char32_t cp)
{
    // The first run whose zero lies beyond cp; cp can only be of the one before.
    std::size_t lo = 0, hi = std::size(digitruns);
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (digitruns[mid].zero <= cp)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0 || cp - digitruns[lo - 1].zero >= 10)
        return nullptr;
    return &digitruns[lo - 1];
}

// Whether cp is a decimal digit of some script; if so its value (0-9) and
// the zero of its run, which two digits share when they are of one script.
constexpr bool decimaldigit(char32_t cp, int& value, char32_t& zero)
{
    if (cp >= U'0' && cp <= U'9') {  // most numbers are ASCII: no search for them
        value = static_cast<int>(cp - U'0');
        zero = U'0';
        return true;
    }
    const DigitRun* run = digitrunof(cp);
    if (!run)
        return false;
    value = static_cast<int>(cp - run->zero);
    zero = run->zero;
    return true;
}

// The name of the digits whose zero is zero ("DEVANAGARI"), for a number
// that mixes two scripts; "" when zero is no run's zero.
constexpr const char* scriptofzero(char32_t zero)
{
    const DigitRun* run = digitrunof(zero);
    return run && run->zero == zero ? run->script : "";
}

// ---- UTF-8 -------------------------------------------------------------------

// How many bytes the UTF-8 form that begins with lead has (1-4), or 0 when
// lead begins none (a continuation byte, or one that UTF-8 never uses). With
// fewer bytes left than that, a character is cut off by the end of a piece.
constexpr std::size_t utf8length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The character whose UTF-8 form starts at p (e is the end of the bytes),
// and the length of that form; 0, cp untouched, when p is at e, the form is
// cut off by e, or it is no well-formed UTF-8 (a stray continuation byte, an
// overlong form, a surrogate, a code point beyond U+10FFFF).
constexpr std::size_t decodeutf8(const char* p, const char* e, char32_t& cp)
{
    if (e <= p)
        return 0;
    const auto lead = static_cast<unsigned char>(*p);
    const std::size_t n = utf8length(lead);
    if (n == 0 || static_cast<std::size_t>(e - p) < n)
        return 0;
    if (n == 1) {
        cp = lead;
        return 1;
    }
    char32_t c = lead & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        c = c << 6 | (b & 0x3F);
    }
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};  // below it, a form is overlong
    if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    cp = c;
    return n;
}

// Writes the UTF-8 form of cp at out (room for 4 bytes) and returns its
// length; 0, nothing written, for a surrogate or a code point beyond U+10FFFF.
constexpr std::size_t encodeutf8(char32_t cp, char* out)
{
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0;
    const std::size_t n = cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    constexpr unsigned char marks[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (std::size_t i = n - 1; i > 0; --i) {
        out[i] = static_cast<char>(0x80 | (cp & 0x3F));
        cp >>= 6;
    }
    out[0] = static_cast<char>(marks[n] | cp);
    return n;
}

// The bytes that begin the UTF-8 form of some decimal digit: a scan for
// numbers looks further only at those ('0'-'9' and a few lead bytes).
inline constexpr std::array<bool, 256> digitleads = [] {
    std::array<bool, 256> leads{};
    for (const DigitRun& run : digitruns)
        for (char32_t d = 0; d < 10; ++d) {
            char form[4] = {};
            if (encodeutf8(run.zero + d, form) > 0)
                leads[static_cast<unsigned char>(form[0])] = true;
        }
    return leads;
}();

constexpr bool digitlead(unsigned char b) { return digitleads[b]; }
constexpr bool digitlead(char b) { return digitleads[static_cast<unsigned char>(b)]; }

// The decimal digit whose UTF-8 form starts at p (before e): its value and
// its run's zero, and the length of its form; 0 when none starts there.
constexpr std::size_t utf8digit(const char* p, const char* e, int& value, char32_t& zero)
{
    if (e <= p || !digitlead(*p))
        return 0;
    char32_t cp = 0;
    const std::size_t n = decodeutf8(p, e, cp);
    return n > 0 && decimaldigit(cp, value, zero) ? n : 0;
}

// ---- Bridges ----------------------------------------------------------------

// A dash that bridges two verse numbers ('-', U+2010, U+2011, U+2013): the
// length of its form at p (before e), else 0.
constexpr std::size_t bridgedash(const char* p, const char* e)
{
    if (e <= p)
        return 0;
    if (*p == '-')
        return 1;
    char32_t cp = 0;
    const std::size_t n = decodeutf8(p, e, cp);
    return n > 0 && (cp == 0x2010 || cp == 0x2011 || cp == 0x2013) ? n : 0;
}

// A mark of writing direction that may stand around such a dash in a text
// of any script (the left-to-right mark U+200E, the right-to-left mark
// U+200F, the Arabic letter mark U+061C): its length at p, else 0.
constexpr std::size_t directionmark(const char* p, const char* e)
{
    if (e <= p || (*p != '\xE2' && *p != '\xD8'))
        return 0;
    char32_t cp = 0;
    const std::size_t n = decodeutf8(p, e, cp);
    return n > 0 && (cp == 0x200E || cp == 0x200F || cp == 0x061C) ? n : 0;
}

// What the lookups rely on: ASCII's run first, the runs in order with none
// overlapping the next.
static_assert(digitruns[0].zero == U'0');
static_assert([] {
    for (std::size_t i = 1; i < std::size(digitruns); ++i)
        if (digitruns[i].zero < digitruns[i - 1].zero + 10)
            return false;
    return true;
}(), "src/text/digits.inc: runs out of order or overlapping");

#endif
