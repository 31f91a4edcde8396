// The report: the page with a listing's result in its data element. The
// data holds each run's records as the page's printer makes them, with its
// summary, sentence and map; no text of a fault can end the element; the
// console's output goes on unchanged beside it; a file the check read is
// never written over.
#include "check/checker.h"
#include "operands/runreader.h"
#include "print/accept.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/report.h"
#include "schemes/reference.h"
#include "system/files.h"
#include "versified.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

Versification refs() { return versified("Aa 1:3\r\n2:4\r\nBb 1:2\r\n2:5\r\nCc 1:2\r\n2:2\r\n"); }

// A run: its name and its files, each a name and its bytes.
struct CheckRun {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;
};

// The runs checked one after another into p, as the listing checks them,
// each file told to the report first, if there is one.
void check(const Versification& v, const std::vector<CheckRun>& runs, Printer& p, ReportPrinter* report)
{
    for (const CheckRun& run : runs) {
        Checker checker(v, p);
        RunReader reader(checker, Format::text);
        for (const auto& [name, bytes] : run.files) {
            if (report)
                report->file(name, "operand " + name);
            reader.file(name);
            reader.bytes(bytes.data(), bytes.size());
            reader.endfile();
        }
        p.summary(checker.finish(), run.name);
    }
}

const std::string opens = "<script type=\"application/json\" id=\"versecheck-report\">";

// The text of the report's data element.
std::string datatext(const std::string& page)
{
    const std::size_t at = page.find(opens);
    if (at == std::string::npos)
        return "";
    const std::size_t from = at + opens.size();
    return page.substr(from, page.find("</script>", from) - from);
}

std::size_t count(const std::string& s, const std::string& of)
{
    std::size_t n = 0;
    for (std::size_t at = s.find(of); at != std::string::npos; at = s.find(of, at + 1))
        ++n;
    return n;
}

// A name that would end a script element, or make its text a comment's.
const std::string hostile = "a</script><script>alert(1)</script><!--.txt";

const std::vector<CheckRun> damaged = {
    {hostile, {{hostile, "__Aa 1\r\n 1 x\r\n 2 x\r\n 3 x\r\n__Aa 2\r\n 1 x\r\n 2 x\r\n 4 x\r\n"}}},  // Aa 2:3 missing
    {"b", {{"b1.txt", "__Cc 1\r\n 1 x\r\n 2 x\r\n"}, {"b2.txt", "__Cc 2\r\n 1 x\r\n 1 x\r\n"}}},  // Cc 2:1 repeated
};

