// Accept lists and the verses that many Bibles leave out: reading a list,
// resolving it against a reference, the listing with the faults the lists
// name kept back (and the lines that took none said), the shipped list's
// wording, and the guess on a text without those verses.
#include "guess/guess.h"
#include "modes/choosing.h"
#include "modes/modes.h"
#include "operands/runreader.h"
#include "schemes/booknames.h"
#include "schemes/omitted.h"
#include "schemes/schemes.h"
#include "system/files.h"
#include "versified.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Matthew of 18 chapters, so that 17:21 and 18:11 of the shipped list fall
// in it; Mark of one chapter (its verses on the list lie past it); Jude.
// Chapters 1-16 of Matthew have 2 verses, 17 has 22, 18 has 12.
std::string reference(int32_t matthew17 = 22)
{
    std::string r = "Matthew 1:2\r\n";
    for (int c = 2; c <= 16; ++c)
        r += std::to_string(c) + ":2\r\n";
    return r + "17:" + std::to_string(matthew17) + "\r\n18:12\r\nMark 1:3\r\nJude 1:2\r\n";
}

Versification refs(int32_t matthew17 = 22) { return versified(reference(matthew17)); }

constexpr int32_t matthew = 0, mark = 1;
const int64_t allverses = 16 * 2 + 22 + 12 + 3 + 2;

// The text that matches refs(), less the verses dropped.
std::string text(const std::set<Verseref>& drop = {}, const Versification& v = refs())
{
    std::string t;
    for (std::size_t b = 0; b < v.names.size(); ++b)
        for (std::size_t c = 0; c < v.verses[b].size(); ++c) {
            t += "__" + v.names[b] + " " + std::to_string(c + 1) + "\r\n";
            for (int32_t n = 1; n <= v.verses[b][c]; ++n)
                if (!drop.count({static_cast<int32_t>(b), static_cast<int32_t>(c + 1), n}))
                    t += " " + std::to_string(n) + " x\r\n";
        }
    return t;
}

// The line of the text (from 1) that holds verse n of chapter c of book b.
int64_t lineof(const std::string& t, int32_t b, int32_t c, int32_t n)
{
    const std::string heading = "__" + refs().names[static_cast<std::size_t>(b)] + " " + std::to_string(c) + "\r\n";
    std::size_t at = t.find(heading);
    EXPECT_NE(at, std::string::npos);
    at = t.find("\r\n " + std::to_string(n) + " ", at);
    EXPECT_NE(at, std::string::npos);
    return std::count(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(at) + 2, '\n') + 1;
}

std::string read(const std::string& list, std::string name = "accept.txt")
{
    std::istringstream in(list);
    std::ostringstream out, err;
    std::vector<Acceptline> lines;
    if (!readacceptlist(in, name, lines, err))
        return err.str();
    for (const Acceptline& r : lines)
        out << r.line << ':' << r.col << " [" << r.book << "] " << r.chapter << ':' << r.verse << " @"
            << r.chaptercol << " '" << r.written << "'\n";
    return out.str();
}

}  // namespace

// ---- Reading a list ------------------------------------------------------------------

