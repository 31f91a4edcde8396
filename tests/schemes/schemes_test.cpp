// Versifications as the listing reads them: reference files, .vrs files,
// and the book codes that tie the two together.
#include "phases.h"
#include "listed.h"
#include "schemes/schemes.h"
#include "versified.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path schemes = VERSECHECK_SCHEMES_DIR;

std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The same text in UTF-16, with its byte-order mark; ASCII and é only, a
// pair of surrogates for U+1F600.
std::string utf16(const std::string& s, bool little)
{
    std::vector<unsigned> units;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b == 0xC3) {
            units.push_back(0xC0 | (static_cast<unsigned char>(s[++i]) & 0x3F));
        } else if (b == 0xF0) {
            units.push_back(0xD83D);
            units.push_back(0xDE00);
            i += 3;
        } else {
            units.push_back(b);
        }
    }
    std::string o = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const unsigned u : units) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        o += little ? std::string{lo, hi} : std::string{hi, lo};
    }
    return o;
}

using Counts = std::vector<std::vector<int32_t>>;
using Names = std::vector<std::string>;

// ---- Reference files -------------------------------------------------------------

struct RefErr {
    const char* what;
    std::string bytes;
    std::string err;  // "": well formed
    friend void PrintTo(const RefErr& r, std::ostream* os) { *os << r.what; }
};

class ListedRef : public ::testing::TestWithParam<RefErr> {};

TEST_P(ListedRef, SaysWhereItIsMalformed)
{
    const RefErr& r = GetParam();
    const Read got = asreference(r.bytes);
    EXPECT_EQ(got.ok, r.err.empty());
    EXPECT_EQ(got.err, r.err);
}

