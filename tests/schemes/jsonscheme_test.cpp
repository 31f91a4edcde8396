// Versifications as JSON files in the form of the standard mappings: the
// standard ones read from their data as the shipped .vrs files; custom ones
// based on a shipped scheme; malformed ones said where.
#include "listed.h"
#include "schemes/schemes.h"
#include "versified.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path schemes = VERSECHECK_SCHEMES_DIR;
const fs::path mappings = fs::path(VERSECHECK_SOURCE_DIR) / "data" / "mappings";

std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A JSON scheme from its bytes, a base found among the shipped schemes.
Read asjson(const std::string& bytes)
{
    Read r;
    std::istringstream in(bytes);
    std::ostringstream err;
    r.ok = readjsonscheme(in, "x.json", r.v, err, [](const std::string& name, Versification& v) {
        std::ostringstream quiet;
        return loadreference(name, schemes, v, quiet);
    });
    r.err = err.str();
    return r;
}

Read shipped(const std::string& name)
{
    Read r;
    std::ostringstream err;
    r.ok = loadreference(name, schemes, r.v, err);
    r.err = err.str();
    return r;
}

// A versification written out as a .vrs file: books, verses left out,
// verses in segments.
std::string asvrstext(const Versification& v)
{
    std::string s = "# Versification \"Written\"\n";
    for (std::size_t b = 0; b < v.codes.size(); ++b) {
        s += v.codes[b];
        for (std::size_t c = 0; c < v.verses[b].size(); ++c)
            s += " " + std::to_string(c + 1) + ":" + std::to_string(v.verses[b][c]);
        s += "\n";
    }
    for (const auto& [b, c, n] : v.excluded)
        s += "-" + v.codes[static_cast<std::size_t>(b)] + " " + std::to_string(c) + ":" + std::to_string(n) + "\n";
    for (const auto& seg : v.segmented) {
        s += "*" + v.codes[static_cast<std::size_t>(seg.at[0])] + " " + std::to_string(seg.at[1]) + ":" +
             std::to_string(seg.at[2]);
        for (const char part : seg.parts)
            s += std::string(",") + part;
        s += "\n";
    }
    return s;
}

// The name a heading writes book b by: its own, or, where that holds a
// number no heading can carry ("Psalm 151", "5 Ezra"), another name of its
// code ("additionalpsalm", "vezra").
std::string headed(const Versification& v, std::size_t b)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const std::string own = bookkey(v.names[b]);
    if (std::none_of(own.begin(), own.end(), digit))
        return v.names[b];
    for (const auto& [key, book] : bookkeys(v))
        if (book == static_cast<int32_t>(b) && std::none_of(key.begin(), key.end(), digit))
            return key;
    return v.names[b];
}

// The scheme as a skeleton text in the `__` layout (its verses in segments
// as their parts), a verse missing in the middle of one chapter and one
// chapter's first verse missing.
std::string damaged(const Versification& v)
{
    std::string text;
    const std::size_t mid = v.verses.size() / 2;
    for (std::size_t b = 0; b < v.verses.size(); ++b)
        for (std::size_t c = 0; c < v.verses[b].size(); ++c) {
            text += "__" + headed(v, b) + " " + std::to_string(c + 1) + "\r\n";
            for (int32_t n = 1; n <= v.verses[b][c]; ++n)
                if (!(b == 1 && c == 2 && n == 4) && !(b == mid && c == 0 && n == 1)) {
                    // A verse in segments written as its parts.
                    const std::string* parts =
                        v.segmentsof(static_cast<int32_t>(b), static_cast<int32_t>(c + 1), n);
                    for (const char part : parts ? *parts : std::string("-"))
                        text += " " + std::to_string(n) + (part == '-' ? std::string() : std::string(1, part)) + "\r\n";
                }
        }
    return text;
}

