// Books as the schemes have them: the Letter of Jeremiah given apart where
// the reference has it as Baruch 6, and the reverse; the additions to
// Esther beginning at 10:4 where the scheme's first chapters of the book
// are placeholders. The skeleton books of tests/data/books.
#include "listed.h"
#include "schemes/schemes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace {

const std::string source = VERSECHECK_SOURCE_DIR;

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), {}};
}

Versification scheme(const std::string& name)
{
    Versification v;
    std::ostringstream err;
    EXPECT_TRUE(loadreference(name, source + "/data/versifications", v, err)) << err.str();
    return v;
}

using Files = std::vector<std::pair<std::string, std::string>>;

Files books(std::initializer_list<const char*> names)
{
    Files f;
    for (const char* n : names)
        f.emplace_back(n, slurp(source + "/tests/data/books/" + n));
    return f;
}

std::string lines(const Versification& v, const Files& f)
{
    CheckOptions o;
    o.onlypresent = true;
    return listfiles(v, f, 0, Format::usfm, o).out;
}

// The skeleton books hold no text: a line for each chapter, at its first
// verse, {line, chapter as shown}.
std::string notext(const std::string& file, std::initializer_list<std::pair<int, std::string>> chapters)
{
    std::string s;
    for (const auto& [line, chapter] : chapters)
        s += file + ":" + std::to_string(line) + ":1: " + chapter + ": no verse has text\n";
    return s;
}

// Baruch 1-5 in baruch-5.usfm or baruch-6.usfm.
std::string baruch(const std::string& file)
{
    return notext(file, {{3, "Baruch 1"}, {26, "Baruch 2"}, {62, "Baruch 3"}, {101, "Baruch 4"}, {139, "Baruch 5"}});
}

// A marker's line cut out of the last file.
Files without(Files f, const std::string& marker)
{
    const auto at = f.back().second.find(marker);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        f.back().second.erase(at, marker.size());
    return f;
}

TEST(Books, LetterOfJeremiahEitherWay)
{
    // vul has Baruch 6 and LJE, org, lxx and rso LJE alone, all of 72 verses.
    for (const char* name : {"vul", "org", "lxx", "rso"}) {
        const Versification v = scheme(name);
        const std::string letter = std::string(name) == "vul" ? "Baruch 6" : "Letter of Jeremiah 1";
        EXPECT_EQ(lines(v, books({"baruch-5.usfm", "letter.usfm"})),
                  baruch("baruch-5.usfm") + notext("letter.usfm", {{3, letter}}))
            << name;
        EXPECT_EQ(lines(v, books({"baruch-6.usfm"})), baruch("baruch-6.usfm") + notext("baruch-6.usfm", {{149, letter}}))
            << name;
    }
    const Versification vul = scheme("vul"), org = scheme("org");
    EXPECT_EQ(lines(vul, without(books({"baruch-5.usfm", "letter.usfm"}), "\\v 40\n")),
              baruch("baruch-5.usfm") + "letter.usfm:3:1: Baruch 6: verses 1-39 have no text\n"
                                        "letter.usfm:42:1: Baruch 6: verse 41 follows verse 39, expected verse 40\n"
                                        "letter.usfm:42:1: Baruch 6: verses 41-72 have no text\n");
    EXPECT_EQ(lines(org, without(books({"baruch-6.usfm"}), "\\v 72\n")),
              baruch("baruch-6.usfm") + notext("baruch-6.usfm", {{149, "Letter of Jeremiah 1"}}) +
                  "baruch-6.usfm:219:1: Letter of Jeremiah 1: the chapter ends at verse 71, expected 72 verses\n");
}

TEST(Books, LetterOfJeremiahNotMissing)
{
    // A whole text (no --only-present) of Baruch and the letter, by either
    // of them alone, against a scheme of both books.
    Versification v = scheme("vul");
    Versification two;
    for (const char* code : {"BAR", "LJE"})
        for (std::size_t b = 0; b < v.codes.size(); ++b)
            if (v.codes[b] == code) {
                two.names.push_back(v.names[b]);
                two.codes.push_back(v.codes[b]);
                two.verses.push_back(v.verses[b]);
            }
    ASSERT_EQ(two.codes.size(), 2U);
    EXPECT_EQ(listfiles(two, books({"baruch-6.usfm"}), 0, Format::usfm).out,
              baruch("baruch-6.usfm") + notext("baruch-6.usfm", {{149, "Baruch 6"}}));
    EXPECT_EQ(listfiles(two, books({"baruch-5.usfm", "letter.usfm"}), 0, Format::usfm).out,
              baruch("baruch-5.usfm") + notext("letter.usfm", {{3, "Baruch 6"}}));
}

