// The listing: for small damaged texts of each kind (tests/cases/listing.txt),
// the exact lines it prints; how it reads line ends and encodings; how a
// shipped scheme is named.
#include "cases.h"
#include "system/files.h"
#include "listed.h"
#include "phases.h"
#include "schemes/schemes.h"
#include "versified.h"
#include "system/files.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Four books. Bb 2 is long enough for two-digit verse numbers; IIDd takes a
// Roman numeral, as "2 Dd" in a heading.
const std::string ref =
    "Aa 1:3\r\n2:2\r\n3:2\r\n"
    "Bb 1:2\r\n2:12\r\n"
    "IIDd 1:1\r\n"
    "Cc 1:2\r\n2:2\r\n";

Versification refs(const std::string& bytes = ref) { return versified(bytes); }

using Lines = std::vector<std::string>;

// The text that matches the reference, a line each: headings "__Aa 1" and
// verse lines " 1 x".
Lines goodtext()
{
    Lines t;
    const Versification v = refs();
    for (std::size_t b = 0; b < v.names.size(); ++b)
        for (std::size_t c = 0; c < v.verses[b].size(); ++c) {
            t.push_back("__" + (b == 2 ? std::string("2 Dd") : v.names[b]) + " " + std::to_string(c + 1));
            for (int n = 1; n <= v.verses[b][c]; ++n)
                t.push_back(" " + std::to_string(n) + " x");
        }
    return t;
}

// Where a line of a text is: its index (t[at]) and its distance from
// t.begin() (t.begin() + at), each of its own type.
struct Row {
    std::size_t index;
    operator std::size_t() const { return index; }
    operator std::ptrdiff_t() const { return static_cast<std::ptrdiff_t>(index); }
};

// The line that holds heading h ("Bb 2") or, with n, its verse n.
Row at(const Lines& t, const std::string& h, int n = 0)
{
    const auto it = std::find(t.begin(), t.end(), "__" + h);
    EXPECT_NE(it, t.end()) << h;
    return {static_cast<std::size_t>(it - t.begin()) + static_cast<std::size_t>(n)};
}

// Line i of t, as an iterator.
Lines::iterator line(Lines& t, std::size_t i) { return t.begin() + static_cast<std::ptrdiff_t>(i); }

std::string joined(const Lines& t, const std::string& eol = "\r\n")
{
    std::string s;
    for (const std::string& l : t)
        s += l + eol;
    return s;
}

// The listing of text, fed in pieces of the given size (0: whole).
Listing list(const std::string& text, std::size_t piece = 0) { return listtext(refs(), text, piece); }

// The cases of tests/cases/listing.txt: a reference, a text and the lines
// its listing prints.
class Damaged : public ::testing::TestWithParam<Case> {};

TEST_P(Damaged, ListsEachFaultOnce)
{
    const Case& c = GetParam();
    ASSERT_EQ(c.error, "");
    const Section* text = c.find("text");
    ASSERT_NE(text, nullptr);
    const Versification v = refs(c.bytes("ref"));
    const std::string lines = c.bytes("lines");
    const Listing whole = listtext(v, text->bytes("\r\n"), 0, text->arg);
    EXPECT_EQ(whole.out, lines);
    EXPECT_EQ(whole.tally.faults, std::count(lines.begin(), lines.end(), '\n'));
    // Where one piece ends and the next begins changes nothing; nor do the
    // line ends.
    for (const std::size_t piece : {1u, 2u, 3u, 7u})
        EXPECT_EQ(listtext(v, text->bytes("\r\n"), piece, text->arg).out, lines) << "pieces of " << piece;
    EXPECT_EQ(listtext(v, text->bytes("\n"), 0, text->arg).out, lines) << "LF";
    EXPECT_EQ(listtext(v, text->bytes("\r"), 0, text->arg).out, lines) << "CR";
}

INSTANTIATE_TEST_SUITE_P(Cases, Damaged, ::testing::ValuesIn(readcases("listing.txt")),
                         [](const auto& param) { return casename(param); });