const std::string name64(64, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, ListedRef,
    ::testing::Values(
        RefErr{"well formed", "Aa 1:31\r\n2:25\r\nBb 1:4\r\n", ""},
        RefErr{"with a byte-order mark", "\xEF\xBB\xBF" "Aa 1:31\r\n", ""},
        RefErr{"space before colon", "Aa 1:31\r\nBb 1 :31\r\n",
               "ref.txt:2:5: expected a digit or ':' in the chapter entry\n"},
        RefErr{"no count after colon", "Aa 1:\r\n", "ref.txt:1:6: expected the number of verses after ':'\n"},
        RefErr{"LF and lone CR count lines", "Aa 1:3\n2:4\r3:x\r\n",
               "ref.txt:3:3: expected the number of verses after ':'\n"},
        RefErr{"entry before any name", "1:5\r\nAa 1:6\r\n", "ref.txt:1:1: a chapter entry before the first book name\n"},
        RefErr{"space before any name", " Aa 1:6\r\n", "ref.txt:1:1: a chapter entry before the first book name\n"},
        RefErr{"book without entries", "Aa 1:3\r\nBb", "ref.txt:2:1: the book Bb has no chapter entry\n"},
        RefErr{"empty", "", "versecheck: ref.txt: no book name in the reference\n"},
        // A chapter the listing could never see complete.
        RefErr{"a chapter of 0 verses", "Aa 1:31\r\n2:0\r\n",
               "ref.txt:2:3: a chapter of 0 verses: every chapter has a verse at least\n"},
        RefErr{"0 as the last count, cut off", "Aa 1:31 2:00",
               "ref.txt:1:11: a chapter of 0 verses: every chapter has a verse at least\n"},
        // A name alone on its line, then the next book's: no merged name.
        RefErr{"a name line with no entry", "Aa 1:31\r\nObadiah\r\nJonah 1:17\r\n",
               "ref.txt:2:1: the book Obadiah has no chapter entry\n"},
        RefErr{"a name line, then its entry", "Obadiah\r\n1:21\r\nJonah 1:17\r\n", ""},
        RefErr{"two books of one name", "Aa 1:1\r\nBb 1:2\r\nAa 1:3\r\n",
               "ref.txt:3:1: a second book named Aa (the first is at line 1)\n"},
        RefErr{"two names that differ in case alone", "Aa 1:1\r\nAA 1:3\r\n",
               "ref.txt:2:1: a second book named AA (Aa at line 1; names are compared regardless of case)\n"},
        RefErr{"the same name, twice at the end", "Aa 1:1\r\nAa",
               "ref.txt:2:1: a second book named Aa (the first is at line 1)\n"},
        RefErr{"names alike in their first 64 letters", "Bb 1:1\r\n" + name64 + " 1:1\r\n" + name64 + "b 1:1\r\n",
               "ref.txt:3:1: a book name of more than 64 letters\n"},
        RefErr{"names of 64 letters", name64 + " 1:1\r\n" + name64.substr(1) + "b 1:1\r\n", ""},
        // Cut off by the end of the file as in mid-file; a count cut off in
        // its digits is stored.
        RefErr{"cut off after ':'", "Aa 1:31\r\n2:", "ref.txt:2:3: expected the number of verses after ':'\n"},
        RefErr{"cut off after the chapter", "Aa 1:31\r\n2",
               "ref.txt:2:2: expected a digit or ':' in the chapter entry\n"},
        RefErr{"cut off after the chapter, on the name's line", "Aa 1:31 12",
               "ref.txt:1:11: expected a digit or ':' in the chapter entry\n"},
        RefErr{"cut off in the count", "Aa 1:31\r\n2:2", ""},
        RefErr{"a space after the last entry", "Aa 1:31\r\n ", ""},
        // Letters beyond A-Z and numbers in a name, where they stand.
        RefErr{"a letter beyond ASCII", "Aa 1:31\r\nG\xC3\xA9nesis 1:31\r\n",
               "ref.txt:2:2: book names hold letters A-Z only: '\xC3\xA9' (U+00E9) is not one\n"},
        RefErr{"a name opening beyond ASCII", "Aa 1:31\r\n\xC3\x89xodo 1:22\r\n",
               "ref.txt:2:1: book names hold letters A-Z only: '\xC3\x89' (U+00C9) is not one\n"},
        RefErr{"a letter beyond ASCII at the end", "Aa 1:31\r\nG\xC3\xA9",
               "ref.txt:2:2: book names hold letters A-Z only: '\xC3\xA9' (U+00E9) is not one\n"},
        RefErr{"a letter beyond ASCII alone", "Aa 1:31\r\n\xC3\xA9\r\n",
               "ref.txt:2:1: book names hold letters A-Z only: '\xC3\xA9' (U+00E9) is not one\n"},
        RefErr{"a letter beyond ASCII before the chapter", "Aa\xC3\xA9" "1:31\r\n",
               "ref.txt:1:3: book names hold letters A-Z only: '\xC3\xA9' (U+00E9) is not one\n"},
        RefErr{"a letter beyond ASCII first", "\xC3\xA9" "1:31\r\n",
               "ref.txt:1:1: book names hold letters A-Z only: '\xC3\xA9' (U+00E9) is not one\n"},
        RefErr{"spaces beyond ASCII before an entry", "Aa\xC2\xA0" "1:31\r\n\xC2\xA0" "2:3 \xA0" "3:4 \xE3\x80\x80" "4:5\r\n", ""},
        RefErr{"a byte that is no UTF-8", "G\xE9nesis 1:31\r\n",
               "ref.txt:1:2: book names hold letters A-Z only: byte 0xE9 is not one\n"},
        RefErr{"a UTF-8 sequence cut short", "G\xC3", "ref.txt:1:2: book names hold letters A-Z only: byte 0xC3 is not one\n"},
        RefErr{"a number before the first name", "1Samuel 1:28\r\n",
               "ref.txt:1:1: book names hold letters A-Z only; write ISamuel for 1Samuel\n"},
        RefErr{"a number before a name", "Aa 1:31\r\n2Kings 1:18\r\n",
               "ref.txt:2:1: book names hold letters A-Z only; write IIKings for 2Kings\n"},
        RefErr{"a number before a name after an entry", "Aa 1:31 4Maccabees 1:35",
               "ref.txt:1:9: book names hold letters A-Z only; write IVMaccabees for 4Maccabees\n"},
        RefErr{"a number before a name at the end", "Aa 1:31\r\n3John",
               "ref.txt:2:1: book names hold letters A-Z only; write IIIJohn for 3John\n"},
        RefErr{"a number with no numeral", "Aa 1:31\r\n0Kings 1:18\r\n",
               "ref.txt:2:1: book names hold letters A-Z only: '0' is not one\n"},
        RefErr{"a digit within a name", "Sa1muel 1:28\r\n",
               "ref.txt:1:3: book names hold letters A-Z only: '1' is not one\n"},
        RefErr{"no space before the first entry", "Aa1:31\r\n", ""},
        RefErr{"a byte-order mark opening a later line", "Aa 1:1\r\n\xEF\xBB\xBF" "Bb 1:2\r\n", ""}),
    [](const auto& test) { return casename(test); });

// Names and counts: the last count without its line break, an entry on
// the line after its name, whatever ends a count passed over.
TEST(ListedRef, KeepsNamesAndCounts)
{
    const Read r = asreference("Aa 1:31\r\n2:25\r\nIIBb 1:4 2:7\r\n3:9\r\nCc\r\n1:2 2:3\xC2\xA0" "3:4 4:5xDd 1:5\r\n2:6");
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.v.names, (Names{"Aa", "IIBb", "Cc", "Dd"}));
    EXPECT_EQ(r.v.verses, (Counts{{31, 25}, {4, 7, 9}, {2, 3, 4, 5}, {5, 6}}));
    EXPECT_EQ(r.v.codes, (Names{"", "", "", ""}));
}

