// The checker's parts on their own, asked as the checker asks them: the
// chapter whose place is in doubt, the books a USFM text gives by code, the
// text's end, the book a heading's name gives and how the verse numbers are
// written.
#include "check/books.h"
#include "check/doubt.h"
#include "check/end.h"
#include "check/headingnames.h"
#include "check/kinds.h"
#include "check/numberforms.h"
#include "schemes/schemes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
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

// ---- How the verse numbers are written ---------------------------------------------------

Verse number(int32_t first, int32_t last, char part = 0)
{
    Verse n;
    n.first = first;
    n.last = last;
    n.part = part;
    return n;
}

Strings said(const std::optional<Fault>& f) { return f ? said(std::vector<Fault>{*f}) : Strings{}; }

// The verses a number stands for: a bridge from its first number to its
// second, one written backwards the right way round and said; a bridge
// whose end is too long to be a verse one such number; a number that can't
// be read the verse after the last.
TEST(NumberForms, TheVersesANumberStandsFor)
{
    struct Case {
        const char* what;
        Verse v;
        int32_t first, last;
        bool bridge;
        Strings said;
    };
    const Case cases[] = {
        {"one verse", number(4, 4), 4, 4, false, {}},
        {"a bridge", number(4, 6), 4, 6, true, {}},
        {"a bridge backwards", number(6, 4), 4, 6, true, {"bridge-backwards 0:2@5"}},
        {"a bridge to a number too long", number(5, INT32_MAX), INT32_MAX, INT32_MAX, false, {}},
        {"backwards from a number too long", number(INT32_MAX, 3), INT32_MAX, INT32_MAX, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VerseSpan span = versespan(c.v, 3, line(5), {0, 2});
        EXPECT_EQ(span.first, c.first);
        EXPECT_EQ(span.last, c.last);
        EXPECT_EQ(span.bridge, c.bridge);
        EXPECT_EQ(said(span.backwards), c.said);
    }
    const std::optional<Fault> backwards = versespan(number(6, 4), 3, line(5), {0, 2}).backwards;
    ASSERT_TRUE(backwards);
    EXPECT_EQ(backwards->verse, 6);
    EXPECT_EQ(backwards->lastverse, 4);
    EXPECT_TRUE(backwards->bridge);
    EXPECT_EQ(versespan(number(-1, -1), 3, line(5), {0, 2}).first, 4);
    EXPECT_EQ(versespan(number(-1, -1), INT32_MAX, line(5), {0, 2}).first, INT32_MAX);
}

// The first verse number's script is the text's. Digits that mix two
// scripts are said each time and change nothing; numbers in another script
// are said once, where they begin, and are the text's from there.
TEST(NumberForms, TheDigitsScript)
{
    const Versification v = three();
    NumberForms forms(v);
    const char32_t arabic = U'\u0660';
    const auto digits = [&](char32_t zero, char32_t otherzero) {
        Verse n = number(2, 2);
        n.zero = zero;
        n.otherzero = otherzero;
        return forms.scripts(n, line(5), {0, 1});
    };
    EXPECT_EQ(forms.script(), U'\0');
    EXPECT_EQ(said(digits(arabic, 0)), Strings{});
    EXPECT_EQ(forms.script(), arabic);
    EXPECT_EQ(said(digits(arabic, 0)), Strings{});
    const std::optional<Fault> mixed = digits(arabic, U'0');
    EXPECT_EQ(said(mixed), Strings{"digits-mixed 0:1@5"});
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->script, arabic);
    EXPECT_EQ(mixed->otherscript, U'0');
    EXPECT_EQ(forms.script(), arabic);
    const std::optional<Fault> changed = digits(U'0', 0);
    EXPECT_EQ(said(changed), Strings{"digits-changed 0:1@5"});
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->script, U'0');
    EXPECT_EQ(changed->otherscript, arabic);
    EXPECT_EQ(forms.script(), U'0');
    EXPECT_EQ(said(digits(U'0', 0)), Strings{});
}

// Genesis 1:2-3 merged by the reference, read one by one: said at verse 3
// right after verse 2, once; not after a bridge, nor where verse 3 does not
// follow verse 2, nor in a chapter that merges none.
TEST(NumberForms, MergedVersesReadApart)
{
    Versification v = three();
    v.merged = {{0, 1, 2, 3}};
    NumberForms forms(v);
    struct Read {
        const char* what;
        int32_t n;
        bool bridge;
        int32_t before;
        Strings said;
    };
    const Read apart[] = {
        {"verse 2", 2, false, 1, {}},
        {"verse 3 after it", 3, false, 2, {"verses-not-merged 0:1@7"}},
        {"verse 3 after another", 3, false, 1, {}},
        {"a bridge 1-2", 1, true, 0, {}},
        {"verse 3 after the bridge", 3, false, 2, {}},
    };
    forms.openchapter(0, 1);
    EXPECT_TRUE(forms.mergedhere());
    for (const Read& r : apart) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(said(forms.apart(r.n, r.bridge, r.before, line(7), {0, 1})), r.said);
    }
    forms.openchapter(0, 1);
    const std::optional<Fault> f = forms.apart(3, false, 2, line(7), {0, 1});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->verse, 2);
    EXPECT_EQ(f->lastverse, 3);
    forms.openchapter(0, 2);
    EXPECT_FALSE(forms.mergedhere());
    EXPECT_EQ(said(forms.apart(3, false, 2, line(9), {0, 2})), Strings{});
}

