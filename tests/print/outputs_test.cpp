// The outputs for CI and editors, against the lines and JSON Lines of the
// same check: the SARIF log (its rules as the man page's table of kinds
// means them, its results as the lines place and word them, the files'
// URIs), GitHub's workflow commands and their escapes, and the Markdown
// summary on both sides of the accept lists.
#include "check/checker.h"
#include "check/kinds.h"
#include "operands/runreader.h"
#include "print/accept.h"
#include "print/markdown.h"
#include "print/printers.h"
#include "versified.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using json = nlohmann::json;
using Files = std::vector<std::pair<std::string, std::string>>;

// Genesis of 2 chapters, Exodus of 1, with their USFM codes.
Versification pentateuch()
{
    return versified("Genesis 1:5\r\n2:3\r\nExodus 1:4\r\n", {"GEN", "EXO"});
}

// Passes every fault and summary on to each printer.
class Tee : public Printer {
public:
    explicit Tee(std::vector<Printer*> to) : to_(std::move(to)) {}
    void fault(const Fault& f, const Versification& v) override
    {
        for (Printer* p : to_)
            p->fault(f, v);
    }
    void summary(const Tally& t, const std::string& name) override
    {
        for (Printer* p : to_)
            p->summary(t, name);
    }

private:
    std::vector<Printer*> to_;
};

// The files checked against v as one text called name, into p.
void check(const Versification& v, const Files& files, Printer& p, const std::string& name,
           Format format = Format::text)
{
    CheckOptions o;
    o.explicitbooks = format == Format::usfm;
    Checker checker(v, p, o);
    RunReader s(checker, format);
    for (const auto& [file, bytes] : files) {
        s.file(file);
        s.bytes(bytes.data(), bytes.size());
        s.endfile();
    }
    p.summary(checker.finish(), name);
}

std::vector<std::string> linesof(const std::string& s)
{
    std::vector<std::string> lines;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// Damaged texts with a fault of each part of the listing: a verse missing
// and one repeated, a chapter short, the text ending early; in USFM a
// marker glued to its number, a book the reference lacks, a book missing. Their names hold spaces, a
// colon, a comma, '%' and letters past ASCII.
const Files damaged = {
    {"my text, 50%.txt", "__Genesis 1\r\n 1 a\r\n 2 b\r\n 4 d\r\n 5 e\r\n__Genesis 2\r\n 1 a\r\n 2 b\r\n 2 b\r\n"},
    {"Библия:2.txt", "__Exodus 1\r\n 1 a\r\n 2 b\r\n 3 c\r\n"},
};
const Files usfm = {
    {"books/01GEN.usfm", "\\id GEN\n\\c 1\n\\v 1 a \\v2 b \\v 3 c \\v 4 d \\v 5 e\n\\c 2\n\\v 1 a \\v 2 b \\v 3 c\n"},
    {"books/99XYZ.usfm", "\\id XYZ\n\\c 1\n\\v 1 a\n"},
};

// The man page's table of kinds: each identifier and what it means, its
// troff undone.
std::map<std::string, std::string> manpagekinds()
{
    std::ifstream in(VERSECHECK_SOURCE_DIR "/docs/versecheck.1");
    const std::string page{std::istreambuf_iterator<char>(in), {}};
    const auto plain = [](std::string s) {
        s = std::regex_replace(s, std::regex(R"(\\f[BIPR])"), "");
        s = std::regex_replace(s, std::regex(R"(\\-)"), "-");
        return std::regex_replace(s, std::regex(R"(\\e)"), "\\");
    };
    std::map<std::string, std::string> kinds;
    const std::regex row(R"(\n([a-z\\-]+)@T\{\n([^]*?)\nT\})");
    for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it)
        kinds[plain((*it)[1])] = plain(std::regex_replace((*it)[2].str(), std::regex("\n"), " "));
    return kinds;
}

// A URI's percent-encoding undone.
std::string decoded(const std::string& uri)
{
    std::string s;
    for (std::size_t i = 0; i < uri.size(); ++i)
        if (uri[i] == '%' && i + 2 < uri.size()) {
            s += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            s += uri[i];
        }
    return s;
}

struct Printed {
    json sarif;
    std::vector<std::string> text, github;  // the lines, and the commands
    std::vector<json> jsonlines;
};

