// Books by the names people write: every name and code the listing prints
// for a book of a shipped scheme (or of its file as the user's own) is
// taken back by an accept list, the
// everyday short names are the books meant, and a name that finds no book
// is said with a hint that holds.
#include "check/kinds.h"
#include "print/printers.h"
#include "schemes/acceptlist.h"
#include "schemes/booknames.h"
#include "schemes/schemes.h"
#include "versified.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using json = nlohmann::json;

const std::vector<Scheme>& shipped()
{
    static const std::vector<Scheme> schemes = [] {
        std::vector<Scheme> all;
        std::ostringstream err;
        EXPECT_TRUE(readschemes(VERSECHECK_SCHEMES_DIR, all, err)) << err.str();
        return all;
    }();
    EXPECT_GE(schemes.size(), 25u);
    return schemes;
}

// The lines of an accept list resolved against v: what each names, or what
// is said of the first that names nothing.
struct Resolved {
    std::vector<Verseref> at;
    std::string err;
};

Resolved resolved(const std::string& list, const Versification& v)
{
    std::istringstream in(list);
    std::ostringstream err;
    std::vector<Acceptline> lines;
    Acceptance a;
    if (readacceptlist(in, "accept.txt", lines, err))
        acceptlines(lines, "accept.txt", v, a, err);
    Resolved r{{}, err.str()};
    for (const Acceptance::Entry& e : a.entries)
        r.at.push_back(e.at);
    return r;
}

// A fault as both printers give it: the text line's words after
// FILE:LINE:COLUMN:, and the JSON object.
std::pair<std::string, json> printed(const Fault& f, const Versification& v)
{
    std::ostringstream text, summary, js;
    textprinter(text, summary)->fault(f, v);
    jsonprinter(js)->fault(f, v);
    const std::string line = text.str();
    const std::string head = "t.txt:1:1: ";
    EXPECT_EQ(line.compare(0, head.size(), head), 0) << line;
    return {line.substr(head.size(), line.size() - head.size() - 1), json::parse(js.str())};
}

// What a printed line says before the words that follow its book (and
// chapter): "Psalm 151 1" of "Psalm 151 1: verse 3 follows ...".
std::string before(const std::string& line, const std::string& words)
{
    const std::size_t at = line.find(words);
    EXPECT_NE(at, std::string::npos) << line;
    return line.substr(0, at);
}

// For each book of v, a book missing, each chapter's count and a verse
// missing in its last chapter, as the text line and the JSON book and code
// name them, each written back on a line of an accept list: every line
// names the fault's own subject.
void takenback(const std::string& scheme, const Versification& v)
{
    const Place at{"t.txt", 1, 1};
    std::string list;
    std::vector<Verseref> want;
    const auto add = [&](const std::string& line, Verseref subject) {
        list += line + "\n";
        want.push_back(subject);
    };
    for (int32_t b = 0; b < v.books(); ++b) {
        const auto [missing, missingjs] = printed(newfault(Faultkind::bookmissing, at, b, 0), v);
        add(before(missing, ": book missing"), {b, 0, 0});
        add(missingjs["book"].get<std::string>(), {b, 0, 0});
        if (!missingjs["code"].is_null())
            add(missingjs["code"].get<std::string>(), {b, 0, 0});
        for (int32_t c = 1; c <= v.chapters(b); ++c) {
            Fault count = newfault(Faultkind::chaptercount, at, b, c);
            count.verse = 3;
            count.count = v.versesin(b, c);
            add(before(printed(count, v).first, ": the chapter ends"), {b, c, 0});
        }
        Fault verse = newfault(Faultkind::versemissing, at, b, v.chapters(b));
        verse.verse = 3;
        verse.previous = 1;
        const auto [line, js] = printed(verse, v);
        ASSERT_EQ(subject(verse), (Verseref{b, v.chapters(b), 2}));
        const std::string cv = " " + std::to_string(js["chapter"].get<int32_t>()) + ":" +
                               std::to_string(js["expected"].get<int32_t>());
        add(before(line, ": verse 3 follows") + ":2", subject(verse));
        add(js["book"].get<std::string>() + cv, subject(verse));
        if (!js["code"].is_null())
            add(js["code"].get<std::string>() + cv, subject(verse));
    }
    const Resolved r = resolved(list, v);
    ASSERT_EQ(r.err, "") << scheme;
    ASSERT_EQ(r.at.size(), want.size()) << scheme;
    std::istringstream lines(list);
    for (std::size_t i = 0; i < want.size(); ++i) {
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(r.at[i], want[i]) << scheme << ": " << line;
    }
}

}  // namespace

