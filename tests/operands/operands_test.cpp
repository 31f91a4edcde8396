// Operands: what a file is before any reader takes it (its encoding, USFM
// or the "__" layout, the book its \id names, a text or not), and the
// listing and the guess on files and folders of each kind.
#include "modes/choosing.h"
#include "modes/modes.h"
#include "operands/plan.h"
#include "operands/projects.h"
#include "operands/sniff.h"
#include "print/guess.h"
#include "schemes/schemes.h"
#include "text/decode.h"
#include "system/files.h"
#include "system/status.h"
#include "utf16.h"
#include "versified.h"

#ifdef _WIN32
#include "system/windows.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A chapter of verse lines in the "__" layout, the verses in one script.
std::string chapter(const std::string& heading, const std::string& words, int verses)
{
    std::string t = "__" + heading + "\r\n";
    for (int n = 1; n <= verses; ++n)
        t += " " + std::to_string(n) + " " + words + "\r\n";
    return t;
}

}  // namespace

// ---- Encodings ------------------------------------------------------------------------

// UTF-16 without a mark is told in every script, by the NULs of its
// spaces, digits and line ends, not only by those of Latin letters; 8-bit
// and UTF-8 texts of the same scripts pass through as they are.
TEST(Encodings, UnmarkedUtf16InEveryScript)
{
    const std::vector<std::pair<const char*, std::string>> scripts = {
        {"Latin", "In the beginning God created"},
        {"Arabic", "\xD9\x81\xD9\x8A \xD8\xA7\xD9\x84\xD8\xA8\xD8\xAF\xD8\xA1 \xD8\xAE\xD9\x84\xD9\x82 "
                   "\xD8\xA7\xD9\x84\xD9\x84\xD9\x87"},
        {"Greek", "\xE1\xBC\x98\xCE\xBD \xE1\xBC\x80\xCF\x81\xCF\x87\xE1\xBF\x87 \xE1\xBC\xA6\xCE\xBD "
                  "\xE1\xBD\x81 \xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82"},
        {"Cyrillic", "\xD0\x92 \xD0\xBD\xD0\xB0\xD1\x87\xD0\xB0\xD0\xBB\xD0\xB5 \xD1\x81\xD0\xBE\xD1\x82\xD0\xB2"
                     "\xD0\xBE\xD1\x80\xD0\xB8\xD0\xBB \xD0\x91\xD0\xBE\xD0\xB3"},
        {"Devanagari", "\xE0\xA4\x86\xE0\xA4\xA6\xE0\xA4\xBF \xE0\xA4\xAE\xE0\xA5\x87\xE0\xA4\x82 "
                       "\xE0\xA4\xAA\xE0\xA4\xB0\xE0\xA4\xAE\xE0\xA5\x87\xE0\xA4\xB6\xE0\xA5\x8D\xE0\xA4\xB5"
                       "\xE0\xA4\xB0"},
        {"Chinese", "\xE8\xB5\xB7\xE5\x88\x9D\xE7\xA5\x9E\xE5\x89\xB5\xE9\x80\xA0\xE5\xA4\xA9\xE5\x9C\xB0\xE3\x80"
                    "\x82\xE5\x9C\xB0\xE6\x98\xAF\xE7\xA9\xBA\xE8\x99\x9B\xE6\xB7\xB7\xE6\xB2\x8C"},
        {"Emoji", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80 \xF0\x9F\x99\x8F"},
    };
    for (const auto& [script, words] : scripts) {
        const std::string text = chapter("Aa 1", words, 12);
        for (const bool le : {true, false}) {
            Encoding found{};
            EXPECT_EQ(decodeall(utf16(text, le, false), &found), text) << script << le;
            EXPECT_EQ(found, le ? Encoding::utf16le : Encoding::utf16be) << script << le;
        }
        Encoding found{};
        EXPECT_EQ(decodeall(text, &found), text) << script;
        EXPECT_EQ(found, Encoding::utf8) << script;
    }
    // Windows-1251 and Latin-1 hold no NUL: never UTF-16.
    for (const std::string words : {"\xC2 \xED\xE0\xF7\xE0\xEB\xE5 \xF1\xEE\xF2\xE2\xEE\xF0\xE8\xEB",
                                    "Au commencement Dieu cr\xE9\xE9 le ciel"}) {
        Encoding found{};
        const std::string text = chapter("Aa 1", words, 12);
        EXPECT_EQ(decodeall(text, &found), text);
        EXPECT_EQ(found, Encoding::utf8);
    }
}

// ---- What a file is -------------------------------------------------------------------

// A text in any encoding is a text; a picture, a document or an archive is
// none, by its first bytes or by the controls it holds throughout; an empty
// file, or one of nothing but white space, is empty. Each is said in one
// reason.
TEST(Verdict, TextsAndWhatIsNone)
{
    std::string noise;
    std::minstd_rand r(7);
    for (int i = 0; i < 4000; ++i)
        noise += static_cast<char>(r() & 0xFF);
    const std::string usfm = "\\id GEN\n\\c 1\n\\v 1 In the beginning\n";
    const std::string cyrillic1251 = chapter("Aa 1", "\xC2 \xED\xE0\xF7\xE0\xEB\xE5", 3);
    const std::string latin1 = chapter("Aa 1", "cr\xE9\xE9 \xE0 la fa\xE7on", 3);
    struct Case {
        const char* what;
        std::string bytes;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"UTF-8", chapter("Aa 1", "x", 3), ""},
        {"UTF-8 with ESC and BEL in a verse", chapter("Aa 1", "x \x1B]0;title\x07 \x1B[2J", 3), ""},
        {"Windows-1251", cyrillic1251, ""},
        {"Latin-1", latin1, ""},
        {"UTF-16 with its mark", utf16(usfm, true, true), ""},
        {"UTF-16 BE without one", utf16(usfm, false, false), ""},
        {"a lone mark", "\xFF\xFE", "empty, not checked"},
        {"nothing", "", "empty, not checked"},
        {"white space", " \r\n\t\n  \r\n", "empty (nothing but white space), not checked"},
        {"white space in UTF-16", utf16(" \r\n\r\n", true, true), "empty (nothing but white space), not checked"},
        {"a PNG", "\x89PNG\r\n\x1A\n" + noise, "not a text (a PNG image), not checked"},
        {"a PDF", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n" + noise, "not a text (a PDF document), not checked"},
        {"a zip", std::string("PK\x03\x04\x14\0\0\0", 8) + noise, "not a text (a zip archive), not checked"},
        {"a JPEG", "\xFF\xD8\xFF\xE0" + noise, "not a text (a JPEG image), not checked"},
        {"noise", noise, "not a text (control characters that no text holds), not checked"},
        {"NULs", std::string(100, '\0'), "not a text (control characters that no text holds), not checked"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(verdict(lookat(c.bytes.data(), c.bytes.size(), true)), c.said) << c.what;
        // Cut off by the end of a block, a text is never taken as empty.
        if (c.said.rfind("empty", 0) == 0) {
            EXPECT_EQ(verdict(lookat(c.bytes.data(), c.bytes.size(), false)), "") << c.what;
        }
    }
}

// USFM is told, and its books ordered, by the decoded text: a UTF-16 book
// in either byte order, marked or not, named .txt or not.
TEST(Verdict, UsfmAndItsBookFromTheDecodedText)
{
    const std::string book = "\r\n\\id EXO a fixture\r\n\\c 1\r\n\\v 1 Now these\r\n\\v 2 Reuben\r\n";
    for (const bool le : {true, false})
        for (const bool mark : {true, false}) {
            const std::string b = utf16(book, le, mark);
            EXPECT_EQ(sniff("exodus.txt", b.data(), b.size()), Format::usfm) << le << mark;
            EXPECT_EQ(idcode(b.data(), b.size()), "EXO") << le << mark;
        }
    const std::string layout = utf16(chapter("Aa 1", "x", 3), true, true);
    EXPECT_EQ(sniff("t.txt", layout.data(), layout.size()), Format::text);
    EXPECT_EQ(sniff("t.usfm", layout.data(), layout.size()), Format::usfm);
}

// A draft saved as .txt that lost its \id is USFM by its markers; a text of
// the __ layout, or one that only mentions a marker, is not.
TEST(Verdict, UsfmByItsFirstMarkers)
{
    const struct {
        const char* start;
        Format format;
    } cases[] = {
        {"\\c 1\n\\s1 A title\n\\p\n\\v 1 In the day\n", Format::usfm},
        {"\r\n\\p \\v 1 In the day\r\n", Format::usfm},
        {"\\rem a note\n\\c 1\n", Format::usfm},
        {"__Genesis 1\r\n 1 In the beginning \\c 1\r\n", Format::text},
        {"\\section of notes, no markers\n", Format::text},
        {"\\C 1\n\\V 1 x\n", Format::text},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sniff("draft.txt", c.start, std::strlen(c.start)), c.format) << c.start;
}

// ---- The listing and the guess on files and folders ----------------------------------

namespace {

class Operands : public testing::Test {
protected:
    void SetUp() override
    {
        std::random_device seed;
        for (;;) {
            root = fs::temp_directory_path() / pathof("versecheck-operands-" + std::to_string(seed() % 1000000000));
            if (fs::create_directory(root))
                break;
        }
        was = fs::current_path();
        fs::current_path(root);
        v = versified("Genesis 1:2\r\nExodus 1:2\r\n");
    }
    void TearDown() override
    {
        fs::current_path(was);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    static void write(const std::string& name, const std::string& bytes)
    {
        if (pathof(name).has_parent_path())
            fs::create_directories(pathof(name).parent_path());
        std::ofstream(pathof(name), std::ios::binary) << bytes;
    }

    struct Result {
        std::string out, err;
        int status;
    };
    Result list(const std::vector<std::string>& operands, Format format = Format::detect)
    {
        Job job;
        job.operands = operands;
        job.format = format;
        std::ostringstream out, err;
        const int status = listall(job, Reference(v, "ref.txt"), out, err);
        return {out.str(), err.str(), status};
    }
    Result guess(const std::vector<std::string>& operands)
    {
        Job job;
        job.operands = operands;
        std::vector<Scheme> schemes{{"mine", v}};
        std::ostringstream out, err;
        const int status = guessall(job, schemes, out, err);
        return {out.str(), err.str(), status};
    }

    static std::string book(const std::string& code)
    {
        return "\\id " + code + "\n\\c 1\n\\v 1 In\n\\v 2 the beginning\n";
    }

    Versification v;
    fs::path root, was;
};

const std::string png = std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 29);

}  // namespace

// A folder of UTF-16 books is put in the order of their \id codes, as one
// of UTF-8 books is, in both byte orders; a UTF-16 USFM book named .txt is
// USFM.
TEST_F(Operands, Utf16BooksInTheOrderOfTheirCodes)
{
    for (const bool le : {true, false}) {
        write("bible/1.usfm", utf16(book("EXO"), le, true));
        write("bible/2.usfm", utf16(book("GEN"), le, true));
        const Result r = list({"bible"});
        EXPECT_EQ(r.out, "") << le;
        EXPECT_EQ(r.err, "versecheck: bible: 0 faults in 2 books, 2 chapters, 4 verses\n") << le;
        EXPECT_EQ(r.status, clean);
    }
    write("exodus.txt", utf16(book("EXO"), false, true));
    write("genesis.txt", utf16(book("GEN"), true, true));
    EXPECT_EQ(list({"exodus.txt", "genesis.txt"}).err,
              "versecheck: 2 USFM files: 0 faults in 2 books, 2 chapters, 4 verses\n");
}

// A file that is no text, or empty, is said once and left out; the others
// are checked. Nothing left to check is trouble, in the listing and in the
// guess.
TEST_F(Operands, WhatIsNoTextIsSaidOnceAndLeftOut)
{
    write("bible/01GEN.usfm", book("GEN"));
    write("bible/02cover.usfm", png);
    write("bible/03EXO.usfm", book("EXO"));
    Result r = list({"bible"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "versecheck: bible" + std::string(1, static_cast<char>(fs::path::preferred_separator)) +
                         "02cover.usfm: not a text (a PNG image), not checked\n"
                         "versecheck: bible: 0 faults in 2 books, 2 chapters, 4 verses\n");
    EXPECT_EQ(r.status, clean);

    write("empty.usfm", "");
    write("blank.txt", "\r\n  \r\n");
    write("cover.png", png);
    r = list({"empty.usfm"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "versecheck: empty.usfm: empty, not checked\n");
    EXPECT_EQ(r.status, trouble);
    r = list({"blank.txt", "cover.png"}, Format::text);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "versecheck: blank.txt: empty (nothing but white space), not checked\n"
                     "versecheck: cover.png: not a text (a PNG image), not checked\n");
    EXPECT_EQ(r.status, trouble);
    r = guess({"cover.png"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "versecheck: cover.png: not a text (a PNG image), not checked\n");
    EXPECT_EQ(r.status, trouble);
    r = guess({"cover.png", "bible"});
    EXPECT_EQ(r.out, "mine: 0 chapters disagree\n");
    EXPECT_EQ(r.status, clean);
}

// A text's NULs, whether they pad it or stray in it, are read as spaces
// and named once, at the first, in the listing and in the guess: all of a
// file's, those past its first block too. Its faults and its status are
// its own.
TEST_F(Operands, NulsNamedOnceAndReadAsSpaces)
{
    using namespace std::string_literals;
    std::string genesis = "\\id GEN\n\\c 1\n\\v\0\0001 In\n"s;
    while (genesis.size() < 2 * lookfar)
        genesis += "\\rem the beginning of the heaven and the earth\n";
    genesis += "\\v 2\0the beginning\n"s;
    write("bible/01GEN.usfm", genesis);
    write("bible/02EXO.usfm", book("EXO"));
    const std::string note = "bible" + std::string(1, static_cast<char>(fs::path::preferred_separator)) +
                             "01GEN.usfm:3:3: 3 NUL bytes in the text, read as spaces\n";
    Result r = list({"bible"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, note + "versecheck: bible: 0 faults in 2 books, 2 chapters, 4 verses\n");
    EXPECT_EQ(r.status, clean);
    r = guess({"bible"});
    EXPECT_EQ(r.out, "mine: 0 chapters disagree\n");
    EXPECT_EQ(r.err, note);

    write("padded.txt", std::string(1000, '\0') + "__Genesis 1\r\n 1 In\r\n 2 the\r\n__Exodus 1\r\n 1 x\r\n 3 y\r\n" +
                            std::string(10, '\0'));
    r = list({"padded.txt"});
    EXPECT_EQ(r.out, "padded.txt:6:2: Exodus 1: verse 3 follows verse 1, expected verse 2\n"
                     "padded.txt:7:1: Exodus 1: the chapter ends at verse 3, expected 2 verses\n");
    EXPECT_EQ(r.err, "padded.txt:1:1: 1010 NUL bytes in the text, read as spaces\n"
                     "versecheck: padded.txt: 2 faults in 2 books, 2 chapters, 4 verses\n");
    EXPECT_EQ(r.status, faulty);
}

// A folder's .txt files are its books with --format=usfm; without it, the
// folder's trouble says so.
TEST_F(Operands, TxtBooksOfAFolderWithFormatUsfm)
{
    write("bible/exodus.txt", book("EXO"));
    write("bible/genesis.txt", book("GEN"));
    Result r = list({"bible"}, Format::usfm);
    EXPECT_EQ(r.err, "versecheck: bible: 0 faults in 2 books, 2 chapters, 4 verses\n");
    EXPECT_EQ(r.status, clean);
    r = list({"bible"});
    EXPECT_EQ(r.err, "versecheck: bible: no USFM file in the folder (.usfm, .sfm, .ptx); with --format=usfm "
                     "its .txt files are read as USFM books\n");
    EXPECT_EQ(r.status, trouble);
}

// ---- Long paths, wildcards and texts read twice ---------------------------------------

// A folder whose path is longer than Windows takes as it is (some 260
// characters), by a relative name and by its full one, is read as any
// other, a book of a long name in it too; the lines name them as given.
TEST_F(Operands, AFolderOfALongPath)
{
    const std::string deep = std::string(120, 'a') + "/" + std::string(120, 'b') + "/" + std::string(40, 'c');
    const std::string exodus = std::string(100, 'x') + "EXO.usfm";
    write(deep + "/01GEN.usfm", book("GEN"));
    write(deep + "/" + exodus, "\\id EXO\n\\c 1\n\\v 1 In the beginning\n");
    const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
    for (const std::string& folder : {deep, nameof(root) + "/" + deep}) {
        const std::string fault = ":3:1: Exodus 1: the chapter ends at verse 1, expected 2 verses\n";
        Result r = list({folder});
        EXPECT_EQ(r.out, folder + sep + exodus + fault);
        EXPECT_EQ(r.err, "versecheck: " + folder + ": 1 fault in 2 books, 2 chapters, 3 verses\n");
        const std::string file = folder + "/" + exodus;
        r = list({file});
        EXPECT_EQ(r.out, file + ":1:1: Genesis: book missing\n" + file + fault);
        EXPECT_EQ(guess({folder}).out, "mine: 1 chapter disagrees: Exodus 1 (text 1, mine 2)\n");
    }
#ifdef _WIN32
    // Marked for the system, said as the user writes it.
    const fs::path marked = pathof(deep);
    EXPECT_EQ(marked.native().substr(0, 4), L"\\\\?\\");
    std::string full = nameof(root) + "/" + deep;
    std::replace(full.begin(), full.end(), '/', '\\');
    EXPECT_EQ(nameof(marked), full);
    EXPECT_EQ(pathof(deep.substr(0, 120)).native(), std::wstring(120, L'a'));
#endif
}

// What Source::keep makes readable again: the whole of it, what was read
// before included, from the start each time, in pieces of any size; a copy
// of the file it was, whatever becomes of that.
TEST_F(Operands, AKeptSourceIsReadWholeAgainAndAgain)
{
    std::string text;
    for (int i = 0; text.size() < 3 * blocksize + 123; ++i)
        text += std::to_string(i) + (i % 16 == 15 ? "\n" : " ");
    write("t.txt", text);
    Source in;
    std::ostringstream err;
    ASSERT_TRUE(in.open("t.txt", err));
    std::string head(1000, '\0');
    head.resize(readpiece(in.stream(), head.data(), head.size()));
    ASSERT_TRUE(in.keep(head, err)) << err.str();
    ASSERT_TRUE(in.kept());
    write("t.txt", "changed");
    for (const std::size_t piece : {std::size_t{7}, blocksize - 1, blocksize, 3 * blocksize}) {
        ASSERT_TRUE(in.rewind(err)) << err.str();
        std::string got, buf(piece, '\0');
        while (const std::size_t n = readpiece(in.stream(), buf.data(), piece))
            got.append(buf, 0, n);
        EXPECT_FALSE(in.stream().bad()) << piece;
        EXPECT_EQ(got, text) << piece;
    }
}

#ifdef _WIN32
// Wildcards ignore case as Windows ignores it in names, in every script,
// and find the files of a folder of a long path too; wildcards that match
// nothing stay as they are.
TEST_F(Operands, WildcardsIgnoreCaseInEveryScript)
{
    const std::string deep = std::string(150, 'd') + "/" + std::string(150, 'e');
    for (const std::string name : {"\xC3\x89ph\xC3\xA9siens.usfm", "57PHM\xD0\x91\xD0\xB8\xD0\xB1.SFM",
                                   "\xCE\x99\xCE\xBF\xCF\x8D\xCE\xB4\xCE\xB1.usfm", "other.txt"}) {
        write(name, book("GEN"));
        write(deep + "/" + name, book("GEN"));
    }
    const struct {
        std::string pattern;
        std::vector<std::string> found;
    } cases[] = {
        {"\xC3\xA9*.usfm", {"\xC3\x89ph\xC3\xA9siens.usfm"}},                                  // é*.usfm
        {"*\xD0\xB1\xD0\xB8\xD0\xB1.sfm", {"57PHM\xD0\x91\xD0\xB8\xD0\xB1.SFM"}},              // *биб.sfm
        {"\xCE\xB9\xCE\x9F\xCE\x8E*", {"\xCE\x99\xCE\xBF\xCF\x8D\xCE\xB4\xCE\xB1.usfm"}},      // ιΟΎ*
        {"*.USFM", {"\xC3\x89ph\xC3\xA9siens.usfm", "\xCE\x99\xCE\xBF\xCF\x8D\xCE\xB4\xCE\xB1.usfm"}},
        {"?PH\xC3\x89*", {"\xC3\x89ph\xC3\xA9siens.usfm"}},                                    // ?PHÉ*
        {"*\xD0\xB2\xD0\xB8\xD0\xB1.sfm", {"*\xD0\xB2\xD0\xB8\xD0\xB1.sfm"}},                  // *вib.sfm: none
        {"e*.usfm", {"e*.usfm"}},                                                              // é is no e
        {deep + "/*.sfm", {deep + "/57PHM\xD0\x91\xD0\xB8\xD0\xB1.SFM"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expanded(c.pattern), c.found) << c.pattern;
}
#endif

// ---- The guess on a partial text, per book, and for -r guess ------------------------

namespace {

struct Book {
    std::string name, code;
    std::vector<int32_t> counts;
};

Versification schemeof(const std::vector<Book>& books)
{
    Versification v;
    for (const Book& b : books) {
        v.names.push_back(b.name);
        v.codes.push_back(b.code);
        v.verses.push_back(b.counts);
    }
    return v;
}

// A USFM book of those chapters' counts.
std::string usfmbook(const std::string& code, const std::vector<int32_t>& counts)
{
    std::string t = "\\id " + code + "\n";
    for (std::size_t c = 0; c < counts.size(); ++c) {
        t += "\\c " + std::to_string(c + 1) + "\n\\p\n";
        for (int32_t n = 1; n <= counts[c]; ++n)
            t += "\\v " + std::to_string(n) + " x\n";
    }
    return t;
}

}  // namespace

class Guessing : public Operands {
protected:
    Result guessof(const std::vector<std::string>& operands, const std::vector<Scheme>& schemes, bool json = false)
    {
        Job job;
        job.operands = operands;
        job.output = json ? Output::json : Output::text;
        std::ostringstream out, err;
        const int status = guessall(job, schemes, out, err);
        return {out.str(), err.str(), status};
    }
};

// A few books of a scheme, in files in any order, agree with it: the books
// between them it doesn't hold are no heading out of its order, a book given
// a second time is skipped as the listing skips it, and a scheme that lacks
// the books names their chapters as it names the others.
TEST_F(Guessing, APartialTextCountsTheBooksItHoldsInTheSchemesOrder)
{
    const Versification nt = schemeof({{"Matthew", "MAT", {3, 4}},
                                       {"Titus", "TIT", {3}},
                                       {"Philemon", "PHM", {4}},
                                       {"Hebrews", "HEB", {2, 3}},
                                       {"Jude", "JUD", {5}}});
    const Versification ot = schemeof({{"Genesis", "GEN", {3, 2}}});
    write("nt/1.usfm", usfmbook("JUD", {5}));
    write("nt/2.usfm", usfmbook("PHM", {4}));
    write("nt/3.usfm", usfmbook("TIT", {3}));
    write("nt/4.usfm", usfmbook("TIT", {2}));  // Titus again, as the listing skips it
    const std::vector<Scheme> schemes{{"nt", nt}, {"ot", ot}};
    Result r = guessof({"nt"}, schemes);
    EXPECT_EQ(r.out, "nt: 0 chapters disagree, the text covers 3 of its 7 chapters\n"
                     "ot: 3 chapters disagree, the text covers 0 of its 2 chapters: Titus 1 (text 3, ot none), "
                     "Philemon 1 (text 4, ot none), Jude 1 (text 5, ot none)\n");
    EXPECT_EQ(r.status, clean);
    // Past three chapters, the line ends on "...".
    write("nt/5.usfm", usfmbook("MAT", {3, 4}));
    r = guessof({"nt"}, {{"ot", ot}});
    EXPECT_EQ(r.out, "ot: 5 chapters disagree, the text covers 0 of its 2 chapters: Jude 1 (text 5, ot none), "
                     "Philemon 1 (text 4, ot none), Titus 1 (text 3, ot none), ...\n");
    // A heading that goes back is still out of the scheme's order; one that
    // goes on into a later book past its first chapter is a gap.
    write("back.txt", "__Jude 1\r\n 1 x\r\n 2 x\r\n 3 x\r\n 4 x\r\n 5 x\r\n__Titus 1\r\n 1 x\r\n 2 x\r\n 3 x\r\n");
    r = guessof({"back.txt"}, {{"nt", nt}});
    EXPECT_EQ(r.out, "nt: 0 chapters disagree, 1 heading out of its order, the text covers 2 of its 7 chapters\n");
    write("on.txt", "__Titus 1\r\n 1 x\r\n 2 x\r\n 3 x\r\n__Hebrews 2\r\n 1 x\r\n 2 x\r\n 3 x\r\n");
    r = guessof({"on.txt"}, {{"nt", nt}});
    EXPECT_EQ(r.out, "nt: 0 chapters disagree, the text covers 2 of its 7 chapters\n");
    write("skip.txt", "__Matthew 2\r\n 1 x\r\n 2 x\r\n 3 x\r\n 4 x\r\n__Matthew 1\r\n 1 x\r\n 2 x\r\n 3 x\r\n");
    r = guessof({"skip.txt"}, {{"nt", nt}});
    EXPECT_EQ(r.out, "nt: 0 chapters disagree, 1 heading out of its order, the text covers 2 of its 7 chapters\n");
}

// A text no scheme fits whole: which fits each book, the schemes in the
// ranking's order, three books or more in a row as a range, the books that
// none fits last; in JSON, an object for each group.
TEST_F(Guessing, TheGuessPerBook)
{
    const Versification a = schemeof({{"Genesis", "GEN", {3}},
                                      {"Exodus", "EXO", {2}},
                                      {"Leviticus", "LEV", {2}},
                                      {"Numbers", "NUM", {2}},
                                      {"Tobit", "TOB", {4, 5}}});
    Versification b = a;
    b.verses[4] = {4, 6};
    b.names.push_back("Judith");
    b.codes.push_back("JDT");
    b.verses.push_back({2, 2});
    write("bible/GEN.usfm", usfmbook("GEN", {3}));
    write("bible/EXO.usfm", usfmbook("EXO", {2}));
    write("bible/LEV.usfm", usfmbook("LEV", {2}));
    write("bible/NUM.usfm", usfmbook("NUM", {3}));  // no scheme has Numbers 1 of 3 verses
    write("bible/TOB.usfm", usfmbook("TOB", {4, 5}));
    write("bible/JDT.usfm", usfmbook("JDT", {2, 2}));
    const std::vector<Scheme> schemes{{"a", a}, {"b", b}};
    Result r = guessof({"bible"}, schemes);
    EXPECT_EQ(r.out, "b: 2 chapters disagree: Numbers 1 (text 3, b 2), Tobit 2 (text 5, b 6)\n"
                     "a: 3 chapters disagree: Numbers 1 (text 3, a 2), "
                     "Judith 1 (text 2, a none), Judith 2 (text 2, a none)\n"
                     "by book: Genesis to Leviticus, Judith: b; Tobit: a; no scheme fits Numbers\n");
    EXPECT_EQ(r.status, faulty);
    r = guessof({"bible"}, schemes, true);
    const std::string tail =
        "{\"type\":\"books\",\"file\":\"bible\",\"name\":\"b\",\"books\":[\"Genesis\",\"Exodus\",\"Leviticus\","
        "\"Judith\"]}\n"
        "{\"type\":\"books\",\"file\":\"bible\",\"name\":\"a\",\"books\":[\"Tobit\"]}\n"
        "{\"type\":\"books\",\"file\":\"bible\",\"name\":null,\"books\":[\"Numbers\"]}\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);

    // One scheme fits every book as well as any mix: no line per book.
    write("bible/NUM.usfm", usfmbook("NUM", {2}));
    write("bible/TOB.usfm", usfmbook("TOB", {4, 6}));
    write("bible/JDT.usfm", usfmbook("JDT", {2, 3}));
    r = guessof({"bible"}, schemes);
    EXPECT_EQ(r.out.find("by book"), std::string::npos) << r.out;

    // -r guess: the first of the ranking over all the runs, said in the summary.
    Job job;
    job.operands = {"bible"};
    std::ostringstream out, err;
    Reference ref;
    std::vector<Input> inputs;
    ASSERT_TRUE(guessreference(job, schemes, ref, inputs, err)) << err.str();
    EXPECT_EQ(listall(job, ref, out, err, std::move(inputs)), faulty);
    EXPECT_EQ(ref.why(), "b, the best guess");
    EXPECT_EQ(out.str(), "bible" + std::string(1, static_cast<char>(fs::path::preferred_separator)) +
                             "JDT.usfm:10:1: Judith 2: the chapter ends at verse 3, expected 2 verses\n");
    EXPECT_EQ(err.str(), "versecheck: bible: 1 fault in 6 books, 8 chapters, 24 verses; checked against b, the best "
                         "guess\n");
}

// ---- The reference chosen ---------------------------------------------------------------

// Every way the options and operands choose the reference, in the order
// they are tried, each with its name, the words the summary says it with
// and the books the texts are to hold: -r guess (a file of that name
// first), -r NAME over a project's, a project's versification, the
// default file, whose absence says what to do instead.
TEST_F(Operands, ChoosesTheReferenceInOnePlace)
{
    struct Chosen {
        bool ok;
        Reference ref;
        std::vector<Input> inputs;
        std::string err;
    };
    const auto choose = [](const std::string& reference, const std::vector<std::string>& operands,
                           bool onlypresent = false) {
        Job job;
        job.reference = reference;
        job.operands = operands;
        job.onlypresent = onlypresent;
        std::ostringstream err;
        Chosen c;
        c.ok = findprojects(job, err) && choosereference(job, VERSECHECK_SCHEMES_DIR, c.ref, c.inputs, err);
        c.err = err.str();
        return c;
    };
    write("t.txt", "__Genesis 1\r\n 1 x\r\n 2 x\r\n");
    Chosen c = choose("", {"t.txt"});
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.err, "versecheck: BibVerNums.txt: " + reason(ENOENT) +
                         "; name the reference with -r FILE or -r NAME (see --list-references), or find it with "
                         "--guess\n");

    write("BibVerNums.txt", "Genesis 1:2\r\nExodus 1:2\r\n");
    c = choose("", {"t.txt"});
    ASSERT_TRUE(c.ok) << c.err;
    EXPECT_EQ(c.ref.name(), "BibVerNums.txt");
    EXPECT_EQ(c.ref.why(), "");
    EXPECT_EQ(c.ref.versification().verses, v.verses);
    EXPECT_FALSE(c.ref.canon().onlypresent());
    EXPECT_TRUE(c.inputs.empty());
    EXPECT_TRUE(choose("", {"t.txt"}, true).ref.canon().onlypresent());

    c = choose("kjv", {"t.txt"});
    ASSERT_TRUE(c.ok) << c.err;
    EXPECT_EQ(c.ref.name(), "kjv");
    EXPECT_EQ(c.ref.why(), "");
    EXPECT_EQ(c.ref.omitted().size(), 16u);

    // A project holds the books it has: only those are due.
    write("proj/Settings.xml", "<ScriptureText><Versification>4</Versification></ScriptureText>");
    write("proj/41MAT.usfm", book("MAT"));
    c = choose("", {"proj"});
    ASSERT_TRUE(c.ok) << c.err;
    EXPECT_EQ(c.ref.name(), "eng");
    EXPECT_EQ(c.ref.why(), "eng, from Settings.xml");
    EXPECT_TRUE(c.ref.canon().onlypresent());
    c = choose("kjv", {"proj"});
    ASSERT_TRUE(c.ok) << c.err;
    EXPECT_EQ(c.ref.name(), "kjv");
    EXPECT_EQ(c.ref.why(), "");
    EXPECT_TRUE(c.ref.canon().onlypresent());

    write("guess", "Genesis 1:2\r\n2:2\r\n");
    c = choose("guess", {"t.txt"});
    ASSERT_TRUE(c.ok) << c.err;
    EXPECT_EQ(c.ref.name(), "guess");
    EXPECT_EQ(c.ref.versification().verses, (std::vector<std::vector<int32_t>>{{2, 2}}));
    EXPECT_TRUE(c.inputs.empty());
    fs::remove("guess");
    c = choose("guess", {(fs::path(VERSECHECK_SOURCE_DIR) / "tests" / "data" / "small" / "PastedQWIL.txt").string()});
    ASSERT_TRUE(c.ok) << c.err;
    EXPECT_EQ(c.ref.name(), "kjva");
    EXPECT_EQ(c.ref.why(), "kjva, the best guess");
    EXPECT_EQ(c.inputs.size(), 1u);
}

// ---- The plan of runs and the page's guess sentence ------------------------------------

// The runs of files, as the console and the page plan them: each "__"
// layout text alone, the USFM files one Bible where its first comes, in the
// reference's order of their books (a lost \id by the file's name, a book
// the reference lacks last), named by its operand or by its count.
TEST(PlanOfRuns, TextsAloneAndOneBibleInTheReferencesOrder)
{
    const Versification v = schemeof({{"Genesis", "GEN", {1}}, {"Exodus", "EXO", {1}}, {"Matthew", "MAT", {1}}});
    const auto plan = [&](const std::vector<std::string>& operands, const std::vector<RunFile>& files,
                          const Versification* scheme) {
        std::string said;
        for (const PlannedRun& r : planruns(operands, files, scheme)) {
            said += (said.empty() ? "" : "; ") + r.name + (r.format == Format::usfm ? " (usfm):" : ":");
            for (const std::size_t i : r.files)
                said += " " + std::to_string(i);
        }
        return said;
    };
    const std::vector<RunFile> mixed{{"a.txt", Format::text, "", 0},
                                     {"bible/x.usfm", Format::usfm, "MAT", 1},
                                     {"b.txt", Format::text, "", 2},
                                     {"bible/40EXOabc.SFM", Format::usfm, "", 1},
                                     {"bible/y.usfm", Format::usfm, "TOB", 1},
                                     {"bible/z.usfm", Format::usfm, "gen", 1}};
    const std::vector<std::string> operands{"a.txt", "bible", "b.txt"};
    EXPECT_EQ(plan(operands, mixed, &v), "a.txt: 0; bible (usfm): 5 3 1 4; b.txt: 2");
    EXPECT_EQ(plan(operands, mixed, nullptr), "a.txt: 0; bible (usfm): 1 3 4 5; b.txt: 2");
    const std::vector<RunFile> two{{"MAT.usfm", Format::usfm, "MAT", 0}, {"GEN.usfm", Format::usfm, "GEN", 1}};
    EXPECT_EQ(plan({"MAT.usfm", "GEN.usfm"}, two, &v), "2 USFM files (usfm): 1 0");
    EXPECT_EQ(plan({}, {}, &v), "");
}

// The page's sentence for a guess: the best scheme in the words of its
// --guess line, then the next two.
TEST(GuessSentence, TheBestInItsLinesWordsAndTheNextTwo)
{
    const Rank best{"kjv", 0, 0, 260, 1189, 2, "", true, {}, {}};
    const Rank next{"nrsv", 3, 1, 260, 1189, 0, ": Genesis 5 (text 32, nrsv 31)", true, {}, {}};
    const Rank last{"eng", 5, 0, 260, 1189, 0, "", true, {}, {}};
    EXPECT_EQ(guesssentence({best, next, last, last}),
              "Guessed versification: kjv, 0 chapters disagree, 2 omitted verses missing, the text covers 260 of "
              "its 1189 chapters; next: nrsv (3), eng (5).");
    EXPECT_EQ(guesssentence({next}), "Guessed versification: nrsv, 3 chapters disagree, 1 heading out of its order, "
                                     "the text covers 260 of its 1189 chapters: Genesis 5 (text 32, nrsv 31).");
    EXPECT_EQ(guesssentence({}), "");
}

// Whether a byte-order mark told the encoding: the page starts a file's
// first line past the mark, and only then.
TEST(Verdict, TheMarkThatToldTheEncoding)
{
    const std::string heading16("_\0_\0G\0e\0n\0 \0001\0\r\0\n\0 \0001\0 \0x\0", 26);
    struct Case {
        std::string bytes;
        Encoding encoding;
        bool marked;
    } cases[] = {
        {"\xEF\xBB\xBF__Gen 1\r\n 1 x", Encoding::utf8, true},
        {"__Gen 1\r\n 1 x", Encoding::utf8, false},
        {"\xFF\xFE" + heading16, Encoding::utf16le, true},
        {heading16, Encoding::utf16le, false},
        {"\xFE\xFF" + std::string(1, '\0') + heading16.substr(0, heading16.size() - 1), Encoding::utf16be, true},
    };
    for (const Case& c : cases) {
        const Look l = lookat(c.bytes.data(), c.bytes.size(), true);
        EXPECT_EQ(l.encoding, c.encoding) << c.bytes.size();
        EXPECT_EQ(l.marked, c.marked) << c.bytes.size();
        EXPECT_EQ(l.start.substr(0, 7), "__Gen 1") << c.bytes.size();
    }
}
