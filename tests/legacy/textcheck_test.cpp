// The verse-numbering checker of the run without arguments and its end
// verdicts, on small texts against a small reference (tests/cases/
// textcheck.txt), and on whole generated canons.
#include "canon.h"
#include "cases.h"
#include "phases.h"

#include <gtest/gtest.h>


namespace {

const std::string ref2 = "Aa 1:31\r\n2:25\r\n";  // one book of two chapters

// Verses first..last, each as " n x" on a line of its own.
std::string verses(int first, int last)
{
    std::string s;
    for (int v = first; v <= last; ++v)
        s += " " + std::to_string(v) + " x\r\n";
    return s;
}

const std::string chap1 = "__Aa 1\r\n" + verses(1, 31);  // a correct first chapter

// The cases of tests/cases/textcheck.txt: a reference, a text, what the
// console shows and, where it differs, what the report receives.
class Checker : public ::testing::TestWithParam<Case> {};

TEST_P(Checker, GivesItsVerdict)
{
    const Case& c = GetParam();
    ASSERT_EQ(c.error, "");
    const TextRun r = runboth(c.bytes("ref"), c.bytes("text"));
    EXPECT_EQ(r.con, c.bytes("console"));
    EXPECT_EQ(r.rep, c.bytes(c.find("report") ? "report" : "console"));
}

INSTANTIATE_TEST_SUITE_P(Cases, Checker, ::testing::ValuesIn(readcases("textcheck.txt")),
                         [](const auto& param) { return casename(param); });

const std::string wrongver = "wrong nwBver\n";
const std::string shortchap = "err 3 wr # vrss\n";

std::string underscoreend()
{
    std::string s = "__Aa 1\r\n";
    for (int v = 1; v <= 30; ++v)
        s += " " + std::to_string(v) + " x";
    return s + " 31__Aa 2\r\n 1 x 2 x\r\n__Aa 3\r\n 1 x 2 x\r\n__Aa 4\r\n";
}

// ---- Census ------------------------------------------------------------------

// The counters against a recount, for texts of every byte value, lengths on
// and around the sizes the counting works in, and pieces of several sizes.
TEST(Census, CountsCensusBytesAndNothingElse)
{
    std::string cycle, noise, spaces, dots;
    unsigned seed = 12345;
    for (int i = 0; i < 300000; ++i) {
        cycle += static_cast<char>(i % 256);
        seed = seed * 1103515245u + 12345u;
        noise += static_cast<char>(seed >> 24);
    }
    spaces.assign(300000, ' ');
    dots.assign(300000, '.');
    for (const std::string* text : {&cycle, &noise, &spaces, &dots})
        for (std::size_t len : {0u, 1u, 63u, 64u, 65u, 255u, 256u, 300u, 4032u, 4033u, 4096u + 17u, 300000u})
            for (std::size_t piece : {std::size_t{1}, std::size_t{100}, std::size_t{70000}}) {
                const std::string_view t(text->data(), len);
                censusreset();
                for (std::size_t i = 0; i < len; i += piece)
                    countstuff(t.data() + i, std::min(piece, len - i));
                Counts n{};
                addcounts(n, t);
                const std::string want = censusreport(n);
                std::ostringstream got;
                censustable(got);
                ASSERT_EQ(got.str() + "Seems Pretty Good\n", want) << len << " in pieces of " << piece;
                for (int code : {0, 9, 14, 22, 24, 26, 28, 31, 65, 90, 97, 98})
                    ASSERT_EQ(num[code], 0) << "code " << code;
            }
}

// ---- Whole canons ------------------------------------------------------------

const std::string good = "Seems Pretty Good\n";

TEST(Canon, CompleteTextSucceedsWithCensus)
{
    const Canon c = minicanon();
    for (const std::string& text :
         {textfile(c), textfile(c, "\n"),
          "Preface: {|}~ \x7f\xE9\x01\x0b\x0c\x17\x1b AZ az\r\n" + textfile(c) + "\t[end] ^`\\"}) {
        const TextRun r = runboth(reffile(c), text);
        EXPECT_EQ(r.con, good);
        EXPECT_EQ(r.rep, censusreport(text));
    }
}

TEST(Canon, CensusLinesFollowTheLineEnds)
{
    const Canon c = minicanon();
    const std::string crlf = runboth(reffile(c), textfile(c)).rep;
    const std::string lf = runboth(reffile(c), textfile(c, "\n")).rep;
    const auto at = [](const std::string& rep, int line) {
        std::istringstream in(rep);
        std::string l;
        for (int i = 0; i <= line; ++i)
            std::getline(in, l);
        return l;
    };
    EXPECT_EQ(at(crlf, 0).substr(3), at(crlf, 3).substr(3));  // "10 n" and "13 n"
    EXPECT_EQ(at(lf, 3), "13 0");
    EXPECT_EQ(std::count(crlf.begin(), crlf.end(), '\n'), 46);
    // Letters and high bytes change no line.
    EXPECT_EQ(runboth(reffile(c), textfile(c) + "AAA\xE9\xE9").rep, crlf);
}

struct EndCase {
    const char* what;
    std::string tail;  // what follows the first 65 books and 21 chapters of the last
    std::string con;
    std::string rep;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.what; }
};