// The parts of a verse come in order from a, the first opening the verse
// due; a verse the scheme gives in segments (Genesis 2:1 as "-ab", Genesis
// 3:2 as "ik") may open without a letter and pass over letters as they do.
// What is no part the run takes is a wrong number, part or not.
TEST(NumberForms, PartsOfAVerse)
{
    Versification v = three();
    v.segmented = {{{0, 2, 1}, "-ab"}, {{0, 3, 2}, "ik"}};
    const NumberForms forms(v);
    struct Case {
        const char* what;
        Chapter in;
        int32_t last;      // the run so far: verses 1 to last,
        char lastpart;     // the last of them read as this part,
        bool afterwrong;   // then a wrong number
        Verse v;
        bool taken, opens;
        bool missing;      // a part is missing before it:
        char partbefore;   // the one before it of the same verse, or 0
        int32_t previous;
    };
    const Case cases[] = {
        {"the first part of the verse due", {0, 1}, 1, 0, false, number(2, 2, 'a'), true, true, false, 0, 0},
        {"the first part missing", {0, 1}, 1, 0, false, number(2, 2, 'b'), true, true, true, 0, 1},
        {"the next part", {0, 1}, 2, 'a', false, number(2, 2, 'b'), true, false, false, 0, 0},
        {"a part passed over", {0, 1}, 2, 'a', false, number(2, 2, 'c'), true, false, true, 'a', 2},
        {"a part again", {0, 1}, 2, 'b', false, number(2, 2, 'b'), false, false, false, 0, 0},
        {"a part of a verse read whole", {0, 1}, 2, 0, false, number(2, 2, 'a'), false, false, false, 0, 0},
        {"a later verse's part", {0, 1}, 1, 0, false, number(3, 3, 'a'), false, false, false, 0, 0},
        {"after a wrong number", {0, 1}, 1, 0, true, number(2, 2, 'a'), false, false, false, 0, 0},
        {"a bridge with a part", {0, 1}, 1, 0, false, number(2, 3, 'a'), false, false, false, 0, 0},
        {"a part after its segment without a letter", {0, 2}, 1, 0, false, number(1, 1, 'a'), true, false, false, 0,
         0},
        {"the segments' first letter", {0, 3}, 1, 0, false, number(2, 2, 'i'), true, true, false, 0, 0},
        {"a letter passed over as the segments do", {0, 3}, 2, 'i', false, number(2, 2, 'k'), true, false, false, 0,
         0},
        {"a letter the segments do not give next", {0, 3}, 2, 'i', false, number(2, 2, 'l'), true, false, true, 'i',
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VerseRun run = versesto(c.last);
        run.part = c.lastpart;
        if (c.afterwrong)
            run.wrong(7);
        const NumberForms::Part part = forms.part(c.v, run, line(4), c.in);
        EXPECT_EQ(part.taken, c.taken);
        EXPECT_EQ(part.opens, c.opens);
        const std::string in = std::to_string(c.in.first) + ":" + std::to_string(c.in.second);
        EXPECT_EQ(said(part.fault), c.missing ? Strings{"part-missing " + in + "@4"} : Strings{});
        if (c.missing && part.fault) {
            EXPECT_EQ(part.fault->part, c.v.part);
            EXPECT_EQ(part.fault->partbefore, c.partbefore);
            EXPECT_EQ(part.fault->previous, c.previous);
        }
    }
}

// A reader's fault of the markup: its kind as the fault's, all it read kept.
TEST(NumberForms, AMarkupFault)
{
    const std::pair<Markupfault::Kind, Faultkind> kinds[] = {
        {Markupfault::nonumber, Faultkind::numbermissing},
        {Markupfault::badnumber, Faultkind::numbermalformed},
        {Markupfault::mistyped, Faultkind::markermistyped},
        {Markupfault::notascii, Faultkind::digitsnotascii},
    };
    for (const auto& [kind, faultkind] : kinds) {
        Markupfault m;
        m.kind = kind;
        m.at = line(8);
        m.chaptermarker = true;
        m.number = 4;
        m.digits = 12;
        m.bridge = true;
        m.lastnumber = 6;
        m.part = 'b';
        m.script = U'\u0660';
        m.otherscript = U'0';
        m.written = "\\v4-6b";
        const Fault f = markupfault(m, 1, 2);
        EXPECT_EQ(f.kind, faultkind);
        EXPECT_EQ(f.at.line, 8);
        EXPECT_EQ(f.book, 1);
        EXPECT_EQ(f.chapter, 2);
        EXPECT_TRUE(f.chaptermarker);
        EXPECT_EQ(f.verse, 4);
        EXPECT_EQ(f.versedigits, 12);
        EXPECT_TRUE(f.bridge);
        EXPECT_EQ(f.lastverse, 6);
        EXPECT_EQ(f.part, 'b');
        EXPECT_EQ(f.script, U'\u0660');
        EXPECT_EQ(f.otherscript, U'0');
        EXPECT_EQ(f.written, "\\v4-6b");
    }
}

}  // namespace
