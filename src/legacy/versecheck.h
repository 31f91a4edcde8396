// versecheck: proof-reads the verse numbering of a pasted Bible text.
// Shared by the units of the run without arguments: the character helpers,
// the scan over verse text, the two numbering rules, the book and chapter
// counters and the two tables, and the entry points of the phases.
#ifndef VERSECHECK_H
#define VERSECHECK_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

// SSE2, which every x86-64 machine has, speeds up the census and the scan
// over verse text; VERSECHECK_PORTABLE builds the plain C++ forms instead.
#if defined(__SSE2__) && !defined(VERSECHECK_PORTABLE)
#define VERSECHECK_SSE2 1
#include <emmintrin.h>
#else
#define VERSECHECK_SSE2 0
#endif

// ---- Character helpers -----------------------------------------------------
// Bytes arrive as chars, read in binary mode: 0x80-0xFF are never letters or
// digits (nor census characters), whether char is signed or not.

inline bool alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

inline bool numeric(char c) { return c >= '0' && c <= '9'; }

// One more decimal digit c (a digit, '0'-'9') onto acc (never negative).
// Saturates at INT32_MAX, so an overlong number can never wrap round into a
// small one that happens to fit.
inline int32_t multi(int32_t acc, char c)
{
    const int32_t d = c - '0';
    if (acc > (INT32_MAX - d) / 10)
        return INT32_MAX;
    return acc * 10 + d;
}

// Reads the next block of a file, up to size bytes. Returns 0 at the end of
// the file, after a read error, and on a stream that failed to open.
inline std::size_t readblock(std::istream& in, char* buf, std::size_t size)
{
    in.read(buf, static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(in.gcount());
}

// The next digit, a or b at or after p, or e. Most of a text is verse text
// between them, so with SSE2 this looks at 16 bytes at a time. A signed
// compare is enough for the digits' range: bytes 0x80-0xFF are negative.
// (Internal linkage: the portable build's units and the others each keep
// their own.)
static inline const char* skipto(const char* p, const char* e, char a, char b)
{
#if VERSECHECK_SSE2
    const __m128i below = _mm_set1_epi8('0' - 1);
    const __m128i above = _mm_set1_epi8('9' + 1);
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    while (e - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above));
        const __m128i stop = _mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb));
        const int hits = _mm_movemask_epi8(_mm_or_si128(digit, stop));
        if (hits != 0)
            return p + std::countr_zero(static_cast<unsigned>(hits));
        p += 16;
    }
#endif
    while (p != e && !numeric(*p) && *p != a && *p != b)
        ++p;
    return p;
}

// ---- The two numbering rules -------------------------------------------------

// A verse number must be one more than the last one accepted (the listing's
// checker keeps the same rule in its own words, VerseRun::follows).
inline bool nextverse(int32_t prv, int32_t nw) { return int64_t{nw} == int64_t{prv} + 1; }

// A chapter must end on the reference's number of verses.
inline bool chapterends(int32_t prv, int32_t expected) { return prv == expected; }

// ---- State of the run without arguments ------------------------------------

constexpr int32_t nobooks = 66;   // books of the canon; rows 1-66 of the tables
constexpr int32_t nochaps = 150;  // most chapters a book can hold; columns 1-150
constexpr int32_t noentry = 999;  // verse count of a chapter the reference lacks

extern int32_t Book;                               // current book, counted from 1
extern int32_t Chap;                               // current chapter within Book
extern int32_t arry[nobooks + 1][nochaps + 1];     // verses per [book][chapter]
extern int32_t Chapary[nobooks + 1];               // last chapter of each book

// ---- Reference phase (reference.cpp) -----------------------------------------
// Reads the reference file to its end into arry and Chapary. Returns false
// when it reported a format error on con and the run must stop.
bool readref(std::istream& ref, std::ostream& con);

// The same, fed in pieces: refstart, then refbytes for each piece in order
// (false: a format error was reported, stop feeding), then refend.
void refstart();
bool refbytes(const char* p, std::size_t n, std::ostream& con);
void refend();

// More chapters than any Bible has by far: a bigger reference is not one,
// and reading it must not take all memory.
constexpr std::size_t mostchapters = 100000;

// ---- Text phase (textcheck.cpp) ----------------------------------------------
// Reads the text file to its end or to its first numbering error and writes
// the verdict to rep and con.
void checktext(std::istream& txt, std::ostream& rep, std::ostream& con);

// The same, fed in pieces: textstart, then textbytes for each piece in order
// (false: a numbering error was reported, stop feeding), then textend.
void textstart();
bool textbytes(const char* p, std::size_t n, std::ostream& rep, std::ostream& con);
void textend(std::ostream& rep, std::ostream& con);

// ---- Census (census.cpp) -------------------------------------------------------
extern int64_t num[99];                  // occurrences of each census character
void censusreset();
void countstuff(const char* p, std::size_t n);
void censustable(std::ostream& rep);

// ---- Run control (run.cpp) ---------------------------------------------------
// One whole run in the working directory; pause is the delay the run takes
// after each open failure and on the stop path. Returns the exit status, 0.
int runall(std::ostream& con, void (*pausefn)());
void busypause();

#endif