// The texts checked once, into the text, JSON, SARIF and GitHub printers.
Printed printed(const Versification& v, const std::vector<std::pair<Files, Format>>& texts)
{
    std::ostringstream text, err, jsonl, sarif, github;
    {
        const auto t = textprinter(text, err);
        const auto j = jsonprinter(jsonl, "kjv, the best guess");
        const auto s = sarifprinter(sarif, "kjv", "kjv, the best guess");
        const auto g = githubprinter(github);
        Tee tee({t.get(), j.get(), s.get(), g.get()});
        for (const auto& [files, format] : texts)
            check(v, files, tee, files.size() > 1 ? "texts" : files.front().first, format);
    }
    Printed p;
    p.sarif = json::parse(sarif.str());
    p.text = linesof(text.str());
    p.github = linesof(github.str());
    for (const std::string& l : linesof(jsonl.str()))
        p.jsonlines.push_back(json::parse(l));
    return p;
}

// ---- SARIF ---------------------------------------------------------------------

// A log with no fault is whole: one run of the tool, a rule for each
// identifier of the kinds, once, in their order, described as the man page
// describes it, an error by default.
TEST(Sarif, OneRuleForEachKindAsTheManPageMeansIt)
{
    std::ostringstream out;
    sarifprinter(out, "BibVerNums.txt").reset();
    const json log = json::parse(out.str());
    EXPECT_EQ(log["version"], "2.1.0");
    ASSERT_EQ(log["runs"].size(), 1u);
    const json& run = log["runs"][0];
    EXPECT_EQ(run["tool"]["driver"]["name"], "versecheck");
    EXPECT_FALSE(run["tool"]["driver"]["version"].get<std::string>().empty());
    EXPECT_FALSE(run["tool"]["driver"].contains("informationUri"));
    EXPECT_EQ(run["results"], json::array());
    EXPECT_EQ(run["properties"], json({{"reference", "BibVerNums.txt"}, {"texts", json::array()}}));

    std::vector<std::string> names;
    for (int k = 0; k < faultkinds; ++k) {
        const std::string name = kindof(static_cast<Faultkind>(k)).name;
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    const std::map<std::string, std::string> meant = manpagekinds();
    ASSERT_EQ(run["tool"]["driver"]["rules"].size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const json& rule = run["tool"]["driver"]["rules"][i];
        EXPECT_EQ(rule["id"], names[i]);
        ASSERT_TRUE(meant.count(names[i])) << names[i] << ": not in the man page's table";
        EXPECT_EQ(rule["shortDescription"]["text"], meant.at(names[i])) << names[i];
        EXPECT_EQ(rule["defaultConfiguration"]["level"], "error");
    }
}

// Each result is a fault as the lines and JSON Lines give it: its rule,
// its message as the line words it, its place, its file's name behind the
// URI; what it is about in its fingerprint; each text's summary in the
// run's properties, with the reference and why.
TEST(Sarif, EachResultIsAFaultAsTheLinesGiveIt)
{
    const Printed p = printed(pentateuch(), {{damaged, Format::text}, {usfm, Format::usfm}});
    const json& run = p.sarif["runs"][0];
    const json& results = run["results"];
    std::vector<json> faults, summaries;
    for (json j : p.jsonlines) {
        const std::string type = j["type"];
        j.erase("type");
        (type == "fault" ? faults : summaries).push_back(j);
    }
    ASSERT_EQ(results.size(), faults.size());
    ASSERT_EQ(results.size(), p.text.size());
    ASSERT_GE(results.size(), 6u);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const json& r = results[i];
        const json& f = faults[i];
        EXPECT_EQ(r["ruleId"], f["kind"]);
        EXPECT_EQ(run["tool"]["driver"]["rules"][r["ruleIndex"].get<std::size_t>()]["id"], r["ruleId"]);
        EXPECT_EQ(r["level"], "error");
        EXPECT_EQ(p.text[i], f["file"].get<std::string>() + ":" + std::to_string(f["line"].get<int>()) + ":" +
                                 std::to_string(f["column"].get<int>()) + ": " + r["message"]["text"].get<std::string>());
        ASSERT_EQ(r["locations"].size(), 1u);
        const json& at = r["locations"][0]["physicalLocation"];
        EXPECT_EQ(decoded(at["artifactLocation"]["uri"]), f["file"]);
        EXPECT_EQ(at["region"]["startLine"], f["line"]);
        EXPECT_EQ(at["region"]["startColumn"], f["column"]);
    }
    EXPECT_EQ(run["properties"]["reference"], "kjv");
    EXPECT_EQ(run["properties"]["why"], "kjv, the best guess");
    ASSERT_EQ(run["properties"]["texts"].size(), summaries.size());
    for (std::size_t i = 0; i < summaries.size(); ++i) {
        summaries[i].erase("reference");
        EXPECT_EQ(run["properties"]["texts"][i], summaries[i]);
    }

    // Known by the book's code, the chapter, the verse it is about (0 for
    // a chapter's or a book's fault) and the kind: the verse missing is 3,
    // the book the reference lacks by its \id.
    std::multiset<std::string> prints;
    for (const json& r : results)
        prints.insert(r["partialFingerprints"]["versecheck/v1"].get<std::string>());
    for (const char* want : {"GEN:1:3:verse-missing", "GEN:2:2:verse-repeated", "GEN:2:0:chapter-count",
                             "EXO:1:0:chapter-count", "GEN:1:0:marker-mistyped", "XYZ:0:0:book-unknown"})
        EXPECT_EQ(prints.count(want), 1u) << want;
}