// The data element holds, for each run, the records its own page printer
// makes, its summary line as --json prints it (with the reason the
// reference was taken, and the fault an accept list took counted),
// its sentence and its map; the files are numbered over all the runs; the
// console's lines are those it prints without a report.
TEST(ReportPrinter, TheDataHoldsEachRunsRecords)
{
    const Versification v = refs();
    const Reference ref(v, "ref", "ref, the best guess");
    Acceptance verse4;  // accepts Aa 2:3, the first run's fault
    verse4.entries.push_back({{0, 2, 3}, "accept.txt:1:1", "Aa 2:3"});

    std::ostringstream plain, plainerr;
    const auto alone = textprinter(plain, plainerr, ref.why());
    AcceptingPrinter acceptingalone(*alone, verse4);
    check(v, damaged, acceptingalone, nullptr);

    std::ostringstream text, err;
    const auto console = textprinter(text, err, ref.why());
    ReportPrinter report(*console, ref);
    AcceptingPrinter accepting(report, verse4);
    check(v, damaged, accepting, &report);
    EXPECT_EQ(text.str(), plain.str());
    EXPECT_EQ(err.str(), plainerr.str());
    EXPECT_EQ(report.names(), (std::vector<std::string>{hostile, "b1.txt", "b2.txt"}));

    std::ostringstream page;
    report.write(page);
    const json data = json::parse(datatext(page.str()));
    EXPECT_EQ(data["reference"]["name"], "ref");
    EXPECT_EQ(data["reference"]["why"], "ref, the best guess");
    ASSERT_EQ(data["reference"]["books"].size(), 3u);
    EXPECT_EQ(data["reference"]["books"][1]["name"], "Bb");
    EXPECT_EQ(data["reference"]["books"][1]["chapters"], (std::vector<int>{2, 5}));
    EXPECT_EQ(data["names"], (std::vector<std::string>{hostile, "b1.txt", "b2.txt"}));
    EXPECT_EQ(data["operands"], (std::vector<std::string>{"operand " + hostile, "operand b1.txt", "operand b2.txt"}));

    ASSERT_EQ(data["runs"].size(), damaged.size());
    int first = 0;
    for (std::size_t k = 0; k < damaged.size(); ++k) {
        // The run alone, through the accept list, into a page printer.
        PagePrinter own(v, ref.name(), ref.why());
        AcceptingPrinter acceptingown(own, verse4);
        Checker checker(v, acceptingown);
        RunReader reader(checker, Format::text);
        for (const auto& [name, bytes] : damaged[k].files) {
            own.file(name, first++);
            reader.file(name);
            reader.bytes(bytes.data(), bytes.size());
            reader.endfile();
        }
        acceptingown.summary(checker.finish(), damaged[k].name);
        json records = json::array();
        for (const PageFault& f : own.take())
            records.push_back({{"text", f.text},
                               {"cell", {f.book, f.chapter}},
                               {"place", f.place},
                               {"json", f.json},
                               {"listed", f.listed}});
        const json& run = data["runs"][k];
        EXPECT_EQ(run["faults"], records) << k;
        EXPECT_EQ(run["summary"], own.summaryjson()) << k;
        EXPECT_EQ(run["said"], own.sentence()) << k;
        EXPECT_EQ(run["map"]["cells"], own.map().cells()) << k;
        json headings = json::array();
        for (const auto& book : own.map().headings()) {
            json b = json::array();
            for (const PageHeading& h : book)
                b.push_back(h.text < 0 ? json(0) : json{h.text, h.line, h.col});
            headings.push_back(b);
        }
        EXPECT_EQ(run["map"]["headings"], headings) << k;
    }
    // What the two runs hold, as the page reads it: the accepted fault
    // counted apart, the second run's files numbered on from the first's.
    EXPECT_EQ(json::parse(data["runs"][0]["summary"].get<std::string>())["accepted"], 1);
    EXPECT_EQ(json::parse(data["runs"][0]["summary"].get<std::string>())["reference"], "ref, the best guess");
    std::vector<std::pair<int, std::string>> places;
    for (const json& run : data["runs"])
        for (const json& f : run["faults"])
            places.emplace_back(f["text"], f["place"]);
    EXPECT_EQ(places, (std::vector<std::pair<int, std::string>>{
                          {0, "Aa 2"}, {1, "Cc 1"}, {2, "Cc 2:1"}, {2, "Cc 2"}}));
    EXPECT_EQ(data["runs"][1]["map"]["headings"][2][0], (json{1, 1, 1}));
}

// The page around the data is the page as the program holds it, put
// together (no part left to fill in, no worker); the data adds no end tag
// and no comment opener, whatever the names and messages hold.
TEST(ReportPrinter, NothingInTheDataEndsItsElement)
{
    const Versification v = refs();
    const Reference ref(v, "ref");
    std::ostringstream sink, sinkerr;
    const auto console = textprinter(sink, sinkerr);
    ReportPrinter empty(*console, ref), full(*console, ref);
    check(v, damaged, full, &full);
    std::ostringstream none, some;
    empty.write(none);
    full.write(some);
    const std::string page = some.str();
    EXPECT_EQ(page.rfind("<!doctype html>\n", 0), 0u);
    for (const char* left : {"@VERSION@", "@STYLE@", "@SCRIPT@", "@WORKER@", "id=\"worker-source\""})
        EXPECT_EQ(page.find(left), std::string::npos) << left;
    EXPECT_EQ(count(page, opens), 1u);
    EXPECT_NE(page.find("$('versecheck-report')"), std::string::npos) << "the page's script is in it";
    EXPECT_EQ(count(page, "</script"), count(none.str(), "</script"));
    EXPECT_EQ(count(page, "<!--"), count(none.str(), "<!--"));
    const std::string data = datatext(page);
    EXPECT_EQ(data.find('<'), std::string::npos);
    EXPECT_NE(data.find(R"(a\u003c/script>\u003cscript>alert(1)\u003c/script>\u003c!--.txt)"), std::string::npos);
    EXPECT_EQ(json::parse(data)["names"][0], hostile);
}

