// The lines around a fault as the page shows them: found in the file's
// bytes from a line start and decoded as the checker read them, in every
// encoding and with every line end, the number at the fault's column
// marked whole in any script's digits; and the line starts told on the
// way, which a later request starts from.
#include "listed.h"
#include "schemes/schemes.h"
#include "text/context.h"
#include "utf16.h"
#include "versified.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

Versification refs() { return versified("Aa 1:4\r\n"); }

struct Form {
    const char* name;
    Encoding encoding;  // as the look at the file's start tells it
    const char* mark;   // its byte-order mark, or ""
};

const Form forms[] = {
    {"UTF-8", Encoding::utf8, ""},
    {"UTF-8 with its mark", Encoding::utf8, "\xEF\xBB\xBF"},
    {"UTF-16LE", Encoding::utf16le, "\xFF\xFE"},
    {"UTF-16BE", Encoding::utf16be, "\xFE\xFF"},
    {"UTF-16LE without a mark", Encoding::utf16le, ""},
};

std::string encoded(const Form& f, const std::string& utf8)
{
    const std::string body = f.encoding == Encoding::utf16le   ? utf16(utf8, true)
                             : f.encoding == Encoding::utf16be ? utf16(utf8, false)
                                                               : utf8;
    return f.mark + body;
}

// The lines first to last of a file, from its start (after its mark) or a
// checkpoint, fed in pieces of the given size, line markline marked at
// column.
Context around(const Form& f, const std::string& file, int64_t offset, int64_t line, int64_t first, int64_t last,
               int64_t markline, int64_t column, std::size_t piece)
{
    ContextFinder finder(f.encoding, offset, line, first, last);
    for (std::size_t at = static_cast<std::size_t>(offset); at < file.size(); at += piece)
        if (!finder.feed(file.data() + at, std::min(piece, file.size() - at)))
            break;
    return finder.end(markline, column);
}

std::vector<std::string> shown(const Context& c)
{
    std::vector<std::string> out;
    for (const ContextLine& l : c.lines)
        out.push_back(std::to_string(l.n) + (l.marked ? " " + l.before + "[" + l.mark + "]" + l.after : " " + l.text));
    return out;
}

// At the place of the checker's fault, in every encoding, with every line
// end, fed whole or a few bytes at a time: the lines around it, the verse
// number the fault is about marked whole, in ASCII or Devanagari digits,
// after a letter beyond ASCII (a column of bytes, or in UTF-16 of
// characters).
TEST(Context, TheNumberOfTheFaultMarkedInEveryForm)
{
    struct Digits {
        const char* one;
        const char* three;
        const char* four;
    };
    const Digits scripts[] = {{"1", "3", "4"}, {"\xE0\xA5\xA7", "\xE0\xA5\xA9", "\xE0\xA5\xAA"}};
    const Versification v = refs();
    for (const Form& f : forms)
        for (const char* eol : {"\n", "\r\n", "\r"})
            for (const Digits& d : scripts) {
                const std::string verses = std::string(" ") + d.one + " In th\xC3\xA9 beginning " + d.three + " And";
                const std::string utf8 = std::string("__Aa 1") + eol + verses + eol + " " + d.four + " end" + eol;
                const std::string file = encoded(f, utf8);
                const Listing l = listtext(v, file);
                std::string where = std::string(f.name) + ", line end " + (eol[0] == '\r' ? eol[1] ? "CR LF" : "CR" : "LF") +
                                    ", digits " + d.one;
                const auto missing = std::find_if(l.faults.begin(), l.faults.end(), [](const Recorded& r) {
                    return r.fault.kind == Faultkind::versemissing;
                });
                ASSERT_NE(missing, l.faults.end()) << where << "\n" << l.out;
                const Fault& fault = missing->fault;
                const std::vector<std::string> expected = {
                    "1 __Aa 1", std::string("2 ") + " " + d.one + " In th\xC3\xA9 beginning [" + d.three + "] And",
                    std::string("3  ") + d.four + " end"};
                for (const std::size_t piece : {file.size() + 1, std::size_t{1}, std::size_t{3}}) {
                    const Context c = around(f, file, static_cast<int64_t>(std::string(f.mark).size()), 1, 1, 3,
                                             fault.at.line, fault.at.col, piece);
                    EXPECT_EQ(shown(c), expected) << where << ", pieces of " << piece;
                    EXPECT_FALSE(c.eightbit) << where;
                }
            }
}

