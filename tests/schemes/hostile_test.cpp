// Files made to hurt the readers of versifications and settings: nesting
// that would take the stack or all memory, files far larger than any of
// their kind, lists longer than any scheme's. Each is written to a
// temporary folder as it is needed (none is kept) and read as the program
// reads it: turned down with one line that says why, at its place where
// it has one; and nesting or lists as long as may be still read.
#include "phases.h"
#include "schemes/project.h"
#include "schemes/schemes.h"
#include "system/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path schemes = VERSECHECK_SCHEMES_DIR;

struct Hostile {
    const char* what;
    std::string name;        // the file's name: Settings.xml, custom.vrs (of an eng project), or a reference's
    std::string head, unit;  // the file: head, unit n times, tail
    std::size_t n;
    std::string tail;
    std::string err;  // "@" for the file's path; "" when it reads
    friend void PrintTo(const Hostile& h, std::ostream* os) { *os << h.what; }
};

class Hostiles : public ::testing::TestWithParam<Hostile> {
protected:
    void SetUp() override
    {
        std::random_device seed;
        do
            dir_ = fs::temp_directory_path() / ("versecheck-hostile-" + std::to_string(seed() % 1000000000));
        while (!fs::create_directory(dir_));
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_P(Hostiles, TurnedDownInOneLine)
{
    const Hostile& h = GetParam();
    const fs::path file = dir_ / h.name;
    {
        std::ofstream out(file, std::ios::binary);
        out << h.head;
        for (std::size_t i = 0; i < h.n; ++i)
            out << h.unit;
        out << h.tail;
    }
    std::ostringstream err;
    bool ok = false;
    Project p;
    Versification v;
    if (h.name == "Settings.xml") {
        ok = readproject(dir_, p, err) == 1;
    } else if (h.name == "custom.vrs") {
        std::ofstream(dir_ / "Settings.xml") << "<ScriptureText><Versification>4</Versification></ScriptureText>";
        std::string why;
        ok = readproject(dir_, p, err) == 1 && projectreference(p, schemes, v, why, err);
    } else {
        ok = loadreference(nameof(file), {}, v, err);
    }
    std::string expected = h.err;
    if (const std::size_t at = expected.find('@'); at != std::string::npos)
        expected.replace(at, 1, nameof(file));
    EXPECT_EQ(ok, h.err.empty());
    EXPECT_EQ(err.str(), expected);
}

const std::string settings = "<ScriptureText><Versification>4</Versification>";
const std::string gen = "{\"maxVerses\": {\"GEN\": [5]}, ";

std::string repeated(const std::string& s, std::size_t n)
{
    std::string all;
    for (std::size_t i = 0; i < n; ++i)
        all += s;
    return all;
}
const std::string closes = repeated("</a>", 63) + "</r>";

INSTANTIATE_TEST_SUITE_P(
    Cases, Hostiles,
    ::testing::Values(
        // Settings.xml: the element past 64 deep is said, however deep the
        // file goes (50,000 would overflow the stack), whatever its
        // attributes, comments, CDATA or declarations hold; 64 deep reads.
        Hostile{"settings 65 deep", "Settings.xml", "", "<a>", 65, "",
                "@:1:193: elements nested more than 64 deep: not a project's settings\n"},
        Hostile{"settings 50000 deep", "Settings.xml", "", "<a>", 50000, "",
                "@:1:193: elements nested more than 64 deep: not a project's settings\n"},
        Hostile{"settings 64 deep", "Settings.xml", "<r>", "<a>", 63, closes, ""},
        Hostile{"settings deep behind quoted ends", "Settings.xml", "", "<a x=\"/>\" y='>'>", 65, "",
                "@:1:1025: elements nested more than 64 deep: not a project's settings\n"},
        Hostile{"settings deep behind comments", "Settings.xml", "<r>", "<a><!--</a>-->", 64, "",
                "@:1:886: elements nested more than 64 deep: not a project's settings\n"},
        Hostile{"settings deep on later lines", "Settings.xml", "<?xml version=\"1.0\"?>\n<r>\n", "<a>\n", 64, "",
                "@:66:1: elements nested more than 64 deep: not a project's settings\n"},
        Hostile{"settings of no elements inside", "Settings.xml", settings,
                "<!-- <a> --><![CDATA[<a>]]><?pi <a> ?><!DOCTYPE a [<!ELEMENT a (<a>)>]><!x <a>>", 100,
                "</ScriptureText>", ""},
        Hostile{"settings past 1 MiB", "Settings.xml", settings, "<a/>", (1 << 20) / 4, "</ScriptureText>",
                "versecheck: @: more than 1 MiB: not a project's settings\n"},
        // JSON: nesting past 64 deep, more than 8 MiB, lists past 100000.
        Hostile{"json 65 deep", "x.json", gen + "\"x\": ", "[", 64, "",
                "@:1:97: arrays and objects nested more than 64 deep: not a versification file\n"},
        Hostile{"json past 8 MiB", "x.json", "{\"x\": ", "[", 8 << 20, "",
                "versecheck: @: more than 8 MiB: not a versification file\n"},
        Hostile{"json excludedVerses past 100000", "x.json", gen + "\"excludedVerses\": [", "\"GEN 1:1\", ",
                100001, "",
                "@:1:1100048: more than 100000 entries in excludedVerses: not a versification file\n"},
        Hostile{"json mergedVerses past 100000", "x.json", gen + "\"mergedVerses\": [", "\"GEN 1:1-2\", ", 100001,
                "", "@:1:1300046: more than 100000 entries in mergedVerses: not a versification file\n"},
        Hostile{"json partialVerses past 100000", "x.json", gen + "\"partialVerses\": {",
                "\"GEN 1:1\": [\"a\"], ", 100001, "",
                "@:1:1800047: more than 100000 entries in partialVerses: not a versification file\n"},
        Hostile{"json excludedVerses of 100000", "x.json", gen + "\"excludedVerses\": [", "\"GEN 1:1\", ", 99999,
                "\"GEN 1:1\"]}", ""},
        Hostile{"json chapters past 100000", "x.json", "{\"maxVerses\": {\"GEN\": [", "1, ", 100001, "",
                "versecheck: @: more than 100000 chapters: not a versification file\n"},
        // .vrs files and a project's custom.vrs: more than 8 MiB, lists
        // past 100000.
        Hostile{"vrs past 8 MiB", "x.vrs", "GEN 1:31\n", "# thirty-two bytes of a comment\n", (8 << 20) / 32,
                "", "versecheck: @: more than 8 MiB: not a versification file\n"},
        Hostile{"custom.vrs past 8 MiB", "custom.vrs", "GEN 1:31\n", "GEN 1:1 = GEN 1:1 # mapped alike\n",
                (8 << 20) / 33 + 1, "", "versecheck: @: more than 8 MiB: not a versification file\n"},
        Hostile{"vrs segments past 100000", "x.vrs", "GEN 1:31\n", "*GEN 1:1,a\n", 100001, "",
                "@:100002:2: more than 100000 verses in segments: not a versification file\n"},
        Hostile{"custom.vrs verses left out past 100000", "custom.vrs", "", "-GEN 1:1\n", 100001, "",
                "@:100001:2: more than 100000 verses left out: not a versification file\n"},
        Hostile{"vrs segments of 100000", "x.vrs", "GEN 1:31\n", "*GEN 1:1,a\n", 100000, "", ""},
        // A reference file of more than 8 MiB.
        Hostile{"reference past 8 MiB", "ref.txt", "Aa 1:31\r\n", "\r\n", 4 << 20, "",
                "versecheck: @: more than 8 MiB: not a versification file\n"}),
    [](const auto& test) { return casename(test); });

}  // namespace
