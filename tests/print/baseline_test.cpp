// Baselines: reading the JSON Lines of an earlier listing, or saying where
// they are no listing's; the faults they hold kept back and counted, by
// what each is about and not where its line stands, for every kind of the
// table; and the listing with --baseline, in a temporary folder.
#include "cases.h"
#include "check/checker.h"
#include "check/kinds.h"
#include "modes/modes.h"
#include "operands/runreader.h"
#include "print/baseline.h"
#include "print/printers.h"
#include "system/files.h"
#include "text/ascii.h"
#include "utf16.h"
#include "versified.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// The files of one text through the checker into p, then its summary;
// what the checker counted.
Tally check(const Versification& v, Printer& p, const Files& files, Format format = Format::text,
            const std::string& name = "t.txt", CheckOptions o = {})
{
    o.explicitbooks = format == Format::usfm;
    Checker checker(v, p, o);
    RunReader s(checker, format);
    for (const auto& [file, bytes] : files) {
        s.file(file);
        s.bytes(bytes.data(), bytes.size());
        s.endfile();
    }
    const Tally t = checker.finish();
    p.summary(t, name);
    return t;
}

// The JSON Lines that --json prints for the files.
std::string jsonlines(const Versification& v, const Files& files, Format format = Format::text,
                      const std::string& name = "t.txt", CheckOptions o = {})
{
    std::ostringstream out;
    const auto json = jsonprinter(out);
    check(v, *json, files, format, name, o);
    return out.str();
}

// The baseline's texts, each its name and its keys with their counts, a
// line each; or what reading it said.
std::string read(const std::string& bytes)
{
    std::istringstream in(bytes);
    std::ostringstream err;
    Baseline b;
    if (!readbaseline(in, "base.jsonl", b, err))
        return err.str();
    std::string s;
    const auto number = [](const std::optional<int64_t>& n) { return n ? std::to_string(*n) : std::string("-"); };
    for (const Baseline::Text& t : b.texts) {
        s += "[" + t.name + "]";
        for (const auto& [k, n] : t.faults)
            s += " " + k.kind + "/" + k.book + "/" + number(k.chapter) + "/" + number(k.verse) + "x" + std::to_string(n);
        s += "\n";
    }
    return s;
}

// The listing of the files matched against a baseline: its lines, its
// summary and the tally passed on.
struct Matched {
    std::string out, err;
    Tally tally;
};

Matched matched(const Versification& v, const Files& files, const std::string& baseline, Format format = Format::text,
                const std::string& name = "t.txt", bool alone = true, CheckOptions o = {})
{
    std::istringstream in(baseline);
    std::ostringstream out, err, readerr;
    Baseline b;
    EXPECT_TRUE(readbaseline(in, "base.jsonl", b, readerr)) << readerr.str();
    const auto text = textprinter(out, err);
    RecordingPrinter rec(text.get());
    BaselinePrinter baselining(rec, std::move(b));
    baselining.begin(name, alone);
    check(v, baselining, files, format, name, o);
    EXPECT_EQ(rec.tally.faults, baselining.last().faults);
    return {out.str(), err.str(), rec.tally};
}

// Two books: Aa of two chapters (3 and 4 verses), Bb of one (2).
Versification refs() { return versified("Aa 1:3\r\n2:4\r\nBb 1:2\r\n", {"AAA", "BBB"}); }

using Lines = std::vector<std::string>;

const Lines good = {"__Aa 1", " 1 x", " 2 x", " 3 x", "__Aa 2", " 1 x", " 2 x", " 3 x", " 4 x", "__Bb 1", " 1 x", " 2 x"};

// The good text less the lines at the places given (from 0), a line
// repeated where one is given twice.
std::string text(const std::multiset<std::size_t>& drop = {}, const std::multiset<std::size_t>& twice = {})
{
    std::string t;
    for (std::size_t i = 0; i < good.size(); ++i) {
        if (drop.count(i))
            continue;
        for (std::size_t k = 0; k <= twice.count(i); ++k)
            t += good[i] + "\r\n";
    }
    return t;
}

const std::size_t aa1v2 = 2, aa2v3 = 7, bb1v2 = 11;

