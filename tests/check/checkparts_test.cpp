// The checker's parts on their own, asked as the checker asks them: the
// chapter whose place is in doubt, the books a USFM text gives by code, the
// text's end and the book a heading's name gives.
#include "check/books.h"
#include "check/doubt.h"
#include "check/end.h"
#include "check/headingnames.h"
#include "check/kinds.h"
#include "schemes/schemes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

Versification scheme(const std::string& ref, std::vector<std::string> codes = {})
{
    Versification v;
    std::istringstream in(ref);
    std::ostringstream err;
    EXPECT_TRUE(readversification(in, "ref.txt", v, err)) << err.str();
    v.codes = std::move(codes);
    return v;
}

// Genesis of three chapters (3, 2 and 4 verses), Exodus of one (2),
// Leviticus of one (1), by their USFM codes.
Versification three()
{
    return scheme("Genesis 1:3\r\n2:2\r\n3:4\r\nExodus 1:2\r\nLeviticus 1:1\r\n", {"GEN", "EXO", "LEV"});
}

Place line(int64_t n) { return {"t.usfm", n, 1}; }

// Each fault as "kind book:chapter@line".
Strings said(const std::vector<Fault>& faults)
{
    Strings s;
    for (const Fault& f : faults)
        s.push_back(std::string(kindname(f)) + " " + std::to_string(f.book) + ":" + std::to_string(f.chapter) + "@" +
                    std::to_string(f.at.line));
    return s;
}

VerseRun versesto(int32_t last)
{
    VerseRun r;
    for (int32_t n = 1; n <= last; ++n)
        r.take(n);
    return r;
}

// ---- The books by their codes ---------------------------------------------------------

// Each \id opens its book, says the books skipped before it, and skips a
// code given twice, one the reference lacks, or one of no Scripture text;
// books no text holds are not missing where only those present count.
TEST(UsfmBooks, CodesOpenBooks)
{
    const Versification v = three();
    for (const bool onlypresent : {false, true}) {
        SCOPED_TRACE(onlypresent ? "only present" : "all books");
        UsfmBooks b(v, true, onlypresent);
        EXPECT_EQ(b.book(), UsfmBooks::nobook);
        EXPECT_EQ(said(b.opencode("GEN", {-1, 0}, line(1)).faults), Strings{});
        EXPECT_EQ(b.book(), 0);
        EXPECT_EQ(said(b.opencode("LEV", {0, 3}, line(9)).faults),
                  onlypresent ? Strings{} : Strings{"book-missing 1:0@9"});
        EXPECT_EQ(b.book(), 2);
        UsfmBooks::Opened again = b.opencode("lev", {2, 1}, line(12));
        EXPECT_EQ(said(again.faults), Strings{"book-repeated 2:0@12"});
        EXPECT_EQ(again.faults[0].written, "lev");
        EXPECT_EQ(b.book(), UsfmBooks::skipped);
        EXPECT_EQ(said(b.opencode("XYZ", {2, 1}, line(14)).faults), Strings{"book-unknown -1:0@14"});
        const UsfmBooks::Opened glossary = b.opencode("GLO", {2, 1}, line(16));
        EXPECT_TRUE(glossary.peripheral);
        EXPECT_EQ(said(glossary.faults), Strings{});
        EXPECT_EQ(b.book(), UsfmBooks::skipped);
        EXPECT_EQ(said(b.missingatend(line(20))), Strings{});  // none after the last book met
    }
}

// The books come by code or by headings' names: only by code do the verses
// belong to the book opened last alone.
TEST(UsfmBooks, VersesOfTheBookOpened)
{
    const Versification v = three();
    UsfmBooks byname(v, false, false), bycode(v, true, false);
    bycode.opencode("EXO", {-1, 0}, line(1));
    for (const int32_t book : {0, 1, 2}) {
        EXPECT_TRUE(byname.versesof(book));
        EXPECT_EQ(bycode.versesof(book), book == 1);
    }
    EXPECT_FALSE(byname.filestarts());
    EXPECT_TRUE(UsfmBooks(v, true, false).filestarts());
}

