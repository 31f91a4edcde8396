// Text check: follows the chapter markers and verse numbers of
// "PastedQWIL.txt", checks them against the reference tables, and keeps the
// character census that a successful check writes out.
//
// The text is taken in blocks. Every block is counted by the census first and
// then walked by the checker; the checker's state lives between blocks, so
// where a block ends never changes a verdict. Counting a whole block before
// checking it shows nowhere: the census is written only when the check has
// read the whole text.
#include "versecheck.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

// SSE2, which every x86-64 machine has, speeds up the census and the skip
// over verse text; VERSECHECK_PORTABLE builds the plain C++ forms instead.
#if defined(__SSE2__) && !defined(VERSECHECK_PORTABLE)
#define VERSECHECK_SSE2 1
#include <emmintrin.h>
#else
#define VERSECHECK_SSE2 0
#endif

// ============================================================================
// Census
// ============================================================================

int64_t num[99];  // occurrences of each census character, by code; 64 bits so
                  // that no text is too big to count

// The census set in ascending code order, which is also the order of the
// table's lines: LF, VT, FF, CR, ETB, ESC, space to '@', '[' to '`'.
static constexpr unsigned char censuscodes[] = {
    10, 11, 12, 13, 23, 27,
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
    49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64,
    91, 92, 93, 94, 95, 96};
static_assert(sizeof censuscodes == 45);

static constexpr auto incensus = [] {
    std::array<bool, 256> in{};
    for (const unsigned char c : censuscodes)
        in[c] = true;
    return in;
}();

void censusreset()
{
    std::fill(std::begin(num), std::end(num), 0);
}

#if VERSECHECK_SSE2
static __m128i within(__m128i v, char lo, char hi)
{
    return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(lo - 1))),
                         _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(hi + 1))));
}

// Counts the bytes of the whole 64-byte groups at u and returns how many
// bytes that was. Spaces, the commonest census character, are counted in the
// vector registers; the other census bytes, a few in a line of verse, are
// picked out by a bit mask and counted one by one. Letters cost nothing.
static std::size_t countgroups(const unsigned char* u, std::size_t n)
{
    const __m128i space = _mm_set1_epi8(' ');
    std::size_t i = 0;
    while (n - i >= 64) {
        // Each 8-bit lane gains at most 4 a group: 63 groups fit.
        __m128i spaces = _mm_setzero_si128();
        for (int group = 0; group < 63 && n - i >= 64; ++group, i += 64) {
            uint64_t others = 0;
            for (int k = 0; k < 4; ++k) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i + 16 * k));
                spaces = _mm_sub_epi8(spaces, _mm_cmpeq_epi8(v, space));
                const __m128i lone = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(23)),
                                                  _mm_cmpeq_epi8(v, _mm_set1_epi8(27)));
                const __m128i other = _mm_or_si128(
                    _mm_or_si128(within(v, 10, 13), within(v, 33, 64)),
                    _mm_or_si128(lone, within(v, 91, 96)));
                others |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(other))} << (16 * k);
            }
            for (; others != 0; others &= others - 1)
                ++num[u[i + static_cast<std::size_t>(std::countr_zero(others))]];
        }
        const __m128i sums = _mm_sad_epu8(spaces, _mm_setzero_si128());
        num[int{' '}] += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
    }
    return i;
}
#endif

// Counts n bytes. Without SSE2, big pieces go through a branch-free
// histogram of all 256 byte values (four tables, so that runs of one byte
// don't wait on each other), of which only the census codes are kept.
void countstuff(const char* p, std::size_t n)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
#if VERSECHECK_SSE2
    const std::size_t done = countgroups(u, n);
    u += done;
    n -= done;
#endif
    if (n < 256) {
        for (std::size_t i = 0; i < n; ++i)
            if (incensus[u[i]])
                ++num[u[i]];
        return;
    }
    while (n > 0) {
        const std::size_t k = std::min<std::size_t>(n, 1 << 16);
        uint32_t h[4][256] = {};
        std::size_t i = 0;
        for (; i + 4 <= k; i += 4) {
            ++h[0][u[i]];
            ++h[1][u[i + 1]];
            ++h[2][u[i + 2]];
            ++h[3][u[i + 3]];
        }
        for (; i < k; ++i)
            ++h[0][u[i]];
        for (const unsigned char c : censuscodes)
            num[c] += int64_t{h[0][c]} + h[1][c] + h[2][c] + h[3][c];
        u += k;
        n -= k;
    }
}

// 45 lines "code count", every census code, zero counts included.
void censustable(std::ostream& rep)
{
    for (const unsigned char c : censuscodes)
        rep << int{c} << ' ' << num[c] << '\n';
}

// ============================================================================
// Checker
// ============================================================================

static int32_t state;     // layout position: 0 before the first marker,
                          // 1-5 in a chapter marker, 7 verse text,
                          // 8 in a verse number
static int32_t prvBver;   // last verse number accepted in this chapter
static int32_t nwBver;    // the verse number being read
static int32_t numOfVer;  // verses the current chapter must end with
static int32_t undersc;   // a chapter marker has just begun in verse text
static int32_t gotver;    // a verse number has just ended

void textstart()
{
    censusreset();
    state = 0;
    Book = 1;
    Chap = 1;
    prvBver = 0;
    nwBver = 0;
    numOfVer = 31;  // the very first chapter is fixed, whatever the reference says
    undersc = 0;
    gotver = 0;
}

// Beyond the tables (book 67, chapter 151 on) the checker sees a book
// without entries.
static int32_t lastchap(int32_t b)
{
    return b >= 1 && b <= nobooks ? Chapary[b] : 0;
}