TEST(AcceptList, ReadsEachLineOrSaysWhereItIsWrong)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Matthew 17:21\n", "1:1 [Matthew] 17:21 @9 'Matthew 17:21'\n"},
        {"Matthew 17:21", "1:1 [Matthew] 17:21 @9 'Matthew 17:21'\n"},
        {"  1 Samuel\t3   # checked\r\n", "1:3 [1 Samuel] 3:0 @12 '1 Samuel\t3'\n"},
        {"\xEF\xBB\xBFMark 9:44\r\nMark 9:46\r\n", "1:1 [Mark] 9:44 @6 'Mark 9:44'\n2:1 [Mark] 9:46 @6 'Mark 9:46'\n"},
        {"# comments only\n\n   \r\n#Matthew 17:21\n", ""},
        {"", ""},
        {"Song of Solomon 2:1#no space before the comment\n", "1:1 [Song of Solomon] 2:1 @17 'Song of Solomon 2:1'\n"},
        {"\n\nMatthew\n", "3:1 [Matthew] 0:0 @0 'Matthew'\n"},
        {"  1 Samuel # a whole book\r\n", "1:3 [1 Samuel] 0:0 @0 '1 Samuel'\n"},
        {"Ruth\rRuth 1\r\n\rRuth 2", "1:1 [Ruth] 0:0 @0 'Ruth'\n2:1 [Ruth] 1:0 @6 'Ruth 1'\n4:1 [Ruth] 2:0 @6 'Ruth 2'\n"},
        {"17:21\n", "accept.txt:1:1: expected a book, a chapter or a verse, as Ruth, Matthew 17 or Matthew 17:21\n"},
        {"Matthew17:21\n", "accept.txt:1:8: expected a book, a chapter or a verse, as Ruth, Matthew 17 or Matthew 17:21\n"},
        {"  Matthew 17:\n", "accept.txt:1:14: expected a book, a chapter or a verse, as Ruth, Matthew 17 or Matthew 17:21\n"},
        {"Matthew 17:21-23\n", "accept.txt:1:14: expected a book, a chapter or a verse, as Ruth, Matthew 17 or Matthew 17:21\n"},
        {"Matthew 17:21 Mark 9:44\n", "accept.txt:1:9: expected a book, a chapter or a verse, as Ruth, Matthew 17 or Matthew 17:21\n"},
        {"Matthew, 17\n", "accept.txt:1:8: expected a book, a chapter or a verse, as Ruth, Matthew 17 or Matthew 17:21\n"},
        {"Jöhn 3:16\n", "1:1 [Jöhn] 3:16 @7 'Jöhn 3:16'\n"},
        {"Matthew xvii\n", "1:1 [Matthew xvii] 0:0 @0 'Matthew xvii'\n"},  // no such book, as resolving says
        {"Matthew 17:21a\n", "accept.txt:1:14: expected a book, a chapter or a verse, as Ruth, Matthew 17 or Matthew 17:21\n"},
        {"Matthew 0:5\n", "accept.txt:1:9: chapters and verses are counted from 1\n"},
        {"Matthew 17:0\n", "accept.txt:1:12: chapters and verses are counted from 1\n"},
        {"Matthew 17:1234567890\n", "accept.txt:1:12: the number is too long to be a chapter or verse\n"},
        {"Matthew 99999999999999999999\n", "accept.txt:1:9: the number is too long to be a chapter or verse\n"},
        {"\xEF\xBB\xBF Matthew\n", "1:2 [Matthew] 0:0 @0 'Matthew'\n"},
        {"Matthew 1\n" + std::string((1 << 16) + 1, 'x') + "\n", "accept.txt:2:1: a line of more than 65536 bytes: not an accept list\n"},
        // Names as the listing prints them: codes, numbers and brackets.
        {"1SA\n3JN 1:4\n", "1:1 [1SA] 0:0 @0 '1SA'\n2:1 [3JN] 1:4 @5 '3JN 1:4'\n"},
        {"PS2 1:3\nPsalms 119\n", "1:1 [PS2] 1:3 @5 'PS2 1:3'\n2:1 [Psalms] 119:0 @8 'Psalms 119'\n"},
        {"Psalm 151 1:3\n", "1:1 [Psalm 151] 1:3 @11 'Psalm 151 1:3'\n"},
        {"Esther (Greek) 11:2\n", "1:1 [Esther (Greek)] 11:2 @16 'Esther (Greek) 11:2'\n"},
        {"Psalms 152-155\n", "1:1 [Psalms 152-155] 0:0 @0 'Psalms 152-155'\n"},
        {"Psalm 151a 1\n", "accept.txt:1:7: expected a book, a chapter or a verse, as Ruth, Matthew 17 or Matthew 17:21\n"},
        {"Esther (Greek), 1\n", "accept.txt:1:15: expected a book, a chapter or a verse, as Ruth, Matthew 17 or Matthew 17:21\n"},
        {"Psalms 17-18:3\n", "accept.txt:1:10: expected a book, a chapter or a verse, as Ruth, Matthew 17 or Matthew 17:21\n"},
    };
    for (const auto& [list, want] : cases)
        EXPECT_EQ(read(list), want) << list;
    EXPECT_EQ(read("17:21\n", "my\nlist"), "\"my\\nlist\":1:1: expected a book, a chapter or a verse, as "
                                             "Ruth, Matthew 17 or Matthew 17:21\n");
}