std::string summary(int64_t faults, int64_t verses, int64_t known, int64_t fresh, int64_t gone)
{
    return "versecheck: t.txt: " + plural(faults, "fault", "faults") + " in 2 books, 3 chapters, " +
           plural(verses, "verse", "verses") + "; " + std::to_string(known) + " known from the baseline, " +
           std::to_string(fresh) + " new, " + std::to_string(gone) + " gone\n";
}

}  // namespace

// ---- Reading a baseline ------------------------------------------------------------------

TEST(BaselineFile, ReadsTheKeysOfEachTextsFaults)
{
    const std::string fault = R"({"type":"fault","file":"t.txt","line":3,"column":2,"book":"Genesis","code":"GEN",)";
    const std::string sum = R"({"type":"summary","file":"t.txt","faults":1})";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {sum + "\n", "[t.txt]\n"},
        {fault + R"("chapter":1,"verse":3,"kind":"verse-missing","found":3,"expected":2})" "\n" + sum + "\n",
         "[t.txt] verse-missing/GEN/1/3x1\n"},
        // The same key twice is counted twice; a line moved is the same
        // fault; another verse is another.
        {fault + R"("chapter":1,"verse":3,"kind":"verse-missing"})" "\n" +
             R"({"type":"fault","line":9,"book":"Genesis","code":"GEN","chapter":1,"verse":3,"kind":"verse-missing"})" "\n" +
             fault + R"("chapter":1,"verse":4,"kind":"verse-missing"})" "\n" + sum,
         "[t.txt] verse-missing/GEN/1/3x2 verse-missing/GEN/1/4x1\n"},
        // "book" where there is no code; nothing where there is neither.
        {R"({"type":"fault","book":"Genesis","code":null,"chapter":1,"verse":null,"kind":"chapter-count"})" "\n"
         R"({"type":"fault","book":null,"code":null,"chapter":null,"verse":null,"kind":"no-heading"})" "\n" + sum,
         "[t.txt] chapter-count/Genesis/1/-x1 no-heading//-/-x1\n"},
        // Each text its own faults; a name given again is the same text.
        {fault + R"("chapter":1,"verse":3,"kind":"verse-missing"})" "\n" + sum + "\n" +
             fault + R"("chapter":2,"verse":3,"kind":"verse-missing"})" "\n" +
             R"({"type":"summary","file":"u.txt"})" "\n" + fault + R"("chapter":1,"verse":3,"kind":"verse-missing"})" "\n" +
             sum + "\n",
         "[t.txt] verse-missing/GEN/1/3x2\n[u.txt] verse-missing/GEN/2/3x1\n"},
        // Fields of no key, nested values and line ends of every kind pass.
        {"\xEF\xBB\xBF" + fault + R"("chapter":1,"verse":3,"kind":"verse-missing","x":{"verse":9,"y":[1,{"a":[]}]}})" "\r\n" +
             sum + "\r",
         "[t.txt] verse-missing/GEN/1/3x1\n"},
        {R"({"type":"summary","file":"a\nb\u00e9"})", "[a\nb\xC3\xA9]\n"},
    };
    for (const auto& [bytes, want] : cases)
        EXPECT_EQ(read(bytes), want) << bytes;
    // Written in UTF-16, as a Windows console may redirect it.
    EXPECT_EQ(read(utf16(fault + R"("chapter":1,"verse":3,"kind":"verse-missing"})" "\r\n" + sum + "\r\n", true, true)),
              "[t.txt] verse-missing/GEN/1/3x1\n");
}

