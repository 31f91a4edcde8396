// USFM: for small books with each kind of damage and markup
// (tests/cases/usfm.txt), the exact lines the listing prints; the
// hand-written books of tests/data/usfm, whose digits outside \c and \v are
// all text.
#include "cases.h"
#include "check/checker.h"
#include "listed.h"
#include "phases.h"
#include "print/accept.h"
#include "schemes/schemes.h"
#include "versified.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace {

// Three books: GEN of two chapters, EXO of one, LEV of one.
Versification refs()
{
    return versified("Genesis 1:3\r\n2:2\r\nExodus 1:2\r\nLeviticus 1:1\r\n", {"GEN", "EXO", "LEV"});
}

using Files = std::vector<std::pair<std::string, std::string>>;

const std::string gen = "\\id GEN Test\n\\h Genesis\n\\mt1 The 1st Book\n\\c 1\n\\p \\v 1 In the beginning \\v 2 and\n"
                        "\\v 3 light.\n\\c 2\n\\s1 The 7th day\n\\p\n\\v 1 Thus\n\\v 2 rested.\n";
const std::string exo = "\\id EXO\n\\c 1\n\\p \\v 1 Now \\v 2 these\n";
const std::string lev = "\\id LEV\n\\c 1\n\\v 1 And\n";

Listing usfm(const Files& files, std::size_t piece = 0, CheckOptions o = {})
{
    return listfiles(refs(), files, piece, Format::usfm, o);
}

// The cases of tests/cases/usfm.txt: books, each a file, and the lines
// their listing prints.
class Usfm : public ::testing::TestWithParam<Case> {};

TEST_P(Usfm, ListsEachFaultOnce)
{
    const Case& c = GetParam();
    ASSERT_EQ(c.error, "");
    Files files;
    for (const Section* f : c.all("file"))
        files.emplace_back(f->arg, f->bytes());
    const std::string lines = c.bytes("lines");
    const Listing whole = usfm(files);
    EXPECT_EQ(whole.out, lines);
    EXPECT_EQ(whole.tally.faults, std::count(lines.begin(), lines.end(), '\n'));
    for (const std::size_t piece : {1u, 2u, 5u})
        EXPECT_EQ(usfm(files, piece).out, lines) << "pieces of " << piece;
    Files crlf = files;
    for (auto& [name, bytes] : crlf) {
        std::string s;
        for (const char ch : bytes)
            s += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        bytes = s;
    }
    EXPECT_EQ(usfm(crlf).out, lines) << "CR LF";
}

INSTANTIATE_TEST_SUITE_P(Cases, Usfm, ::testing::ValuesIn(readcases("usfm.txt")),
                         [](const auto& param) { return casename(param); });

std::string replaced(std::string s, const std::string& from, const std::string& to)
{
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

// Books present alone: no book is missing, but a book present is checked whole.
TEST(Usfm, OnlyPresentBooks)
{
    CheckOptions o;
    o.onlypresent = true;
    EXPECT_EQ(usfm({{"e", exo}}, 0, o).out, "");
    EXPECT_EQ(usfm({{"g", gen.substr(0, gen.find("\\c 2"))}}, 0, o).out,
              "g:6:1: the text ends in Genesis 1, expected it to end with Genesis 2\n");
    EXPECT_EQ(usfm({{"e", exo}}).out, "e:1:1: Genesis: book missing\ne:3:1: Leviticus: book missing\n");
}

// The book a file's name gives: a code standing alone in upper case, or
// after a two-digit number in any case.
TEST(Usfm, CodeInName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"08-RUT.usfm", "RUT"}, {"41MATXYZ.SFM", "MAT"}, {"RUT.usfm", "RUT"}, {"engkjv_RUT.usfm", "RUT"},
        {"dir/091SAKJV.usfm", "1SA"}, {"41matkjv.sfm", "MAT"}, {"bible\\67REVKJV.usfm", "REV"},
        {"ruth.usfm", ""}, {"man.usfm", ""}, {"RUTH.usfm", ""}, {"2008MAT.usfm", ""}, {"XYZ.usfm", ""},
        {"PSA1.usfm", ""}, {"", ""}};
    for (const auto& [name, code] : cases)
        EXPECT_EQ(codeinname(name), code) << name;
}