// An 8-bit text: its line's bytes as the characters U+0000 to U+00FF, for
// the page to show in a code page, the column in bytes.
TEST(Context, AnEightBitLineAsItsBytes)
{
    const Versification v = refs();
    const std::string file = "__Aa 1\r\n 1 In th\xE9 beginning 3 And\r\n";
    const Listing l = listtext(v, file);
    ASSERT_FALSE(l.faults.empty());
    const Form f{"8-bit", Encoding::utf8, ""};
    const Context c = around(f, file, 0, 1, 2, 2, l.faults.front().fault.at.line, l.faults.front().fault.at.col, 5);
    EXPECT_TRUE(c.eightbit);
    ASSERT_EQ(c.lines.size(), 1u);
    EXPECT_TRUE(c.lines[0].bytes);
    EXPECT_EQ(shown(c), std::vector<std::string>{"2  1 In th\xC3\xA9 beginning [3] And"});
}

// Not a number at the column: the one character there, whole; a last line
// without its line end; lines wanted past the end of the file.
TEST(Context, TheCharacterAtTheColumnAndTheEnds)
{
    const Form f{"UTF-8", Encoding::utf8, ""};
    const std::string file = "one\n\xC3\xA9t\xC3\xA9\nlast";
    EXPECT_EQ(shown(around(f, file, 0, 1, 2, 4, 2, 1, 2)), (std::vector<std::string>{"2 [\xC3\xA9]t\xC3\xA9", "3 last"}));
    EXPECT_EQ(shown(around(f, file, 0, 1, 3, 3, 3, 5, 2)), std::vector<std::string>{"3 last[]"});
    EXPECT_TRUE(around(f, file, 0, 1, 7, 9, 8, 1, 2).lines.empty());
    const Form u{"UTF-16LE", Encoding::utf16le, "\xFF\xFE"};
    const std::string wide = encoded(u, "one\r\n\xC3\xA9t\xC3\xA9\r\n");
    EXPECT_EQ(shown(around(u, wide, 2, 1, 2, 2, 2, 2, 3)), std::vector<std::string>{"2 \xC3\xA9[t]\xC3\xA9"});
}

// A long text: line starts told about every MiB, each at the file's offset
// of a line's first byte with its number; a request from one finds the
// same lines as one from the start.
TEST(Context, CheckpointsToStartFrom)
{
    for (const Form& f : {forms[0], forms[2]})
        for (const char* eol : {"\r\n", "\r"}) {
            std::string utf8 = std::string("__Aa 1") + eol;
            for (int i = 0; utf8.size() < (5 << 19); ++i)
                utf8 += " " + std::to_string(i % 9 + 1) + " \xC3\xA9 line " + std::to_string(i) + eol;
            const std::string file = encoded(f, utf8);
            const int64_t start = static_cast<int64_t>(std::string(f.mark).size());
            const int64_t lines = static_cast<int64_t>(std::count(utf8.begin(), utf8.end(), '\r'));
            const std::string where = std::string(f.name) + (eol[1] ? ", CR LF" : ", CR");
            const Context whole = around(f, file, start, 1, lines - 2, lines, lines - 1, 2, 1 << 16);
            ASSERT_EQ(whole.lines.size(), 3u) << where;
            ASSERT_GE(whole.checkpoints.size(), 2u) << where;
            EXPECT_LE(static_cast<int64_t>(whole.checkpoints.size()),
                      static_cast<int64_t>(file.size()) / ContextFinder::checkpointevery) << where;
            const std::size_t unit = f.encoding == Encoding::utf16le ? 2 : 1;
            int64_t before = 0;
            for (const auto& [offset, line] : whole.checkpoints) {
                EXPECT_GE(offset - before, ContextFinder::checkpointevery) << where;
                before = offset;
                // The line before it ends just there, and it is that line.
                const std::string head = file.substr(0, static_cast<std::size_t>(offset));
                EXPECT_EQ(head.substr(head.size() - unit, 1), std::string(1, eol[1] ? '\n' : '\r')) << where;
                const auto ends = std::count(head.begin(), head.end(), '\r');
                EXPECT_EQ(line, ends + 1) << where << " at " << offset;
                const Context from = around(f, file, offset, line, lines - 2, lines, lines - 1, 2, 1 << 16);
                EXPECT_EQ(shown(from), shown(whole)) << where << " from " << offset;
            }
        }
}

}  // namespace