TEST(AcceptList, BookNamesAsTheReferenceGivesThem)
{
    Versification v;
    v.names = {"ISamuel", "IISamuel", "SongofSolomon", "John", "IJohn", "IIIJohn"};
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"ISamuel", 0},  {"isamuel", 0},        {"1 Samuel", 0},       {"1Samuel", 0}, {"I Samuel", 0},
        {"2 samuel", 1}, {"Song of Solomon", 2}, {"songofsolomon", 2}, {"John", 3},    {"1 John", 4},
        {"3 John", 5},   {"III John", 5},        {"2 John", -1},        {"Samuel", -1}, {"5 Samuel", -1},
        {"12 Samuel", -1}, {"0 Samuel", -1},     {"Samuel 1", -1},      {"1", -1},      {"Jöhn", -1},
        {"I-Samuel", -1},
    };
    for (const auto& [name, book] : cases)
        EXPECT_EQ(bookofname(v, name), book) << name;
}

// Past the reference's own names: its USFM codes, as JSON Lines print the
// book, and the start of a name, the number the book's own as its code
// tells ("Isa" is no "ISamuel"); a start that two books share is none.
TEST(AcceptList, BookCodesAndShortNames)
{
    Versification v;
    v.names = {"Genesis", "Judges", "ISamuel", "IISamuel", "Isaiah", "John", "Romans", "Philippians", "Philemon", "IJohn", "Jude"};
    v.codes = {"GEN", "JDG", "1SA", "2SA", "ISA", "JHN", "ROM", "PHP", "PHM", "1JN", "JUD"};
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"ROM", 6},    {"rom", 6},     {"1SA", 2},     {"1 SA", 2},     {"ISA", 4},  {"JUD", 10},
        {"Gen", 0},    {"Rom", 6},     {"1 Sam", 2},   {"2 Sam", 3},    {"II Sam", -1}, {"Isa", 4},
        {"Is", 4},     {"Sam", -1},    {"3 Sam", -1},  {"Judg", 1},     {"Jo", 5},   {"1 Jo", 9},
        {"Phil", -1},  {"Phile", 8},   {"Philip", 7},  {"J", -1},       {"Romansx", -1},
    };
    for (const auto& [name, book] : cases)
        EXPECT_EQ(bookofname(v, name), book) << name;
    // Without codes the numeral is part of the name.
    v.codes.clear();
    EXPECT_EQ(bookofname(v, "1 Sam"), 2);
    EXPECT_EQ(bookofname(v, "Isai"), 4);
    EXPECT_EQ(bookofname(v, "Isa"), -1);

    // An unknown name says which names would do.
    v.codes = {"GEN", "JDG", "1SA", "2SA", "ISA", "JHN", "ROM", "PHP", "PHM", "1JN", "JUD"};
    const std::string none = ": the reference has no book of that name";
    EXPECT_EQ(unknownbook(v, "Phil"), "Phil" + none + "; it begins Philippians (PHP) and Philemon (PHM): write more of the name");
    EXPECT_EQ(unknownbook(v, "Romnas"), "Romnas" + none + "; did you mean Romans (ROM)?");
    EXPECT_EQ(unknownbook(v, "Jdue"), "Jdue" + none + "; did you mean Jude (JUD)?");
    EXPECT_EQ(unknownbook(v, "Xyzzy"), "Xyzzy" + none +
                                           "; write a book as the reference names it (Genesis, ISamuel), by its code "
                                           "(GEN, 1SA) or by the start of its name (Gen, 1 Sam)");
    v.codes.clear();
    EXPECT_EQ(unknownbook(v, "Xyzzy"), "Xyzzy" + none +
                                           "; write a book as the reference names it (Genesis) or by the start of "
                                           "its name (Gen)");
    EXPECT_EQ(unknownbook(v, "Jöhn"), "Jöhn" + none);
}

