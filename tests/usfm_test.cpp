// USFM: for small books with each kind of damage and markup, the exact
// lines the listing prints; the hand-written books of tests/data/usfm,
// whose digits outside \c and \v are all text.
#include "listed.h"
#include "phases.h"
#include "schemes/schemes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace {

// Three books: GEN of two chapters, EXO of one, LEV of one.
Versification refs()
{
    // Two rules shape this helper. It returns a value, so it can use EXPECT but not ASSERT, which
    // returns from the function with nothing. It also builds everything anew, so no test can alter
    // the reference of another.
    Versification v;
    // One chapter to a line with the number of its last verse, the book's name standing just at
    // its first chapter: Genesis 1 has 3 verses and Genesis 2 has 2, Exodus 1 has 2, Leviticus 1
    // has 1. The expected messages and tallies of the small books rest on these counts.
    std::istringstream in("Genesis 1:3\r\n2:2\r\nExodus 1:2\r\nLeviticus 1:1\r\n");
    std::ostringstream err;
    EXPECT_TRUE(readversification(in, "ref.txt", v, err)) << err.str();
    // The codes go by position: the second, EXO, is the code of the second book above, Exodus. A
    // book added to the text needs its code at the same place here, or the \id lines of the books
    // after it would name the wrong ones.
    v.codes = {"GEN", "EXO", "LEV"};
    return v;
}

using Files = std::vector<std::pair<std::string, std::string>>;

const std::string gen = "\\id GEN Test\n\\h Genesis\n\\mt1 The 1st Book\n\\c 1\n\\p \\v 1 In the beginning \\v 2 and\n"
                        "\\v 3 light.\n\\c 2\n\\s1 The 7th day\n\\p\n\\v 1 Thus\n\\v 2 rested.\n";
const std::string exo = "\\id EXO\n\\c 1\n\\p \\v 1 Now \\v 2 these\n";
// Two cases take the \id line off this book and give it a file name with another book's code. Its
// text then has two lines, which is why Leviticus is missing at EXO.SFM:2:1.
const std::string lev = "\\id LEV\n\\c 1\n\\v 1 And\n";

// A piece of 0 is the plain reading that the other ways of feeding the same files are compared
// with.
Listing usfm(const Files& files, std::size_t piece = 0, CheckOptions o = {})
{
    return listfiles(refs(), files, piece, Format::usfm, o);
}

// The files are read in the order they stand in here, and that order matters: a book is missing
// when a later one of the reference comes in its place, or when the files end.
struct Case {
    const char* what;
    Files files;
    // The whole listing, not a part of it, in the order of the places. Every fault takes one line
    // with its own line break, and a case without faults has an empty string.
    std::string lines;
    // GoogleTest finds this by the type of its argument. Without it a failing case would be shown
    // as the raw bytes of the struct in place of its name.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }
};

// GoogleTest registers the cases under the name Cases/Usfm, with the prefix given where they are
// instantiated. The plain TESTs named Usfm further down do not use this fixture and form a suite
// of their own.
class Usfm : public ::testing::TestWithParam<Case> {};

// Runs one case in five ways: whole, in pieces of 1, 2 and 5, and whole again with CR LF line
// ends. The listing must be the same to the letter each time, places included, so a case needs its
// expected lines written just once.
TEST_P(Usfm, ListsEachFaultOnce)
{
    const Case& c = GetParam();
    const Listing whole = usfm(c.files);
    EXPECT_EQ(whole.out, c.lines);
    // Ties the tally to the listing: a fault counted but not printed, or printed but not counted,
    // fails here. Chapters without any book, for example, give four lines and so four faults.
    EXPECT_EQ(whole.tally.faults, std::count(c.lines.begin(), c.lines.end(), '\n'));
    // Pieces of 1 put a cut at every possible place, as between the backslash and the v of a
    // marker, or within the bytes of an en dash or a no-break space. Pieces of 2 and 5 leave some
    // of these together and cut others, so the state kept between pieces is tried both ways.
    for (std::size_t piece : {1u, 2u, 5u})
        EXPECT_EQ(usfm(c.files, piece).out, c.lines) << "pieces of " << piece;
    // A copy, since the parameter is const and belongs to the suite. No case holds a CR of its
    // own, so each LF becomes exactly one CR LF, and lines and columns must stay as they were.
    Files crlf = c.files;
    for (auto& [name, bytes] : crlf) {
        std::string s;
        for (const char ch : bytes)
            s += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        // Assigned after the loop, because the loop is still walking over these bytes while the
        // new text grows.
        bytes = s;
    }
    EXPECT_EQ(usfm(crlf).out, c.lines) << "CR LF";
}