// UTF-16 in either byte order reads as UTF-8 does, with columns counted in
// characters rather than bytes.
TEST(ListedRef, ReadsUtf16)
{
    const std::string good = "Genesis 1:31\r\n2:25\r\nISamuel 1:28\r\n";
    for (const bool little : {true, false}) {
        const Read r = asreference(utf16(good, little));
        ASSERT_TRUE(r.ok) << r.err;
        EXPECT_EQ(r.v.names, (Names{"Genesis", "ISamuel"}));
        EXPECT_EQ(r.v.verses, (Counts{{31, 25}, {28}}));
        EXPECT_EQ(r.v.codes, (Names{"GEN", "1SA"}));
        // An odd last byte is a character cut off, as in a text.
        EXPECT_EQ(asreference(utf16(good, little) + "\x01").err,
                  "ref.txt:4:1: book names hold letters A-Z only: U+FFFD is not one\n");
        // Without a byte-order mark, by its NULs.
        const std::string unmarked = utf16(good, little).substr(2);
        EXPECT_EQ(asreference(unmarked).v.verses, (Counts{{31, 25}, {28}})) << little;
    }
    struct Case {
        std::string bytes, utf8, utf16;  // the text, and the messages as UTF-8 and as UTF-16
    };
    const Case cases[] = {
        {"Aa 1:31\r\nG\xC3\xA9 1:2\r\n", "ref.txt:2:2: book names hold letters A-Z only: '\xC3\xA9' (U+00E9) is not one\n",
         "ref.txt:2:2: book names hold letters A-Z only: '\xC3\xA9' (U+00E9) is not one\n"},
        // What ends a count is passed over, whatever it is.
        {"Aa 1:31\xC3\xA9" "2:x", "ref.txt:1:12: expected the number of verses after ':'\n",
         "ref.txt:1:11: expected the number of verses after ':'\n"},
        {"Aa 1:31\xF0\x9F\x98\x80" "2:x", "ref.txt:1:14: expected the number of verses after ':'\n",
         "ref.txt:1:11: expected the number of verses after ':'\n"},
        {"Aa 1:31 2\xF0\x9F\x98\x80", "ref.txt:1:10: expected a digit or ':' in the chapter entry\n",
         "ref.txt:1:10: expected a digit or ':' in the chapter entry\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(asreference(c.bytes).err, c.utf8) << c.bytes;
        EXPECT_EQ(asreference(utf16(c.bytes, true)).err, c.utf16) << c.bytes;
        EXPECT_EQ(asreference(utf16(c.bytes, false)).err, c.utf16) << c.bytes;
    }
    EXPECT_EQ(asreference(std::string("\xFF\xFE\x3D\xD8" "A\0", 6)).err,
              "ref.txt:1:1: book names hold letters A-Z only: U+FFFD is not one\n");
}

// The file is read in blocks of 64 KiB: a character or a CR LF split between
// two blocks is one all the same.
TEST(ListedRef, ReadsAcrossBlocks)
{
    constexpr std::size_t block = 1 << 16;
    // Entries up to the byte before at, the last one's count padded with
    // zeros to fill it.
    const auto upto = [](std::size_t at) {
        std::string s = "Aa 1:1\r\n";
        while (s.size() + 5 <= at)
            s += "1:1\r\n";
        s.insert(s.size() - 2, at - s.size(), '0');
        return s;
    };
    const std::string lead = upto(block - 1);
    const auto lines = static_cast<long>(std::count(lead.begin(), lead.end(), '\n'));
    EXPECT_EQ(asreference(lead + "G\xC3\xA9").err,
              "ref.txt:" + std::to_string(lines + 1) + ":2: book names hold letters A-Z only: '\xC3\xA9' (U+00E9) is not one\n");
    const std::string split = upto(block + 1);
    ASSERT_EQ(split.substr(block - 1, 2), "\r\n");
    const auto splitlines = static_cast<long>(std::count(split.begin(), split.end(), '\n'));
    EXPECT_EQ(asreference(split + "1:x").err,
              "ref.txt:" + std::to_string(splitlines + 1) + ":3: expected the number of verses after ':'\n");
}

// ---- Book codes ------------------------------------------------------------------------

// Every book of every shipped scheme has a code, none twice in a scheme.
TEST(BookCodes, EveryShippedBookHasOne)
{
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(schemes)) {
        if (entry.path().extension() != ".txt")
            continue;  // libsword's, in the form of BibVerNums.txt; the standard ones are .vrs
        ++files;
        const std::string name = entry.path().filename().string();
        const Read r = asreference(slurp(entry.path()));
        ASSERT_TRUE(r.ok) << name << ": " << r.err;
        ASSERT_EQ(r.v.codes.size(), r.v.names.size()) << name;
        std::set<std::string> seen;
        for (std::size_t b = 0; b < r.v.names.size(); ++b) {
            EXPECT_NE(r.v.codes[b], "") << name << ": " << r.v.names[b];
            EXPECT_TRUE(seen.insert(r.v.codes[b]).second) << name << ": " << r.v.codes[b] << " twice";
        }
    }
    EXPECT_EQ(files, 18u);
}