// A reference whose books are shown as people write them takes them so,
// by the names of the shipped files, by code and by a start; an unknown
// name's hint names them as shown.
TEST(AcceptList, BookNamesAsShown)
{
    Versification v;
    v.codes = {"1SA", "2SA", "SNG", "LJE", "ESG", "3JN"};
    v.names.resize(v.codes.size());
    peoplesnames(v);
    ASSERT_EQ(v.names[0], "1 Samuel");
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"1 Samuel", 0},        {"ISamuel", 0},           {"I Samuel", 0},           {"1SA", 0},
        {"1 Sam", 0},           {"2 Sam", 1},             {"Song of Solomon", 2},    {"SongofSolomon", 2},
        {"Song", 2},            {"SNG", 2},               {"Letter of Jeremiah", 3}, {"EpistleofJeremiah", 3},
        {"Esther Greek", 4},    {"AdditionstoEsther", 4}, {"3 John", 5},             {"IIIJohn", 5},
        {"3 Jn", 5},            {"Samuel", -1},
    };
    for (const auto& [name, book] : cases)
        EXPECT_EQ(bookofname(v, name), book) << name;
    EXPECT_EQ(unknownbook(v, "1 Samule"),
              "1 Samule: the reference has no book of that name; did you mean 1 Samuel (1SA)?");
    EXPECT_EQ(unknownbook(v, "Xyzzy"), "Xyzzy: the reference has no book of that name; write a book as the "
                                       "reference names it (1 Samuel), by its code (1SA) or by the start of its "
                                       "name (1 Sam)");
}

TEST(AcceptList, ResolvedByTheReferencesNames)
{
    const Versification v = refs();
    const auto resolve = [&](const std::string& list, std::string& said) {
        std::istringstream in(list);
        std::ostringstream err;
        std::vector<Acceptline> lines;
        Acceptance a;
        EXPECT_TRUE(readacceptlist(in, "my list.txt", lines, err));
        acceptlines(lines, "my list.txt", v, a, err);
        said = err.str();
        return a.entries;
    };
    std::string said;
    const auto entries = resolve("# checked\nmatthew 17:21\n  Jude 1\nMark 1:9\n", said);
    EXPECT_EQ(said, "");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].at, (Verseref{matthew, 17, 21}));
    EXPECT_EQ(entries[0].where, "my list.txt:2:1");
    EXPECT_EQ(entries[0].written, "matthew 17:21");
    EXPECT_EQ(entries[1].at, (Verseref{2, 1, 0}));
    EXPECT_EQ(entries[1].where, "my list.txt:3:3");
    EXPECT_EQ(entries[2].at, (Verseref{mark, 1, 9}));  // past the chapter's count: it may say so itself

    resolve("Matthew 17:21\nMattew 17:21\n", said);
    EXPECT_EQ(said, "my list.txt:2:1: Mattew: the reference has no book of that name; did you mean Matthew (MAT)?\n");
    resolve("Jude 2\n", said);
    EXPECT_EQ(said, "my list.txt:1:6: Jude has 1 chapter: no chapter 2\n");
    resolve("Matthew  19:1\n", said);
    EXPECT_EQ(said, "my list.txt:1:10: Matthew has 18 chapters: no chapter 19\n");
}

