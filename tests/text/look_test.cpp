// What a file is, told from its start: documents, archives and texts of
// forms no reader here takes, by their real first bytes; UTF-16 without a
// mark past a first line of no space; NULs that pad a text or stray in it;
// and how far the look goes.
#include "text/decode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Characters of the Basic Multilingual Plane, as UTF-16 or UTF-32 in
// either byte order (no mark).
std::string wide(const std::u32string& s, int width, bool le)
{
    std::string out;
    for (const char32_t c : s)
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (le ? i : width - 1 - i);
            out += static_cast<char>((c >> shift) & 0xFF);
        }
    return out;
}

std::u32string ascii(const std::string& s) { return std::u32string(s.begin(), s.end()); }

// A zip archive's local header for an entry of that name, its data stored
// as it is.
std::string zipentry(const std::string& name, const std::string& data)
{
    const auto le = [](std::size_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    return std::string("PK\x03\x04\x14\0\0\0\0\0\0\0\0\0", 14) + le(0x12345678, 4) + le(data.size(), 4) +
           le(data.size(), 4) + le(name.size(), 2) + le(0, 2) + name + data;
}

std::string noise(std::size_t n, unsigned seed)
{
    std::minstd_rand r(seed);
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += static_cast<char>(r() & 0xFF);
    return s;
}

std::string verdictof(const std::string& bytes) { return verdict(lookat(bytes.data(), bytes.size(), true)); }

const std::string book = "\\id GEN\n\\c 1\n\\v 1 In the beginning\n\\v 2 And the earth\n";
const std::string readshere = "versecheck reads USFM and the __ layout; ";

}  // namespace