// Each standard scheme read from its JSON data is the shipped .vrs file:
// books, counts, verses left out and in segments; on the same damaged text
// both give the same lines, and so does the JSON one written out as a .vrs
// file. The Ethiopian data amends the Original.
TEST(JsonScheme, StandardDataIsTheShippedScheme)
{
    for (const char* name : {"org", "eng", "lxx", "vul", "rsc", "rso", "ethiopian"}) {
        const Read vrs = shipped(name);
        ASSERT_TRUE(vrs.ok) << name << ": " << vrs.err;
        std::string data = slurp(mappings / (std::string(name) == "ethiopian" ? "ethiopian_custom.json"
                                                                              : std::string(name) + ".json"));
        if (std::string(name) == "ethiopian")
            data.insert(data.find('{') + 1, "\"basedOn\": \"org\",");
        const Read json = asjson(data);
        ASSERT_TRUE(json.ok) << name << ": " << json.err;
        EXPECT_EQ(json.v.codes, vrs.v.codes) << name;
        EXPECT_EQ(json.v.names, vrs.v.names) << name;
        EXPECT_EQ(json.v.verses, vrs.v.verses) << name;
        EXPECT_EQ(json.v.excluded, vrs.v.excluded) << name;
        ASSERT_EQ(json.v.segmented.size(), vrs.v.segmented.size()) << name;
        for (std::size_t i = 0; i < vrs.v.segmented.size(); ++i) {
            EXPECT_EQ(json.v.segmented[i].at, vrs.v.segmented[i].at) << name;
            EXPECT_EQ(json.v.segmented[i].parts, vrs.v.segmented[i].parts) << name;
        }
        // And the JSON one written out as a .vrs file, read again.
        std::istringstream written(asvrstext(json.v));
        std::ostringstream said;
        Versification again;
        ASSERT_TRUE(readvrs(written, "written.vrs", again, said)) << name << ": " << said.str();
        const std::string text = damaged(vrs.v);
        const Listing a = listtext(vrs.v, text), b = listtext(json.v, text), c = listtext(again, text);
        EXPECT_EQ(a.out, b.out) << name;
        EXPECT_EQ(a.out, c.out) << name;
        EXPECT_EQ(a.tally.faults, 2) << name << ":\n" << a.out;
    }
}

// A custom scheme: the chapters it gives take its counts, the base's later
// chapters stay, new books come after the base's, a chapter of 0 verses at
// a book's end is none; its verses left out are not expected; numbers as
// strings or as numbers.
TEST(JsonScheme, AmendsItsBase)
{
    const Read r = asjson(R"({"basedOn": "kjv", "maxVerses": {"GEN": [3, "2"], "TOB": ["4"], "EXO": ["0"],
                              "LEV": ["2", "0", "0"]}, "excludedVerses": ["GEN 2:2"],
                              "partialVerses": {"GEN 1:3": ["-", "a "]}, "mergedVerses": ["GEN 1:2-3"],
                              "mappedVerses": {"GEN 1:1-2": "GEN 1:1-2"}, "verification": [{"tool": "x"}]})");
    ASSERT_TRUE(r.ok) << r.err;
    ASSERT_EQ(r.v.codes.size(), 67u);
    EXPECT_EQ(r.v.codes[0], "GEN");
    EXPECT_EQ(r.v.codes[1], "EXO");
    EXPECT_EQ(r.v.codes.back(), "TOB");
    ASSERT_EQ(r.v.verses[0].size(), 50u);
    EXPECT_EQ(r.v.verses[0][0], 3);
    EXPECT_EQ(r.v.verses[0][1], 2);
    EXPECT_EQ(r.v.verses[0][2], 24);
    EXPECT_EQ(r.v.verses[1].size(), 40u);
    EXPECT_EQ(r.v.verses[2].size(), 27u);
    EXPECT_EQ(r.v.verses[2][0], 2);
    EXPECT_EQ(r.v.verses[2][1], 16);
    EXPECT_EQ(r.v.verses.back(), (std::vector<int32_t>{4}));
    EXPECT_EQ(r.v.excluded, (std::vector<std::array<int32_t, 3>>{{0, 2, 2}}));
    ASSERT_NE(r.v.segmentsof(0, 1, 3), nullptr);
    EXPECT_EQ(*r.v.segmentsof(0, 1, 3), "-a");
    EXPECT_EQ(r.v.merged, (std::vector<std::array<int32_t, 4>>{{0, 1, 2, 3}}));
    // Genesis 1 and 2 whole: 1:2-3 as one bridge, 1:3 in its segments, 2:2
    // left out; then Genesis 3 is due.
    const Listing l = listtext(r.v, "__Genesis 1\n 1\n 2-3\n 3a\n__Genesis 2\n 1\n__Leviticus 1\n 1\n 2\n");
    EXPECT_EQ(l.out.find("Genesis 1:"), std::string::npos) << l.out;
    EXPECT_EQ(l.out.find("Genesis 2:"), std::string::npos) << l.out;
    EXPECT_NE(l.out.find("expected Genesis 3"), std::string::npos) << l.out;
}