// Every damage of each kind, wherever it can be done: one to three lines,
// the first within a line of the damage, and nothing for what breaks no
// numbering. (Not the first heading: without it, the verses before the
// next heading are taken for a preface.)
// (wholebooks: where a damage to a chapter is one to a whole book, its
// first line may come at the chapter after it.)
void nocascades(const Lines& good, bool wholebooks = false)
{
    const auto heading = [](const std::string& l) { return l.rfind("__", 0) == 0; };
    const auto chapterend = [&](const Lines& t, std::size_t i) {
        std::size_t j = i + 1;
        while (j < t.size() && !heading(t[j]))
            ++j;
        return j;
    };
    struct Kind {
        const char* what;
        bool harmless;
        std::function<bool(Lines&, std::size_t&)> edit;  // false: not here; moves i to the damage
    };
    const std::vector<Kind> kinds = {
        {"line deleted", false, [](Lines& t, std::size_t& i) { return i > 0 && (t.erase(line(t, i)), true); }},
        {"line repeated", false, [](Lines& t, std::size_t& i) { return t.insert(line(t, i), t[i]), true; }},
        {"verses swapped", false, [&](Lines& t, std::size_t& i) {
             return i + 1 < t.size() && !heading(t[i]) && !heading(t[i + 1]) && (std::swap(t[i], t[i + 1]), true);
         }},
        {"number dropped", false, [&](Lines& t, std::size_t& i) { return !heading(t[i]) && (t[i] = " x", true); }},
        {"number split", false, [&](Lines& t, std::size_t& i) {
             return !heading(t[i]) && t[i].size() > 3 && numeric(t[i][2]) && (t[i].insert(2, " "), true);
         }},
        {"letter for a digit", false, [&](Lines& t, std::size_t& i) {
             const std::size_t d = t[i].find('1');
             return !heading(t[i]) && d != std::string::npos && (t[i][d] = 'l', true);
         }},
        {"stray digits", false, [&](Lines& t, std::size_t& i) { return !heading(t[i]) && (t[i] += " 12 tribes", true); }},
        {"chapter deleted", false, [&](Lines& t, std::size_t& i) {
             return i > 0 && heading(t[i]) && (t.erase(line(t, i), line(t, chapterend(t, i))), true);
         }},
        {"chapter repeated", false, [&](Lines& t, std::size_t& i) {
             if (!heading(t[i]))
                 return false;
             const std::size_t e = chapterend(t, i);
             const Lines copy(line(t, i), line(t, e));
             t.insert(line(t, e), copy.begin(), copy.end());
             i = e;  // the copy is the damage
             return true;
         }},
        {"verses joined", true, [&](Lines& t, std::size_t& i) {
             return i + 1 < t.size() && !heading(t[i]) && !heading(t[i + 1]) &&
                    (t[i] += t[i + 1], t.erase(line(t, i + 1)), true);
         }},
        {"verse wrapped", true, [&](Lines& t, std::size_t& i) { return !heading(t[i]) && (t.insert(line(t, i + 1), "  so"), true); }},
        {"blank line", true, [](Lines& t, std::size_t& i) { return t.insert(line(t, i), ""), true; }},
        {"heading renamed", true, [&](Lines& t, std::size_t& i) {
             return heading(t[i]) && (t[i] = "__Kapitel" + t[i].substr(t[i].rfind(' ')), true);
         }},
    };
    for (const Kind& k : kinds)
        for (std::size_t at = 0; at < good.size(); ++at) {
            Lines t = good;
            std::size_t i = at;
            if (!k.edit(t, i))
                continue;
            const Listing l = list(joined(t));
            const auto damage = static_cast<int64_t>(i) + 1;
            if (k.harmless) {
                EXPECT_EQ(l.out, "") << k.what << " at line " << damage;
                continue;
            }
            EXPECT_GE(l.faults.size(), 1u) << k.what << " at line " << damage;
            EXPECT_LE(l.faults.size(), 3u) << k.what << " at line " << damage << ":\n" << l.out;
            // A chapter 1 whose next heading is another chapter 1: a book of one chapter.
            const auto one = [&](std::size_t j) { return j < good.size() && good[j].ends_with(" 1") && heading(good[j]); };
            const bool book = wholebooks && one(at) && one(chapterend(good, at));
            if (!l.faults.empty() && !book) {
                EXPECT_LE(std::abs(l.faults.front().fault.at.line - damage), 1)
                    << k.what << " at line " << damage << ":\n" << l.out;
            }
        }
}

TEST(Listing, NoCascades) { nocascades(goodtext()); }

// The same with headings in another language, whose names the reference
// lacks: the numbers and the chapters' counts keep the listing in step.
TEST(Listing, NoCascadesWithoutNames)
{
    Lines t = goodtext();
    for (std::string& l : t)
        if (l.rfind("__", 0) == 0)
            l = "__Kapitel" + l.substr(l.rfind(' '));
    EXPECT_EQ(list(joined(t)).out, "");
    nocascades(t, true);
}