// Each kind by the bytes its files really start with, and what is said of
// it; a text that only starts like one of them is a text.
TEST(Look, WhatTheFirstBytesSay)
{
    std::string tar(512, '\0');
    tar.replace(0, 8, "GEN.usfm");
    tar.replace(257, 8, std::string("ustar\x00" "00", 8));
    const std::string resave = ": save it as plain text (UTF-8) or USFM, not checked";
    const std::string unpack = ": unpack it and give its files, not checked";
    const std::string utf32 = "a UTF-32 text: versecheck reads UTF-8 and UTF-16; save it as UTF-8, not checked";
    const std::string usx = "a USX book: " + readshere + "export the project as USFM, not checked";
    const struct {
        const char* what;
        std::string bytes;
        std::string said;
    } cases[] = {
        {"a Word document, its parts' names first",
         zipentry("[Content_Types].xml", "<Types/>") + zipentry("_rels/.rels", "<Relationships/>") +
             zipentry("word/document.xml", "<w:document/>"),
         "not a text (a Word document)" + resave},
        {"a Word document, its document first", zipentry("word/document.xml", "<w:document/>"),
         "not a text (a Word document)" + resave},
        {"an OpenDocument text", zipentry("mimetype", "application/vnd.oasis.opendocument.text") +
                                      zipentry("content.xml", "<office:document-content/>"),
         "not a text (an OpenDocument text)" + resave},
        {"an OpenDocument spreadsheet", zipentry("mimetype", "application/vnd.oasis.opendocument.spreadsheet"),
         "not a text (an OpenDocument file)" + resave},
        {"an EPUB book", zipentry("mimetype", "application/epub+zip") + zipentry("META-INF/container.xml", "<c/>"),
         "not a text (an EPUB book)" + resave},
        {"a zip of USFM books", zipentry("GEN.usfm", book), "not a text (a zip archive), not checked"},
        {"a zip whose first entry is named mimetype, packed",
         std::string("PK\x03\x04\x14\0\0\0\x08\0", 10) + zipentry("mimetype", "application/epub+zip").substr(10),
         "not a text (a zip archive), not checked"},
        {"a tar archive", tar + book, "not a text (a tar archive)" + unpack},
        {"an xz archive", std::string("\xFD" "7zXZ\0\0\x04\xE6\xD6\xB4\x46", 12) + noise(100, 1),
         "not a text (an xz archive)" + unpack},
        {"a bzip2 archive", "BZh91AY&SY" + noise(100, 2), "not a text (a bzip2 archive)" + unpack},
        {"an empty bzip2 archive", "BZh9\x17\x72\x45\x38\x50\x90\0\0\0\0", "not a text (a bzip2 archive)" + unpack},
        {"a 7z archive", std::string("7z\xBC\xAF\x27\x1C\0\x04", 8) + noise(100, 3),
         "not a text (a 7z archive)" + unpack},
        {"UTF-32 LE with its mark", wide(U"\uFEFF" + ascii(book), 4, true), utf32},
        {"UTF-32 BE with its mark", wide(U"\uFEFF" + ascii(book), 4, false), utf32},
        {"UTF-32 LE", wide(ascii(book), 4, true), utf32},
        {"UTF-32 BE, Chinese", wide(U"\\id GEN\n\\c 1\n\\v 1 \u8D77\u521D\u795E\u5275\u9020\u5929\u5730\n", 4, false),
         utf32},
        {"USX", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<usx version=\"3.0\">\n<book code=\"GEN\" />\n", usx},
        {"USX without its declaration, after a mark and a blank line", "\xEF\xBB\xBF\r\n<usx version=\"2.0\">\n",
         usx},
        {"USX in UTF-16", "\xFF\xFE" + wide(ascii("<?xml version=\"1.0\"?>\r\n<usx version=\"3.0\">\r\n"), 2, true),
         usx},
        {"HTML", "<!DOCTYPE html>\n<html lang=\"en\"><body><p>\\id GEN</p></body></html>\n",
         "an HTML page: " + readshere + "save the page's text as plain text (UTF-8), not checked"},
        {"XHTML", "<?xml version=\"1.0\"?>\n<HTML xmlns=\"http://www.w3.org/1999/xhtml\"><body/></HTML>\n",
         "an HTML page: " + readshere + "save the page's text as plain text (UTF-8), not checked"},
        {"XML", "<?xml version=\"1.0\"?>\n<osis><div>Genesis</div></osis>\n",
         "an XML file: " + readshere + "export the text as USFM, not checked"},
        {"XML without its declaration", "<ScriptureText>\n  <Name>XYZ</Name>\n</ScriptureText>\n",
         "an XML file: " + readshere + "export the text as USFM, not checked"},
        {"a text that starts with BZh", "BZh1 is no archive\r\n__Genesis 1\r\n 1 x\r\n", ""},
        {"a text that starts with a tag and names USX later", "<p> a note\r\n__Genesis 1\r\n 1 <usx>\r\n", ""},
        {"a text that names an archive", "__Genesis 1\r\n 1 PK\x03\x04 ustar\r\n", ""},
        {"UTF-16 LE of ASCII, never UTF-32", wide(ascii(book), 2, true), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(verdictof(c.bytes), c.said) << c.what;
}

// UTF-16 without a mark whose first line is long and holds no ASCII (a
// Chinese title): the look and the reader go on to a first block to tell
// it by the NULs of the lines after, whatever the pieces it comes in.
TEST(Look, Utf16WithoutMarkPastALineOfNoSpace)
{
    std::u32string text = U"\u5275\u4E16\u8A18";
    for (int i = 0; i < 9; ++i)
        text += text;  // 1536 characters: 3 KiB of UTF-16, no NUL
    text = text + U"\n\\c 1\n";
    for (int v = 1; v <= 31; ++v)
        text += ascii("\\v " + std::to_string(v) + " ") + U"\u8D77\u521D\u795E\u5275\u9020\u5929\u5730\u3002\n";
    for (const bool le : {true, false}) {
        const std::string bytes = wide(text, 2, le);
        const Look head = lookat(bytes.data(), lookhead, false);
        EXPECT_TRUE(head.further) << le;
        const Look l = lookat(bytes.data(), bytes.size(), true);
        EXPECT_EQ(verdict(l), "") << le;
        EXPECT_FALSE(l.further) << le;
        EXPECT_EQ(l.encoding, le ? Encoding::utf16le : Encoding::utf16be);
        EXPECT_EQ(l.start.substr(0, 9), "\xE5\x89\xB5\xE4\xB8\x96\xE8\xA8\x98");
        Encoding found{};
        const std::string whole = decodeall(bytes, &found);
        EXPECT_EQ(found, l.encoding);
        EXPECT_EQ(whole.substr(whole.size() - 4), "\xE3\x80\x82\n");
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
            struct Keep : Utf8Sink {
                std::string s;
                Encoding e{};
                void encoding(Encoding got, bool) override { e = got; }
                void text(const char* p, const char* end) override { s.append(p, end); }
            } keep;
            Decoder d(keep);
            for (std::size_t at = 0; at < bytes.size(); at += piece)
                d.bytes(bytes.data() + at, std::min(piece, bytes.size() - at));
            d.end();
            EXPECT_EQ(keep.e, l.encoding) << piece;
            EXPECT_EQ(keep.s, whole) << piece;
        }
    }
}

// NULs that pad a text before or after are passed over; a few stray ones
// within are read as spaces, counted, and the first one's place kept, as
// a reader counts lines and columns; a file of NULs, or one that holds
// them all through beside other controls, is none.
TEST(Look, NulsThatPadOrStray)
{
    const std::string none = "not a text (control characters that no text holds), not checked";
    const std::string crlf = "__Genesis 1\r\n 1 In the beginning\r\n 2 And the earth\r\n";
    std::string garbage;
    for (int i = 0; i < 40; ++i)
        garbage += std::string("\\v 1 x\xFF\xFF\x07\0\0\xFF\x01 ", 13);
    const struct {
        const char* what;
        std::string bytes;
        std::string said;
        int64_t nuls, line, col;
    } cases[] = {
        {"padded before", std::string(3000, '\0') + book, "", 3000, 1, 1},
        {"padded after", book + std::string(5000, '\0'), "", 5000, 5, 1},
        {"padded both, past the first 512 bytes", std::string(700, '\0') + crlf + std::string(700, '\0'), "", 1400, 1,
         1},
        {"UTF-16 LE without a mark, padded",
         std::string(1000, '\0') + wide(ascii(crlf), 2, true) + std::string(6, '\0'), "", 503, 1, 1},
        {"UTF-16 BE without a mark, padded", std::string(1000, '\0') + wide(ascii(crlf), 2, false), "", 500, 1, 1},
        {"stray in a verse", "__Genesis 1\r\n 1 In the\0 beginning\r\n 2 And\0\0 the\r\n"s, "", 3, 2, 10},
        {"stray in UTF-16, columns in characters",
         "\xFF\xFE" + wide(U"__Genesis 1\r\n 1 \u05D0\u05D1" + std::u32string(1, U'\0') + U"\r\n", 2, true), "", 1,
         2, 6},
        {"a zeroed block within", crlf + std::string(1024, '\0') + crlf, "", 1024, 4, 1},
        {"nothing but NULs", std::string(5000, '\0'), none, 0, 0, 0},
        {"NULs all through beside other controls", garbage, none, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const Look l = lookat(c.bytes.data(), c.bytes.size(), true);
        EXPECT_EQ(verdict(l), c.said) << c.what;
        EXPECT_EQ(l.nuls, c.nuls) << c.what;
        EXPECT_EQ(l.nulline, c.line) << c.what;
        EXPECT_EQ(l.nulcol, c.col) << c.what;
        EXPECT_EQ(l.start.find('\0'), std::string::npos) << c.what;
        if (!c.said.empty())
            continue;
        // The reader's decoder reads them as the same spaces.
        struct Count : Utf8Sink {
            std::string s;
            void encoding(Encoding, bool) override {}
            void text(const char* p, const char* e) override { s.append(p, e); }
        } count;
        Decoder d(count);
        d.bytes(c.bytes.data(), c.bytes.size());
        d.end();
        EXPECT_EQ(d.nuls(), c.nuls) << c.what;
        EXPECT_EQ(count.s, l.start) << c.what;
    }
    EXPECT_EQ(nulnote(1, true, false), "a NUL byte in the text, read as a space");
    EXPECT_EQ(nulnote(3, true, false), "3 NUL bytes in the text, read as spaces");
    EXPECT_EQ(nulnote(2, false, true), "2 NUL characters in its first 64 KiB, read as spaces");
}

// A few stray NULs in a short text are no UTF-16: they stand in either
// byte's place.
TEST(Look, StrayNulsAreNoUtf16)
{
    const std::string bytes = "\\id GEN\n\\c 1\n\\v 1 In the begin\0ning\n\\v 2 ea\0\0rth\n"s;
    Encoding found{};
    EXPECT_EQ(decodeall(bytes, &found), "\\id GEN\n\\c 1\n\\v 1 In the begin ning\n\\v 2 ea  rth\n");
    EXPECT_EQ(found, Encoding::utf8);
}

// The look takes the head of a plain text and no more: what comes after
// it is the reader's. A head that leaves a question (blank so far, a NUL,
// no plain UTF-8) is looked past, up to a first block.
TEST(Look, AsFarAsItsQuestionsGo)
{
    std::string text = "__Genesis 1\r\n";
    while (text.size() < lookhead)
        text += " 1 In the beginning God created the heaven and the earth.\r\n";
    const std::string binary = text + noise(20000, 4);
    Look l = lookat(binary.data(), binary.size(), true);
    EXPECT_EQ(verdict(l), "");
    EXPECT_FALSE(l.further);
    EXPECT_EQ(l.start.size(), lookhead);
    EXPECT_EQ(l.nuls, 0);

    const struct {
        const char* what;
        std::string head;
    } questions[] = {
        {"blank so far", std::string(lookhead, ' ')},
        {"a NUL", std::string(lookhead - 1, 'x') + '\0'},
        {"Latin-1, no UTF-8", std::string(lookhead, '\xE9')},
    };
    for (const auto& q : questions) {
        l = lookat(q.head.data(), q.head.size(), false);
        EXPECT_TRUE(l.further) << q.what;
        EXPECT_EQ(verdict(l), "") << q.what;
        const std::string block = q.head + std::string(lookfar - lookhead, 'x');
        l = lookat(block.data(), block.size(), false);
        EXPECT_FALSE(l.further) << q.what;
        EXPECT_EQ(l.start.size(), lookfar) << q.what;
    }
    // Nothing but white space past the head: blank, of a whole file that
    // the first block holds; of a longer one, or a part, nothing is told.
    const std::string blank(lookhead * 3, '\n');
    EXPECT_EQ(verdict(lookat(blank.data(), blank.size(), true)), "empty (nothing but white space), not checked");
    EXPECT_EQ(verdict(lookat(blank.data(), blank.size(), false)), "");
    const std::string longer(lookfar + 10, '\n');
    EXPECT_EQ(verdict(lookat(longer.data(), longer.size(), true)), "");
}
