// versecheck: proof-reads the verse numbering of a pasted Bible text.
// Shared by the three units: the character helpers, the book and chapter
// counters, the two tables the reference phase fills and the checker reads,
// and the entry points of the phases.
#ifndef VERSECHECK_H
#define VERSECHECK_H

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>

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

// ---- Shared state ------------------------------------------------------------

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

// ---- Text phase (textcheck.cpp) ----------------------------------------------
// Reads the text file to its end or to its first numbering error and writes
// the verdict to rep and con.
void checktext(std::istream& txt, std::ostream& rep, std::ostream& con);

// The same, fed in pieces: textstart, then textbytes for each piece in order
// (false: a numbering error was reported, stop feeding), then textend.
void textstart();
bool textbytes(const char* p, std::size_t n, std::ostream& rep, std::ostream& con);
void textend(std::ostream& rep, std::ostream& con);

// ---- Census (textcheck.cpp) ----------------------------------------------------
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