// A file's URI as RFC 3986 has it: relative where the name is, spaces,
// '%', '#', '?', ':' and bytes past ASCII percent-encoded; '/' and what a
// path may hold kept.
TEST(Sarif, FileUris)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"t.txt", "t.txt"},
        {"books/01GEN.usfm", "books/01GEN.usfm"},
        {"../my bible/a b.txt", "../my%20bible/a%20b.txt"},
        {"a:b.txt", "a%3Ab.txt"},
        {"50%#1?.txt", "50%25%231%3F.txt"},
        {"Библия.txt", "%D0%91%D0%B8%D0%B1%D0%BB%D0%B8%D1%8F.txt"},
        {"(draft) it's+x=y;z@w.txt", "(draft)%20it's+x=y;z@w.txt"},
        {"-", "-"},
#ifdef _WIN32
        {"books\\01GEN.usfm", "books/01GEN.usfm"},
        {"C:\\My Bible\\a.txt", "file:///C:/My%20Bible/a.txt"},
        {"\\\\server\\share\\a.txt", "file://server/share/a.txt"},
#else
        {"/home/me/my bible.txt", "file:///home/me/my%20bible.txt"},
        {"a\\b.txt", "a%5Cb.txt"},
#endif
    };
    const Versification v = pentateuch();
    for (const auto& [name, uri] : cases) {
        std::ostringstream out;
        {
            const auto s = sarifprinter(out, "x");
            Fault f = newfault(Faultkind::bookmissing, Place{name, 1, 1}, 1, 0);
            s->fault(f, v);
        }
        const json log = json::parse(out.str());
        EXPECT_EQ(log["runs"][0]["results"][0]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"], uri)
            << name;
    }
}

// ---- GitHub's workflow commands --------------------------------------------------

// An ::error command for each fault, placed and worded as its line, titled
// by its kind; a ::notice for each summary, as the summary line says it.
TEST(Github, AnAnnotationForEachFaultAndANoticeForEachText)
{
    const Printed p = printed(pentateuch(), {{{damaged[0]}, Format::text}, {usfm, Format::usfm}});
    const std::regex command(R"(::error file=([^,]*),line=(\d+),col=(\d+),title=([a-z-]+)::(.*))");
    std::size_t f = 0;
    std::vector<std::string> notices;
    for (const std::string& line : p.github) {
        std::smatch m;
        if (std::regex_match(line, m, command)) {
            ASSERT_LT(f, p.jsonlines.size());
            const json& j = p.jsonlines[f];
            EXPECT_EQ(j["type"], "fault");
            const std::string file = std::regex_replace(std::regex_replace(std::regex_replace(
                                         m[1].str(), std::regex("%2C"), ","), std::regex("%3A"), ":"), std::regex("%25"), "%");
            EXPECT_EQ(file, j["file"]) << line;
            EXPECT_EQ(std::stoi(m[2]), j["line"]);
            EXPECT_EQ(std::stoi(m[3]), j["column"]);
            EXPECT_EQ(m[4], j["kind"]);
            EXPECT_EQ(std::regex_replace(m[5].str(), std::regex("%25"), "%"), j["message"]);
            ++f;
        } else {
            notices.push_back(line);
            ++f;  // past the summary object
        }
    }
    EXPECT_EQ(f, p.jsonlines.size());
    EXPECT_EQ(notices, (std::vector<std::string>{
                           "::notice title=versecheck::my text, 50%25.txt: 4 faults in 1 book, 2 chapters, 7 verses",
                           "::notice title=versecheck::texts: 3 faults in 1 book, 2 chapters, 8 verses"}));
}

