// Texts as UTF-16, for the tests of decoding: made from their UTF-8 here,
// not by the code under test.
#ifndef VERSECHECK_TESTS_UTF16_H
#define VERSECHECK_TESTS_UTF16_H

#include <string>

// UTF-8 as UTF-16 in either byte order, with or without the mark.
inline std::string utf16(const std::string& utf8, bool le, bool mark = false)
{
    std::u16string u;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (std::size_t k = 1; k < n; ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            u += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            u += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            u += static_cast<char16_t>(cp);
        }
    }
    std::string s = mark ? (le ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (const char16_t c : u) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        s += le ? lo : hi;
        s += le ? hi : lo;
    }
    return s;
}

#endif