std::string replaced(std::string s, const std::string& from, const std::string& to)
{
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // A text not found is handed back as it was, with the failure noted above. Calling replace
    // with npos would throw instead and hide which text was looked for.
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

// A fault is placed where it shows: with verse 2 deleted it is at 6:1, the marker of verse 3, and
// a missing book is at the start of the next book given. Chapter numbers are weighed by their
// verses: a first "\c 2" with three verses after it is taken for Genesis 1, which has three, while
// one with two verses, as Genesis 2 has, is left at its word. GoogleTest wants the names made from
// the cases to differ and to hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Usfm,
    ::testing::Values(
        Case{"clean", {{"g", gen}, {"e", exo}, {"l", lev}}, ""},
        Case{"notes, references and published numbers are text",
             {{"g", replaced(gen, "and\n", "and \\f + \\fr 1:2 \\ft Or 12\\f* \\x - \\xo 1:2 \\xt Ps 3:4\\x* \\va 9\\va*"
                                              "\\vp 2b\\vp* \\+wj 4\\+wj* \\w x|strong=\"H7\"\\w*\n\\r (Gen 2:1)\n\\ca 5\\ca*\n")},
              {"e", exo},
              {"l", lev}},
             ""},
        Case{"verse deleted", {{"g", replaced(gen, "\\v 2 and", "")}, {"e", exo}, {"l", lev}},
             "g:6:1: Genesis 1: verse 3 follows verse 1, expected verse 2\n"},
        Case{"verse repeated", {{"g", replaced(gen, "\\v 2 and", "\\v 2 and \\v 2 and")}, {"e", exo}, {"l", lev}},
             "g:5:35: Genesis 1: verse 2 follows verse 2, expected verse 3 (repeated)\n"},
        Case{"chapter marker deleted", {{"g", replaced(gen, "\\c 2\n", "")}, {"e", exo}, {"l", lev}},
             "g:9:1: Genesis 1: verse 1 follows verse 3, the chapter's last: the heading of Genesis 2 is missing\n"},
        Case{"book missing", {{"g", gen}, {"l", lev}}, "l:1:1: Exodus: book missing\n"},
        Case{"last book missing", {{"g", gen}, {"e", exo}}, "e:3:1: Leviticus: book missing\n"},
        Case{"book cut off", {{"g", gen}, {"e", replaced(exo, " \\v 2 these", "")}, {"l", lev}},
             "e:3:1: Exodus 1: the chapter ends at verse 1, expected 2 verses\n"},
        Case{"last chapter of a book missing",
             {{"g", gen.substr(0, gen.find("\\c 2"))}, {"e", exo}, {"l", lev}},
             "g:6:1: the book ends in Genesis 1, expected it to end with Genesis 2 (chapter 2 missing)\n"},
        Case{"a book given twice", {{"g", gen}, {"g2", gen}, {"e", exo}, {"l", lev}},
             "g2:1:1: Genesis: the book is given a second time (\\id GEN); its chapters are skipped\n"},
        Case{"a code the reference lacks", {{"g", gen}, {"x", "\\id XYZ\n\\c 1\n\\v 1 x\n"}, {"e", exo}, {"l", lev}},
             "x:1:1: \\id XYZ: a book the reference lacks; its chapters are skipped\n"},
        Case{"a verse before the first chapter",
             {{"g", replaced(gen, "\\c 1\n", "\\v 1 x\n\\c 1\n")}, {"e", exo}, {"l", lev}},
             "g:4:1: Genesis: \\v 1 before the book's first \\c\n"},
        Case{"a chapter before any book", {{"g", "\\c 1\n\\v 1 x\n" + gen}, {"e", exo}, {"l", lev}},
             "g:1:1: \\c before any \\id: a chapter of no book; the chapters up to the first \\id are skipped\n"},
        Case{"chapters and no book at all", {{"g", "\\c 1\n\\v 1 x\n"}},
             "g:1:1: \\c before any \\id: a chapter of no book; the chapters up to the first \\id are skipped\n"
             "g:2:1: Genesis: book missing\ng:2:1: Exodus: book missing\ng:2:1: Leviticus: book missing\n"},
        Case{"markers without numbers",
             {{"g", replaced(replaced(gen, "\\v 3 light", "\\v light"), "\\c 2", "\\c")}, {"e", exo}, {"l", lev}},
             "g:6:1: Genesis 1: \\v light.: the number is not digits\n"
             "g:7:1: Genesis 1: \\c with no number\n"},
        // A file is one book: one that lost its \id is the book its name
        // gives, or skipped; never more of the book before.
        Case{"a file without \\id, its name giving its book",
             {{"g", gen}, {"02-EXO.usfm", replaced(exo, "\\id EXO\n", "")}, {"l", lev}},
             "02-EXO.usfm:1:1: Exodus: the file has no \\id; the book is taken from its name (EXO)\n"},
        Case{"a file without \\id whose name gives no book",
             {{"g", gen}, {"e", replaced(exo, "\\id EXO\n", "")}, {"l", lev}},
             "e:1:1: the file has no \\id, and its name gives no book; its chapters are skipped\n"
             "l:1:1: Exodus: book missing\n"},
        Case{"a file without \\id whose name gives a book given before",
             {{"g", gen}, {"e", exo}, {"EXO.SFM", replaced(lev, "\\id LEV\n", "")}},
             "EXO.SFM:1:1: Exodus: the file has no \\id, and the book its name gives (EXO) is given a second time; "
             "its chapters are skipped\n"
             "EXO.SFM:2:1: Leviticus: book missing\n"},
        Case{"a file without \\id whose name gives a book the reference lacks",
             {{"g", gen}, {"e", exo}, {"l", lev}, {"67TOBKJV.usfm", replaced(lev, "\\id LEV\n", "")}},
             "67TOBKJV.usfm:1:1: the file has no \\id, and its name gives a book the reference lacks (TOB); "
             "its chapters are skipped\n"},
        Case{"the first file without \\id",
             {{"engkjv_GEN.usfm", replaced(gen, "\\id GEN Test\n", "")}, {"e", exo}, {"l", lev}},
             "engkjv_GEN.usfm:1:1: Genesis: the file has no \\id; the book is taken from its name (GEN)\n"},
        // A book ends with its file.
        Case{"a book's last chapter missing, and the books after it",
             {{"g", gen.substr(0, gen.find("\\c 2"))}},
             "g:6:1: the book ends in Genesis 1, expected it to end with Genesis 2 (chapter 2 missing)\n"
             "g:6:1: Exodus: book missing\n"
             "g:6:1: Leviticus: book missing\n"},
        Case{"a book's \\c 1 lost", {{"g", replaced(gen, "\\c 1\n", "")}, {"e", exo}, {"l", lev}},
             "g:4:4: Genesis: \\v 1 before the book's first \\c\n"},
        Case{"a verse 1 in a book's last chapter",
             {{"g", replaced(gen, "\\v 2 rested.", "\\v 2 rested. \\v 1 Thus")}, {"e", exo}, {"l", lev}},
             "g:11:14: Genesis 2: verse 1 follows verse 2, expected verse 3\n"},
        // A mistyped chapter number, taken for the chapter due when the
        // verses after it fit that chapter.
        Case{"a chapter number mistyped", {{"g", replaced(gen, "\\c 2", "\\c 1")}, {"e", exo}, {"l", lev}},
             "g:7:1: Genesis 1 follows Genesis 1, expected Genesis 2 (taken for Genesis 2)\n"},
        Case{"faults of markers in a chapter whose number is in doubt",
             {{"g", replaced(replaced(replaced(gen, "\\c 2", "\\c 1"), "\\v 1 Thus", "\\v a1 Thus"), "\\v 2 rested",
                             "\\v b2 rested")},
              {"e", exo},
              {"l", lev}},
             "g:7:1: Genesis 1 follows Genesis 1, expected Genesis 2 (taken for Genesis 2)\n"
             "g:10:1: Genesis 2: \\v a1: the number is not digits\n"
             "g:11:1: Genesis 2: \\v b2: the number is not digits\n"},
        Case{"a chapter number past the book's chapters", {{"g", replaced(gen, "\\c 2", "\\c 20")}, {"e", exo}, {"l", lev}},
             "g:7:1: Genesis 20 follows Genesis 1, expected Genesis 2 (taken for Genesis 2; Genesis has 2 chapters)\n"},
        Case{"a book's first chapter number mistyped", {{"g", gen}, {"e", replaced(exo, "\\c 1", "\\c 2")}, {"l", lev}},
             "e:2:1: Exodus 2 follows Genesis 2, expected Exodus 1 (taken for Exodus 1; Exodus has 1 chapter)\n"},
        Case{"the first chapter number mistyped", {{"g", replaced(gen, "\\c 1", "\\c 2")}, {"e", exo}, {"l", lev}},
             "g:4:1: the text starts at Genesis 2, expected Genesis 1 (taken for Genesis 1)\n"},
        Case{"a chapter number at its word", {{"g", replaced(gen, "\\c 1\n\\p \\v 1 In the beginning \\v 2 and\n\\v 3 light.\n", "")}, {"e", exo}, {"l", lev}},
             "g:4:1: the text starts at Genesis 2, expected Genesis 1\n"},
        Case{"numbers that are not digits",
             {{"g", replaced(replaced(gen, "\\v 3 light", "\\v l3 light"), "\\c 2", "\\c 2x")}, {"e", exo}, {"l", lev}},
             "g:6:1: Genesis 1: \\v l3: the number is not digits\n"
             "g:7:1: Genesis 1: \\c 2x: the number is not digits\n"},
        // Markers typed wrong: one line at the marker, read as what it must be.
        Case{"a verse marker glued to its number", {{"g", replaced(gen, "\\v 2 and", "\\v2 and")}, {"e", exo}, {"l", lev}},
             "g:5:26: Genesis 1: \"\\v2\" is taken for verse 2 (a \\v needs a space before its number)\n"},
        Case{"verse markers in capitals",
             {{"g", replaced(replaced(gen, "\\v 3 light", "\\V 3 light"), "\\v 2 rested", "\\V2 rested")}, {"e", exo}, {"l", lev}},
             "g:6:1: Genesis 1: \"\\V 3\" is taken for verse 3 (a \\v is written in lower case)\n"
             "g:11:1: Genesis 2: \"\\V2\" is taken for verse 2 (a \\v is written in lower case, with a space before its number)\n"},
        Case{"a glued bridge and part",
             {{"g", replaced(replaced(gen, "\\v 2 and\n\\v 3 light.", "\\v2-3 and light."), "\\v 1 Thus", "\\v1a Thus \\v 1b")},
              {"e", exo},
              {"l", lev}},
             "g:5:26: Genesis 1: \"\\v2-3\" is taken for verses 2-3 (a \\v needs a space before its number)\n"
             "g:9:1: Genesis 2: \"\\v1a\" is taken for verse 1a (a \\v needs a space before its number)\n"},
        Case{"chapter markers glued and in capitals",
             {{"g", replaced(replaced(gen, "\\c 1\n", "\\c1\n"), "\\c 2\n", "\\c2\n")}, {"e", replaced(exo, "\\c 1", "\\C 1")}, {"l", lev}},
             "g:4:1: Genesis: \"\\c1\" is taken for chapter 1 (a \\c needs a space before its number)\n"
             "g:7:1: Genesis 1: \"\\c2\" is taken for chapter 2 (a \\c needs a space before its number)\n"
             "e:2:1: Exodus: \"\\C 1\" is taken for chapter 1 (a \\c is written in lower case)\n"},
        Case{"markers of other names and notes' markers are no typos",
             {{"g", replaced(replaced(gen, "\\c 2\n", "\\c 2\n\\cl Psalm 2\n\\cp B\n\\cd 7 days\n\\ca 3\\ca*\n"),
                             "and\n", "and \\va 9\\va* \\vp 2b\\vp* \\f + \\fr 1:2 \\v2 \\V 4\\f* \\x - \\xo 1:2 \\c1 \\v3\\x* "
                                      "\\fe + \\v5\\fe* \\V and \\C or\n")},
              {"e", exo},
              {"l", lev}},
             ""},
        // Numbers as USFM writes them.
        Case{"line breaks after markers count as spaces",
             {{"g", replaced(replaced(gen, "\\v 3 light", "\\v\n3 light"), "\\c 2\n", "\\c\n\n2\n")}, {"e", exo}, {"l", lev}},
             ""},
        Case{"no-break spaces after numbers",
             {{"g", replaced(replaced(replaced(gen, "\\v 2 and", "\\v 2\u00A0and"), "\\v 3 light", "\\v\u00A03\u202Flight"), "\\c 2",
                             "\\c 2\u00A0")},
              {"e", exo},
              {"l", lev}},
             ""},
        Case{"a bridge with an en dash", {{"g", replaced(gen, "\\v 2 and\n\\v 3 light.", "\\v 2\u20133 and light.")}, {"e", exo}, {"l", lev}},
             ""},
        Case{"segmented bridges", {{"g", replaced(gen, "\\v 1 In the beginning \\v 2 and\n\\v 3", "\\v 1a In \\v 1b-2a the \\v 2b-3 beginning\n")},
                                   {"e", replaced(exo, "\\v 1 Now \\v 2", "\\v 1-2a Now \\v 2b")}, {"l", lev}},
             ""},
        Case{"a part missing at a segmented bridge",
             {{"g", replaced(gen, "\\v 1 In the beginning \\v 2 and\n\\v 3", "\\v 1a In \\v 1c-2 the \\v 3 light\n")}, {"e", exo}, {"l", lev}},
             "g:5:13: Genesis 1: verse 1c follows verse 1a, 1b missing\n"},
        // What a message quotes of the text is shown with its control characters escaped.
        Case{"control characters in a marker's word",
             {{"g", replaced(replaced(gen, "\\v 3 light", "\\v \x1b]0;x\x07\x7f light"), "\\v 2 rested", "\\v \xc2\x9b" "2J rested")},
              {"x", "\\id X\x1bY\n\\c 1\n"},
              {"e", exo},
              {"l", lev}},
             "g:6:1: Genesis 1: \\v \\x1b]0;x\\x07\\x7f: the number is not digits\n"
             "g:11:1: Genesis 2: \\v \\u009b2J: the number is not digits\n"
             "x:1:1: \\id X\\x1bY: a book the reference lacks; its chapters are skipped\n"}),
    [](const auto& test) { return casename(test); });