// Headings without names: a slip in a chapter-1 heading, a chapter-1
// heading repeated, a title line before a heading, a chapter past a
// book's last.
TEST(Listing, HeadingsWithoutNames)
{
    Lines t = goodtext();
    for (std::string& l : t)
        if (l.rfind("__", 0) == 0)
            l = "__Kapitel" + l.substr(l.rfind(' '));
    const auto heading = [&](std::size_t k) {  // the k-th heading, from 0
        for (std::size_t i = 0; i < t.size(); ++i)
            if (t[i].rfind("__", 0) == 0 && k-- == 0)
                return i;
        return t.size();
    };
    Lines slip = t;
    slip[heading(4)] = "__Kapitel 1";  // Bb 2 (12 verses) headed as chapter 1
    EXPECT_EQ(list(joined(slip)).out, "t.txt:14:1: Bb 1 follows Bb 1, expected Bb 2 (taken for Bb 2)\n");
    Lines twice = t;
    twice.insert(line(twice, heading(3)), "__Kapitel 1");
    EXPECT_EQ(list(joined(twice)).out, "t.txt:12:1: Bb 1: heading repeated\n");
    Lines title = t;
    title.insert(line(title, heading(3)), "__Esdras");
    EXPECT_EQ(list(joined(title)).out, "");
    Lines first = t;
    first.insert(first.begin(), "__Esdras");
    EXPECT_EQ(list(joined(first)).out, "");
}

// Many damages in one text: each gives its own lines, as when alone.
TEST(Listing, ManyDamagesInOneText)
{
    Lines t = goodtext();
    std::swap(t[at(t, "Bb 2", 3)], t[at(t, "Bb 2", 4)]);
    t.erase(t.begin() + at(t, "Aa 3"));
    t.erase(t.begin() + at(t, "Aa 1", 2));
    t.insert(t.begin() + at(t, "Cc 2"), "__Cc 2");
    EXPECT_EQ(list(joined(t)).out,
              "t.txt:3:2: Aa 1: verse 3 follows verse 1, expected verse 2\n"
              "t.txt:7:2: Aa 2: verse 1 follows verse 2, the chapter's last: the heading of Aa 3 is missing\n"
              "t.txt:15:2: Bb 2: verse 4 follows verse 2, expected verse 3\n"
              "t.txt:31:1: Cc 2: heading repeated\n");
}

// What was read, whatever the faults.
// A heading of more words than its book's name is placed by the name its
// whole words spell, with --only-present too; letters of a longer word
// spell none.
TEST(Listing, HeadingsOfMoreWords)
{
    const Versification v = refs();
    CheckOptions o;
    o.onlypresent = true;
    for (const char* h : {"__Cc Chapter ", "__The Book of Cc ", "__the 2nd book of cc, chapter "}) {
        const std::string text = std::string(h) + "1\r\n 1 x\r\n 2 x\r\n" + h + "2\r\n 1 x\r\n 2 x\r\n";
        EXPECT_EQ(listfiles(v, {{"t.txt", text}}, 0, Format::text, o).out, "") << h;
    }
    EXPECT_EQ(listfiles(v, {{"t.txt", "__2 Dd Chapter 1\r\n 1 x\r\n"}}, 0, Format::text, o).out, "");
    EXPECT_EQ(listfiles(v, {{"t.txt", "__Ccc 1\r\n 1 x\r\n 2 x\r\n"}}, 0, Format::text, o).out,
              "t.txt:3:1: Aa 1: the chapter ends at verse 2, expected 3 verses\n"
              "t.txt:3:1: the text ends in Aa 1, expected it to end with Aa 3\n");
}

TEST(Listing, CountsWhatItRead)
{
    const Listing l = list(joined(goodtext()));
    EXPECT_EQ(l.tally.faults, 0);
    EXPECT_EQ(l.tally.books, 4);
    EXPECT_EQ(l.tally.chapters, 8);
    EXPECT_EQ(l.tally.verses, 26);
}