// Every shipped scheme, its books shown as people write them; and each of
// its files given as the user's own reference, which keeps the file's
// names ("ISamuel", "AdditionalPsalm").
TEST(BookNames, EveryNameTheListingPrintsIsTakenBack)
{
    for (const Scheme& s : shipped())
        takenback(s.name, s.v);
    for (const auto& entry : std::filesystem::directory_iterator(VERSECHECK_SCHEMES_DIR)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".txt" && ext != ".vrs")
            continue;
        Versification v;
        std::ostringstream err;
        ASSERT_TRUE(loadreference(entry.path().string(), {}, v, err)) << err.str();
        takenback(entry.path().filename().string(), v);
    }
}

// The short names people write, against every shipped scheme: where a
// scheme has rarely used books of the same start ("Psalm 151", "Joshua
// (A)", "Esther (Greek)", "Song of the Three Young Men"), the book of the
// common canon is meant; a scheme with no other Esther means its own.
TEST(BookNames, EverydayShortNamesAreTheBooksMeantInEveryScheme)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Ps 23", "PSA"},  {"Psalm 23", "PSA"}, {"Ps", "PSA"},   {"Psalm", "PSA"}, {"Josh 1", "JOS"},
        {"Josh", "JOS"},   {"Judg 1", "JDG"},   {"Judg", "JDG"}, {"Esth 1", "EST"}, {"Esth", "EST"},
        {"Song 1", "SNG"}, {"Song", "SNG"},
    };
    for (const Scheme& s : shipped()) {
        std::string list;
        std::vector<Verseref> want;
        for (const auto& [line, code] : cases) {
            int32_t b = s.v.bookofcode(code);
            if (b < 0 && code == "EST")
                b = s.v.bookofcode("ESG");
            ASSERT_GE(b, 0) << s.name << " " << code;
            const std::size_t space = line.find(' ');
            list += line + "\n";
            want.push_back({b, space == std::string::npos ? 0 : std::stoi(line.substr(space + 1)), 0});
        }
        const Resolved r = resolved(list, s.v);
        EXPECT_EQ(r.err, "") << s.name;
        EXPECT_EQ(r.at, want) << s.name;
    }
}

// A start several books' names share is the one of the common canon among
// them, or, none of them of it, the one whose name begins the others';
// else none, and the hint says which books begin so.
TEST(BookNames, AStartSeveralNamesShare)
{
    Versification v;
    v.codes = {"TOB", "TBS", "DNT", "DAG", "PHP", "PHM", "PSA", "PS2", "PSS", "S3Y", "SNG"};
    v.names.resize(v.codes.size());
    peoplesnames(v);
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"Tob", 0},        {"Tobit", 0},      {"Tobit S", 1},       {"tobit(s)", 1},  {"Tobit (S)", 1},
        {"TBS", 1},        {"Dan", -1},       {"Daniel (Greek)", 3}, {"Phil", -1},     {"Ps", 6},
        {"Psalm", 6},      {"Psalms", 6},     {"Psalms of", 8},     {"Psalm 151", 7}, {"PS2", 7},
        {"AdditionalPsalm", 7}, {"S3Y", 9},   {"Song", 10},         {"Song of the", 9},
    };
    for (const auto& [name, book] : cases)
        EXPECT_EQ(bookofname(v, name), book) << name;
    EXPECT_EQ(unknownbook(v, "Dan"), "Dan: the reference has no book of that name; it begins Daniel (Theodotion) "
                                     "(DNT) and Daniel (Greek) (DAG): write more of the name");

    // A reference file's own names, no code known: the name that begins
    // the others' alone.
    v = versified("Psalms 1:2\r\nPsalmsofSolomon 1:2\r\nTobit 1:2\r\nTobias 1:2\r\n");
    v.codes.assign(v.names.size(), "");
    EXPECT_EQ(bookofname(v, "Ps"), 0);
    EXPECT_EQ(bookofname(v, "Tob"), -1);
}