// A book that ends short of its last chapter is said where its file ended,
// once the next file begins or the text ends; one that ends at its last
// chapter, or past the reference's end, is not.
TEST(UsfmBooks, AFileEndingShort)
{
    const Versification v = three();
    UsfmBooks b(v, true, false);
    b.opencode("GEN", {-1, 0}, line(1));
    b.endfile(line(9), {0, 2}, true);
    EXPECT_TRUE(b.filestarts());
    ASSERT_TRUE(b.endedshort({0, 2}));
    const UsfmBooks::Opened next = b.opencode("EXO", {0, 2}, line(1));
    ASSERT_TRUE(next.endedshort);
    EXPECT_EQ(said({*next.endedshort}), Strings{"book-ends-early 0:2@9"});
    EXPECT_EQ(next.endedshort->duechapter, 3);
    EXPECT_FALSE(b.filestarts());

    b.endfile(line(4), {1, 1}, true);  // Exodus whole
    EXPECT_FALSE(b.opencode("LEV", {1, 1}, line(1)).endedshort);

    UsfmBooks past(v, true, false);
    past.opencode("GEN", {-1, 0}, line(1));
    past.endfile(line(9), {0, 2}, false);  // past the reference's end: not checked
    EXPECT_FALSE(past.endedshort({0, 2}));
}