// A text with a fault on every line: the report keeps the records of as
// many as the page's table shows, over all its runs, and its summaries
// count them all.
TEST(ReportPrinter, RecordsStopAtTheTablesRows)
{
    const Versification v = refs();
    const Reference ref(v, "ref");
    std::string repeated = "__Aa 1\r\n";
    for (std::size_t i = 0; i < reportrows + 10; ++i)
        repeated += " 1 x\r\n";
    const std::vector<CheckRun> runs = {{"many", {{"many.txt", repeated}}}, {"b", damaged[1].files}};
    std::ostringstream sink, sinkerr;
    const auto console = textprinter(sink, sinkerr);
    ReportPrinter report(*console, ref);
    check(v, runs, report, &report);
    std::ostringstream page;
    report.write(page);
    const json data = json::parse(datatext(page.str()));
    EXPECT_EQ(data["runs"][0]["faults"].size(), reportrows);
    EXPECT_TRUE(data["runs"][1]["faults"].empty());
    EXPECT_GT(json::parse(data["runs"][0]["summary"].get<std::string>())["faults"].get<std::size_t>(), reportrows);
    EXPECT_EQ(json::parse(data["runs"][1]["summary"].get<std::string>())["faults"], 3);
    EXPECT_EQ(data["runs"][1]["map"]["cells"], (std::vector<std::string>{"mm", "mm", "ff"}))
        << "the map still marks what has no record";
}

class Writing : public testing::Test {
protected:
    void SetUp() override
    {
        std::random_device seed;
        for (;;) {
            root = fs::temp_directory_path() / pathof("versecheck-report-" + std::to_string(seed() % 1000000000));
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
    static std::string read(const std::string& name)
    {
        std::ifstream in(pathof(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path root, was;
};

// The report is written whole to a new file or over an old report; a text
// it reports on, a file of the check's (the reference, an accept list) and
// a link to one are left as they are, and a folder is said.
TEST_F(Writing, NeverOverAFileRead)
{
    const Versification v = refs();
    const Reference ref(v, "ref");
    std::ostringstream sink, sinkerr;
    const auto console = textprinter(sink, sinkerr);
    ReportPrinter report(*console, ref);
    const CheckRun run{"t.txt", {{"t.txt", "__Aa 1\r\n 1 x\r\n"}}};
    for (const char* name : {"t.txt", "accept.txt", "old.html"})
        std::ofstream(name, std::ios::binary) << "kept\n";
    fs::create_directory("folder");
    std::error_code ec;
    fs::create_symlink("t.txt", "link.html", ec);
    check(v, {run}, report, &report);
    std::ostringstream whole;
    report.write(whole);

    struct Case {
        const char* name;
        bool written;
        const char* said;  // the start of what err says
    };
    const std::vector<Case> cases = {
        {"new.html", true, ""},
        {"old.html", true, ""},
        {"t.txt", false, "versecheck: t.txt: is a file this check read: the report is not written over it\n"},
        {"./accept.txt", false, "versecheck: ./accept.txt: is a file this check read"},
        {"folder", false, "versecheck: folder: "},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        EXPECT_EQ(writereport(c.name, report, {"accept.txt", "kjv"}, err), c.written) << c.name;
        EXPECT_EQ(err.str().rfind(c.said, 0), 0u) << c.name << ": " << err.str();
        if (c.written) {
            EXPECT_EQ(read(c.name), whole.str()) << c.name;
        }
    }
    EXPECT_EQ(read("t.txt"), "kept\n");
    EXPECT_EQ(read("accept.txt"), "kept\n");
    if (!ec) {
        std::ostringstream err;
        EXPECT_FALSE(writereport("link.html", report, {}, err));
        EXPECT_EQ(read("t.txt"), "kept\n");
    }
}

}  // namespace
