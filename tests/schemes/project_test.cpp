// USFM projects: what Settings.xml says (the versification by number, the
// naming of book files), what is said when it is malformed, and a
// custom.vrs amending the project's scheme.
#include "schemes/project.h"
#include "schemes/schemes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The folder of shipped schemes comes from the build as a macro, so the custom.vrs test reads the
// real eng scheme and not a copy made for it.
const fs::path schemes = VERSECHECK_SCHEMES_DIR;

// Gives each test a folder of its own that stands for a project: write() puts files in it, read()
// runs readproject over it and hands back both its result and what it said. The result is 1 for
// settings read, 0 for a folder without Settings.xml, -1 for malformed settings.
class Projects : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("versecheck-project-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run can have the same name, and its files would be taken for
        // this test's: the first read of VersificationByNumber needs an empty one.
        fs::remove_all(dir_);
        // A parameterized test's name holds a slash, as in "SaysWhere/0", so the path can be two
        // folders deep, which create_directory alone would not make.
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write(const std::string& name, const std::string& bytes)
    {
        // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
        // before the next read. Writing a name again replaces the file. Binary mode keeps line
        // ends as given.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    static std::string settings(const std::string& inside)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ScriptureText>\n" + inside + "</ScriptureText>\n";
    }
    int read(Project& p, std::string& said)
    {
        std::ostringstream err;
        const int r = readproject(dir_, p, err);
        said = err.str();
        return r;
    }
    fs::path dir_;
};

// The number of <Versification> names the scheme; a folder without
// Settings.xml is no project; settings.xml in another case is found.
TEST_F(Projects, VersificationByNumber)
{
    Project p;
    std::string said;
    EXPECT_EQ(read(p, said), 0);
    const char* names[] = {"org", "lxx", "vul", "eng", "rsc", "rso"};
    for (int n = 1; n <= 6; ++n) {
        // Odd numbers go under the usual name, even ones under the other case; the spaces around
        // the number must not matter.
        write(n % 2 ? "Settings.xml" : "settings.XML", settings("  <Versification> " + std::to_string(n) + " </Versification>\n"));
        ASSERT_EQ(read(p, said), 1) << said;
        EXPECT_EQ(p.scheme, names[n - 1]);
        // Where case counts in file names, both spellings would otherwise lie side by side in the
        // next round.
        fs::remove(dir_ / (n % 2 ? "Settings.xml" : "settings.XML"));
    }
    write("Settings.xml", settings("  <Name>X</Name>\n"));
    ASSERT_EQ(read(p, said), 1) << said;
    // p still held "rso" from the last round, so this also checks that a new read clears the
    // scheme.
    EXPECT_EQ(p.scheme, "");
}

struct BadSettings {
    const char* what;
    std::string bytes;
    std::string err;  // after the file's name
    friend void PrintTo(const BadSettings& b, std::ostream* os) { *os << b.what; }
};

// Projects already derives from ::testing::Test, so the parameter comes by WithParamInterface;
// TestWithParam would bring in a second Test base.
class ProjectsMalformed : public Projects, public ::testing::WithParamInterface<BadSettings> {};

TEST_P(ProjectsMalformed, SaysWhere)
{
    write("Settings.xml", GetParam().bytes);
    Project p;
    std::string said;
    EXPECT_EQ(read(p, said), -1);
    EXPECT_EQ(said, (dir_ / "Settings.xml").string() + GetParam().err);
}

// Places are line:column, counted from 1. Unclosed text is reported at its end: two lines, each
// with its line break, give 3:1. A wrong value is reported where its element starts: after the 15
// characters of <ScriptureText>, Naming stands at 1:16.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectsMalformed,
    ::testing::Values(
        BadSettings{"not closed", "<ScriptureText>\n  <Versification>4</Versification>\n", ":3:1: not XML: unexpected end of data\n"},
        BadSettings{"a number beyond six", "<ScriptureText>\n  <Versification>9</Versification>\n</ScriptureText>",
                    ":2:3: <Versification> 9: expected 1 to 6 (1 org, 2 lxx, 3 vul, 4 eng, 5 rsc, 6 rso)\n"},
        BadSettings{"a form of other characters",
                    "<ScriptureText><Naming PrePart=\"\" PostPart=\".SFM\" BookNameForm=\"41-MAT\"/></ScriptureText>",
                    ":1:16: BookNameForm '41-MAT': expected a form like 41MAT, MAT or 41\n"}));