// Standard input is one list or one text, whatever reference is asked for.
TEST(AcceptList, StandardInputIsAListOrATextNeverBoth)
{
    const std::vector<std::tuple<std::vector<std::string>, std::vector<std::string>, bool>> cases = {
        {{"-"}, {"-"}, true},
        {{"omitted", "-"}, {"t.txt", "-"}, true},
        {{"-"}, {"t.txt"}, false},
        {{"accept.txt"}, {"-"}, false},
        {{}, {"-"}, false},
    };
    for (const auto& [accept, operands, twice] : cases) {
        Job job;
        job.accept = accept;
        job.operands = operands;
        EXPECT_EQ(stdintwice(job), twice) << accept.size() << " " << operands.size();
    }
}

// ---- The shipped list --------------------------------------------------------------

TEST(Omitted, TheShippedListIsTheDataFile)
{
    std::ifstream in(VERSECHECK_SOURCE_DIR "/data/omitted.txt", std::ios::binary);
    std::ostringstream err;
    std::vector<Acceptline> file;
    ASSERT_TRUE(readacceptlist(in, "omitted.txt", file, err)) << err.str();
    const std::vector<Acceptline>& shipped = shippedomitted();
    ASSERT_EQ(shipped.size(), 16u);
    ASSERT_EQ(shipped.size(), file.size());
    for (std::size_t i = 0; i < file.size(); ++i) {
        EXPECT_EQ(shipped[i].written, file[i].written);
        EXPECT_EQ(shipped[i].line, file[i].line);
        EXPECT_NE(codeofname(shipped[i].book), "") << shipped[i].book;
    }
    // Every scheme whose books have codes has all sixteen, the Hebrew
    // orders (no New Testament) none.
    std::vector<Scheme> schemes;
    ASSERT_TRUE(readschemes(VERSECHECK_SCHEMES_DIR, schemes, err)) << err.str();
    for (const Scheme& s : schemes)
        EXPECT_EQ(omittedverses(s.v).size(), s.name == "leningrad" || s.name == "mt" ? 0u : 16u) << s.name;
}

TEST(Omitted, FoundByTheBooksCodes)
{
    EXPECT_EQ(omittedverses(refs()), (std::vector<Verseref>{{matthew, 17, 21}, {matthew, 18, 11}}));
    // Named otherwise, known by its code; without codes, nothing.
    Versification v = refs();
    v.names[0] = "Matthaeus";
    EXPECT_EQ(omittedverses(v).size(), 2u);
    v.codes.assign(v.codes.size(), "");
    EXPECT_TRUE(omittedverses(v).empty());
    // A chapter that does not count the verse has none of it.
    EXPECT_EQ(omittedverses(refs(20)), (std::vector<Verseref>{{matthew, 18, 11}}));
}

// ---- The listing --------------------------------------------------------------------

namespace {

class Listed : public testing::Test {
protected:
    void SetUp() override
    {
        std::random_device seed;
        for (;;) {
            root = fs::temp_directory_path() / pathof("versecheck-accept-" + std::to_string(seed() % 1000000000));
            if (fs::create_directory(root))
                break;
        }
        was = fs::current_path();
        fs::current_path(root);
    }
    void TearDown() override
    {
        fs::current_path(was);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    static void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(pathof(name), std::ios::binary) << bytes;
    }

    struct Result {
        std::string out, err;
        int status;
    };
    // listall on the texts (written as t.txt, u.txt ...), with accept's
    // values; a list of lines, if any, as accept.txt.
    Result list(const std::vector<std::string>& texts, std::vector<std::string> accept, const std::string& lines = "",
                bool json = false, const Versification& v = refs())
    {
        Job job;
        job.output = json ? Output::json : Output::text;
        job.accept = std::move(accept);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            job.operands.push_back(std::string(1, static_cast<char>('t' + i)) + ".txt");
            write(job.operands.back(), texts[i]);
        }
        if (!lines.empty())
            write("accept.txt", lines);
        std::ostringstream out, err;
        const int status = listall(job, Reference(v, "refs"), out, err);
        return {out.str(), err.str(), status};
    }

