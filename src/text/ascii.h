// ASCII letters and digits, their case, and counts as words: the small
// helpers every layer shares. Bytes 0x80-0xFF are never letters or digits,
// whether char is signed or not.
#ifndef VERSECHECK_TEXT_ASCII_H
#define VERSECHECK_TEXT_ASCII_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

inline bool asciiletter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool asciidigit(char c) { return c >= '0' && c <= '9'; }

// One more decimal digit c ('0'-'9') onto acc (never negative), saturating
// at INT32_MAX so that an overlong number never wraps into one that fits.
inline int32_t withdigit(int32_t acc, char c)
{
    const int32_t d = c - '0';
    if (acc > (INT32_MAX - d) / 10)
        return INT32_MAX;
    return acc * 10 + d;
}

inline char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }
inline char raised(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c & ~0x20) : c; }
inline std::string lowered(std::string_view s)
{
    std::string k(s);
    for (char& c : k)
        c = lowered(c);
    return k;
}
inline std::string raised(std::string_view s)
{
    std::string k(s);
    for (char& c : k)
        c = raised(c);
    return k;
}
// The same letters, ASCII case ignored ("rom" and "ROM").
inline bool samefolded(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowered(x) == lowered(y); });
}

// The number after n, staying at INT32_MAX: a book, chapter or verse number
// read as the largest there is has no next one to wrap round to.
inline int32_t plusone(int32_t n) { return n < INT32_MAX ? n + 1 : n; }

// "1 verse", "3 verses".
inline std::string plural(int64_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

#endif
