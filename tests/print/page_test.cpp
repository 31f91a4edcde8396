// What the page shows of a check: a record per fault holding its lines in
// both downloads (the console's, to the byte), the file it is in, its cell
// of the map and its place; the map of the chapters read; the sentence
// that sums up a run.
#include "check/checker.h"
#include "check/kinds.h"
#include "operands/runreader.h"
#include "print/page.h"
#include "print/printers.h"
#include "schemes/schemes.h"
#include "versified.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

Versification refs() { return versified("Aa 1:3\r\n2:4\r\nBb 1:2\r\n2:5\r\nCc 1:2\r\n2:2\r\n"); }

using Files = std::vector<std::pair<std::string, std::string>>;

// The files read as one run into p, numbered from 0 as the page numbers
// them, and into the console's printers: what those print.
struct Console {
    std::string text, json;
};

Console run(const Versification& v, const Files& files, PagePrinter& p)
{
    std::ostringstream text, json, err;
    const auto textp = textprinter(text, err);
    const auto jsonp = jsonprinter(json);
    // The console's printers and the page's, from one checker.
    class Both : public Printer {
    public:
        Both(std::vector<Printer*> all) : all_(std::move(all)) {}
        void fault(const Fault& f, const Versification& w) override
        {
            for (Printer* p : all_)
                p->fault(f, w);
        }
        void chapter(int32_t b, int32_t c, const Place& at) override
        {
            for (Printer* p : all_)
                p->chapter(b, c, at);
        }
        void summary(const Tally& t, const std::string& name) override
        {
            for (Printer* p : all_)
                p->summary(t, name);
        }

    private:
        std::vector<Printer*> all_;
    } both({textp.get(), jsonp.get(), &p});
    Checker checker(v, both);
    RunReader reader(checker, Format::text);
    for (std::size_t i = 0; i < files.size(); ++i) {
        p.file(files[i].first, static_cast<int>(i));
        reader.file(files[i].first);
        reader.bytes(files[i].second.data(), files[i].second.size());
        reader.endfile();
    }
    both.summary(checker.finish(), "ab");
    return {text.str(), json.str()};
}

const Files damaged = {
    {"a.txt", "__Aa 1\r\n 1 x\r\n 2 x\r\n 3 x\r\n__Aa 2\r\n 1 x\r\n 2 x\r\n 4 x\r\n"},  // verse 3 missing
    {"b.txt", "__Cc 1\r\n 1 x\r\n 2 x\r\n__Cc 2\r\n 1 x\r\n 1 x\r\n"},  // Bb missing; Cc 2 repeats verse 1
};

// Each record holds the console's two lines of its fault, and the lines
// of the records in order are the console's output to the byte, with the
// summary after them; each names its file by the page's number and gives
// the cell and place the table shows.
TEST(PagePrinter, ARecordAFaultWithTheConsolesLines)
{
    const Versification v = refs();
    PagePrinter p(v, "ref");
    const Console console = run(v, damaged, p);
    const std::vector<PageFault> faults = p.take();
    std::string text, json;
    for (const PageFault& f : faults) {
        text += f.listed + '\n';
        json += f.json + '\n';
    }
    EXPECT_EQ(text, console.text);
    EXPECT_EQ(json + p.summaryjson(), console.json);
    EXPECT_TRUE(p.take().empty()) << "taken once";

    struct Row {
        int text;
        std::pair<int32_t, int32_t> cell;
        std::string place, listed;
    };
    std::vector<Row> rows;
    for (const PageFault& f : faults)
        rows.push_back({f.text, {f.book, f.chapter}, f.place, f.listed});
    const std::vector<Row> expected = {
        {0, {0, 2}, "Aa 2:3", "a.txt:8:2: Aa 2: verse 4 follows verse 2, expected verse 3"},
        {1, {1, -1}, "Bb", "b.txt:1:1: Bb: book missing"},
        {1, {2, 2}, "Cc 2:1", "b.txt:6:2: Cc 2: verse 1 follows verse 1, expected verse 2 (repeated)"},
        {1, {2, 2}, "Cc 2", "b.txt:6:1: Cc 2: the chapter ends at verse 1, expected 2 verses"},
    };
    ASSERT_EQ(rows.size(), expected.size()) << console.text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].text, expected[i].text) << expected[i].listed;
        EXPECT_EQ(rows[i].cell, expected[i].cell) << expected[i].listed;
        EXPECT_EQ(rows[i].place, expected[i].place) << expected[i].listed;
        EXPECT_EQ(rows[i].listed, expected[i].listed);
    }

    // The map: a book missing leaves its chapters missing, its row alone
    // marked in the table; each chapter read has its heading's place.
    EXPECT_EQ(p.map().cells(), (std::vector<std::string>{"cf", "mm", "cf"}));
    const auto heading = [&](std::size_t b, std::size_t c) {
        const PageHeading& h = p.map().headings()[b][c - 1];
        return std::vector<int64_t>{h.text, h.line, h.col};
    };
    EXPECT_EQ(heading(0, 1), (std::vector<int64_t>{0, 1, 1}));
    EXPECT_EQ(heading(0, 2), (std::vector<int64_t>{0, 5, 1}));
    EXPECT_EQ(heading(1, 1), (std::vector<int64_t>{-1, 0, 0}));
    EXPECT_EQ(heading(2, 2), (std::vector<int64_t>{1, 4, 1}));
    EXPECT_EQ(p.sentence(), "ab: 4 faults in 2 books, 4 chapters, 10 verses, checked against ref.");
}