// Columns count bytes in a UTF-8 text (after its mark, if any) and
// characters in a UTF-16 text; the marks themselves are no part of line 1.
TEST(Listing, EncodingsAndColumns)
{
    // "é" is two bytes in UTF-8, one character; the emoji four bytes, one
    // character (two UTF-16 units).
    const std::string u8 = "__Aa 1\r\n 1 \xC3\xA9 \xF0\x9F\x98\x80 3\r\n";
    const std::string want8 = "t.txt:2:12: Aa 1: verse 3 follows verse 1, expected verse 2\n";
    const std::string want16 = "t.txt:2:8: Aa 1: verse 3 follows verse 1, expected verse 2\n";
    std::u16string u16 = u"__Aa 1\r\n 1 \u00E9 \U0001F600 3\r\n";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (const char16_t c : u16) {
        le += static_cast<char>(c & 0xFF);
        le += static_cast<char>(c >> 8);
        be += static_cast<char>(c >> 8);
        be += static_cast<char>(c & 0xFF);
    }
    for (std::size_t piece : {0u, 1u, 3u}) {
        EXPECT_EQ(list(u8, piece).out.substr(0, want8.size()), want8);
        EXPECT_EQ(list("\xEF\xBB\xBF" + u8, piece).out.substr(0, want8.size()), want8);
        EXPECT_EQ(list(le, piece).out.substr(0, want16.size()), want16) << piece;
        EXPECT_EQ(list(be, piece).out.substr(0, want16.size()), want16) << piece;
    }
    // A mark alone, or bytes that only begin like one.
    EXPECT_EQ(list("\xFF\xFE").tally.faults, 1);
    EXPECT_EQ(list("\xEF\xBB").tally.faults, 1);
    EXPECT_EQ(list("\xEF" "__Aa 1\r\n 1 x 5\r\n").out.substr(0, 6), "t.txt:");
}

// Lines end at LF, CR LF or a lone CR, mixed in one text.
TEST(Listing, MixedLineEnds)
{
    EXPECT_EQ(list("__Aa 1\n 1\r\n\r 2\r 5\n").out,
              "t.txt:5:2: Aa 1: verse 5 follows verse 2, expected verse 3\n"
              "t.txt:5:1: Aa 1: the chapter ends at verse 5, expected 3 verses\n"
              "t.txt:5:1: the text ends in Aa 1, expected it to end with Cc 2\n");
}

// A number too big for 32 bits, in a verse or a heading, is told by its
// length, never by a value it doesn't have.
TEST(Listing, OverlongNumbers)
{
    const std::string big = "99999999999999999999";
    EXPECT_EQ(list("__Aa 1\r\n 1 " + big + "\r\n").out.substr(0, 73),
              "t.txt:2:4: Aa 1: a number of 20 digits follows verse 1, expected verse 2\n");
    EXPECT_EQ(list("__Aa " + big + "\r\n").out.substr(0, 80),
              "t.txt:1:1: the text starts at Aa (a chapter number of 20 digits), expected Aa 1\n");
    // A bridge with an end too long is that one number, and what follows it
    // follows the last verse read in order: nothing comes after the longest
    // number there is.
    for (const std::string& n : {big, big + "-2", "2-" + big}) {
        const std::string lines = "t.txt:2:4: Aa 1: a number of 20 digits follows verse 1, expected verse 2\n"
                                  "t.txt:2:" + std::to_string(5 + n.size()) +
                                  ": Aa 1: verse 4 follows verse 1, expected verse 2\n";
        EXPECT_EQ(list("__Aa 1\r\n 1 " + n + " 4\r\n").out.substr(0, lines.size()), lines) << n;
    }
    // One digit short of too many is a number like any other.
    EXPECT_EQ(list("__Aa 1\r\n 1 2147483646\r\n").out.substr(0, 49),
              "t.txt:2:4: Aa 1: verse 2147483646 follows verse 1");
}

// ---- The shipped schemes ------------------------------------------------------------

// A scheme is taken by its name alone, never by a path.
TEST(Schemes, NamesAreNeverPaths)
{
    const std::string folder = std::string(VERSECHECK_SCHEMES_DIR);
    EXPECT_TRUE(schemefile(folder, "kjv"));
    EXPECT_EQ(schemefile(folder, "NRSV"), schemefile(folder, "nrsv"));
    for (const char* name : {"", "../versifications/kjv", "kjv.txt", "/kjv", "k v", "nosuch"})
        EXPECT_FALSE(schemefile(folder, name)) << name;
    EXPECT_FALSE(schemefile("", "kjv"));
}

}  // namespace

namespace {

std::string utf16le(const std::string& ascii)
{
    std::string s;
    for (const char c : ascii) {
        s += c;
        s += '\0';
    }
    return s;
}

}  // namespace