static int32_t versesof(int32_t b, int32_t c)
{
    return b >= 1 && b <= nobooks && c >= 1 && c <= nochaps ? arry[b][c] : noentry;
}

// The report is written and flushed before the console shows the verdict:
// once the user can read it, the report is out of the program's hands, and a
// Ctrl-C or a closed window during the pause loses nothing.
static void tell(std::ostream& rep, std::ostream& con, const char* msg)
{
    rep.flush();
    con << msg;
}

static void errrecord(std::ostream& rep, std::ostream& con, const char* msg)
{
    rep << Book << '\n' << Chap << '\n' << nwBver << '\n' << prvBver << '\n';
    tell(rep, con, msg);
}

// False, with its record and message, when the chapter ends short or long.
static bool chapfull(std::ostream& rep, std::ostream& con)
{
    if (prvBver == numOfVer)
        return true;
    errrecord(rep, con, "err 3 wr # vrss\n");
    return false;
}

// A '_' in verse text closes the chapter before it and opens the next one.
static bool chapcheck(std::ostream& rep, std::ostream& con)
{
    undersc = 0;
    if (!chapfull(rep, con))
        return false;
    if (lastchap(Book) == Chap) {
        Book += 1;  // never beyond 67: a book past the table has no last chapter
        Chap = 1;
    } else if (Chap < INT32_MAX) {
        Chap += 1;
    }
    prvBver = 0;
    numOfVer = versesof(Book, Chap);
    return true;
}

// A verse number has ended. False: it is not the next one.
static bool vercheck(std::ostream& rep, std::ostream& con)
{
    gotver = 0;
    if (int64_t{nwBver} == int64_t{prvBver} + 1) {
        prvBver = nwBver;
        state = 7;
        return true;
    }
    errrecord(rep, con, "wrong nwBver\n");
    return false;
}

// The next digit or '_' in verse text, or e. Most of a text is verse text,
// so with SSE2 this looks at 16 bytes at a time. A signed compare is enough
// for the digits' range: bytes 0x80-0xFF are negative.
static const char* skipverse(const char* p, const char* e)
{
#if VERSECHECK_SSE2
    const __m128i below = _mm_set1_epi8('0' - 1);
    const __m128i above = _mm_set1_epi8('9' + 1);
    const __m128i under = _mm_set1_epi8('_');
    while (e - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above));
        const int hits = _mm_movemask_epi8(_mm_or_si128(digit, _mm_cmpeq_epi8(v, under)));
        if (hits != 0)
            return p + std::countr_zero(static_cast<unsigned>(hits));
        p += 16;
    }
#endif
    while (p != e && !numeric(*p) && *p != '_')
        ++p;
    return p;
}

static const char* findchar(const char* p, const char* e, char c)
{
    const void* hit = std::memchr(p, c, static_cast<std::size_t>(e - p));
    return hit ? static_cast<const char*>(hit) : e;
}

static const char* findbreak(const char* p, const char* e)
{
    while (p != e && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

bool textbytes(const char* p, std::size_t n, std::ostream& rep, std::ostream& con)
{
    countstuff(p, n);
    const char* const e = p + n;
    while (p != e) {
        switch (state) {
        case 0:  // skip to the first '_'
        case 1:  // skip to the marker's second '_'
            p = findchar(p, e, '_');
            if (p == e)
                return true;
            ++p;
            state += 1;
            break;
        case 2:  // skip to the heading's first letter
            while (p != e && !alpha(*p))
                ++p;
            if (p == e)
                return true;
            ++p;
            state = 3;
            break;
        case 3:  // the rest of the heading line
        case 4:  // and up to the next line break
            p = findbreak(p, e);
            if (p == e)
                return true;
            ++p;
            state += 1;
            break;
        case 5:  // up to the next space: verse text starts after it
            p = findchar(p, e, ' ');
            if (p == e)
                return true;
            ++p;
            state = 7;
            break;
        case 7: {  // verse text: only digits and '_' matter
            p = skipverse(p, e);
            if (p == e)
                return true;
            const char m = *p++;
            if (m == '_') {
                undersc = 1;
                state = 1;
                if (!chapcheck(rep, con))
                    return false;
            } else {
                nwBver = multi(0, m);
                state = 8;
            }
            break;
        }
        default: {  // 8: in a verse number; the first non-digit ends it
            while (p != e && numeric(*p))
                nwBver = multi(nwBver, *p++);
            if (p == e)
                return true;
            ++p;  // the terminator, '_' included, is consumed
            gotver = 1;
            if (!vercheck(rep, con))
                return false;
            break;
        }
        }
    }
    return true;
}

// The end verdict. The last chapter must be complete too: a verse number cut
// off by the end of the text is checked as if it had ended, then the chapter's
// count is compared like that of any other.
void textend(std::ostream& rep, std::ostream& con)
{
    if (Book != nobooks) {
        rep << "not 66";
        tell(rep, con, "not 66");
        return;
    }
    if (Chap != 22) {
        rep << "not Ch 22";
        tell(rep, con, "not Ch 22");
        return;
    }
    if (state == 8) {
        gotver = 1;
        if (!vercheck(rep, con))
            return;
    }
    if (!chapfull(rep, con))
        return;
    censustable(rep);
    rep << "Seems Pretty Good\n";
    tell(rep, con, "Seems Pretty Good\n");
}

void checktext(std::istream& txt, std::ostream& rep, std::ostream& con)
{
    textstart();
    static char buf[1 << 16];
    while (const std::size_t got = readblock(txt, buf, sizeof buf))
        if (!textbytes(buf, got, rep, con))
            return;
    textend(rep, con);
}