// Books present alone: no book is missing, but a book present is checked whole.
TEST(Usfm, OnlyPresentBooks)
{
    CheckOptions o;
    o.onlypresent = true;
    EXPECT_EQ(usfm({{"e", exo}}, 0, o).out, "");
    EXPECT_EQ(usfm({{"g", gen.substr(0, gen.find("\\c 2"))}}, 0, o).out,
              "g:6:1: the text ends in Genesis 1, expected it to end with Genesis 2\n");
    // The same file without the option: the book due before it is missing at its first line, the
    // one due after it at its last.
    EXPECT_EQ(usfm({{"e", exo}}).out, "e:1:1: Genesis: book missing\ne:3:1: Leviticus: book missing\n");
}

// The book a file's name gives: a code standing alone in upper case, or
// after a two-digit number in any case.
TEST(Usfm, CodeInName)
{
    // After exactly two digits a code counts in any case and with letters behind it, so 41matkjv
    // gives MAT, and 091SAKJV is 09 and then 1SA. Elsewhere it must be in capitals with no letter
    // or digit beside it: RUTH and PSA1 run on, 2008MAT has four digits before it, and ruth and
    // man are plain words. Both kinds of slash end a directory, and XYZ has the right form but is
    // no code.
    const std::pair<const char*, const char*> cases[] = {
        {"08-RUT.usfm", "RUT"}, {"41MATXYZ.SFM", "MAT"}, {"RUT.usfm", "RUT"}, {"engkjv_RUT.usfm", "RUT"},
        {"dir/091SAKJV.usfm", "1SA"}, {"41matkjv.sfm", "MAT"}, {"bible\\67REVKJV.usfm", "REV"},
        {"ruth.usfm", ""}, {"man.usfm", ""}, {"RUTH.usfm", ""}, {"2008MAT.usfm", ""}, {"XYZ.usfm", ""},
        {"PSA1.usfm", ""}, {"", ""}};
    for (const auto& [name, code] : cases)
        EXPECT_EQ(codeinname(name), code) << name;
}