// What would end a command is percent-encoded: '%' everywhere, ':' and ','
// in a property; a name with a line break is shown as the lines show it,
// so that each command stays one line.
TEST(Github, TheEscapes)
{
    struct Case {
        std::string file, written, want;
    };
    const std::vector<Case> cases = {
        {"a,b:c%.txt", "x", "::error file=a%2Cb%3Ac%25.txt,line=2,col=3,title=number-malformed::Genesis 1: \\v x: "
                            "the number is not digits"},
        {"t.txt", "5%,:", "::error file=t.txt,line=2,col=3,title=number-malformed::Genesis 1: \\v 5%25,:: the number "
                          "is not digits"},
        {"two\nlines.txt", "x\r\ny", "::error file=\"two\\nlines.txt\",line=2,col=3,title=number-malformed::Genesis 1: "
                                      "\\v x\\x0d\\x0ay: the number is not digits"},
    };
    const Versification v = pentateuch();
    for (const Case& c : cases) {
        std::ostringstream out;
        Fault f = newfault(Faultkind::numbermalformed, Place{c.file, 2, 3}, 0, 1);
        f.written = c.written;
        githubprinter(out)->fault(f, v);
        EXPECT_EQ(out.str(), c.want + "\n");
    }
}

// ---- The Markdown summary ------------------------------------------------------

// The listing with the summary on both sides of the accept lists: the lines
// are the same as without it; each text's part counts, by book and kind,
// the faults listed and those the lists took (a chapter's line takes every
// fault of the chapter's own).
TEST(MarkdownSummary, CountsWhatIsListedAndWhatIsAccepted)
{
    const Versification v = pentateuch();
    const Files second = {{"b_[x]|*.txt", "__Genesis 1\r\n 1 a\r\n 2 b\r\n 3 c\r\n 4 d\r\n 5 e\r\n__Genesis 2\r\n 1 a\r\n"
                                          " 2 b\r\n 3 c\r\n__Exodus 1\r\n 1 a\r\n 2 b\r\n 4 d\r\n"}};
    const auto listed = [&](bool markdown) {
        std::ostringstream out, err, md;
        const auto text = textprinter(out, err, "kjv, the best guess");
        std::optional<MarkdownSummary> summary;
        if (markdown)
            summary.emplace(md, "kjv, the best guess");
        Acceptance a;
        a.entries.push_back({{0, 1, 3}, "accept.txt:1:1", "Genesis 1:3"});  // the verse missing
        a.entries.push_back({{0, 2, 0}, "accept.txt:2:1", "Genesis 2"});    // the chapter short
        AcceptingPrinter accepting(summary ? summary->listed(*text) : *text, a);
        Printer& first = summary ? summary->found(accepting) : accepting;
        check(v, {damaged[0]}, first, damaged[0].first);
        check(v, second, first, second[0].first);
        return std::make_pair(out.str() + err.str(), md.str());
    };
    const auto [with, md] = listed(true);
    EXPECT_EQ(with, listed(false).first);
    EXPECT_EQ(md, "## versecheck: my text, 50%.txt\n"
                  "\n"
                  "**Failed:** 1 fault in 1 book, 2 chapters, 7 verses; 3 faults accepted.\n"
                  "\n"
                  "Checked against kjv, the best guess.\n"
                  "\n"
                  "| Book | Fault | Listed | Accepted |\n"
                  "| :--- | :--- | ---: | ---: |\n"
                  "| Genesis | `verse-missing` | 0 | 1 |\n"
                  "| Genesis | `verse-repeated` | 1 | 0 |\n"
                  "| Genesis | `chapter-count` | 0 | 1 |\n"
                  "| Genesis | `text-ends-early` | 0 | 1 |\n"
                  "\n"
                  "## versecheck: b\\_\\[x\\]\\|\\*.txt\n"
                  "\n"
                  "**Failed:** 1 fault in 2 books, 3 chapters, 11 verses.\n"
                  "\n"
                  "Checked against kjv, the best guess.\n"
                  "\n"
                  "| Book | Fault | Listed | Accepted |\n"
                  "| :--- | :--- | ---: | ---: |\n"
                  "| Exodus | `verse-missing` | 1 | 0 |\n"
                  "\n");
}

}  // namespace
