// The run sequence in-process: which files are opened, what each failure
// prints, how often the run pauses, and what the report holds afterwards.
#include "canon.h"
#include "versecheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The report is a text file: its lines end as the system's do.
#ifdef _WIN32
const std::string eol = "\r\n";
#else
const std::string eol = "\n";
#endif

int pauses;
void countpause() { ++pauses; }

// Each test runs in a folder of its own.
class Run : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device seed;
        do
            dir = fs::temp_directory_path() / ("versecheck-run-" + std::to_string(seed()));
        while (!fs::create_directory(dir));
        old = fs::current_path();
        fs::current_path(dir);
        pauses = 0;
    }
    void TearDown() override
    {
        fs::current_path(old);
        fs::remove_all(dir);
    }
    static void put(const char* name, const std::string& bytes)
    {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static std::string get(const char* name)
    {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // One whole run; returns what it printed.
    static std::string run()
    {
        std::ostringstream con;
        EXPECT_EQ(runall(con, countpause), 0);
        return con.str();
    }
    fs::path dir, old;
};

const char* const report = "SRecord2.txt";
const char* const text = "PastedQWIL.txt";
const char* const refs = "BibVerNums.txt";

TEST_F(Run, NothingCanBeOpened)
{
    fs::create_directory(report);
    EXPECT_EQ(run(), "Can't out. \nCan't in f1. \nCan't in f2. \nnot 66");
    EXPECT_EQ(pauses, 4);
}

TEST_F(Run, MissingReportIsCreated)
{
    put(refs, reffile(minicanon()));
    put(text, "__Aa 1\r\n 1 x 3");
    EXPECT_EQ(run(), "not 66");
    EXPECT_EQ(get(report), "not 66");
    EXPECT_EQ(pauses, 1);
}

TEST_F(Run, UncreatableReportStillChecks)
{
    fs::create_directory(report);
    put(refs, reffile(minicanon()));
    put(text, "__Aa 1\r\n 1 x 3 ");
    EXPECT_EQ(run(), "Can't out. \nwrong nwBver\n");
    EXPECT_EQ(pauses, 2);
}

TEST_F(Run, MissingText)
{
    put(refs, reffile(minicanon()));
    EXPECT_EQ(run(), "Can't in f1. \nnot 66");
    EXPECT_EQ(get(report), "not 66");
    EXPECT_EQ(pauses, 2);

    put(refs, "Aa 1 :31\r\n");
    pauses = 0;
    EXPECT_EQ(run(), "Can't in f1. \nerr 1 no colon\n");
    EXPECT_EQ(get(report), "");
    EXPECT_EQ(pauses, 2);
}

// A directory where an input file should be is a file that can't be opened.
TEST_F(Run, DirectoryAsInput)
{
    fs::create_directory(refs);
    fs::create_directory(text);
    EXPECT_EQ(run(), "Can't in f1. \nCan't in f2. \nnot 66");
    EXPECT_EQ(get(report), "not 66");
    EXPECT_EQ(pauses, 3);
}

TEST_F(Run, OldReportEmptiedOnMalformedReference)
{
    put(report, "an old report\n");
    put(refs, "1x");
    put(text, textfile(minicanon()));
    EXPECT_EQ(run(), "err 1 no colon\n");
    EXPECT_EQ(get(report), "");
    EXPECT_EQ(pauses, 1);
}

TEST_F(Run, SuccessLeavesCensusAndInputsAlone)
{
    const Canon c = minicanon();
    put(refs, reffile(c));
    put(text, textfile(c));
    put(report, std::string(10000, 'x'));  // longer than what the run writes
    EXPECT_EQ(run(), "Seems Pretty Good\n");
    const std::string rep = get(report);
    EXPECT_EQ(std::count(rep.begin(), rep.end(), '\n'), 46);
    EXPECT_EQ(rep.substr(rep.size() - 17 - eol.size()), "Seems Pretty Good" + eol);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(get(refs), reffile(c));
    EXPECT_EQ(get(text), textfile(c));
}

// The report's name leads to an input: nothing is opened for writing, so the
// input keeps its bytes, and the run goes on as without a report.
TEST_F(Run, ReportThatIsAnInputIsLeftAlone)
{
    const Canon c = minicanon();
    for (const char* input : {text, refs})
        for (const bool hard : {true, false}) {
#ifdef _WIN32
            if (!hard)
                continue;  // symbolic links want rights a Windows user may lack
#endif
            fs::remove(report);
            put(refs, reffile(c));
            put(text, textfile(c));
            if (hard)
                fs::create_hard_link(input, report);
            else
                fs::create_symlink(input, report);
            pauses = 0;
            EXPECT_EQ(run(), "Can't out. \nSeems Pretty Good\n") << input << (hard ? " hard" : " symbolic");
            EXPECT_EQ(pauses, 2);
            EXPECT_EQ(get(refs), reffile(c));
            EXPECT_EQ(get(text), textfile(c));
        }
}

// A report that takes no bytes says so after the verdict, with no pause of
// its own; a run that writes nothing to it has nothing to say.
TEST_F(Run, ReportThatCannotBeWritten)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    const Canon c = minicanon();
    fs::create_symlink("/dev/full", report);
    struct {
        std::string ref, text, con;
    } cases[] = {
        {reffile(c), textfile(c), "Seems Pretty Good\nCan't out. \n"},
        {reffile(c), "__Aa 1\r\n 1 x 3 ", "wrong nwBver\nCan't out. \n"},
        {reffile(c), "", "not 66Can't out. \n"},
        {"1x", "", "err 1 no colon\n"},
    };
    for (const auto& k : cases) {
        put(refs, k.ref);
        put(text, k.text);
        pauses = 0;
        EXPECT_EQ(run(), k.con);
        EXPECT_EQ(pauses, 1);
    }
}

// What the pause finds in the report: it must already be complete, so that
// an interrupted pause loses nothing.
std::string seen;
void peekpause()
{
    std::ifstream in("SRecord2.txt", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    seen = s.str();
}

TEST_F(Run, ReportIsCompleteBeforeThePause)
{
    const Canon c = minicanon();
    put(refs, reffile(c));
    for (const std::string& t : {textfile(c), std::string("__Aa 1\r\n 1 x 3 "), std::string()}) {
        put(text, t);
        std::ostringstream con;
        runall(con, peekpause);
        EXPECT_EQ(seen, get(report));
        EXPECT_FALSE(seen.empty());
    }
}

}  // namespace