// The table built into the program is data/bookcodes.txt: each code once,
// three letters or digits, each name on one line only, the first the one a
// .vrs file's book gets; names are found regardless of case.
TEST(BookCodes, AreTheDataFile)
{
    std::istringstream table(slurp(schemes.parent_path() / "bookcodes.txt"));
    std::set<std::string> codes, names;
    std::size_t lines = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        ++lines;
        std::istringstream words(line);
        std::string code, name;
        words >> code;
        EXPECT_EQ(code.size(), 3u) << code;
        for (const char c : code)
            EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << code;
        EXPECT_TRUE(codes.insert(code).second) << code << " twice";
        bool first = true;
        while (words >> name) {
            for (const char c : name)
                EXPECT_TRUE(alpha(c)) << name;
            EXPECT_TRUE(names.insert(name).second) << name << " twice";
            EXPECT_EQ(codeofname(name), code) << name;
            first = false;
        }
        EXPECT_FALSE(first) << code << " has no name";
    }
    EXPECT_GE(lines, 66u + 20u);
    EXPECT_EQ(codeofname("isamuel"), "1SA");
    EXPECT_EQ(codeofname("SONGOFSOLOMON"), "SNG");
    EXPECT_EQ(nameofcode("1sa"), "1 Samuel");
    EXPECT_EQ(codeofname("1Samuel"), "1SA");
    for (const char* none : {"", "Genesi", "Genesiss", "GEN"})
        EXPECT_EQ(codeofname(none), "") << none;
    for (const char* none : {"", "GE", "GENE", "XYZ", "Genesis", "FRT"})
        EXPECT_EQ(nameofcode(none), "") << none;
}

// Every code has the one name it is shown by, found again by that name;
// a heading's or a list's spelling of it finds it too.
TEST(BookCodes, NamesAsShownAreTheDataFile)
{
    std::istringstream table(slurp(schemes.parent_path() / "booknames.txt"));
    std::set<std::string> codes;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::string code = line.substr(0, line.find(' ')), name = line.substr(line.find(' ') + 1);
        EXPECT_TRUE(codes.insert(code).second) << code << " twice";
        EXPECT_EQ(nameofcode(code), name) << code;
        EXPECT_EQ(codeofname(name), code) << name;
    }
    std::istringstream all(slurp(schemes.parent_path() / "bookcodes.txt"));
    for (std::string line; std::getline(all, line);) {
        if (!line.empty() && line[0] != '#') {
            EXPECT_EQ(codes.count(line.substr(0, line.find(' '))), 1u) << line << ": no name to show";
        }
    }
    const std::pair<const char*, const char*> shown[] = {
        {"1SA", "1 Samuel"}, {"SNG", "Song of Solomon"}, {"PSA", "Psalms"},         {"3JN", "3 John"},
        {"REV", "Revelation"}, {"TOB", "Tobit"},         {"1MA", "1 Maccabees"},    {"LJE", "Letter of Jeremiah"},
        {"ESG", "Esther (Greek)"}, {"MAN", "Prayer of Manasseh"}, {"PS2", "Psalm 151"},
    };
    for (const auto& [code, name] : shown)
        EXPECT_EQ(nameofcode(code), name) << code;
    const std::pair<const char*, const char*> keys[] = {
        {"1 Samuel", "isamuel"},          {"ISamuel", "isamuel"}, {"Song of Solomon", "songofsolomon"},
        {"Esther (Greek)", "esthergreek"}, {"Psalm 151", "psalm151"}, {"10 Words", "10words"},
    };
    for (const auto& [name, key] : keys)
        EXPECT_EQ(bookkey(name), key) << name;
    for (const char* old : {"ISamuel", "EpistleofJeremiah", "SongofSolomon", "PrayerofManasses"})
        EXPECT_NE(codeofname(old), "") << old;
}

// A reference of codes only (or a shipped one) shows its books as people
// write them; the headings of a text still find each book by either name,
// and by the words of a longer heading. A reference file of the user's keeps
// its own names, and its books are found by the table's other names too.
TEST(BookCodes, HeadingsFindBooksShownAsPeopleWriteThem)
{
    const Read vrs = asvrs("1SA 1:2 2:2 3:2\nSNG 1:2 2:2\nLJE 1:2\n3JN 1:3\n");
    ASSERT_TRUE(vrs.ok) << vrs.err;
    EXPECT_EQ(vrs.v.names, (Names{"1 Samuel", "Song of Solomon", "Letter of Jeremiah", "3 John"}));
    const Read mine = asreference("ISamuel 1:2\r\n2:2\r\n3:2\r\nSongofSolomon 1:2\r\n2:2\r\n"
                                  "EpistleofJeremiah 1:2\r\nIIIJohn 1:3\r\n");
    ASSERT_TRUE(mine.ok) << mine.err;
    EXPECT_EQ(mine.v.names, (Names{"ISamuel", "SongofSolomon", "EpistleofJeremiah", "IIIJohn"}));
    const std::string text = "__1 Samuel 1\r\n 1 a\r\n 2 b\r\n__ISamuel 2\r\n 1 a\r\n 2 b\r\n"
                             "__I Samuel 3\r\n 1 a\r\n 2 b\r\n__Song of Solomon 1\r\n 1 a\r\n 2 b\r\n"
                             "__SongofSolomon 2\r\n 1 a\r\n 2 b\r\n__The Letter of Jeremiah 1\r\n 1 a\r\n 2 b\r\n"
                             "__IIIJohn 1\r\n 1 a\r\n 3 c\r\n";
    const std::pair<const Read*, const char*> cases[] = {
        {&vrs, "t.txt:21:2: 3 John 1: verse 3 follows verse 1, expected verse 2\n"},
        {&mine, "t.txt:21:2: IIIJohn 1: verse 3 follows verse 1, expected verse 2\n"},
    };
    for (const auto& [r, line] : cases) {
        const Listing l = listtext(r->v, text);
        EXPECT_EQ(l.out, line);
        EXPECT_EQ(l.tally.faults, 1);
    }
    // The user's names stay where the table's other names would be theirs.
    const Read other = asreference("Aa 1:2\r\nSongofSolomon 1:2\r\n");
    ASSERT_TRUE(other.ok);
    EXPECT_EQ(bookkeys(other.v), (std::vector<std::pair<std::string, int32_t>>{{"aa", 0}, {"songofsolomon", 1}}));
}

