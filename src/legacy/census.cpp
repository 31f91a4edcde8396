// Census: how often each character of a fixed set (line breaks, four other
// control codes, the space, the digits and most punctuation) occurs in the
// text. The text phase counts every block before its checker walks it.
#include "versecheck.h"

#include <algorithm>
#include <array>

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