TEST(BaselineFile, SaysWhereALineIsNoListingsLine)
{
    const std::string sum = R"({"type":"summary","file":"t.txt"})" "\n";
    const std::string key = R"("book":"Genesis","code":"GEN","chapter":1,"verse":3)";
    const std::string no = ": not a line of versecheck --all --json\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {sum + "\n" + sum, "base.jsonl:2:1: an empty line" + no},
        {sum + "  {\"type\":\"summary\",\"file\":tru}\n",
         "base.jsonl:2:28: not JSON: syntax error while parsing value - invalid literal; last read: '\"file\":tru}'\n"},
        {"{\"type\":\"summary\"", "base.jsonl:1:18: not JSON: syntax error while parsing object - unexpected end of "
                                   "input; expected '}'\n"},
        {sum + sum + "versecheck: t.txt: 2 faults\n", "base.jsonl:3:1: not JSON: syntax error while parsing value - "
                                                       "invalid literal; last read: 'v'\n"},
        {"[" + sum, "base.jsonl:1:1: not a JSON object" + no},
        {"3\n", "base.jsonl:1:1: not a JSON object" + no},
        {"{\"file\":\"t.txt\"}\n", "base.jsonl:1:1: an object without a \"type\"" + no},
        {"{\"type\":7}\n", "base.jsonl:1:1: an object without a \"type\"" + no},
        {"{\"type\":\"summary\",\"file\":null}\n", "base.jsonl:1:1: a summary without the name of its text (\"file\")" + no},
        {"{\"type\":\"scheme\",\"file\":\"t.txt\",\"name\":\"kjv\"}\n",
         "base.jsonl:1:1: a line of versecheck --guess --json: a baseline is the output of --all --json\n"},
        {"{\"type\":\"books\",\"name\":null,\"books\":[\"Ruth\"]}\n",
         "base.jsonl:1:1: a line of versecheck --guess --json: a baseline is the output of --all --json\n"},
        {"{\"type\":\"verse\"}\n", "base.jsonl:1:1: an object of the type \"verse\"" + no},
        {"{\"type\":\"fault\"," + key + "}\n", "base.jsonl:1:1: a fault whose \"kind\" is missing\n"},
        {"{\"type\":\"fault\"," + key + ",\"kind\":null}\n", "base.jsonl:1:1: a fault whose \"kind\" is not a string\n"},
        {"{\"type\":\"fault\"," + key + ",\"kind\":\"verse-lost\"}\n",
         "base.jsonl:1:1: \"verse-lost\" is no kind of fault versecheck knows\n"},
        {"{\"type\":\"fault\",\"kind\":\"verse-missing\",\"book\":\"Genesis\",\"chapter\":1,\"verse\":3}\n",
         "base.jsonl:1:1: a fault whose \"code\" is missing\n"},
        {"{\"type\":\"fault\",\"kind\":\"verse-missing\",\"book\":1,\"code\":\"GEN\",\"chapter\":1,\"verse\":3}\n",
         "base.jsonl:1:1: a fault whose \"book\" is not a string or null\n"},
        {"{\"type\":\"fault\",\"kind\":\"verse-missing\",\"book\":\"Genesis\",\"code\":\"GEN\",\"chapter\":\"1\",\"verse\":3}\n",
         "base.jsonl:1:1: a fault whose \"chapter\" is not a whole number or null\n"},
        {"{\"type\":\"fault\",\"kind\":\"verse-missing\",\"book\":\"Genesis\",\"code\":\"GEN\",\"chapter\":1,\"verse\":3.5}\n",
         "base.jsonl:1:1: a fault whose \"verse\" is not a whole number or null\n"},
        {"{\"type\":\"fault\",\"kind\":\"verse-missing\",\"book\":\"Genesis\",\"code\":\"GEN\",\"chapter\":1,"
         "\"verse\":18446744073709551615}\n",
         "base.jsonl:1:1: a fault whose \"verse\" is not a whole number or null\n"},
        {"{\"type\":\"fault\",\"kind\":\"verse-missing\",\"book\":\"Genesis\",\"code\":\"GEN\",\"chapter\":1}\n",
         "base.jsonl:1:1: a fault whose \"verse\" is missing\n"},
        // Faults with no summary after them: a listing cut short.
        {sum + "{\"type\":\"fault\",\"kind\":\"verse-missing\"," + key + "}\n{\"type\":\"fault\",\"kind\":\"verse-missing\"," +
             key + "}\n",
         "base.jsonl:2:1: a fault that no summary follows: the baseline is cut short\n"},
        {sum + std::string((1 << 20) + 1, ' ') + "\n", "base.jsonl:2:1: a line of more than 1048576 bytes" + no},
    };
    for (const auto& [bytes, want] : cases)
        EXPECT_EQ(read(bytes), want) << bytes.substr(0, 200);
    // In UTF-16, columns count characters.
    EXPECT_EQ(read(utf16("{\"type\":\"summary\",\"file\":\"\xC3\xA9\",x}\n", false, true)),
              "base.jsonl:1:30: not JSON: syntax error while parsing object key - invalid literal; last read: "
              "'\"\xC3\xA9\",x'; expected string literal\n");
}