// Files pasted together, each with its byte-order mark, and headings set in
// by spaces or tabs, read as the run without arguments reads them.
TEST(Listing, MarksAndIndentsAtLineStarts)
{
    Lines t = goodtext();
    t[at(t, "Aa 2", 1)] = "\xEF\xBB\xBF 1 x 5";
    t[at(t, "Bb 1")] = " \t__Bb 1";
    for (std::string& l : t)
        if (l.rfind("__", 0) == 0 && l.ends_with(" 1"))
            l = "\xEF\xBB\xBF" + l;  // columns as if the mark were not there
    EXPECT_EQ(list(joined(t)).out, "t.txt:6:6: Aa 2: verse 5 follows verse 1, expected verse 2\n");
}

// UTF-16 without a byte-order mark is told by its NULs.
TEST(Listing, UnmarkedUtf16)
{
    Lines t = goodtext();
    t.erase(t.begin() + at(t, "Bb 2", 4));
    const std::string want = "t.txt:18:2: Bb 2: verse 5 follows verse 3, expected verse 4\n";
    EXPECT_EQ(list(joined(t)).out, want);
    std::string be;
    for (const char c : joined(t)) {
        be += '\0';
        be += c;
    }
    for (std::size_t piece : {0u, 1u, 5u}) {
        EXPECT_EQ(list(utf16le(joined(t)), piece).out, want) << piece;
        EXPECT_EQ(list(be, piece).out, want) << piece;
    }
    // A text of a few bytes is too short to tell: taken as it stands.
    EXPECT_EQ(list(utf16le("__")).tally.chapters, 0);
}

// What was read is counted as it stands: a stray number is no verse, a
// chapter past the reference's end is no book of it.
TEST(Listing, CountsWhatItReadAsItStands)
{
    Lines t = goodtext();
    t[at(t, "Bb 2", 5)] += " the 12 tribes";
    EXPECT_EQ(list(joined(t)).tally.verses, 26);
    t.insert(t.end(), {"__Dd 1", " 1 x", "__Ee 1", " 1 x"});
    const Listing l = list(joined(t));
    EXPECT_EQ(l.tally.books, 4);
    EXPECT_EQ(l.tally.chapters, 10);
    // One of each is said in the singular.
    std::ostringstream out, err;
    textprinter(out, err)->summary({1, 1, 1, 1, 0}, "t.txt");
    EXPECT_EQ(err.str(), "versecheck: t.txt: 1 fault in 1 book, 1 chapter, 1 verse\n");
}

// A stray number in a chapter's last verse is one line: the chapter still
// ends on its last verse in order.
TEST(Listing, StrayNumberInALastVerse)
{
    Lines t = goodtext();
    t[at(t, "Bb 2", 12)] += " 2 of them";
    EXPECT_EQ(list(joined(t)).out, "t.txt:26:7: Bb 2: verse 2 follows verse 12, expected verse 13\n");
    EXPECT_EQ(list(joined(t)).tally.verses, 26);  // and no verse
    // A chapter that ends on an overlong number says so.
    t = goodtext();
    t[at(t, "Bb 2", 12)] = " 99999999999999999999 x";
    EXPECT_EQ(list(joined(t)).out, "t.txt:26:2: Bb 2: a number of 20 digits follows verse 11, expected verse 12\n"
                                   "t.txt:27:1: Bb 2: the chapter ends at a number of 20 digits, expected 12 verses\n");
}

// A name that would break its FILE:LINE:COLUMN: line is quoted.
TEST(Listing, NamesThatHoldLineBreaks)
{
    const Versification v = refs();
    EXPECT_EQ(listtext(v, "__Aa 1\r\n 2\r\n", 0, "a\nb.txt").out.substr(0, 18), "\"a\\nb.txt\":2:2: Aa");
    EXPECT_EQ(shown("plain name.txt"), "plain name.txt");
    EXPECT_EQ(shown("tab\there\x7f"), "\"tab\\there\\x7f\"");
}

// A lead byte of UTF-8 with no continuation (a byte of another encoding)
// passes over nothing after it: the line break and heading that follow it
// are read, fed whole or byte by byte.
TEST(Listing, BrokenUtf8BeforeALineBreak)
{
    Lines t = goodtext();
    t[at(t, "Aa 1", 3)] += " \xE2";
    t[at(t, "Bb 1", 2)] += " \xF0\x9F";
    for (std::size_t piece : {0u, 1u, 2u})
        EXPECT_EQ(list(joined(t), piece).out, "") << piece;
}
