// Numbers as they are written: the digits of every script, bridges ("4-6")
// and parts ("4a") of verses, in the "__" layout and in USFM.
#include "check/kinds.h"
#include "listed.h"
#include "phases.h"
#include "schemes/schemes.h"
#include "versified.h"
#include "text/digits.h"

#include <gtest/gtest.h>

namespace {

// Two books: Aa of two chapters (12 and 3 verses), Bb of one (2 verses).
Versification refs() { return versified("Aa 1:12\r\n2:3\r\nBb 1:2\r\n", {"AAA", "BBB"}); }

// n in the digits of the script whose zero is zero.
std::string written(int64_t n, char32_t zero)
{
    std::string s;
    for (const char c : std::to_string(n)) {
        char b[4];
        s.append(b, encodeutf8(zero + static_cast<char32_t>(c - '0'), b));
    }
    return s;
}

// The text that matches refs(), its numbers in one script; edit changes a
// verse line ({chapter, verse} -> its new line, "" to delete it).
std::string text(char32_t zero, const std::map<std::pair<int, int>, std::string>& edit = {})
{
    const std::vector<std::pair<std::string, std::vector<int>>> books = {{"Aa", {12, 3}}, {"Bb", {2}}};
    std::string t;
    int chapter = 0;
    for (const auto& [name, counts] : books)
        for (std::size_t c = 0; c < counts.size(); ++c) {
            ++chapter;
            t += "__" + name + " " + written(static_cast<int64_t>(c + 1), zero) + "\r\n";
            for (int n = 1; n <= counts[c]; ++n) {
                const auto it = edit.find({chapter, n});
                const std::string line = it != edit.end() ? it->second : " " + written(n, zero) + " words";
                if (!line.empty())
                    t += line + "\r\n";
            }
        }
    return t;
}

Listing list(const std::string& t, std::size_t piece = 0) { return listtext(refs(), t, piece); }

struct Script {
    const char* name;
    char32_t zero;
    friend void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }
};

class Scripts : public ::testing::TestWithParam<Script> {};

// Each script's digits read as ASCII's do: the same lines for the same
// damage, in UTF-8 fed in any pieces and in UTF-16.
TEST_P(Scripts, ReadAsAscii)
{
    const char32_t z = GetParam().zero;
    EXPECT_EQ(list(text(z)).out, "");
    const auto line = [&](int n, const std::string& rest) { return " " + written(n, z) + rest; };
    const std::string deleted = text(z, {{{1, 10}, ""}});
    const std::string want = "t.txt:11:2: Aa 1: verse 11 follows verse 9, expected verse 10\n";
    EXPECT_EQ(list(deleted).out, want);
    for (std::size_t piece : {1u, 2u, 3u})
        EXPECT_EQ(list(deleted, piece).out, want) << piece;
    const std::string repeated = text(z, {{{2, 2}, line(2, " x\r\n" + line(2, " y"))}});
    EXPECT_EQ(list(repeated).out, "t.txt:17:2: Aa 2: verse 2 follows verse 2, expected verse 3 (repeated)\n");
    // A bridge and parts in the same digits.
    const std::string bridged = text(z, {{{1, 4}, " " + written(4, z) + "-" + written(6, z) + " x"}, {{1, 5}, ""}, {{1, 6}, ""}});
    EXPECT_EQ(list(bridged).out, "");
    const std::string parts = text(z, {{{1, 4}, line(4, "a x" + written(4, z) + "b y")}});
    EXPECT_EQ(list(parts).out, "");
}

// USFM's numbers in each script's digits: read by their values, and said
// once per file, at its first number, since USFM wants ASCII digits.
TEST_P(Scripts, UsfmSaysOncePerFile)
{
    const char32_t z = GetParam().zero;
    const auto usfm = [&](const std::string& skip) {
        std::string a = "\\id AAA\n\\c " + written(1, z) + "\n\\p";
        for (int n = 1; n <= 12; ++n)
            if (std::to_string(n) != skip)
                a += " \\v " + written(n, z) + " x";
        a += "\n\\c " + written(2, z) + "\n\\v " + written(1, z) + "-" + written(2, z) + " \\v " + written(3, z) + "a \\v " +
             written(3, z) + "b\n";
        const std::string b = "\\id BBB\n\\c " + written(1, z) + "\n\\v " + written(1, z) + " x \\v " + written(2, z) + "\n";
        std::vector<Listing> ls;
        for (std::size_t piece : {0u, 1u, 2u, 3u})
            ls.push_back(listfiles(refs(), {{"a", a}, {"b", b}}, piece, Format::usfm));
        for (const Listing& l : ls)
            EXPECT_EQ(l.out, ls[0].out);
        return ls[0];
    };
    const Listing clean = usfm("");
    // Aa 2:1-2 and Bb 1:2 hold no text, in every script; each file's line
    // of its digits comes first.
    if (z == U'0') {
        EXPECT_EQ(clean.out, "a:5:1: Aa 2: verses 1-2 have no text\nb:3:8: Bb 1: verse 2 has no text\n");
        return;
    }
    ASSERT_EQ(clean.faults.size(), 4u) << clean.out;
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(kindname(clean.faults[2 * i].fault), std::string("digits-not-ascii"));
        EXPECT_EQ(clean.faults[2 * i].file, i == 0 ? "a" : "b");
        EXPECT_EQ(clean.faults[2 * i].fault.at.line, 2);
        EXPECT_EQ(kindname(clean.faults[2 * i + 1].fault), std::string("verse-no-text"));
    }
    EXPECT_EQ(clean.faults[1].message, "Aa 2: verses 1-2 have no text");
    EXPECT_EQ(clean.faults[3].message, "Bb 1: verse 2 has no text");
    EXPECT_EQ(clean.tally.verses, 16);
    const Listing deleted = usfm("10");
    ASSERT_EQ(deleted.faults.size(), 5u) << deleted.out;
    EXPECT_EQ(deleted.faults[1].message, "Aa 1: verse 11 follows verse 9, expected verse 10");
}