// ---- .vrs files -----------------------------------------------------------------------

// A versification as a .vrs file writes it, with the lines that carry no
// counts (comments, mappings, segments) among the book lines.
std::string vrstext(const Versification& v, const std::string& eol = "\n")
{
    std::string s = "# Versification \"Test\"" + eol + "# One line per book" + eol + "#" + eol;
    for (std::size_t b = 0; b < v.codes.size(); ++b) {
        s += v.codes[b];
        for (std::size_t c = 0; c < v.verses[b].size(); ++c)
            s += " " + std::to_string(c + 1) + ":" + std::to_string(v.verses[b][c]);
        s += eol;
        if (b == 1)
            s += eol + "# Mappings to the standard scheme" + eol + "GEN 31:55 = GEN 32:1" + eol +
                 "&PSA 51:0 = PSA 51:1-2" + eol + "*MAT 1:1,a,b" + eol;
    }
    for (const auto& [b, c, n] : v.excluded)
        s += "-" + v.codes[static_cast<std::size_t>(b)] + " " + std::to_string(c) + ":" + std::to_string(n) + eol;
    return s;
}

// Each shipped scheme written as a .vrs file reads back as the same
// versification: books by the names they are shown by, codes, counts.
TEST(Vrs, ReadsEveryShippedSchemeBack)
{
    for (const auto& entry : fs::directory_iterator(schemes)) {
        if (entry.path().extension() != ".txt")
            continue;  // libsword's, in the form of BibVerNums.txt; the standard ones are .vrs
        const std::string name = entry.path().filename().string();
        const Read shipped = asreference(slurp(entry.path()));
        ASSERT_TRUE(shipped.ok) << name << ": " << shipped.err;
        Versification shown = shipped.v;
        peoplesnames(shown);
        const Names& names = shown.names;
        for (const char* eol : {"\n", "\r\n"}) {
            const Read r = asvrs(vrstext(shipped.v, eol));
            ASSERT_TRUE(r.ok) << name << ": " << r.err;
            EXPECT_EQ(r.v.names, names) << name;
            EXPECT_EQ(r.v.codes, shipped.v.codes) << name;
            EXPECT_EQ(r.v.verses, shipped.v.verses) << name;
            EXPECT_TRUE(r.v.excluded.empty()) << name;
        }
    }
}

// Verses left out, single and in runs, in any order and more than once:
// sorted, each once; a book's line in any case; UTF-16 and a byte-order
// mark; comments after the entries.
TEST(Vrs, KeepsExcludedVerses)
{
    const std::string text = "\xEF\xBB\xBF# Versification \"Test\"\r\n"
                             "GEN 1:31 2:25 # Genesis\r\n"
                             "exo\t1:22  2:25\r\n"
                             "-EXO 2:25\r\n"
                             "-GEN 1:30-31\r\n"
                             "- GEN 1:31\r\n"
                             "-GEN 2:1 # the first verse\r\n";
    const std::vector<std::array<int32_t, 3>> excluded = {{0, 1, 30}, {0, 1, 31}, {0, 2, 1}, {1, 2, 25}};
    for (const std::string& bytes : {text, utf16(text.substr(3), true), utf16(text.substr(3), false)}) {
        const Read r = asvrs(bytes);
        ASSERT_TRUE(r.ok) << r.err;
        EXPECT_EQ(r.v.names, (Names{"Genesis", "Exodus"}));
        EXPECT_EQ(r.v.codes, (Names{"GEN", "EXO"}));
        EXPECT_EQ(r.v.verses, (Counts{{31, 25}, {22, 25}}));
        EXPECT_EQ(r.v.excluded, excluded);
    }
    // Written out and read again.
    Versification v;
    v.codes = {"GEN", "EXO"};
    v.verses = {{31, 25}, {22, 25}};
    v.excluded = excluded;
    EXPECT_EQ(asvrs(vrstext(v)).v.excluded, excluded);
}