using JsonErr = Malformed;

class JsonMalformed : public ::testing::TestWithParam<JsonErr> {};

TEST_P(JsonMalformed, SaysWhere)
{
    const JsonErr& e = GetParam();
    const Read r = asjson(e.bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, e.err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonMalformed,
    ::testing::Values(
        JsonErr{"empty", "", "x.json:1:1: not JSON: syntax error while parsing value - unexpected end of input; "
                             "expected '[', '{', or a literal\n"},
        JsonErr{"a trailing comma", "{\"maxVerses\": {\"GEN\": [\"3\"]},\n }",
                "x.json:2:2: not JSON: syntax error while parsing object key - unexpected '}'; expected string "
                "literal\n"},
        JsonErr{"no counts", "{\"excludedVerses\": []}", "versecheck: x.json: no maxVerses in the versification\n"},
        JsonErr{"an array at the top", "[1]", "x.json:1:1: expected an object in the versification, not an array\n"},
        JsonErr{"an unknown code", "{\"maxVerses\": {\n  \"GEN\": [\"3\"],\n  \"XYZ\": [\"1\"]}}",
                "x.json:3:3: unknown book code 'XYZ'\n"},
        // A code of line breaks and terminal controls, as JSON escapes give them, stays one line.
        JsonErr{"an unknown code with controls", "{\"maxVerses\": {\"GEN\": [\"3\"], \"X\\nY\\u001b[2J\": [\"1\"]}}",
                "x.json:1:30: unknown book code 'X\\x0aY\\x1b[2J'\n"},
        JsonErr{"a book twice", "{\"maxVerses\": {\"GEN\": [\"3\"], \"GEN\": [\"1\"]}}",
                "x.json:1:30: a second entry for GEN in maxVerses\n"},
        JsonErr{"a count not a number", "{\"maxVerses\": {\"GEN\": [\"3\", \"x1\"]}}",
                "x.json:1:29: expected a number of verses in maxVerses GEN, not 'x1'\n"},
        JsonErr{"counts not an array", "{\"maxVerses\": {\"GEN\": 3}}",
                "x.json:1:23: expected an array in maxVerses GEN, not a number\n"},
        JsonErr{"a chapter of 0 inside", "{\"maxVerses\": {\"GEN\": [\"3\", \"0\", \"4\"]}}",
                "x.json:1:37: GEN 2: a chapter of 0 verses before one with verses\n"},
        JsonErr{"a malformed verse", "{\"maxVerses\": {\"GEN\": [\"3\"]}, \"excludedVerses\": [\"GEN 1\"]}",
                "x.json:1:50: expected a verse in excludedVerses like \"MAT 17:21\", not 'GEN 1'\n"},
        JsonErr{"a verse left out the scheme lacks", "{\"maxVerses\": {\"GEN\": [\"3\"]}, \"excludedVerses\": [\"GEN 1:4\"]}",
                "x.json:1:50: GEN 1:4 is left out, but the versification has no such verse\n"},
        JsonErr{"segments out of order", "{\"maxVerses\": {\"GEN\": [\"3\"]}, \"partialVerses\": {\"GEN 1:2\": [\"b\", \"a\"]}}",
                "x.json:1:66: expected the next segment of GEN 1:2 ('-' first, then letters in order), not 'a'\n"},
        JsonErr{"a merge of one verse", "{\"maxVerses\": {\"GEN\": [\"3\"]}, \"mergedVerses\": [\"GEN 1:2\"]}",
                "x.json:1:48: expected verses merged as a bridge like \"GEN 1:2-3\", not 'GEN 1:2'\n"},
        JsonErr{"a merge past the chapter", "{\"maxVerses\": {\"GEN\": [\"3\"]}, \"mergedVerses\": [\"GEN 1:2-4\"]}",
                "x.json:1:48: GEN 1:2-4 are merged, but the versification has no such verses\n"},
        JsonErr{"an unknown base", "{\"basedOn\": \"nosuch\", \"maxVerses\": {}}",
                "versecheck: x.json: based on 'nosuch', which is no shipped versification\n"}));

}  // namespace
