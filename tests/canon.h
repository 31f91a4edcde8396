// Builds reference files and texts for whole canons, so that tests can reach
// the end verdicts without shipping a Bible.
#ifndef VERSECHECK_TESTS_CANON_H
#define VERSECHECK_TESTS_CANON_H

#include <string>
#include <vector>

// Verses per chapter, per book.
using Canon = std::vector<std::vector<int>>;

// The smallest canon that passes: 66 books, the first chapter of 31 verses,
// the last book of 22 chapters.
inline Canon minicanon()
{
    Canon c(66, std::vector<int>{1});
    c[0] = {31};
    c[65] = std::vector<int>(22, 2);
    return c;
}

// Letters only, as the reference reader wants book names: "Aa", "Ab", ...
inline std::string bookname(std::size_t b)
{
    return {char('A' + b / 26), char('a' + b % 26)};
}

inline std::string reffile(const Canon& c)
{
    std::string s;
    for (std::size_t b = 0; b < c.size(); ++b)
        for (std::size_t ch = 0; ch < c[b].size(); ++ch)
            s += (ch == 0 ? bookname(b) + " 1" : std::to_string(ch + 1)) + ":" +
                 std::to_string(c[b][ch]) + "\r\n";
    return s;
}

// One heading line per chapter and one line per verse, each verse line
// opening with a space. With LF-only line ends the checker skips the line
// after a heading, so a filler line stands there.
inline std::string textfile(const Canon& c, const std::string& eol = "\r\n")
{
    std::string s;
    for (std::size_t b = 0; b < c.size(); ++b)
        for (std::size_t ch = 0; ch < c[b].size(); ++ch) {
            s += "__" + bookname(b) + " " + std::to_string(ch + 1) + eol;
            if (eol == "\n")
                s += "(filler)" + eol;
            for (int v = 1; v <= c[b][ch]; ++v)
                s += " " + std::to_string(v) + " And it was so." + eol;
        }
    return s;
}

#endif
