// Line ends as every reader takes them: a CR, an LF or a CR LF ends one
// line, in a whole text and in one fed in pieces cut anywhere (between
// the CR and the LF of a CR LF too).
#include "text/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Split {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
};

const std::vector<Split> splits = {
    {"nothing", "", {}},
    {"LF", "a\nbc\n", {"a", "bc"}},
    {"CR LF", "a\r\nbc\r\n", {"a", "bc"}},
    {"a lone CR", "a\rbc\r", {"a", "bc"}},
    {"no break at the end", "a\nbc", {"a", "bc"}},
    {"blank lines", "\n\r\n\r", {"", "", ""}},
    {"CR CR LF: a blank line", "a\r\r\nb", {"a", "", "b"}},
    {"LF CR: two breaks", "a\n\rb", {"a", "", "b"}},
    {"mixed", "a\r\n\nb\rc\nd", {"a", "", "b", "c", "d"}},
};

TEST(Lines, EachLineOfAWholeText)
{
    for (const Split& s : splits) {
        std::vector<std::string> got;
        eachline(s.text, [&](std::string_view line) { got.emplace_back(line); });
        EXPECT_EQ(got, s.lines) << s.what;
    }
}

// Each byte that is no line break, at the line and column its line of
// eachline gives it, whatever the pieces; the last line that holds
// anything, and the column after the text.
TEST(Lines, PlacesInPiecesAsInTheWholeText)
{
    for (const Split& s : splits) {
        std::vector<std::pair<int64_t, int64_t>> want;
        for (std::size_t l = 0; l < s.lines.size(); ++l)
            for (std::size_t c = 0; c < s.lines[l].size(); ++c)
                want.emplace_back(l + 1, c + 1);
        const int64_t last = s.lines.empty() ? 1 : static_cast<int64_t>(s.lines.size());
        const bool broken = !s.text.empty() && linebreak(s.text.back());
        const int64_t endcol = broken || s.lines.empty() ? 1 : static_cast<int64_t>(s.lines.back().size()) + 1;
        for (std::size_t piece = 1; piece <= std::max<std::size_t>(s.text.size(), 1); ++piece) {
            Lines lines;
            std::vector<std::pair<int64_t, int64_t>> got;
            for (std::size_t at = 0; at < s.text.size(); at += piece) {
                const char* const p = s.text.data() + at;
                const char* const e = s.text.data() + std::min(at + piece, s.text.size());
                lines.begin(p);
                for (const char* q = p; q != e; ++q) {
                    if (linebreak(*q))
                        lines.newline(q);
                    else
                        got.emplace_back(lines.line(), lines.column(q));
                }
                lines.finish(e);
            }
            EXPECT_EQ(got, want) << s.what << ", pieces of " << piece;
            EXPECT_EQ(lines.lastline(), last) << s.what << ", pieces of " << piece;
            EXPECT_EQ(lines.endcolumn(), endcol) << s.what << ", pieces of " << piece;
        }
    }
}

// In a text that was UTF-16 a column counts characters: the bytes after a
// character's first are left out, on every line.
TEST(Lines, ColumnsOfCharacters)
{
    const std::string text = "\xC3\xA9" "a\r\n\xF0\x9F\x98\x80" "b";
    Lines lines;
    lines.characters(true);
    lines.begin(text.data());
    EXPECT_EQ(lines.column(text.data() + 2), 2);  // the a
    lines.newline(text.data() + 3);
    lines.newline(text.data() + 4);
    EXPECT_EQ(lines.line(), 2);
    EXPECT_EQ(lines.column(text.data() + 9), 2);  // the b
    lines.finish(text.data() + text.size());
    EXPECT_EQ(lines.endcolumn(), 3);
}

}  // namespace