INSTANTIATE_TEST_SUITE_P(Cases, Scripts,
                         ::testing::Values(Script{"Myanmar", 0x1040}, Script{"ArabicIndic", 0x0660},
                                           Script{"ExtendedArabicIndic", 0x06F0}, Script{"Devanagari", 0x0966},
                                           Script{"Bengali", 0x09E6}, Script{"Thai", 0x0E50},
                                           Script{"Tamil", 0x0BE6}, Script{"Khmer", 0x17E0},
                                           Script{"Fullwidth", 0xFF10}, Script{"Ascii", U'0'}),
                         [](const auto& test) { return std::string(test.param.name); });

// A number in two scripts is a fault of its own, read as its value; a text
// whose numbers change script is worth one line where they change.
TEST(Numbers, ScriptsMixedAndChanged)
{
    const char32_t ar = 0x0660;
    const std::string mixed = text(ar, {{{1, 12}, " 1" + written(2, ar) + " x"}});
    EXPECT_EQ(list(mixed).out,
              "t.txt:13:2: Aa 1: verse 12 is written in the digits of two scripts (ASCII and Arabic-Indic)\n");
    std::map<std::pair<int, int>, std::string> ascii;
    for (int n = 5; n <= 12; ++n)
        ascii[{1, n}] = " " + std::to_string(n) + " x";
    EXPECT_EQ(list(text(ar, ascii)).out,
              "t.txt:6:2: Aa 1: verse 5 is written in ASCII digits, the verses before it in Arabic-Indic\n"
              "t.txt:15:2: Aa 2: verse 1 is written in Arabic-Indic digits, the verses before it in ASCII\n");
    // Not digits: Tamil's ten, superscripts, Roman numerals.
    EXPECT_EQ(list(text(U'0', {{{1, 3}, " \u0BF0 \u00B9 \u2162 3 x"}})).out, "");
}