// Every kind marks the map where the table of kinds says: its chapter, the
// chapter due, the reference's last, or no chapter (a book's row, or
// nothing); the map never takes a fault's cell that is not a chapter.
TEST(PagePrinter, EveryKindMarksTheCellItsTableGives)
{
    const Versification v = refs();
    for (int k = 0; k < faultkinds; ++k) {
        Fault f;
        f.kind = static_cast<Faultkind>(k);
        f.at.file = "t.txt";
        f.book = 0;
        f.chapter = 2;
        f.verse = 1;
        f.previous = 3;
        f.duebook = 1;
        f.duechapter = 1;
        f.written = "XYZ";
        std::pair<int32_t, int32_t> cell{-1, -1};
        switch (kindof(f.kind).cell) {
        case Cell::none:
            break;
        case Cell::bookrow:
            cell = {0, -1};
            break;
        case Cell::chapter:
            cell = {0, 2};
            break;
        case Cell::due:
            cell = {1, 1};
            break;
        case Cell::lastchapter:
            cell = {2, 2};
            break;
        }
        PagePrinter p(v, "ref");
        p.file("t.txt", 5);
        p.fault(f, v);
        const std::vector<PageFault> got = p.take();
        ASSERT_EQ(got.size(), 1u);
        const PageFault& r = got[0];
        const char* name = kindname(f);
        EXPECT_EQ(std::make_pair(r.book, r.chapter), cell) << name;
        EXPECT_EQ(r.text, 5) << name;
        std::vector<std::string> map = {"mm", "mm", "mm"};
        if (cell.second > 0)
            map[static_cast<std::size_t>(cell.first)][static_cast<std::size_t>(cell.second - 1)] = 'f';
        EXPECT_EQ(p.map().cells(), map) << name;
        // The place starts with the book of its cell, or of the chapter
        // read where a heading is missing, and is "" for none.
        EXPECT_EQ(r.place.empty(), cell.first < 0) << name << ": " << r.place;
        EXPECT_NE(r.json.find(std::string("\"kind\":\"") + name + "\""), std::string::npos) << r.json;
        EXPECT_EQ(r.listed.rfind("t.txt:1:1: ", 0), 0u) << r.listed;
    }
}

// A chapter's heading is where a text first gives it; a fault's mark
// stays whatever is read after it; chapters the reference lacks are not
// drawn.
TEST(PagePrinter, TheMapKeepsTheFirstHeadingAndTheFault)
{
    const Versification v = refs();
    PagePrinter p(v, "ref");
    p.file("a.txt", 0);
    p.file("b.txt", 1);
    p.chapter(1, 2, {"b.txt", 7, 3});
    p.chapter(1, 2, {"a.txt", 9, 1});
    Fault f;
    f.kind = Faultkind::chaptercount;
    f.at = {"a.txt", 9, 1};
    f.book = 0;
    f.chapter = 1;
    p.fault(f, v);
    p.chapter(0, 1, {"a.txt", 10, 1});
    p.chapter(0, 3, {"a.txt", 11, 1});
    p.chapter(5, 1, {"a.txt", 12, 1});
    p.chapter(-1, 1, {"a.txt", 13, 1});
    EXPECT_EQ(p.map().cells(), (std::vector<std::string>{"fm", "mc", "mm"}));
    const PageHeading& h = p.map().headings()[1][1];
    EXPECT_EQ((std::vector<int64_t>{h.text, h.line, h.col}), (std::vector<int64_t>{1, 7, 3}));
    EXPECT_EQ(p.map().headings()[0][0].line, 10);
}

// The sentence: a clean run in words, its counts grouped in thousands and
// "all" of the reference's books said; faults as the summary line counts
// them; what was accepted after either.
TEST(PageSentence, ItsForms)
{
    struct Case {
        Tally t;
        int32_t books;
        const char* said;
    };
    const std::vector<Case> cases = {
        {{0, 66, 1189, 31102, 0}, 66, "No fault found in t: all 66 books, 1,189 chapters and 31,102 verses as kjv numbers them."},
        {{0, 1, 1, 1, 0}, 66, "No fault found in t: 1 book, 1 chapter and 1 verse as kjv numbers them."},
        {{0, 27, 260, 7941, 1}, 27, "No fault found in t: all 27 books, 260 chapters and 7,941 verses as kjv numbers them; "
                                    "1 omitted verse accepted."},
        {{0, 66, 1189, 31086, 16}, 66, "No fault found in t: all 66 books, 1,189 chapters and 31,086 verses as kjv numbers "
                                       "them; 16 omitted verses accepted."},
        {{1, 1, 1, 1, 0}, 66, "t: 1 fault in 1 book, 1 chapter, 1 verse, checked against kjv."},
        {{5, 66, 1189, 31101, 0}, 66, "t: 5 faults in 66 books, 1189 chapters, 31101 verses, checked against kjv."},
        {{2, 66, 1189, 31101, 3}, 66, "t: 2 faults in 66 books, 1189 chapters, 31101 verses, checked against kjv; "
                                      "3 faults accepted."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pagesentence(c.t, "t", "kjv", c.books), c.said);
    EXPECT_EQ(grouped(0), "0");
    EXPECT_EQ(grouped(999), "999");
    EXPECT_EQ(grouped(1000), "1,000");
    EXPECT_EQ(grouped(-1234567), "-1,234,567");
    EXPECT_EQ(grouped(std::numeric_limits<int64_t>::min()), "-9,223,372,036,854,775,808");
}

}  // namespace