// The book files by <Naming>: PrePart, the book as the form writes it,
// PostPart, case ignored; no form: the folder's USFM files.
TEST_F(Projects, BookFilesByTheirNaming)
{
    Project p;
    std::string said;
    write("Settings.xml", settings("<Naming PrePart=\"\" PostPart=\"XYZ.SFM\" BookNameForm=\"41MAT\" />"));
    ASSERT_EQ(read(p, said), 1) << said;
    // The whole name has to match: 41MAT.SFM lacks the XYZ of PostPart, and .bak is one ending too
    // many. A0FRT shows that the number before the code may begin with a letter.
    for (const auto& [name, is] : std::vector<std::pair<std::string, bool>>{
             {"41MATXYZ.SFM", true}, {"41matxyz.sfm", true}, {"A0FRTXYZ.SFM", true}, {"41MAT.SFM", false},
             {"notes.sfm", false}, {"41MATXYZ.SFM.bak", false}, {"41-MATXYZ.SFM", false}})
        EXPECT_EQ(p.bookfile(name), is) << name;
    write("Settings.xml", settings("<Naming PrePart=\"pre-\" PostPart=\".usfm\" BookNameForm=\"MAT\" />"));
    ASSERT_EQ(read(p, said), 1) << said;
    EXPECT_TRUE(p.bookfile("pre-MAT.usfm"));
    EXPECT_FALSE(p.bookfile("pre-41MAT.usfm"));
    EXPECT_FALSE(p.bookfile("MAT.usfm"));
    // Without <Naming> only the extension decides, and the pre- and .usfm of the read before must
    // be gone from p.
    write("Settings.xml", settings(""));
    ASSERT_EQ(read(p, said), 1) << said;
    EXPECT_TRUE(p.bookfile("41MATXYZ.SFM"));
    EXPECT_TRUE(p.bookfile("mat.usfm"));
    EXPECT_TRUE(p.bookfile("41MAT.Ptx"));
    EXPECT_FALSE(p.bookfile("Settings.xml"));
    EXPECT_FALSE(p.bookfile("mat.usfm.bak"));
}

// custom.vrs amends the scheme: its counts replace the base's for the
// chapters it gives, the base's later chapters stay, its verses left out
// are left out (of a book it gives no line for too); the reference says so.
TEST_F(Projects, CustomVrsAmendsTheScheme)
{
    write("Settings.xml", settings("<Versification>4</Versification>"));
    Project p;
    std::string said;
    ASSERT_EQ(read(p, said), 1) << said;
    Versification eng, v;
    std::string why;
    std::ostringstream err;
    ASSERT_TRUE(loadreference("eng", schemes, eng, err)) << err.str();
    ASSERT_TRUE(projectreference(p, schemes, v, why, err)) << err.str();
    EXPECT_EQ(why, "eng, from Settings.xml");
    EXPECT_EQ(v.verses, eng.verses);

    // p is not read again after this: projectreference itself looks for custom.vrs in the
    // project's folder at each call.
    write("custom.vrs", "# Versification \"XYZ\"\nMAT 1:25 2:24\nMRK 1:46\n-MAT 17:21\n-ACT 8:37\n");
    ASSERT_TRUE(projectreference(p, schemes, v, why, err)) << err.str();
    EXPECT_EQ(why, "eng amended by custom.vrs");
    const auto book = [&](const std::string& code) {
        return static_cast<std::size_t>(std::find(v.codes.begin(), v.codes.end(), code) - v.codes.begin());
    };
    const std::size_t mat = book("MAT"), mrk = book("MRK"), act = book("ACT");
    // Must hold before the lines below: book() gives codes.size() for a code it can't find, and
    // the same index is used in eng.verses, which is right only if both list the same books in the
    // same order.
    ASSERT_EQ(v.codes, eng.codes);
    EXPECT_EQ(v.verses[mat][1], 24);
    EXPECT_EQ(v.verses[mat].size(), eng.verses[mat].size());
    EXPECT_EQ(v.verses[mat][2], eng.verses[mat][2]);
    EXPECT_EQ(v.verses[mrk][0], 46);
    const auto excluded = [&](std::size_t b, int32_t c, int32_t n) {
        // Binary search relies on excluded being sorted by book, chapter, verse. Chapters count
        // from 1 here but from 0 as an index into verses: MAT 2 is verses[mat][1].
        return std::binary_search(v.excluded.begin(), v.excluded.end(),
                                  std::array<int32_t, 3>{static_cast<int32_t>(b), c, n});
    };
    EXPECT_TRUE(excluded(mat, 17, 21));
    EXPECT_TRUE(excluded(act, 8, 37));

    write("custom.vrs", "MAT 1:25 2:24\n-MAT 29:1\n");
    std::ostringstream bad;
    EXPECT_FALSE(projectreference(p, schemes, v, why, bad));
    // Column 2 is the reference after the '-', not the start of the line.
    EXPECT_EQ(bad.str(), (dir_ / "custom.vrs").string() + ":2:2: MAT 29:1 is left out, but MAT has no chapter 29\n");

    write("Settings.xml", settings("<Name>X</Name>"));
    ASSERT_EQ(read(p, said), 1) << said;
    std::ostringstream none;
    EXPECT_FALSE(projectreference(p, schemes, v, why, none));
    // The faulty custom.vrs is still in the folder, yet the missing scheme is all that is said:
    // without a base there is nothing to amend.
    EXPECT_EQ(none.str(), "versecheck: " + dir_.string() + ": its Settings.xml names no versification: give one with --reference\n");
}

}  // namespace