TEST(Books, InsideAsTheMappingsSay)
{
    // Each book held inside another is mapped so by some standard scheme.
    for (const BookInside& r : booksinside) {
        bool found = false;
        for (const char* name : {"eng", "vul"}) {
            const auto j = nlohmann::json::parse(slurp(source + "/data/mappings/" + name + ".json"));
            for (const auto& [from, to] : j.at("mappedVerses").items())
                found |= from.rfind(std::string(r.host) + " " + std::to_string(r.chapter) + ":1-", 0) == 0 &&
                         to.get<std::string>().rfind(std::string(r.book) + " 1:1-", 0) == 0;
        }
        EXPECT_TRUE(found) << r.book;
    }
}

TEST(Books, EstherAdditionsFromTheirStart)
{
    const Versification kjva = scheme("kjva");
    const std::string file = "esther-additions.usfm";
    // Its chapters 11-16, of no text, at these lines: a line from the 10th's
    // on. (10:1-3 are placeholders, 10:4-13 the text.)
    const auto from = [&](int line) {
        std::string s;
        for (const int chapter : {11, 12, 13, 14, 15, 16}) {
            static constexpr int after[] = {11, 24, 31, 50, 70, 87};
            s += notext(file, {{line + after[chapter - 11], "Esther (Greek) " + std::to_string(chapter)}});
        }
        return s;
    };
    EXPECT_EQ(lines(kjva, books({"esther-additions.usfm"})), notext(file, {{3, "Esther (Greek) 10"}}) + from(3));
    EXPECT_EQ(lines(kjva, without(books({"esther-additions.usfm"}), "\\v 7\n")),
              file + ":3:1: Esther (Greek) 10: verses 4-6 have no text\n" +
                  "esther-additions.usfm:6:1: Esther (Greek) 10: verse 8 follows verse 6, expected verse 7\n" + file +
                  ":6:1: Esther (Greek) 10: verses 8-13 have no text\n" + from(2));
    // The same chapter from its verse 1 is right too.
    Files whole = books({"esther-additions.usfm"});
    whole.front().second.insert(whole.front().second.find("\\v 4"), "\\v 1\n\\v 2\n\\v 3\n");
    EXPECT_EQ(lines(kjva, whole), notext(file, {{3, "Esther (Greek) 10"}}) + from(6));
    // A scheme whose Greek Esther begins at chapter 1 still wants it there.
    EXPECT_NE(lines(scheme("lxx"), books({"esther-additions.usfm"})), "");
}

}  // namespace

namespace {

// Verses a custom scheme merges: expected as one bridge; written one by one,
// one line at the second of them, in USFM and in the __ layout alike.
TEST(Books, MergedVerses)
{
    Versification v;
    v.names = {"Genesis"};
    v.codes = {"GEN"};
    v.verses = {{7}};
    v.merged = {{0, 1, 2, 3}, {0, 1, 5, 7}};
    const auto usfm = [&](const std::string& verses) {
        return listfiles(v, {{"g.usfm", "\\id GEN\n\\c 1\n" + verses}}, 0, Format::usfm).out;
    };
    // (Its verses hold no text: a line for the chapter, or for the verses
    // on either side of the one missing.)
    const std::string notext = "g.usfm:3:1: Genesis 1: no verse has text\n";
    EXPECT_EQ(usfm("\\v 1\n\\v 2-3\n\\v 4\n\\v 5-7\n"), notext);
    EXPECT_EQ(usfm("\\v 1\n\\v 2\n\\v 3\n\\v 4\n\\v 5-7\n"),
              "g.usfm:5:1: Genesis 1: verses 2-3 are written one by one, where the reference has them as one "
              "bridged verse\n" + notext);
    EXPECT_EQ(usfm("\\v 1\n\\v 2-3\n\\v 4\n\\v 5\n\\v 6\n\\v 7\n"),
              "g.usfm:7:1: Genesis 1: verses 5-7 are written one by one, where the reference has them as one "
              "bridged verse\n" + notext);
    // A bridge of other bounds is no merge written apart; a verse missing is said as such.
    EXPECT_EQ(usfm("\\v 1-2\n\\v 3\n\\v 4\n\\v 5-6\n\\v 7\n"), notext);
    EXPECT_EQ(usfm("\\v 1\n\\v 3\n\\v 4\n\\v 5-7\n"),
              "g.usfm:3:1: Genesis 1: verse 1 has no text\n"
              "g.usfm:4:1: Genesis 1: verse 3 follows verse 1, expected verse 2\n"
              "g.usfm:4:1: Genesis 1: verses 3-7 have no text\n");
    EXPECT_EQ(listtext(v, "__Genesis 1\n 1\n 2\n 3\n 4\n 5-7\n").out,
              "t.txt:4:2: Genesis 1: verses 2-3 are written one by one, where the reference has them as one "
              "bridged verse\n");
}

}  // namespace