// Verses in segments, by place; those of a verse the scheme lacks passed over.
TEST(Vrs, KeepsSegments)
{
    const Read r = asvrs("GEN 1:31 2:25\nEXO 1:22\n*EXO 1:3,-,a,b\n* GEN 2:4,a,c\n*GEN 3:1,a\n*GEN 1:40,a\n");
    ASSERT_TRUE(r.ok) << r.err;
    ASSERT_EQ(r.v.segmented.size(), 2u);
    EXPECT_EQ(*r.v.segmentsof(0, 2, 4), "ac");
    EXPECT_EQ(*r.v.segmentsof(1, 1, 3), "-ab");
    EXPECT_EQ(r.v.segmentsof(0, 2, 5), nullptr);
    EXPECT_EQ(r.v.segmentsof(0, 3, 1), nullptr);
    // A verse given twice: the last line stays (found by the fuzz target).
    const Read twice = asvrs("GEN 1:31\n*GEN 1:3,-,a\n*GEN 1:2,a,b\n*GEN 1:3,a,b,c\n");
    ASSERT_TRUE(twice.ok) << twice.err;
    ASSERT_EQ(twice.v.segmented.size(), 2u);
    EXPECT_EQ(*twice.v.segmentsof(0, 1, 3), "abc");
}

using VrsErr = Malformed;

class VrsMalformed : public ::testing::TestWithParam<VrsErr> {};

TEST_P(VrsMalformed, SaysWhere)
{
    const VrsErr& e = GetParam();
    const Read r = asvrs(e.bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, e.err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VrsMalformed,
    ::testing::Values(
        VrsErr{"empty", "", "versecheck: x.vrs: no book line in the versification\n"},
        VrsErr{"comments only", "# Versification \"Empty\"\n#\n", "versecheck: x.vrs: no book line in the versification\n"},
        VrsErr{"an unknown code", "GEN 1:31 2:25\nXYZ 1:2\n", "x.vrs:2:1: unknown book code 'XYZ'\n"},
        VrsErr{"segments without parts", "GEN 1:31\n*GEN 1:5\n",
               "x.vrs:2:6: expected a verse in segments like *EXO 28:29,-,a, not '1:5'\n"},
        VrsErr{"segments out of order", "GEN 1:31\n*GEN 1:5,-,b,a\n",
               "x.vrs:2:6: expected a verse in segments like *EXO 28:29,-,a, not '1:5,-,b,a'\n"},
        VrsErr{"a segment of two letters", "GEN 1:31\n* GEN 1:5,ab\n",
               "x.vrs:2:7: expected a verse in segments like *EXO 28:29,-,a, not '1:5,ab'\n"},
        VrsErr{"a name for a code", "Genesis 1:31\n", "x.vrs:1:1: unknown book code 'Genesis'\n"},
        VrsErr{"an entry without its colon", "GEN 1:31 2-25\n",
               "x.vrs:1:10: expected a chapter and its last verse, like 1:31, not '2-25'\n"},
        VrsErr{"an entry without its count", "GEN 1:31 2:\n",
               "x.vrs:1:10: expected a chapter and its last verse, like 1:31, not '2:'\n"},
        VrsErr{"letters in an entry", "GEN 1:3l\n",
               "x.vrs:1:5: expected a chapter and its last verse, like 1:31, not '1:3l'\n"},
        VrsErr{"a long word quoted in part", "GEN 1:" + std::string(40, '9') + "x\n",
               "x.vrs:1:5: expected a chapter and its last verse, like 1:31, not '1:9999999999999999999999...'\n"},
        VrsErr{"a chapter skipped", "GEN 1:31 3:25\n", "x.vrs:1:10: GEN 3 out of order: expected chapter 2\n"},
        VrsErr{"a chapter repeated", "GEN 1:31 1:31\n", "x.vrs:1:10: GEN 1 out of order: expected chapter 2\n"},
        VrsErr{"the first chapter missing", "\xEF\xBB\xBFGEN 2:25\n", "x.vrs:1:5: GEN 2 out of order: expected chapter 1\n"},
        VrsErr{"a chapter of 0 verses", "GEN 1:31\r\nEXO 1:0\r\n",
               "x.vrs:2:5: a chapter of 0 verses: every chapter has a verse at least\n"},
        VrsErr{"a book without chapters", "GEN 1:31\nEXO # none\n", "x.vrs:2:1: the book EXO has no chapter entry\n"},
        VrsErr{"a book twice", "GEN 1:31\nEXO 1:22\ngen 1:31\n",
               "x.vrs:3:1: a second line for GEN (the first is at line 1)\n"},
        VrsErr{"an excluded verse past its chapter", "GEN 1:31\n-GEN 1:32\n",
               "x.vrs:2:2: GEN 1:32 is left out, but GEN 1 ends at verse 31\n"},
        VrsErr{"an excluded run past its chapter", "GEN 1:31\n-GEN 1:30-32\n",
               "x.vrs:2:2: GEN 1:30-32 is left out, but GEN 1 ends at verse 31\n"},
        VrsErr{"an excluded verse past its book", "GEN 1:31\n- GEN 2:1\n",
               "x.vrs:2:3: GEN 2:1 is left out, but GEN has no chapter 2\n"},
        VrsErr{"an excluded verse of a book not given", "GEN 1:31\n-EXO 1:1\n",
               "x.vrs:2:2: EXO 1:1 is left out, but no line gives the chapters of EXO\n"},
        VrsErr{"an excluded verse of an unknown code", "-XYZ 1:1\nGEN 1:31\n", "x.vrs:1:2: unknown book code 'XYZ'\n"},
        VrsErr{"an excluded verse without its chapter", "GEN 1:31\n-GEN 31\n",
               "x.vrs:2:6: expected an excluded verse like -MAT 17:21, not '31'\n"},
        VrsErr{"an excluded verse with more after it", "GEN 1:31\n-GEN 1:3 4\n",
               "x.vrs:2:1: expected an excluded verse like -MAT 17:21, not '-GEN 1:3 4'\n"},
        VrsErr{"an excluded run without its end", "GEN 1:31\n-GEN 1:3-\n",
               "x.vrs:2:6: expected an excluded verse like -MAT 17:21, not '1:3-'\n"},
        VrsErr{"an excluded run across chapters", "GEN 1:31 2:25\n-GEN 1:31-2:1\n",
               "x.vrs:2:6: expected an excluded verse like -MAT 17:21, not '1:31-2:1'\n"},
        VrsErr{"an excluded verse 0", "GEN 1:31\n-GEN 1:0\n", "x.vrs:2:6: there is no verse 0 to leave out\n"},
        VrsErr{"too many verses left out", "GEN 1:2147483647\n-GEN 1:1-2147483647\n",
               "x.vrs:2:2: more than 100000 verses left out: not a versification file\n"},
        VrsErr{"an excluded run backwards", "GEN 1:31\n-GEN 1:5-3\n", "x.vrs:2:6: the run '1:5-3' goes backwards\n"},
        VrsErr{"a letter beyond ASCII in UTF-16", utf16("GEN 1:31\n\xC3\xA9XO 1:22\n", true),
               "x.vrs:2:1: unknown book code '\xC3\xA9XO'\n"},
        VrsErr{"an entry malformed in UTF-16", utf16("GEN 1:31 # G\xC3\xA9n\xC3\xA9sis\r\nEXO 1:22 2:x\r\n", false),
               "x.vrs:2:10: expected a chapter and its last verse, like 1:31, not '2:x'\n"},
        VrsErr{"an overlong line", "GEN 1:31 " + std::string(1 << 16, ' ') + "\n",
               "x.vrs:1:1: a line of more than 65536 characters: not a versification file\n"}),
    [](const auto& test) { return casename(test); });

}  // namespace

