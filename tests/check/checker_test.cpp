// The checker on its own: events fed as a reader would give them, with no
// reader and no bytes, and the faults it gives for them in words.
#include "check/checker.h"
#include "check/kinds.h"
#include "print/printers.h"
#include "schemes/schemes.h"
#include "text/ascii.h"
#include "versified.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Three books: Aa of three chapters (3, 2 and 4 verses), Bb of one (2), Cc
// of one (1); codes AAA, BBB and CCC for USFM.
Versification scheme() { return versified("Aa 1:3\r\n2:2\r\n3:4\r\nBb 1:2\r\nCc 1:1\r\n", {"AAA", "BBB", "CCC"}); }

// A checker fed events line by line, as a reader of file "t.txt" would:
// each heading, book or verse on a line of its own.
class Fed {
public:
    explicit Fed(bool usfm = false)
        : text_(textprinter(out_, err_)), rec_(text_.get()), checker_(v_, rec_, options(usfm))
    {
    }

    // "__Aa 2" in the __ layout; \c 2 in USFM (name empty: the book of \id).
    Fed& heading(const std::string& name, int32_t number)
    {
        const std::string key = lowered(name);
        Heading h;
        h.key = key;
        h.words = key;
        h.number = number;
        h.inbook = name.empty();
        checker_.heading(h, next(1));
        return *this;
    }
    Fed& book(const std::string& code)
    {
        checker_.book(code, next(1));
        return *this;
    }
    // Verses first to last, a line each, the number at column 2.
    Fed& verses(int32_t first, int32_t last)
    {
        for (int32_t n = first; n <= last; ++n) {
            Verse v;
            v.first = v.last = n;
            checker_.verse(v, next(2));
        }
        return *this;
    }
    // The same, each told to hold no text, as a USFM reader tells it: after
    // the verse, before the event that follows.
    Fed& bare(int32_t first, int32_t last)
    {
        for (int32_t n = first; n <= last; ++n) {
            Verse v;
            v.first = v.last = n;
            const Place at = next(2);
            checker_.verse(v, at);
            checker_.notext(v, at);
        }
        return *this;
    }
    // The file ends after its last line; for USFM, the next file is begun.
    Fed& endfile()
    {
        checker_.endfile({"t.txt", line_, 1});
        return *this;
    }
    Tally finish()
    {
        endfile();
        return checker_.finish();
    }

    // The lines printed, and each fault's message and kind.
    std::string lines() const { return out_.str(); }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> m;
        for (const Recorded& r : rec_.faults)
            m.push_back(r.message);
        return m;
    }
    std::vector<std::string> kinds() const
    {
        std::vector<std::string> k;
        for (const Recorded& r : rec_.faults)
            k.push_back(kindname(r.fault));
        return k;
    }

private:
    static CheckOptions options(bool usfm)
    {
        CheckOptions o;
        o.explicitbooks = usfm;
        return o;
    }
    Place next(int64_t col) { return {"t.txt", ++line_, col}; }

    const Versification v_ = scheme();
    std::ostringstream out_, err_;
    std::unique_ptr<Printer> text_;
    RecordingPrinter rec_;
    Checker checker_;
    int64_t line_ = 0;
};

using Strings = std::vector<std::string>;

// The whole numbering in order: nothing to say, and the tally of it.
TEST(CheckerEvents, NumberingInOrder)
{
    Fed f;
    f.heading("Aa", 1).verses(1, 3).heading("Aa", 2).verses(1, 2).heading("Aa", 3).verses(1, 4);
    f.heading("Bb", 1).verses(1, 2).heading("Cc", 1).verses(1, 1);
    const Tally t = f.finish();
    EXPECT_EQ(f.lines(), "");
    EXPECT_EQ(t.faults, 0);
    EXPECT_EQ(t.books, 3);
    EXPECT_EQ(t.chapters, 5);
    EXPECT_EQ(t.verses, 12);
}

// A verse missing is told at the verse after the gap, once: the rest is in
// step again.
TEST(CheckerEvents, AVerseMissing)
{
    Fed f;
    f.heading("Aa", 1).verses(1, 1).verses(3, 3).heading("Aa", 2).verses(1, 2).heading("Aa", 3).verses(1, 4);
    f.heading("Bb", 1).verses(1, 2).heading("Cc", 1).verses(1, 1);
    const Tally t = f.finish();
    EXPECT_EQ(f.lines(), "t.txt:3:2: Aa 1: verse 3 follows verse 1, expected verse 2\n");
    EXPECT_EQ(f.kinds(), Strings{"verse-missing"});
    EXPECT_EQ(t.faults, 1);
    EXPECT_EQ(t.verses, 11);
}