// The hand-written books of real markup give no fault against kjv.
TEST(Usfm, RealMarkup)
{
    Versification v;
    std::ifstream ref(std::string(VERSECHECK_SCHEMES_DIR) + "/kjv.txt", std::ios::binary);
    std::ostringstream err;
    ASSERT_TRUE(readversification(ref, "kjv.txt", v, err)) << err.str();
    // Here the codes must come from the scheme's own file, unlike in the small reference, where
    // they are set by hand.
    ASSERT_FALSE(v.codes.empty());
    Files files;
    for (const char* name : {"31OBAKJV.usfm", "58PHMKJV.usfm", "3JN.SFM"}) {
        std::ifstream in(std::string(VERSECHECK_SOURCE_DIR) + "/tests/data/usfm/" + name, std::ios::binary);
        // The empty braces stand for the end-of-stream iterator, so the whole file is taken, its
        // line ends untouched because it was opened as binary.
        files.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    CheckOptions o;
    // Three books out of a whole Bible: without this every other book would be listed as missing.
    o.onlypresent = true;
    const Listing l = listfiles(v, files, 0, Format::usfm, o);
    EXPECT_EQ(l.out, "");
    // An empty listing alone would also fit files that were never found, as a stream that fails to
    // open reads as no bytes. The counts show that the books were really read.
    EXPECT_EQ(l.tally.books, 3);
    // The verses of Obadiah, Philemon and 3 John, in the order of the files.
    EXPECT_EQ(l.tally.verses, 21 + 25 + 14);
}

// Damaged copies of them: one line for each damage, at it.
TEST(Usfm, DamagedMarkup)
{
    Versification v;
    std::ifstream ref(std::string(VERSECHECK_SCHEMES_DIR) + "/kjv.txt", std::ios::binary);
    std::ostringstream err;
    ASSERT_TRUE(readversification(ref, "kjv.txt", v, err)) << err.str();
    Files files;
    for (const char* name : {"31OBAARB.usfm", "3JN.SFM"}) {
        std::ifstream in(std::string(VERSECHECK_SOURCE_DIR) + "/tests/data/usfm/damaged/" + name, std::ios::binary);
        files.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    CheckOptions o;
    o.onlypresent = true;
    const Listing l = listfiles(v, files, 0, Format::usfm, o);
    // The Arabic-Indic digits of a file are told once, at the first such number, while each
    // mistyped marker has a line of its own. The \V 5 lies within its line, hence column 4.
    EXPECT_EQ(l.out,
              "31OBAARB.usfm:12:1: Obadiah: \\c \u0661 is written in Arabic-Indic digits, where USFM wants ASCII digits; "
              "read as chapter 1, as is every such number in this file\n"
              "3JN.SFM:11:1: IIIJohn: \"\\c1\" is taken for chapter 1 (a \\c needs a space before its number)\n"
              "3JN.SFM:18:1: IIIJohn 1: \"\\v3\" is taken for verse 3 (a \\v needs a space before its number)\n"
              "3JN.SFM:20:4: IIIJohn 1: \"\\V 5\" is taken for verse 5 (a \\v is written in lower case)\n");
    // Each damaged \c is still read as chapter 1, so both books keep their chapter in the count.
    EXPECT_EQ(l.tally.books, 2);
    EXPECT_EQ(l.tally.chapters, 2);
}

}  // namespace

namespace {

// JSON Lines: an object per fault with its place, book, code, chapter,
// verse, kind and message, read back with a JSON parser; the summary last.
TEST(Json, FaultsAndSummary)
{
    std::ostringstream out;
    const auto json = jsonprinter(out);
    const Versification v = refs();
    Checker checker(v, *json, {true, false, nullptr});
    Session s(checker, Format::usfm);
    // Leaves verses 1 and 3 in Genesis 1 and two verses in Genesis 2. Exodus and Leviticus are
    // never given, which makes three faults in all.
    const std::string g = replaced(gen, "\\v 2 and", "");
    // The quotes in the name must come out escaped, or the line would not parse.
    s.file("g \"1\".usfm");
    s.bytes(g.data(), g.size());
    s.endfile();
    // The argument is worked out before the call, so whatever finish still lists is written ahead
    // of the summary, which has to be the last line.
    json->summary(checker.finish(), "books");
    std::istringstream lines(out.str());
    std::string line;
    std::vector<nlohmann::json> objects;
    // The parser throws on a line that is not one complete JSON value, so an object spread over
    // two lines fails the test.
    while (std::getline(lines, line))
        objects.push_back(nlohmann::json::parse(line));
    // An ASSERT, since the checks below index four objects.
    ASSERT_EQ(objects.size(), 4u) << out.str();
    // Compares the object as a whole: the order of the keys is free, but a field too many or too
    // few fails. The verse is the one found at the place, 3, and not the missing one, which is
    // under "expected".
    EXPECT_EQ(objects[0], nlohmann::json::parse(R"({"type":"fault","file":"g \"1\".usfm","line":6,"column":1,
        "book":"Genesis","code":"GEN","chapter":1,"verse":3,"kind":"verse-missing","found":3,"expected":2,
        "message":"Genesis 1: verse 3 follows verse 1, expected verse 2"})"));
    EXPECT_EQ(objects[1]["kind"], "book-missing");
    EXPECT_EQ(objects[1]["book"], "Exodus");
    EXPECT_EQ(objects[1]["chapter"], nullptr);
    EXPECT_EQ(objects[2]["book"], "Leviticus");
    // One book, two chapters and four verses: 1 and 3 of the first chapter, 1 and 2 of the second.
    // The missing verse is not counted.
    EXPECT_EQ(objects[3], nlohmann::json::parse(R"({"type":"summary","file":"books","faults":3,"accepted":0,
        "books":1,"chapters":2,"verses":4})"));
}

// Control characters of the text reach no terminal raw in JSON either.
TEST(Json, ControlCharactersEscaped)
{
    std::ostringstream out;
    const auto json = jsonprinter(out);
    const Versification v = refs();
    Checker checker(v, *json, {true, false, nullptr});
    Session s(checker, Format::usfm);
    // The control characters stand where the number should be, so the message has to quote them.
    // In the literal, the bracket and the space end the hex escapes, which would otherwise take in
    // any hex digit that followed.
    const std::string g = replaced(gen, "\\v 3 light", "\\v \x1b[2J\x07 light");
    s.file("g");
    s.bytes(g.data(), g.size());
    s.endfile();
    // Looks at the raw output and not at parsed objects, since a parser would turn the escapes
    // back into the very characters that must not appear. The fault is already written once the
    // file has ended, without a call of finish.
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos);
    EXPECT_EQ(out.str().find('\x07'), std::string::npos);
    EXPECT_NE(out.str().find("\\v \\u001b[2J\\u0007: the number is not digits"), std::string::npos) << out.str();
}

}  // namespace