namespace {

// Each shipped scheme as a .vrs file gives the same findings as the shipped
// file on the same damaged text; a verse the .vrs file leaves out is not
// expected, at a chapter's end or inside it.
TEST(Vrs, SameFindingsAsTheShippedFile)
{
    for (const auto& entry : fs::directory_iterator(schemes)) {
        if (entry.path().extension() != ".txt")
            continue;  // libsword's, in the form of BibVerNums.txt; the standard ones are .vrs
        const Read shipped = asreference(slurp(entry.path()));
        ASSERT_TRUE(shipped.ok);
        const Read vrs = asvrs(vrstext(shipped.v));
        ASSERT_TRUE(vrs.ok) << vrs.err;
        std::string text;
        for (std::size_t b = 0; b < shipped.v.names.size(); ++b)
            for (std::size_t c = 0; c < shipped.v.verses[b].size(); ++c) {
                text += "__" + vrs.v.names[b] + " " + std::to_string(c + 1) + "\r\n";
                for (int32_t n = 1; n <= shipped.v.verses[b][c]; ++n)
                    if (!(b == 1 && c == 2 && n == 4) && !(b == 3 && c == 0 && n == 1))
                        text += " " + std::to_string(n) + " x\r\n";
            }
        const Listing a = listtext(shipped.v, text), b = listtext(vrs.v, text);
        EXPECT_EQ(a.out, b.out) << entry.path();
        EXPECT_EQ(a.tally.faults, 2) << entry.path() << ":\n" << a.out;
    }
    Read v = asvrs("GEN 1:3 2:3\n-GEN 1:3\n-GEN 2:2\n");
    ASSERT_TRUE(v.ok) << v.err;
    EXPECT_EQ(listtext(v.v, "__Genesis 1\n 1 2\n__Genesis 2\n 1 3\n").out, "");
    EXPECT_EQ(listtext(v.v, "__Genesis 1\n 1 2 3\n__Genesis 2\n 1 2 3\n").out, "");
}

// A run the .vrs file leaves out ("-JUD 1:10-11", or its verses on lines of
// their own) is not expected as a whole: inside a chapter and at its end.
// A verse missing next to the run is still a fault.
TEST(Vrs, LeavesOutAWholeRun)
{
    const auto verses = [](std::initializer_list<int> ns) {
        std::string t = "__Jude 1\n";
        for (const int n : ns)
            t += " " + std::to_string(n) + " x\n";
        return t;
    };
    for (const char* vrs : {"JUD 1:14\n-JUD 1:10-11\n-JUD 1:13-14\n", "JUD 1:14\n-JUD 1:11\n-JUD 1:10\n-JUD 1:13-14\n"}) {
        const Read v = asvrs(vrs);
        ASSERT_TRUE(v.ok) << v.err;
        EXPECT_EQ(listtext(v.v, verses({1, 2, 3, 4, 5, 6, 7, 8, 9, 12})).out, "") << vrs;
        EXPECT_EQ(listtext(v.v, verses({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})).out, "") << vrs;
        EXPECT_EQ(listtext(v.v, verses({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13})).out, "") << vrs;
        EXPECT_EQ(listtext(v.v, verses({1, 2, 3, 4, 5, 6, 7, 8, 12})).out,
                  "t.txt:10:2: Jude 1: verse 12 follows verse 8, expected verse 9\n")
            << vrs;
        EXPECT_EQ(listtext(v.v, verses({1, 2, 3, 4, 5, 6, 7, 8, 9})).out,
                  "t.txt:10:1: Jude 1: the chapter ends at verse 9, expected 14 verses\n")
            << vrs;
    }
}


// ---- Amending a scheme, and telling a file's form ---------------------------------------

// The two ways a file meets the scheme it amends. custom.vrs (codes in any
// case, the base's marks stay where their verse still is, its merges as
// they are) and a JSON scheme (codes as written, the base's marks at the
// chapters it gives go). Both: the chapters given take their counts, the
// base's later ones stay, a new book comes last by the table's name, a book
// of no chapter adds none.
TEST(Amend, CustomVrsAndJsonMeetTheBaseTheirWays)
{
    Versification base;
    base.names = {"Genesis", "Matthew"};
    base.codes = {"GEN", "MAT"};
    base.verses = {{3, 4, 5}, {5, 5}};
    base.excluded = {{0, 1, 3}, {0, 2, 4}, {1, 2, 5}};
    base.segmented = {{{0, 1, 2}, "-a"}, {{0, 3, 5}, "-a"}};
    base.merged = {{0, 2, 1, 2}, {0, 3, 1, 2}};
    struct Case {
        const char* what;
        Amendment over;
        std::vector<std::string> codes, names;
        std::vector<std::vector<int32_t>> verses;
        std::vector<std::array<int32_t, 3>> excluded, segmented;
        std::vector<std::array<int32_t, 4>> merged;
    };
    const Case cases[] = {
        {"custom.vrs",
         {{{"gen", {3, 3}}, {"TOB", {2}}, {"EXO", {}}}, true, true},
         {"GEN", "MAT", "TOB"},
         {"Genesis", "Matthew", "Tobit"},
         {{3, 3, 5}, {5, 5}, {2}},
         {{0, 1, 3}, {1, 2, 5}},
         {{0, 1, 2}, {0, 3, 5}},
         {{0, 2, 1, 2}, {0, 3, 1, 2}}},
        {"a JSON scheme",
         {{{"GEN", {3, 3}}, {"mat", {4}}, {"EXO", {}}}, false, false},
         {"GEN", "MAT", "mat"},
         {"Genesis", "Matthew", "Matthew"},
         {{3, 3, 5}, {5, 5}, {4}},
         {{1, 2, 5}},
         {{0, 3, 5}},
         {{0, 3, 1, 2}}},
    };
    for (const Case& c : cases) {
        const Versification v = amend(base, c.over);
        EXPECT_EQ(v.codes, c.codes) << c.what;
        EXPECT_EQ(v.names, c.names) << c.what;
        EXPECT_EQ(v.verses, c.verses) << c.what;
        EXPECT_EQ(v.excluded, c.excluded) << c.what;
        std::vector<std::array<int32_t, 3>> segmented;
        for (const auto& seg : v.segmented)
            segmented.push_back(seg.at);
        EXPECT_EQ(segmented, c.segmented) << c.what;
        EXPECT_EQ(v.merged, c.merged) << c.what;
    }
    // Nothing amended: the file's books alone, in its order.
    const Versification alone = amend({}, {{{"MAT", {2}}, {"GEN", {1, 1}}}, false, false});
    EXPECT_EQ(alone.codes, (std::vector<std::string>{"MAT", "GEN"}));
    EXPECT_EQ(alone.verses, (std::vector<std::vector<int32_t>>{{2}, {1, 1}}));
}

// A versification file's form, by its name or its first bytes, a byte-order
// mark passed over; the name wins over the bytes only where it says JSON.
TEST(Schemeform, ByNameOrFirstBytes)
{
    const struct {
        const char* name;
        std::string head;
        Schemeform form;
    } cases[] = {
        {"kjv.txt", "Genesis 1:31", Schemeform::reffile},
        {"BibVerNums.txt", "", Schemeform::reffile},
        {"eng.vrs", "Genesis 1:31", Schemeform::vrs},
        {"ENG.VRS", "", Schemeform::vrs},
        {"custom", "# Versification \"X\"", Schemeform::vrs},
        {"custom", "\xEF\xBB\xBF# Versification", Schemeform::vrs},
        {"custom", "# Versificatio", Schemeform::reffile},
        {"custom", "# versification", Schemeform::reffile},
        {"x.Json", "GEN 1:31", Schemeform::json},
        {"x.json", "# Versification", Schemeform::json},
        {"x.vrs", "{", Schemeform::json},
        {"x", "\xEF\xBB\xBF{\"maxVerses\"", Schemeform::json},
        {"x", " {", Schemeform::reffile},
    };
    for (const auto& c : cases)
        EXPECT_EQ(schemeform(c.name, c.head), c.form) << c.name << " " << c.head;
}

}  // namespace