    static std::string summary(const std::string& name, int64_t faults, int64_t dropped, int64_t accepted = 0)
    {
        return "versecheck: " + name + ": " + std::to_string(faults) + (faults == 1 ? " fault" : " faults") +
               " in 3 books, 20 chapters, " + std::to_string(allverses - dropped) + " verses" +
               (accepted ? "; " + std::to_string(accepted) + (accepted == 1 ? " fault" : " faults") + " accepted"
                         : "") +
               "\n";
    }

    fs::path root, was;
};

const std::string omittedwords = " missing (a verse that Bibles from the Greek critical text leave out)\n";

}  // namespace

TEST_F(Listed, OmittedVersesInTheirOwnWordsAndAccepted)
{
    const std::string t = text({{matthew, 17, 21}, {matthew, 18, 11}});
    const std::string lines = "t.txt:" + std::to_string(lineof(t, matthew, 17, 22)) + ":2: Matthew 17: verse 21" +
                              omittedwords + "t.txt:" + std::to_string(lineof(t, matthew, 18, 12)) +
                              ":2: Matthew 18: verse 11" + omittedwords;
    Result r = list({t}, {});
    EXPECT_EQ(r.out, lines);
    EXPECT_EQ(r.err, summary("t.txt", 2, 2));
    EXPECT_EQ(r.status, 1);

    r = list({t}, {"omitted"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, summary("t.txt", 0, 2, 2));  // and no line of the shipped list is said stale
    EXPECT_EQ(r.status, 0);

    r = list({t}, {"omitted"}, "", true);
    EXPECT_EQ(r.out, "{\"type\":\"summary\",\"file\":\"t.txt\",\"faults\":0,\"accepted\":2,\"books\":3,"
                     "\"chapters\":20,\"verses\":" + std::to_string(allverses - 2) + "}\n");
    r = list({t}, {}, "", true);
    EXPECT_NE(r.out.find("\"kind\":\"verse-omitted\""), std::string::npos) << r.out;

    // Two verses missing, one of them on the list, are no omitted verse;
    // nor is a verse of a chapter that does not count it.
    const std::string two = text({{matthew, 17, 20}, {matthew, 17, 21}});
    r = list({two}, {"omitted"});
    EXPECT_EQ(r.out, "t.txt:" + std::to_string(lineof(two, matthew, 17, 22)) +
                         ":2: Matthew 17: verse 22 follows verse 19, expected verse 20\n");
    EXPECT_EQ(r.status, 1);
    const std::string shorter = text({{matthew, 17, 19}}, refs(20));
    r = list({shorter}, {"omitted"}, "", false, refs(20));
    EXPECT_EQ(r.out, "t.txt:" + std::to_string(lineof(shorter, matthew, 17, 20)) +
                         ":2: Matthew 17: verse 20 follows verse 18, expected verse 19\n");
}

TEST_F(Listed, TheUsersListKeepsBackWhatItNames)
{
    // 17:20 missing is a fault about verse 20; Mark 1 ending early is one
    // about the chapter as a whole, and Mark 1:1 repeated one about verse 1.
    std::string t = text({{matthew, 17, 20}, {mark, 1, 3}});
    t.insert(t.find(" 1 x", t.find("__Mark 1")), " 1 x\r\n");
    const std::string verse20 = "t.txt:" + std::to_string(lineof(t, matthew, 17, 21)) +
                                ":2: Matthew 17: verse 21 follows verse 19, expected verse 20\n";
    const std::string repeated = "t.txt:" + std::to_string(lineof(t, mark, 1, 2) - 1) +
                                 ":2: Mark 1: verse 1 follows verse 1, expected verse 2 (repeated)\n";
    const std::string count = "t.txt:" + std::to_string(lineof(t, mark, 1, 2) + 1) +
                              ":1: Mark 1: the chapter ends at verse 2, expected 3 verses\n";
    Result r = list({t}, {});
    EXPECT_EQ(r.out, verse20 + repeated + count);
    EXPECT_EQ(r.status, 1);

    // (Two verses dropped, one given twice.)
    r = list({t}, {"accept.txt"}, "Matthew 17:20\nMark 1 # ends early\n");
    EXPECT_EQ(r.out, repeated);
    EXPECT_EQ(r.err, summary("t.txt", 1, 1, 2));
    EXPECT_EQ(r.status, 1);

    r = list({t}, {"accept.txt", "omitted"}, "Matthew 17:20\nMark 1:1\nMark 1\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, summary("t.txt", 0, 1, 3));
    EXPECT_EQ(r.status, 0);
}

namespace {

// The list in UTF-16, with its byte-order mark or without; ASCII only.
std::string utf16(const std::string& s, bool little, bool bom = true)
{
    std::string u = bom ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (const char c : s)
        u += little ? std::string{c, '\0'} : std::string{'\0', c};
    return u;
}

}  // namespace

// A book missing is accepted by its name alone; a verse by the book's code,
// as JSON Lines give it, or the start of its name; a list in UTF-16 as one
// in UTF-8.
TEST_F(Listed, WholeBooksCodesShortNamesAndUtf16)
{
    std::string t = text({{matthew, 17, 20}});
    t.erase(t.find("__Mark 1"), t.find("__Jude 1") - t.find("__Mark 1"));
    const std::string missing = "t.txt:" + std::to_string(lineof(t, 2, 1, 1) - 1) + ":1: Mark: book missing\n";
    Result r = list({t}, {});
    EXPECT_NE(r.out.find(missing), std::string::npos) << r.out;
    const std::string done = "versecheck: t.txt: 0 faults in 2 books, 19 chapters, " +
                             std::to_string(allverses - 1 - 3) + " verses; 2 faults accepted\n";
    for (const std::string lines : {"Mark\nMatthew 17:20\n", "MRK\nMAT 17:20\n", "Mar\nMatt 17:20\n", "  mark # gone\nmat 17:20\n"}) {
        r = list({t}, {"accept.txt"}, lines);
        EXPECT_EQ(r.out, "") << lines;
        EXPECT_EQ(r.err, done) << lines;
        EXPECT_EQ(r.status, 0) << lines;
        for (const bool little : {true, false})
            for (const bool bom : {true, false}) {
                r = list({t}, {"accept.txt"}, utf16(lines, little, bom));
                EXPECT_EQ(r.err, done) << lines << little << bom;
            }
    }
    r = list({t}, {"accept.txt"}, utf16("Mark\r\nMa 17:20\r\n", true));
    EXPECT_EQ(r.err, "accept.txt:2:1: Ma: the reference has no book of that name; it begins Matthew (MAT) and Mark (MRK): "
                     "write more of the name\n");
    EXPECT_EQ(r.status, 2);
    // A book present accepts no fault of it.
    r = list({text()}, {"accept.txt"}, "Jude\n");
    EXPECT_EQ(r.err, summary("t.txt", 0, 0) + "accept.txt:1:1: Jude accepts no fault of this text\n");
}

TEST_F(Listed, LinesThatAcceptNothingAreSaidOnce)
{
    const std::string t = text({{matthew, 17, 20}});
    Result r = list({t}, {"accept.txt", "accept.txt"},
                    "Matthew 17:20\nJude 1\n# Matthew 18:11\n  Matthew 18:11   # no more\nMatthew 17\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, summary("t.txt", 0, 1, 1) + "accept.txt:2:1: Jude 1 accepts no fault of this text\n"
                                                 "accept.txt:4:3: Matthew 18:11 accepts no fault of this text\n"
                                                 "accept.txt:5:1: Matthew 17 accepts no fault of this text\n");
    EXPECT_EQ(r.status, 0);

    // A line that accepts a fault of any of the texts has done its work.
    r = list({text(), t}, {"accept.txt"}, "Matthew 17:20\nJude 1\n");
    EXPECT_EQ(r.err, summary("t.txt", 0, 0) + summary("u.txt", 0, 1, 1) +
                         "accept.txt:2:1: Jude 1 accepts no fault of these texts\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(Listed, AListThatCantBeTakenIsTrouble)
{
    const std::string t = text({{matthew, 17, 20}});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Matthew 17:20\nMattew 17:21\n",
         "accept.txt:2:1: Mattew: the reference has no book of that name; did you mean Matthew (MAT)?\n"},
        {"Jude 2\n", "accept.txt:1:6: Jude has 1 chapter: no chapter 2\n"},
        {"Jude 1:\n", "accept.txt:1:8: expected a book, a chapter or a verse, as Ruth, Matthew 17 or Matthew 17:21\n"},
    };
    for (const auto& [lines, said] : cases) {
        const Result r = list({t}, {"omitted", "accept.txt"}, lines);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, said);
        EXPECT_EQ(r.status, 2);
    }
    const Result r = list({t}, {"gone.txt"});
    EXPECT_EQ(r.err, "versecheck: gone.txt: No such file or directory\n");
    EXPECT_EQ(r.status, 2);
}

// ---- The guess -----------------------------------------------------------------------

namespace {

std::vector<TextChapter> chaptersof(const std::string& t)
{
    Collector c;
    RunReader s(c, Format::text);
    s.file("t.txt");
    s.bytes(t.data(), t.size());
    s.endfile();
    return c.chapters;
}

}  // namespace

TEST(Guess, SaysTheOmittedVersesMissingAndRanksTheSchemeThatKnowsThemFirst)
{
    Versification nocodes = refs();
    nocodes.codes.assign(nocodes.codes.size(), "");
    const std::vector<Scheme> schemes = {{"a-nocodes", nocodes}, {"b-short", refs(21)}, {"c-codes", refs()}};

    // Both verses missing: the schemes of its counts agree in every
    // chapter, and the one with codes, which finds both missing verses on
    // the list, goes first.
    std::vector<Rank> ranks = rankall(schemes, chaptersof(text({{matthew, 17, 21}, {matthew, 18, 11}})));
    ASSERT_EQ(ranks.size(), 3u);
    EXPECT_EQ(ranks[0].name, "c-codes");
    EXPECT_EQ(ranks[0].disagree, 0);
    EXPECT_EQ(ranks[0].omitted, 2);
    EXPECT_EQ(ranks[1].name, "a-nocodes");
    EXPECT_EQ(ranks[1].disagree, 0);
    EXPECT_EQ(ranks[1].omitted, 0);
    EXPECT_EQ(ranks[2].name, "b-short");  // its Matthew 17 ends at 21: the text's disagrees
    EXPECT_EQ(ranks[2].disagree, 1);
    EXPECT_EQ(ranks[2].omitted, 1);

    // A chapter that ends short only by a verse on the list agrees: in
    // b-short, Matthew 17 ends at the omitted verse 21.
    ranks = rankall(schemes, chaptersof(text({{matthew, 17, 21}}, refs(21))));
    EXPECT_EQ(ranks[0].name, "b-short");
    EXPECT_EQ(ranks[0].disagree, 0);
    EXPECT_EQ(ranks[0].omitted, 1);
    EXPECT_EQ(ranks[1].disagree, 1);

    // Other verses missing are not counted, nor the omitted ones of a
    // chapter that disagrees for more than them.
    ranks = rankall(schemes, chaptersof(text({{matthew, 17, 20}, {matthew, 18, 11}, {matthew, 18, 12}})));
    EXPECT_EQ(ranks[0].name, "a-nocodes");
    EXPECT_EQ(ranks[0].disagree, 1);
    EXPECT_EQ(ranks[1].name, "c-codes");
    EXPECT_EQ(ranks[1].disagree, 1);
    EXPECT_EQ(ranks[1].omitted, 0);
}