// A line that is a book's whole name names that book, before it is read
// as a book and a chapter; a number in a name that is no chapter
// ("Psalms 152-155") is said malformed where the reference has no book of
// that name.
TEST(BookNames, ALineThatIsABooksWholeName)
{
    std::string psalms = "PSA";
    for (int c = 1; c <= 151; ++c)
        psalms += " " + std::to_string(c) + ":5";
    const Versification v = asvrs(psalms + "\nPS2 1:7\nPS3 1:10 2:5\n").v;
    ASSERT_EQ(v.names, (std::vector<std::string>{"Psalms", "Psalm 151", "Psalms 152-155"}));
    const std::vector<std::pair<std::string, Verseref>> cases = {
        {"Psalm 151", {1, 0, 0}},          {"PSALM  151", {1, 0, 0}},      {"Psalms 151", {0, 151, 0}},
        {"Ps 151", {0, 151, 0}},           {"Psalm 151 1:3", {1, 1, 3}},   {"PS2 1", {1, 1, 0}},
        {"Psalms 152-155", {2, 0, 0}},     {"Psalms 152-155 2:1", {2, 2, 1}}, {"PS3", {2, 0, 0}},
    };
    for (const auto& [line, at] : cases)
        EXPECT_EQ(resolved(line + "\n", v).at, std::vector<Verseref>{at}) << line;
    const std::string shape = ": expected a book, a chapter or a verse, as Ruth, Matthew 17 or Matthew 17:21\n";
    EXPECT_EQ(resolved("Psalms 1\nPsalms 152-156\n", v).err, "accept.txt:2:11" + shape);
    EXPECT_EQ(resolved("Psalms 17-18\n", v).err, "accept.txt:1:10" + shape);

    // Without a book of that name, a chapter of the book it begins; a
    // number inside a name that names no book is a chapter out of place.
    const Versification without = asvrs(psalms + "\n").v;
    EXPECT_EQ(resolved("Psalm 151\n", without).at, (std::vector<Verseref>{{0, 151, 0}}));
    EXPECT_EQ(resolved("Psalm 151 1:3\n", without).err, "accept.txt:1:7" + shape);
}

// The hint for a name that finds no book writes the reference's first
// books as they are written, a first code that starts with a digit too,
// and every name, code and start it gives finds its book.
TEST(BookNames, TheHintsNamesFindTheirBooks)
{
    const Versification v = asvrs("5EZ 1:3\n1SA 1:2\n").v;
    EXPECT_EQ(resolved("Xyzzy 1\n", v).err,
              "accept.txt:1:1: Xyzzy: the reference has no book of that name; write a book as the reference names "
              "it (5 Ezra, 1 Samuel), by its code (5EZ, 1SA) or by the start of its name (5ez, 1 Sam)\n");
    for (const auto& [name, book] : std::vector<std::pair<std::string, int32_t>>{
             {"5 Ezra", 0}, {"5EZ", 0}, {"5ez", 0}, {"1 Samuel", 1}, {"1SA", 1}, {"1 Sam", 1}})
        EXPECT_EQ(bookofname(v, name), book) << name;
}