// ---- Matching ------------------------------------------------------------------------------

// Every kind of the table, in the listing's and the USFM cases and a few
// texts more: a text matched against its own JSON Lines is all known, so
// each fault's key is the one its JSON line gives.
TEST(Baseline, EachFaultIsKnownByItsOwnJsonLine)
{
    std::set<std::string> seen;
    const auto roundtrip = [&](const std::string& what, const Versification& v, const Files& files, Format format,
                               CheckOptions o = {}) {
        const std::string json = jsonlines(v, files, format, "t.txt", o);
        std::istringstream lines(json);
        int64_t faults = 0;
        for (std::string line; std::getline(lines, line);) {
            const nlohmann::json j = nlohmann::json::parse(line);
            if (j["type"] == "fault") {
                seen.insert(j["kind"].get<std::string>());
                ++faults;
            }
        }
        const Matched m = matched(v, files, json, format, "t.txt", true, o);
        EXPECT_EQ(m.out, "") << what;
        EXPECT_EQ(m.tally.known, faults) << what;
        EXPECT_EQ(m.tally.fresh + m.tally.gone + m.tally.faults, 0) << what;
    };
    for (const Case& c : readcases("listing.txt")) {
        ASSERT_EQ(c.error, "");
        const Section* t = c.find("text");
        ASSERT_NE(t, nullptr) << c.what;
        roundtrip(c.what, versified(c.bytes("ref")), {{t->arg, t->bytes("\r\n")}}, Format::text);
    }
    const Versification usfm = versified("Genesis 1:3\r\n2:2\r\nExodus 1:2\r\nLeviticus 1:1\r\n", {"GEN", "EXO", "LEV"});
    for (const Case& c : readcases("usfm.txt")) {
        ASSERT_EQ(c.error, "");
        Files files;
        for (const Section* f : c.all("file"))
            files.emplace_back(f->arg, f->bytes());
        roundtrip(c.what, usfm, files, Format::usfm);
    }
    // The kinds those cases lack: a verse of the omitted list, merged
    // verses read apart, a bridge backwards, the digits of two scripts.
    const std::vector<std::array<int32_t, 3>> omitted = {{0, 1, 2}};
    CheckOptions o;
    o.omitted = &omitted;
    roundtrip("omitted", refs(), {{"t.txt", text({aa1v2})}}, Format::text, o);
    Versification merged = refs();
    merged.merged = {{0, 2, 2, 3}};
    roundtrip("merged", merged, {{"t.txt", text()}}, Format::text);
    const std::string arabic2 = "\xD9\xA2", arabic1 = "\xD9\xA1";
    roundtrip("numbers", refs(),
              {{"t.txt", "__Aa 1\r\n 1 x\r\n 3-2 x\r\n__Aa 2\r\n 1" + arabic2 + " x\r\n__Bb 1\r\n " + arabic1 +
                             " x\r\n " + arabic2 + " x\r\n"}},
              Format::text);
    roundtrip("usfm digits", refs(), {{"a.usfm", "\\id AAA\n\\c 1\n\\v " + arabic1 + " x\n"}}, Format::usfm);
    for (int k = 0; k < faultkinds; ++k)
        EXPECT_TRUE(seen.count(kindof(static_cast<Faultkind>(k)).name))
            << kindof(static_cast<Faultkind>(k)).name << ": no text here lists it";
}