class Ending : public ::testing::TestWithParam<EndCase> {};

// The canon's last chapter holds 3 verses.
TEST_P(Ending, LastChapterIsCheckedToo)
{
    Canon c = minicanon();
    c[65].back() = 3;
    Canon head = c;
    head[65].pop_back();
    const EndCase& e = GetParam();
    const TextRun r = runboth(reffile(c), textfile(head) + e.tail);
    EXPECT_EQ(r.con, e.con);
    if (e.rep.empty())
        EXPECT_EQ(r.rep.substr(r.rep.size() - good.size()), good);
    else
        EXPECT_EQ(r.rep, e.rep);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ending,
    ::testing::Values(
        EndCase{"complete", "__Zz 22\r\n 1 x\r\n 2 x\r\n 3 x\r\n", good, ""},
        EndCase{"complete, last number at the very end", "__Zz 22\r\n 1 x\r\n 2 x\r\n 3", good, ""},
        EndCase{"last verse missing", "__Zz 22\r\n 1 x\r\n 2 x\r\n", shortchap, record(66, 22, 2, 2)},
        EndCase{"wrong number at the very end", "__Zz 22\r\n 1 x\r\n 2 x\r\n 5", wrongver,
                record(66, 22, 5, 2)},
        EndCase{"one verse too many", "__Zz 22\r\n 1 x\r\n 2 x\r\n 3 x\r\n 4 x", shortchap,
                record(66, 22, 4, 4)},
        EndCase{"cut off in the heading", "__Zz 2", shortchap, record(66, 22, 2, 0)},
        EndCase{"stops at chapter 21", "", "not Ch 22", "not Ch 22"},
        EndCase{"a chapter after the last", "__Zz 22\r\n 1 x 2 x 3 x\r\n__Zz 23\r\n 1 x\r\n", "not 66",
                "not 66"},
        EndCase{"two chapters after the last", "__Zz 22\r\n 1 x 2 x 3 x\r\n__\r\nZ\r\n 1 x\r\n__",
                shortchap, record(67, 1, 1, 1)}),
    [](const auto& test) { return casename(test); });

// A book without entries has no last chapter: its chapters run past the
// table's 150 and each expects 999 verses, and nothing is read outside.
TEST(Canon, ChaptersBeyondTheTable)
{
    std::string text = chap1;
    for (int ch = 1; ch <= 151; ++ch)
        text += "__Bb\r\n" + verses(1, 999);
    text += "__Bb\r\n 1 x\r\n__";
    const TextRun r = runboth("Aa 1:31\r\n", text);
    EXPECT_EQ(r.con, shortchap);
    EXPECT_EQ(r.rep, record(2, 152, 1, 1));
}

// Where one piece of the text ends and the next begins changes nothing.
TEST(Canon, PiecesMatchTheWhole)
{
    const Canon c = minicanon();
    const std::string ref = reffile(c);
    for (const std::string& text : {textfile(c), textfile(c, "\n"), underscoreend(),
                                    chap1 + "__Aa 2\r\n\r\n__Aa 3\r\n 1 x", textfile(c) + " 12"}) {
        const TextRun whole = runboth(ref, text);
        for (std::size_t size : {1u, 2u, 5u, 31u, 33u, 4096u}) {
            std::ostringstream con, rep;
            runref(ref);
            textstart();
            bool goon = true;
            for (std::size_t i = 0; goon && i < text.size(); i += size)
                goon = textbytes(text.data() + i, std::min(size, text.size() - i), rep, con);
            if (goon)
                textend(rep, con);
            EXPECT_EQ((TextRun{con.str(), rep.str()}), whole) << "pieces of " << size;
        }
    }
}

// Two checks in one process don't see each other's state.
TEST(Canon, SecondCheckStartsAfresh)
{
    const Canon c = minicanon();
    runboth(reffile(c), textfile(c) + "__Aa 1\r\n 1 x 2 x 7");
    EXPECT_EQ(runboth(reffile(c), textfile(c)).con, good);
    EXPECT_EQ(runboth(ref2, "__A\r\n 1 x 3 ").rep, record(1, 1, 3, 1));
}

}  // namespace
