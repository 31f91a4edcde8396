// The table of kinds: the kind the checker decides for a heading as its
// place comes out, the page's cell and place of each kind, and the layers'
// includes.
#include "check/kinds.h"
#include "listed.h"
#include "schemes/schemes.h"
#include "versified.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

Versification refs() { return versified("Aa 1:3\r\n2:4\r\nBb 1:2\r\n2:5\r\nCc 1:2\r\n2:2\r\n"); }

// "__Aa 1" then verses 1 to n.
std::string chapter(const std::string& heading, int n)
{
    std::string s = "__" + heading + "\r\n";
    for (int i = 1; i <= n; ++i)
        s += " " + std::to_string(i) + " x\r\n";
    return s;
}

// A heading's kind is told once its place is: a chapter in doubt is taken
// for the chapter due or at its word by its verses, after the fault was made.
TEST(Kinds, AHeadingsKindIsWhereItLands)
{
    const std::string aa = chapter("Aa 1", 3) + chapter("Aa 2", 4);
    const std::string bb = chapter("Bb 1", 2) + chapter("Bb 2", 5);
    const std::string cc = chapter("Cc 1", 2) + chapter("Cc 2", 2);
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::pair<std::string, std::string>> faults;  // kind, message
    };
    const std::vector<Case> cases = {
        {"the chapter due, by its verses", chapter("Aa 1", 3) + chapter("Aa 1", 4) + bb + cc,
         {{"chapter-number-wrong", "Aa 1 follows Aa 1, expected Aa 2 (taken for Aa 2)"}}},
        {"the first heading, taken for the chapter due", chapter("Aa 2", 3) + chapter("Aa 2", 4) + bb + cc,
         {{"chapter-number-wrong", "the text starts at Aa 2, expected Aa 1 (taken for Aa 1)"}}},
        {"the first heading, at its word", chapter("Aa 2", 4) + bb + cc,
         {{"text-starts-late", "the text starts at Aa 2, expected Aa 1"}}},
        {"a later book's heading", aa + chapter("Cc 2", 2),
         {{"book-missing", "Cc 2 follows Aa 2, expected Bb 1 (Bb missing; chapter 1 missing)"}}},
        {"books skipped whole", aa + cc, {{"book-missing", "Bb: book missing"}}},
        {"the chapter before again", aa + chapter("Aa 2", 4) + bb + cc,
         {{"chapter-repeated", "Aa 2 follows Aa 2, expected Bb 1 (repeated)"}}},
    };
    for (const Case& c : cases) {
        const Listing l = listtext(refs(), c.text);
        std::vector<std::pair<std::string, std::string>> got;
        for (const Recorded& r : l.faults)
            got.emplace_back(kindname(r.fault), r.message);
        EXPECT_EQ(got, c.faults) << c.what << ":\n" << l.out;
    }
}

// The page's map cell and the place its table gives, of the kinds whose
// cell is not simply the chapter they are in.
TEST(Kinds, ThePagesCellAndPlace)
{
    const Versification v = refs();
    struct Case {
        const char* what;
        Faultkind kind;
        int32_t book, chap, verse, previous, duebook, duechap;
        std::pair<int32_t, int32_t> cell;
        std::array<int32_t, 3> place;
    };
    const std::vector<Case> cases = {
        {"a verse missing: the one due", Faultkind::versemissing, 0, 2, 4, 1, 0, 0, {0, 2}, {0, 2, 2}},
        {"a verse out of order: the one read", Faultkind::verseoutoforder, 0, 2, 1, 3, 0, 0, {0, 2}, {0, 2, 1}},
        {"verses not merged: the first", Faultkind::versesnotmerged, 1, 2, 3, 0, 0, 0, {1, 2}, {1, 2, 3}},
        {"a chapter the reference lacks", Faultkind::chaptercount, 0, 7, 0, 0, 0, 0, {-1, -1}, {-1, -1, 0}},
        {"a heading missing: the chapter read", Faultkind::headingmissing, 0, 1, 1, 3, 0, 2, {0, 2}, {0, 1, 0}},
        {"a heading missing, read in no chapter", Faultkind::headingmissing, 0, 9, 1, 3, 1, 1, {1, 1}, {1, 1, 1}},
        {"past the end: the last chapter", Faultkind::textrunspast, 3, 1, 0, 0, 2, 2, {2, 2}, {2, 2, 0}},
        {"a book missing: its row", Faultkind::bookmissing, 1, 0, 0, 0, 0, 0, {1, -1}, {1, -1, 0}},
        {"a book of none", Faultkind::bookmissing, 5, 0, 0, 0, 0, 0, {-1, -1}, {-1, -1, 0}},
        {"a verse before chapter 1: its row", Faultkind::versebeforechapter, 2, 0, 4, 0, 0, 0, {2, -1}, {2, -1, 0}},
        {"no heading: nowhere", Faultkind::noheading, 0, 1, 0, 0, 0, 1, {-1, -1}, {-1, -1, 0}},
        {"a code of no book: nowhere", Faultkind::bookunknown, -1, 0, 0, 0, 0, 0, {-1, -1}, {-1, -1, 0}},
    };
    for (const Case& c : cases) {
        Fault f;
        f.kind = c.kind;
        f.book = c.book;
        f.chapter = c.chap;
        f.verse = c.verse;
        f.previous = c.previous;
        f.duebook = c.duebook;
        f.duechapter = c.duechap;
        EXPECT_EQ(mapcell(f, v), c.cell) << c.what;
        EXPECT_EQ(mapplace(f, v), c.place) << c.what;
    }
}

// The readers and the decoding they stand on include nothing of the
// layers after them.
TEST(Kinds, ReadersIncludeNothingOfTheLayersAfterThem)
{
    namespace fs = std::filesystem;
    const std::vector<std::string> later = {"#include \"check/", "#include \"print/", "#include \"schemes/",
                                            "#include \"legacy/", "#include \"versecheck.h\""};
    int files = 0;
    for (const char* dir : {"src/read", "src/text"})
        for (const fs::directory_entry& e : fs::directory_iterator(fs::path(VERSECHECK_SOURCE_DIR) / dir)) {
            std::ifstream in(e.path());
            ++files;
            for (std::string line; std::getline(in, line);)
                for (const std::string& l : later)
                    EXPECT_NE(line.rfind(l, 0), 0u) << e.path().filename() << ": " << line;
        }
    EXPECT_GT(files, 5);
}

// The run without arguments and the rest meet in main.cpp alone: the
// libraries of the layers can't see its header, but a unit in src/ itself
// could still reach it by its own folder.
TEST(Layers, TheRunWithoutArgumentsStandsApart)
{
    namespace fs = std::filesystem;
    int files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(fs::path(VERSECHECK_SOURCE_DIR) / "src")) {
        if (!e.is_regular_file())
            continue;
        const bool legacy = e.path().parent_path().filename() == "legacy";
        const bool main = e.path().filename() == "main.cpp";
        std::ifstream in(e.path());
        ++files;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("#include \"", 0) != 0)
                continue;
            const std::string name = line.substr(10, line.find('"', 10) - 10);
            if (legacy) {
                EXPECT_EQ(name, "versecheck.h") << e.path() << ": " << line;  // its own header alone
            } else if (!main) {
                EXPECT_TRUE(name != "versecheck.h" && name.rfind("legacy/", 0) != 0) << e.path() << ": " << line;
            }
        }
    }
    EXPECT_GT(files, 30);
}

}  // namespace