TEST(Baseline, KnownNewAndGone)
{
    const Versification v = refs();
    const auto line = [](std::size_t at, const std::string& what) {
        return "t.txt:" + std::to_string(at) + ":2: " + what + "\n";
    };
    const std::string aa1 = "Aa 1: verse 3 follows verse 1, expected verse 2";
    struct Run {
        const char* what;
        std::string before, now;
        std::string out;
        int64_t faults, verses, known, fresh, gone;
    };
    const std::vector<Run> runs = {
        {"nothing changed", text({aa2v3}), text({aa2v3}), "", 0, 8, 1, 0, 0},
        // The known fault's line moves up a line; the new one is listed.
        {"a fault more", text({aa2v3}), text({aa1v2, aa2v3}), line(3, aa1), 1, 7, 1, 1, 0},
        {"a fault mended", text({aa1v2, aa2v3}), text({aa2v3}), "", 0, 8, 1, 0, 1},
        {"one mended, one more", text({aa2v3}), text({aa1v2}), line(3, aa1), 1, 8, 0, 1, 1},
        {"all mended", text({aa1v2, bb1v2}), text(), "", 0, 9, 0, 0, 2},
        // Another verse of the same chapter is another fault.
        {"the next verse", text({aa1v2}), text({aa1v2 + 1}), "t.txt:4:1: Aa 1: the chapter ends at verse 2, expected 3 verses\n",
         1, 8, 0, 1, 1},
        // Two faults of one key: the baseline's one takes one of them.
        {"once, then twice", text({}, {aa1v2}), text({}, {aa1v2, aa1v2}),
         line(5, "Aa 1: verse 2 follows verse 2, expected verse 3 (repeated)"), 1, 11, 1, 1, 0},
        {"twice, then once", text({}, {aa1v2, aa1v2}), text({}, {aa1v2}), "", 0, 10, 1, 0, 1},
    };
    for (const Run& r : runs) {
        const Matched m = matched(v, {{"t.txt", r.now}}, jsonlines(v, {{"t.txt", r.before}}));
        EXPECT_EQ(m.out, r.out) << r.what;
        EXPECT_EQ(m.err, summary(r.faults, r.verses, r.known, r.fresh, r.gone)) << r.what;
        EXPECT_EQ(m.tally.faults, r.fresh) << r.what;
    }
    // The JSON summary says the same.
    std::ostringstream out;
    Baseline b;
    std::istringstream in(jsonlines(v, {{"t.txt", text({aa2v3, bb1v2})}}));
    std::ostringstream err;
    ASSERT_TRUE(readbaseline(in, "base.jsonl", b, err)) << err.str();
    const auto json = jsonprinter(out);
    BaselinePrinter baselining(*json, std::move(b));
    baselining.begin("t.txt", true);
    check(v, baselining, {{"t.txt", text({aa1v2, aa2v3})}});
    EXPECT_EQ(out.str().substr(out.str().rfind("{\"type\":\"summary\"")),
              R"({"type":"summary","file":"t.txt","faults":1,"accepted":0,"baseline":{"known":1,"new":1,"gone":1},)"
              R"("books":2,"chapters":3,"verses":7})" "\n");
}

// Several texts: each matched with the baseline's text of its name; one
// with one, whatever their names.
TEST(Baseline, EachTextByItsName)
{
    const Versification v = refs();
    const std::string baseline = jsonlines(v, {{"a.txt", text({aa1v2})}}, Format::text, "a.txt") +
                                 jsonlines(v, {{"b.txt", text({aa2v3})}}, Format::text, "b.txt");
    const struct {
        const char* name;
        bool alone;
        std::string now;
        int64_t known, fresh, gone;
    } runs[] = {
        {"a.txt", false, text({aa1v2}), 1, 0, 0},
        {"b.txt", false, text({aa1v2}), 0, 1, 1},
        {"c.txt", false, text({aa1v2}), 0, 1, 0},
        {"c.txt", true, text({aa1v2}), 0, 1, 0},  // the baseline has two texts
    };
    for (const auto& r : runs) {
        const Matched m = matched(v, {{r.name, r.now}}, baseline, Format::text, r.name, r.alone);
        EXPECT_EQ(std::vector<int64_t>({m.tally.known, m.tally.fresh, m.tally.gone}),
                  std::vector<int64_t>({r.known, r.fresh, r.gone}))
            << r.name << (r.alone ? " alone" : "");
    }
    const std::string one = jsonlines(v, {{"old.txt", text({aa1v2})}}, Format::text, "old.txt");
    EXPECT_EQ(matched(v, {{"new.txt", text({aa1v2})}}, one, Format::text, "new.txt", true).tally.known, 1);
    EXPECT_EQ(matched(v, {{"new.txt", text({aa1v2})}}, one, Format::text, "new.txt", false).tally.known, 0);
}