// A file whose first marker is no \id is the book its name gives, if that
// is one not given yet; else it is skipped, all the same said once. The
// first file, naming none, holds chapters of no book.
TEST(UsfmBooks, AFileWithoutId)
{
    const Versification v = three();
    UsfmBooks b(v, true, false);
    struct Case {
        const char* file;
        Faultkind kind;  // the first fault said, where one is
        Strings said;
        int32_t book;    // the book the text is in after it
    };
    const Case cases[] = {
        {"notes.usfm", Faultkind::bookmissing, {}, UsfmBooks::nobook},
        {"02EXO.usfm", Faultkind::idmissing, {"id-missing 1:0@1", "book-missing 0:0@3"}, 1},
        {"03EXO.usfm", Faultkind::idmissingrepeated, {"id-missing 1:0@1"}, UsfmBooks::skipped},
        {"notes.usfm", Faultkind::idmissingnocode, {"id-missing -1:0@1"}, UsfmBooks::skipped},
        {"40MAT.usfm", Faultkind::idmissingunknown, {"id-missing -1:0@1"}, UsfmBooks::skipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const UsfmBooks::Opened o = b.withoutid({c.file, 3, 1}, {-1, 0});
        EXPECT_EQ(said(o.faults), c.said);
        if (!o.faults.empty()) {
            EXPECT_EQ(o.faults[0].kind, c.kind);
        }
        EXPECT_EQ(b.book(), c.book);
        b.endfile({c.file, 3, 1}, {-1, 0}, true);
    }
}

// A \c before any \id is said once, its chapters of no book; a verse before
// a book's first \c once per book.
TEST(UsfmBooks, ChaptersAndVersesOfNoBook)
{
    const Versification v = three();
    UsfmBooks b(v, true, false);
    const UsfmBooks::Chapterof first = b.chapter(1, line(1));
    EXPECT_EQ(said(first.faults), Strings{"chapter-before-book 0:1@1"});
    EXPECT_EQ(first.book, UsfmBooks::nobook);
    EXPECT_EQ(said(b.chapter(2, line(5)).faults), Strings{});
    EXPECT_TRUE(b.chaptersofnobook());

    b.opencode("GEN", {-1, 0}, line(1));
    EXPECT_FALSE(b.chaptersofnobook());
    EXPECT_TRUE(b.firstversebeforechapter());
    EXPECT_FALSE(b.firstversebeforechapter());
    b.opencode("EXO", {-1, 0}, line(9));
    EXPECT_TRUE(b.firstversebeforechapter());
    const UsfmBooks::Chapterof c = b.chapter(1, line(10));
    EXPECT_EQ(c.book, 1);
    EXPECT_EQ(c.number, 1);
}

// The Letter of Jeremiah given apart where the reference has it as Baruch 6,
// and Baruch 6 where the reference has the letter apart.
TEST(UsfmBooks, ABookInsideAnother)
{
    const Versification inside = scheme("Baruch 1:1\r\n2:1\r\n3:1\r\n4:1\r\n5:1\r\n6:3\r\n", {"BAR"});
    UsfmBooks b(inside, true, false);
    b.opencode("BAR", {-1, 0}, line(1));
    EXPECT_EQ(b.chapter(5, line(9)).number, 5);
    // Baruch's file ends at its chapter 5, the letter's goes on in it: no
    // book ended short.
    b.endfile(line(11), {0, 5}, true);
    const UsfmBooks::Opened letter = b.opencode("LJE", {0, 5}, line(1));
    EXPECT_FALSE(letter.endedshort);
    EXPECT_EQ(b.book(), 0);
    const UsfmBooks::Chapterof c = b.chapter(1, line(2));
    EXPECT_EQ(c.book, 0);
    EXPECT_EQ(c.number, 6);

    const Versification apart = scheme("Baruch 1:1\r\n2:1\r\n3:1\r\n4:1\r\n5:1\r\nLetter 1:3\r\n", {"BAR", "LJE"});
    UsfmBooks a(apart, true, false);
    a.opencode("BAR", {-1, 0}, line(1));
    const UsfmBooks::Chapterof six = a.chapter(6, line(12));
    EXPECT_EQ(six.book, 1);
    EXPECT_EQ(six.number, 1);
    EXPECT_EQ(a.book(), 1);
    EXPECT_EQ(said(a.missingatend(line(20))), Strings{});
}

// The additions to Esther, where the scheme's chapters before them are
// placeholders: the book begins at its chapter 3, after Esther 3's verses.
TEST(UsfmBooks, ABookBeginningAtALaterChapter)
{
    const Versification v =
        scheme("Esther 1:2\r\n2:2\r\n3:2\r\nAdditions 1:1\r\n2:1\r\n3:5\r\n4:2\r\n", {"EST", "ESG"});
    const UsfmBooks b(v, false, false);
    EXPECT_EQ(b.beginsat(0), 1);
    EXPECT_EQ(b.beginsat(1), 3);
    EXPECT_EQ(b.versebefore(1, 3), 2);
    EXPECT_EQ(b.versebefore(1, 4), -1);
    EXPECT_EQ(b.versebefore(0, 3), -1);
}

// ---- The chapter in doubt --------------------------------------------------------------

// "Genesis 3" after Genesis 1, its verses telling which it is: those of
// Genesis 2 make its number a slip, those of Genesis 3 chapter 2 missing.
// The faults held meanwhile move with it, what they read kept.
TEST(ChapterInDoubt, SettledByItsVerses)
{
    const Versification v = three();
    struct Case {
        int32_t verses;
        Strings said;
    };
    const Case cases[] = {
        {2, {"chapter-number-wrong 0:3@5", "verse-repeated 0:2@7"}},
        {4, {"chapter-missing 0:3@5", "verse-repeated 0:3@7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verses);
        ChapterInDoubt d(v, false);
        EXPECT_FALSE(d.pending());
        Fault heading = newfault(Faultkind::chaptermissing, line(5), 0, 3);
        heading.prevbook = 0;
        heading.prevchapter = 1;
        heading.duebook = 0;
        heading.duechapter = 2;
        d.begin(heading, {0, 2}, {{{0, 3}, {0, 2}}, 2});
        EXPECT_TRUE(d.pending());
        std::string read = "1";
        Fault held = newfault(Faultkind::verserepeated, line(7), 0, 3);
        held.written = read;
        EXPECT_FALSE(d.hold(held));
        read[0] = '9';  // the reader's buffer, read into again
        const ChapterInDoubt::Settled s = d.settle({0, 3}, versesto(c.verses), c.verses);
        EXPECT_FALSE(d.pending());
        EXPECT_EQ(s.first.chapter, (Chapter{0, c.verses == 2 ? 2 : 3}));
        EXPECT_EQ(s.first.at.line, 5);
        EXPECT_EQ(said(s.first.faults), c.said);
        EXPECT_EQ(s.first.faults.back().written, "1");
        EXPECT_EQ(s.second.chapter.first, -1);
    }
}

// So many faults held that no more are kept: the holder says so.
TEST(ChapterInDoubt, HoldsSoManyFaults)
{
    const Versification v = three();
    ChapterInDoubt d(v, false);
    d.begin(newfault(Faultkind::chaptermissing, line(1), 0, 3), {0, 2}, {{{0, 3}, {0, 2}}, 2});
    int kept = 1;
    while (!d.hold(newfault(Faultkind::versemissing, line(2), 0, 3)))
        ++kept;
    EXPECT_EQ(kept, 4096);
}

// A first heading named by no book, its chapter fitting no place exactly
// (four verses: Genesis 1 has three, Exodus 1 two), the next heading going
// on in it: the second chapter is read too, and the two together tell the
// place. Each held fault lands in the chapter it was found in.
TEST(ChapterInDoubt, ASecondLook)
{
    const Versification v = three();
    ChapterInDoubt d(v, false);
    Fault heading = newfault(Faultkind::textstartslate, line(1), 0, 1);
    heading.duechapter = 1;
    d.begin(heading, {0, 1}, {{{0, 1}, {1, 1}}, 1});
    d.hold(newfault(Faultkind::versemissing, line(3), 0, 1));
    EXPECT_FALSE(d.secondlook(0, 2, 1, versesto(4), 4, line(6)));  // a heading that names its book: settled
    EXPECT_FALSE(d.secondlook(-1, 3, 1, versesto(4), 4, line(6)));  // one not going on in it
    ASSERT_TRUE(d.secondlook(-1, 2, 1, versesto(4), 4, line(6)));
    EXPECT_FALSE(d.secondlook(-1, 3, 2, versesto(2), 2, line(9)));  // only one second look
    d.hold(newfault(Faultkind::verserepeated, line(8), 0, 2));
    const ChapterInDoubt::Settled s = d.settle({0, 2}, versesto(2), 2);
    EXPECT_EQ(s.first.chapter, (Chapter{0, 1}));
    EXPECT_EQ(said(s.first.faults), (Strings{"verse-missing 0:1@3", "chapter-count 0:1@6"}));
    EXPECT_EQ(s.second.chapter, (Chapter{0, 2}));
    EXPECT_EQ(s.second.at.line, 6);
    EXPECT_EQ(said(s.second.faults), Strings{"verse-repeated 0:2@8"});
}

// ---- The end of the text ---------------------------------------------------------------

TEST(TextEnd, WhatTheEndSays)
{
    const Versification v = three();
    const UsfmBooks byname(v, false, false);
    struct Case {
        const char* what;
        Chapter at;
        bool onlypresent;
        Strings said;
    };
    const Case cases[] = {
        {"no heading at all", {-1, 0}, false, {"no-heading 0:1@40"}},
        {"ending early", {0, 2}, false, {"text-ends-early 0:2@40"}},
        {"ending at the last chapter", {2, 1}, false, {}},
        {"only present, at a book's end", {0, 3}, true, {}},
        {"only present, short of it", {0, 2}, true, {"text-ends-early 0:2@40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextEnd end(v, c.onlypresent);
        end.endfile(line(40));
        EXPECT_EQ(said(end.faults(c.at, byname)), c.said);
    }

    TextEnd past(v, false);
    past.runspast(line(30));
    past.headingbeyond();
    past.headingbeyond();
    past.endfile(line(40));
    EXPECT_TRUE(past.pastend());
    const std::vector<Fault> runs = past.faults({2, 2}, byname);
    EXPECT_EQ(said(runs), Strings{"text-runs-past 2:2@30"});
    EXPECT_EQ(runs[0].headingsafter, 3);
}

// USFM: no \c at all; the last book ending short of its last chapter, and
// the books after it missing.
TEST(TextEnd, TheEndOfUsfmBooks)
{
    const Versification v = three();
    UsfmBooks none(v, true, false);
    none.opencode("EXO", {-1, 0}, line(1));
    TextEnd end(v, false);
    end.endfile(line(40));
    EXPECT_EQ(said(end.faults({-1, 0}, none)), (Strings{"no-heading 0:1@40", "book-missing 2:0@40"}));
    EXPECT_EQ(end.faults({-1, 0}, none)[0].kind, Faultkind::nochaptermarker);
    EXPECT_EQ(end.faults({-1, 0}, none)[0].duebook, 1);

    UsfmBooks shortbook(v, true, false);
    shortbook.opencode("GEN", {-1, 0}, line(1));
    shortbook.endfile(line(40), {0, 2}, true);
    EXPECT_EQ(said(end.faults({0, 2}, shortbook)),
              (Strings{"book-ends-early 0:2@40", "book-missing 1:0@40", "book-missing 2:0@40"}));
}

// ---- The book of a heading's name ------------------------------------------------------

TEST(HeadingNames, TheLongestNameItsWordsSpell)
{
    const Versification v = scheme("Song 1:2\r\nSongofSolomon 1:2\r\nPhilemon 1:2\r\n");
    HeadingNames names(v);
    EXPECT_EQ(names.book("song", "song"), 0);
    EXPECT_EQ(names.book("thesongofsolomon", "the song of solomon"), 1);
    EXPECT_EQ(names.book("philemonchapter", "philemon chapter"), 2);
    EXPECT_EQ(names.book("philemonchapter", "philemon chapter"), 2);
    EXPECT_EQ(names.book("exodus", "exodus"), -1);
    EXPECT_EQ(names.book("", ""), -1);
}

}  // namespace