// A heading for the wrong chapter: its verses decide what it stands for.
// Verses that fit the chapter due make it a slip of the number; verses that
// fit the chapter it names, a chapter left out.
TEST(CheckerEvents, AHeadingForTheWrongChapter)
{
    Fed slip;
    slip.heading("Aa", 1).verses(1, 3).heading("Aa", 3).verses(1, 2).heading("Aa", 3).verses(1, 4);
    slip.heading("Bb", 1).verses(1, 2).heading("Cc", 1).verses(1, 1);
    slip.finish();
    EXPECT_EQ(slip.lines(), "t.txt:5:1: Aa 3 follows Aa 1, expected Aa 2 (taken for Aa 2)\n");
    EXPECT_EQ(slip.kinds(), Strings{"chapter-number-wrong"});

    Fed left;
    left.heading("Aa", 1).verses(1, 3).heading("Aa", 3).verses(1, 4);
    left.heading("Bb", 1).verses(1, 2).heading("Cc", 1).verses(1, 1);
    left.finish();
    EXPECT_EQ(left.messages(), Strings{"Aa 3 follows Aa 1, expected Aa 2 (chapter 2 missing)"});
    EXPECT_EQ(left.kinds(), Strings{"chapter-missing"});
}

// USFM: a book is there by its \id, each in a file of its own; one the files
// skip is missing where the next book begins, and one after the last file
// where the text ends.
TEST(CheckerEvents, ABookMissingInUsfm)
{
    Fed f(true);
    f.book("AAA").heading("", 1).verses(1, 3).heading("", 2).verses(1, 2).heading("", 3).verses(1, 4).endfile();
    f.book("CCC").heading("", 1).verses(1, 1);
    const Tally t = f.finish();
    EXPECT_EQ(f.lines(), "t.txt:14:1: Bb: book missing\n");
    EXPECT_EQ(f.kinds(), Strings{"book-missing"});
    EXPECT_EQ(t.books, 2);

    Fed last(true);
    last.book("AAA").heading("", 1).verses(1, 3).heading("", 2).verses(1, 2).heading("", 3).verses(1, 4).endfile();
    last.book("BBB").heading("", 1).verses(1, 2);
    last.finish();
    EXPECT_EQ(last.messages(), Strings{"Cc: book missing"});
    EXPECT_EQ(last.kinds(), Strings{"book-missing"});
}

}  // namespace

// Verses with no text: a line for those one after another, at the first,
// said where a verse with text or a chapter's end comes; a line for a
// chapter all of whose verses are so; nothing for a verse of no chapter.
TEST(CheckerEvents, VersesWithNoText)
{
    struct Case {
        const char* what;
        void (*feed)(Fed&);
        Strings messages;
    };
    const Case cases[] = {
        {"one", [](Fed& f) { f.verses(1, 1).bare(2, 2).verses(3, 3); }, {"Aa 1: verse 2 has no text"}},
        {"a run, then text", [](Fed& f) { f.bare(1, 2).verses(3, 3); }, {"Aa 1: verses 1-2 have no text"}},
        {"to the chapter's end", [](Fed& f) { f.verses(1, 1).bare(2, 3); }, {"Aa 1: verses 2-3 have no text"}},
        {"a whole chapter", [](Fed& f) { f.bare(1, 3); }, {"Aa 1: no verse has text"}},
        {"a verse with text between", [](Fed& f) { f.bare(1, 1).verses(2, 2).bare(3, 3); },
         {"Aa 1: verse 1 has no text", "Aa 1: verse 3 has no text"}},
        {"a verse repeated among them", [](Fed& f) { f.bare(1, 2).bare(2, 3); },
         {"Aa 1: verses 1-2 have no text", "Aa 1: verse 2 follows verse 2, expected verse 3 (repeated)",
          "Aa 1: verses 2-3 have no text"}},
        {"the next chapter's heading lost", [](Fed& f) { f.bare(1, 3).verses(1, 2); },
         {"Aa 1: no verse has text", "Aa 1: verse 1 follows verse 3, the chapter's last: the heading of Aa 2 is missing"}},
    };
    for (const Case& c : cases) {
        Fed f;
        f.heading("Aa", 1);
        c.feed(f);
        if (f.messages().empty() || f.messages().back().find("heading of Aa 2") == std::string::npos)
            f.heading("Aa", 2).verses(1, 2);
        f.heading("Aa", 3).verses(1, 4).heading("Bb", 1).verses(1, 2).heading("Cc", 1).verses(1, 1);
        f.finish();
        EXPECT_EQ(f.messages(), c.messages) << c.what;
    }
    // In USFM, a verse before the book's first \c is of no chapter.
    Fed usfm(true);
    usfm.book("AAA").bare(2, 2).heading("", 1).verses(1, 3).heading("", 2).verses(1, 2).heading("", 3).verses(1, 4);
    usfm.endfile().book("BBB").heading("", 1).verses(1, 2).endfile().book("CCC").heading("", 1).verses(1, 1);
    usfm.finish();
    EXPECT_EQ(usfm.kinds(), Strings{"verse-before-chapter"});
}