// ---- The listing with --baseline ------------------------------------------------------------

class Baselined : public ::testing::Test {
protected:
    void SetUp() override
    {
        was = fs::current_path();
        root = fs::temp_directory_path() / ("versecheck-baseline-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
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
    // listall on the files named, with the job's options.
    static Result list(Job job)
    {
        std::ostringstream out, err;
        const int status = listall(job, Reference(refs(), "refs"), out, err);
        return {out.str(), err.str(), status};
    }
    static Job job(std::vector<std::string> texts, std::string baseline = "base.jsonl")
    {
        Job j;
        j.operands = std::move(texts);
        j.baseline = std::move(baseline);
        return j;
    }

    fs::path root, was;
};

// The exit status: 1 only when a fault is new; 2 when the baseline is no
// listing's, said before anything is listed.
TEST_F(Baselined, StatusOneOnlyForNewFaults)
{
    write("t.txt", text({aa2v3}));
    Job earlier = job({"t.txt"}, "");
    earlier.output = Output::json;
    const Result before = list(earlier);
    ASSERT_EQ(before.status, 1);
    write("base.jsonl", before.out);

    Result r = list(job({"t.txt"}));
    EXPECT_EQ(std::make_tuple(r.out, r.err, r.status), std::make_tuple("", summary(0, 8, 1, 0, 0), 0));
    write("t.txt", text());
    r = list(job({"t.txt"}));
    EXPECT_EQ(std::make_tuple(r.out, r.err, r.status), std::make_tuple("", summary(0, 9, 0, 0, 1), 0));
    write("t.txt", text({aa1v2, aa2v3}));
    r = list(job({"t.txt"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, summary(1, 7, 1, 1, 0));

    write("base.jsonl", before.out.substr(0, before.out.find('\n') + 1));
    r = list(job({"t.txt"}));
    EXPECT_EQ(std::make_tuple(r.out, r.err, r.status),
              std::make_tuple("", "base.jsonl:1:1: a fault that no summary follows: the baseline is cut short\n", 2));
    r = list(job({"t.txt"}, "none.jsonl"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("versecheck: none.jsonl: ", 0), 0u) << r.err;
}

// An accept list takes its faults first: its lines are used, whether the
// baseline holds their faults or not.
TEST_F(Baselined, AcceptedBeforeKnown)
{
    write("t.txt", text({aa1v2, aa2v3}));
    Job earlier = job({"t.txt"}, "");
    earlier.output = Output::json;
    write("base.jsonl", list(earlier).out);
    write("accept.txt", "Aa 1:2\n");
    Job j = job({"t.txt"});
    j.accept = {"accept.txt"};
    const Result r = list(j);
    EXPECT_EQ(std::make_tuple(r.out, r.status), std::make_tuple("", 0));
    EXPECT_EQ(r.err, "versecheck: t.txt: 0 faults in 2 books, 3 chapters, 7 verses; 1 fault accepted; "
                     "1 known from the baseline, 0 new, 1 gone\n");
}

// Two texts, each a run of its own: each matched by its name.
TEST_F(Baselined, TextsMatchedByName)
{
    write("a.txt", text({aa1v2}));
    write("b.txt", text({aa2v3}));
    Job earlier = job({"a.txt", "b.txt"}, "");
    earlier.output = Output::json;
    write("base.jsonl", list(earlier).out);
    write("a.txt", text({aa2v3}));
    write("b.txt", text({aa2v3}));
    const Result r = list(job({"a.txt", "b.txt"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "a.txt:8:2: Aa 2: verse 4 follows verse 2, expected verse 3\n");
    EXPECT_EQ(r.err, "versecheck: a.txt: 1 fault in 2 books, 3 chapters, 8 verses; 0 known from the baseline, 1 new, 1 gone\n"
                     "versecheck: b.txt: 0 faults in 2 books, 3 chapters, 8 verses; 1 known from the baseline, 0 new, 0 gone\n");
}