// The hand-written books of real markup give no fault against kjv.
TEST(Usfm, RealMarkup)
{
    Versification v;
    std::ifstream ref(std::string(VERSECHECK_SCHEMES_DIR) + "/kjv.txt", std::ios::binary);
    std::ostringstream err;
    ASSERT_TRUE(readversification(ref, "kjv.txt", v, err)) << err.str();
    ASSERT_FALSE(v.codes.empty());
    Files files;
    for (const char* name : {"31OBAKJV.usfm", "58PHMKJV.usfm", "3JN.SFM"}) {
        std::ifstream in(std::string(VERSECHECK_SOURCE_DIR) + "/tests/data/usfm/" + name, std::ios::binary);
        files.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    CheckOptions o;
    o.onlypresent = true;
    const Listing l = listfiles(v, files, 0, Format::usfm, o);
    EXPECT_EQ(l.out, "");
    EXPECT_EQ(l.tally.books, 3);
    EXPECT_EQ(l.tally.verses, 21 + 25 + 14);
}

// Damaged copies of them: one line for each damage, at it.
TEST(Usfm, DamagedMarkup)
{
    Versification v;
    std::ifstream ref(std::string(VERSECHECK_SCHEMES_DIR) + "/kjv.txt", std::ios::binary);
    std::ostringstream err;
    ASSERT_TRUE(readversification(ref, "kjv.txt", v, err)) << err.str();
    Files files;
    for (const char* name : {"31OBAARB.usfm", "3JN.SFM"}) {
        std::ifstream in(std::string(VERSECHECK_SOURCE_DIR) + "/tests/data/usfm/damaged/" + name, std::ios::binary);
        files.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    CheckOptions o;
    o.onlypresent = true;
    const Listing l = listfiles(v, files, 0, Format::usfm, o);
    EXPECT_EQ(l.out,
              "31OBAARB.usfm:12:1: Obadiah: \\c \u0661 is written in Arabic-Indic digits, where USFM wants ASCII digits; "
              "read as chapter 1, as is every such number in this file\n"
              "3JN.SFM:11:1: IIIJohn: \"\\c1\" is taken for chapter 1 (a \\c needs a space before its number)\n"
              "3JN.SFM:18:1: IIIJohn 1: \"\\v3\" is taken for verse 3 (a \\v needs a space before its number)\n"
              "3JN.SFM:20:4: IIIJohn 1: \"\\V 5\" is taken for verse 5 (a \\v is written in lower case)\n");
    EXPECT_EQ(l.tally.books, 2);
    EXPECT_EQ(l.tally.chapters, 2);
}

// Verses with no text (Genesis 1:2-3, the whole of Genesis 2): no fault
// where the reference leaves them out; kept back where an accept list names
// them, a run by its first verse, a chapter of none by the chapter; one of
// the verses many Bibles leave out, alone, said so and kept back by the
// shipped list.
TEST(Usfm, VersesWithNoTextLeftOutOrAccepted)
{
    const std::string g = "\\id GEN\n\\c 1\n\\p \\v 1 In\n\\v 2\n\\v 3\n\\c 2\n\\v 1\n\\v 2\n";
    const auto listed = [&](const std::vector<Verseref>& excluded, Acceptance a,
                            const std::vector<Verseref>& omitted = {}) {
        Versification v = refs();
        v.excluded = excluded;
        std::ostringstream out, err;
        const auto text = textprinter(out, err);
        AcceptingPrinter accepting(*text, std::move(a));
        CheckOptions o;
        o.explicitbooks = o.onlypresent = true;
        o.omitted = &omitted;
        Checker checker(v, accepting, o);
        RunReader s(checker, Format::usfm);
        s.file("g");
        s.bytes(g.data(), g.size());
        s.endfile();
        accepting.summary(checker.finish(), "g");
        return std::make_pair(out.str(), accepting.last().accepted);
    };
    const auto accept = [](std::vector<Verseref> refs) {
        Acceptance a;
        for (const Verseref& r : refs)
            a.entries.push_back({r, "accept.txt:1:1", "it"});
        return a;
    };
    const std::string run = "g:4:1: Genesis 1: verses 2-3 have no text\n", stub = "g:7:1: Genesis 2: no verse has text\n";
    using Result = std::pair<std::string, int64_t>;
    EXPECT_EQ(listed({}, {}), Result(run + stub, 0));
    // Left out by the reference: no fault of its own, and the run is the others.
    EXPECT_EQ(listed({{0, 1, 3}}, {}), Result("g:4:1: Genesis 1: verse 2 has no text\n" + stub, 0));
    EXPECT_EQ(listed({{0, 1, 2}}, {}), Result("g:5:1: Genesis 1: verse 3 has no text\n" + stub, 0));
    // Named by an accept list.
    EXPECT_EQ(listed({}, accept({{0, 1, 2}})), Result(stub, 1));
    EXPECT_EQ(listed({}, accept({{0, 2, 0}})), Result(run, 1));
    EXPECT_EQ(listed({}, accept({{0, 1, 3}, {0, 2, 1}})), Result(run + stub, 0));
    // One of the verses many Bibles leave out.
    const std::string omitted = "g:4:1: Genesis 1: verse 2 has no text (a verse that Bibles from the Greek critical "
                                "text leave out)\n";
    EXPECT_EQ(listed({{0, 1, 3}}, {}, {{0, 1, 2}}), Result(omitted + stub, 0));
    Acceptance shipped;
    shipped.omitted = true;
    EXPECT_EQ(listed({{0, 1, 3}}, shipped, {{0, 1, 2}}), Result(stub, 1));
    EXPECT_EQ(listed({}, shipped, {{0, 1, 2}}), Result(run + stub, 0));  // in a run, it is not alone
}

// A book being drafted: the verses not yet translated hold a placeholder,
// and are said a line for each run; a verse of a cross reference alone is
// no such fault.
TEST(Usfm, ABookBeingDrafted)
{
    Versification v;
    std::ifstream ref(std::string(VERSECHECK_SCHEMES_DIR) + "/kjv.txt", std::ios::binary);
    std::ostringstream err;
    ASSERT_TRUE(readversification(ref, "kjv.txt", v, err)) << err.str();
    std::ifstream in(std::string(VERSECHECK_SOURCE_DIR) + "/tests/data/usfm/drafts/24JEROET.usfm", std::ios::binary);
    const Files files{{"24JEROET.usfm", std::string(std::istreambuf_iterator<char>(in), {})}};
    CheckOptions o;
    o.onlypresent = true;
    const std::string runs = "24JEROET.usfm:41:1: Jeremiah 32: verses 25-27 have no text\n"
                             "24JEROET.usfm:46:1: Jeremiah 32: verses 29-33 have no text\n"
                             "24JEROET.usfm:55:1: Jeremiah 32: verses 36-44 have no text\n"
                             "24JEROET.usfm:68:1: Jeremiah 33: verses 1-10 have no text\n"
                             "24JEROET.usfm:85:1: Jeremiah 33: verses 12-16 have no text\n"
                             "24JEROET.usfm:94:1: Jeremiah 33: verses 19-26 have no text\n";
    for (const std::size_t piece : {0u, 7u})
        EXPECT_EQ(listfiles(v, files, piece, Format::usfm, o).out,
                  "24JEROET.usfm:10:1: the text starts at Jeremiah 32, expected Jeremiah 1\n" + runs +
                      "24JEROET.usfm:102:1: the text ends in Jeremiah 33, expected it to end with Jeremiah 52\n");
}

}  // namespace

namespace {

// JSON Lines: an object per fault with its place, book, code, chapter,
// verse, kind and message, read back with a JSON parser; the summary last.
TEST(Json, FaultsAndSummary)
{
    std::ostringstream out;
    const auto json = jsonprinter(out);
    const Versification v = refs();
    Checker checker(v, *json, {true, false, nullptr});
    RunReader s(checker, Format::usfm);
    const std::string g = replaced(gen, "\\v 2 and", "");
    s.file("g \"1\".usfm");
    s.bytes(g.data(), g.size());
    s.endfile();
    json->summary(checker.finish(), "books");
    std::istringstream lines(out.str());
    std::string line;
    std::vector<nlohmann::json> objects;
    while (std::getline(lines, line))
        objects.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(objects.size(), 4u) << out.str();
    EXPECT_EQ(objects[0], nlohmann::json::parse(R"({"type":"fault","file":"g \"1\".usfm","line":6,"column":1,
        "book":"Genesis","code":"GEN","chapter":1,"verse":3,"kind":"verse-missing","found":3,"expected":2,
        "message":"Genesis 1: verse 3 follows verse 1, expected verse 2"})"));
    EXPECT_EQ(objects[1]["kind"], "book-missing");
    EXPECT_EQ(objects[1]["book"], "Exodus");
    EXPECT_EQ(objects[1]["chapter"], nullptr);
    EXPECT_EQ(objects[2]["book"], "Leviticus");
    EXPECT_EQ(objects[3], nlohmann::json::parse(R"({"type":"summary","file":"books","faults":3,"accepted":0,
        "books":1,"chapters":2,"verses":4})"));
}

// Verses with no text: the first of them as the verse, none for a chapter.
TEST(Json, VersesWithNoText)
{
    std::ostringstream out;
    const auto json = jsonprinter(out);
    const Versification v = refs();
    Checker checker(v, *json, {true, true, nullptr});
    RunReader s(checker, Format::usfm);
    const std::string g = "\\id GEN\n\\c 1\n\\p \\v 1 In\n\\v 2\n\\v 3\n\\c 2\n\\v 1\n\\v 2\n";
    s.file("g");
    s.bytes(g.data(), g.size());
    s.endfile();
    std::istringstream lines(out.str());
    std::string line;
    std::vector<nlohmann::json> objects;
    while (std::getline(lines, line))
        objects.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(objects.size(), 2u) << out.str();
    EXPECT_EQ(objects[0], nlohmann::json::parse(R"({"type":"fault","file":"g","line":4,"column":1,"book":"Genesis",
        "code":"GEN","chapter":1,"verse":2,"kind":"verse-no-text","found":null,"expected":null,
        "message":"Genesis 1: verses 2-3 have no text"})"));
    EXPECT_EQ(objects[1], nlohmann::json::parse(R"({"type":"fault","file":"g","line":7,"column":1,"book":"Genesis",
        "code":"GEN","chapter":2,"verse":null,"kind":"verse-no-text","found":null,"expected":null,
        "message":"Genesis 2: no verse has text"})"));
}

// Control characters of the text reach no terminal raw in JSON either.
TEST(Json, ControlCharactersEscaped)
{
    std::ostringstream out;
    const auto json = jsonprinter(out);
    const Versification v = refs();
    Checker checker(v, *json, {true, false, nullptr});
    RunReader s(checker, Format::usfm);
    const std::string g = replaced(gen, "\\v 3 light", "\\v \x1b[2J\x07 light");
    s.file("g");
    s.bytes(g.data(), g.size());
    s.endfile();
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos);
    EXPECT_EQ(out.str().find('\x07'), std::string::npos);
    EXPECT_NE(out.str().find("\\v \\u001b[2J\\u0007: the number is not digits"), std::string::npos) << out.str();
}

}  // namespace