// Bridges and parts as the "__" layout writes them.
TEST(Numbers, BridgesAndParts)
{
    const auto damaged = [](const std::map<std::pair<int, int>, std::string>& edit) { return list(text(U'0', edit)).out; };
    const std::string rlm = "\u200F";
    struct Case {
        const char* what;
        std::map<std::pair<int, int>, std::string> edit;
        std::string lines;
    };
    const std::vector<Case> cases = {
        {"bridge with a hyphen", {{{1, 4}, " 4-6 x"}, {{1, 5}, ""}, {{1, 6}, ""}}, ""},
        {"with an en dash and right-to-left marks", {{{1, 4}, " 4" + rlm + "\u2013" + rlm + "6 x"}, {{1, 5}, ""}, {{1, 6}, ""}}, ""},
        {"with U+2010 and U+2011", {{{1, 4}, " 4\u20105 x 6\u20117"}, {{1, 5}, ""}, {{1, 6}, ""}, {{1, 7}, ""}}, ""},
        {"with left-to-right and Arabic letter marks",
         {{{1, 4}, " 4\u200E-\u200E6 x 7\u061C\u2013\u061C" "8"}, {{1, 5}, ""}, {{1, 6}, ""}, {{1, 7}, ""}, {{1, 8}, ""}}, ""},
        {"ending a chapter", {{{1, 11}, " 11-12 x"}, {{1, 12}, ""}}, ""},
        {"backwards", {{{1, 4}, " 6-4 x"}, {{1, 5}, ""}, {{1, 6}, ""}},
         "t.txt:5:2: Aa 1: verses 6-4 run backwards (taken for 4-6)\n"},
        {"not at the verse due", {{{1, 4}, " 5-7 x"}, {{1, 5}, ""}, {{1, 6}, ""}, {{1, 7}, ""}},
         "t.txt:5:2: Aa 1: verses 5-7 follow verse 3, expected verse 4\n"},
        {"a dash with spaces is no bridge", {{{1, 4}, " 4 - 6 x"}},
         "t.txt:5:6: Aa 1: verse 6 follows verse 4, expected verse 5\n"},
        {"parts in order", {{{1, 4}, " 4a x 4b y 4c z"}}, ""},
        {"a part then the next verse", {{{1, 4}, " 4a x"}}, ""},
        {"the first part missing", {{{1, 4}, " 4b x"}}, "t.txt:5:2: Aa 1: verse 4b follows verse 3, 4a missing\n"},
        {"a part between missing", {{{1, 4}, " 4a x 4c y"}}, "t.txt:5:7: Aa 1: verse 4c follows verse 4a, 4b missing\n"},
        {"a word is no part", {{{1, 4}, " 4 the 2nd x"}}, "t.txt:5:8: Aa 1: verse 2 follows verse 4, expected verse 5\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(damaged(c.edit), c.lines) << c.what;
}

// The same in USFM, where \v numbers are ASCII.
TEST(Numbers, BridgesAndPartsInUsfm)
{
    Versification v = refs();
    const std::string bb = "\\id BBB\n\\c 1\n\\v 1 x \\v 2 y\n";
    const auto usfm = [&](const std::string& aa2) {
        const std::string aa = "\\id AAA\n\\c 1\n\\v 1 \\v 2-3 \\v 4a \\v 4b \\v 5 \\v 6-12\n\\c 2\n" + aa2;
        return listfiles(v, {{"a", aa}, {"b", bb}}, 0, Format::usfm).out;
    };
    // The verses hold no text: said around the parts of verse 4, which are
    // not looked at, and of Aa 2 as a whole where its verses are whole (a
    // stub).
    const std::string aa1 = "a:3:1: Aa 1: verses 1-3 have no text\na:3:25: Aa 1: verses 5-12 have no text\n";
    const std::string stub = "a:5:1: Aa 2: no verse has text\n";
    EXPECT_EQ(usfm("\\v 1 \\v 2-3\n"), aa1 + stub);
    EXPECT_EQ(usfm("\\v 1 \\v 3-2\n"), aa1 + "a:5:6: Aa 2: verses 3-2 run backwards (taken for 2-3)\n" + stub);
    EXPECT_EQ(usfm("\\v 1 \\v 2b \\v 3\n"), aa1 + "a:5:1: Aa 2: verse 1 has no text\n"
                                                  "a:5:6: Aa 2: verse 2b follows verse 1, 2a missing\n"
                                                  "a:5:12: Aa 2: verse 3 has no text\n");
    // Other scripts' digits, read by their values, said once per file.
    EXPECT_EQ(usfm("\\v 1 \\v \u0968 \\v \u0969\n"),
              aa1 + "a:5:6: Aa 2: \\v \u0968 is written in Devanagari digits, where USFM wants ASCII digits; read as verse 2, "
              "as is every such number in this file\n" + stub);
    EXPECT_EQ(usfm("\\v 1 \\v \u0662\u200F-\u200F\u0663\n"),
              aa1 + "a:5:6: Aa 2: \\v \u0662\u200F-\u200F\u0663 is written in Arabic-Indic digits, where USFM wants ASCII digits; "
              "read as verses 2-3, as is every such number in this file\n" + stub);
    EXPECT_EQ(usfm("\\v 1 \\v 2-\u0969\n"),
              aa1 + "a:5:6: Aa 2: \\v 2-\u0969 is written in the digits of two scripts (Devanagari and ASCII), where USFM wants "
              "ASCII digits; read as verses 2-3, as is every such number in this file\n" + stub);
    // Bridges with parts at their ends, dashes and marks around them.
    const std::string first = "a:5:1: Aa 2: verse 1 has no text\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\\v 1a \\v 1b-2a \\v 2b-3\n", aa1},
        {"\\v 1-2a \\v 2b-3\n", aa1},
        {"\\v 1 \\v 2a-2c \\v 3\n", aa1 + first + "a:5:15: Aa 2: verse 3 has no text\n"},
        {"\\v 1 \\v 2\u20133\n", aa1 + stub},
        {"\\v 1 \\v 2\u200E\u2010\u200E3\n", aa1 + stub},
        {"\\v 1 \\v 2\u061C-\u061C3\n", aa1 + stub},
        {"\\v 1a \\v 1c-3\n", aa1 + "a:5:7: Aa 2: verse 1c follows verse 1a, 1b missing\n"},
        {"\\v 1 \\v 3b-2a\n", aa1 + "a:5:6: Aa 2: verses 3-2 run backwards (taken for 2-3)\n" + stub},
        {"\\v 1 \\v 2- \\v 3\n", aa1 + "a:5:6: Aa 2: \\v 2-: the number is not digits\n" + first +
                                         "a:5:12: Aa 2: verse 3 has no text\n"},
    };
    for (const auto& [aa2, lines] : cases)
        EXPECT_EQ(usfm(aa2), lines) << aa2;
}

}  // namespace
