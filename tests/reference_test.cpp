// The reference reader: which entries land in which cell, and which bytes
// stop the run with a format error.
#include "phases.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

struct Cell {
    int book, chap, verses;
};

struct RefCase {
    const char* what;
    std::string bytes;
    const char* con;         // "" when the file is well formed
    std::vector<Cell> cells; // cells that must hold these values afterwards
    std::vector<int> last;   // Chapary[1], Chapary[2], ... afterwards
    friend void PrintTo(const RefCase& c, std::ostream* os) { *os << c.what; }
};

class RefTable : public ::testing::TestWithParam<RefCase> {};

TEST_P(RefTable, StoresEntriesOrStops)
{
    const RefCase& c = GetParam();
    const RefRun r = runref(c.bytes);
    EXPECT_EQ(r.con, c.con);
    EXPECT_EQ(r.goon, std::string(c.con).empty());
    for (const Cell& cell : c.cells)
        EXPECT_EQ(arry[cell.book][cell.chap], cell.verses) << cell.book << ":" << cell.chap;
    if (!r.goon)
        return;  // no derivation after a format error
    for (std::size_t b = 0; b < c.last.size(); ++b)
        EXPECT_EQ(Chapary[b + 1], c.last[b]) << "book " << b + 1;
    for (std::size_t b = c.last.size() + 1; b <= 66; ++b)
        EXPECT_EQ(Chapary[b], 0) << "book " << b;
}

const char* const colon = "err 1 no colon\n";
const char* const nonum = "err 2 no # after :\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, RefTable,
    ::testing::Values(
        RefCase{"example", "Aa 1:31\r\n2:25\r\nBb 1:4\r\n", "",
                {{1, 1, 31}, {1, 2, 25}, {2, 1, 4}, {1, 3, 999}, {2, 2, 999}}, {2, 1}},
        RefCase{"empty", "", "", {{1, 1, 999}, {66, 150, 999}, {0, 0, 999}}, {}},
        RefCase{"space before colon", "Aa 1 :31\r\n", colon, {}, {}},
        RefCase{"colon right after the name", "Aa:31\r\n", colon, {}, {}},
        RefCase{"no space after the name", "Aa1:31\r\n", "", {{1, 1, 31}}, {1}},
        RefCase{"colon opens the entry", "Aa :31\r\n", "", {{1, 1, 31}}, {1}},
        RefCase{"no count after colon", "Aa 1:\r\n", nonum, {}, {}},
        RefCase{"line of one space", "Aa 1:31\r\n \r\n2:25\r\n", colon, {}, {}},
        RefCase{"one space at the very end", "Aa 1:31\r\n ", "", {{1, 1, 31}}, {1}},
        RefCase{"two spaces at the very end", "Aa 1:31\r\n  ", colon, {}, {}},
        RefCase{"two entries, one space", "Aa 1:31 2:25\r\n", "", {{1, 1, 31}, {1, 2, 25}}, {2}},
        RefCase{"two entries, two spaces", "Aa 1:31  2:25\r\n", "", {{1, 1, 31}, {1, 2, 25}}, {2}},
        RefCase{"two entries, three spaces", "Aa 1:31   2:25\r\n", colon, {}, {}},
        RefCase{"entry line opening with a colon", "Aa 1:31\r\n:25\r\n", colon, {}, {}},
        RefCase{"space in a name", "Aa Bb 1:31\r\n", colon, {}, {}},
        RefCase{"digit in a name", "Aa2 1:31\r\n", colon, {}, {}},
        RefCase{"byte-order mark", "\xEF\xBB\xBF" "Aa 1:31\r\n", colon, {}, {}},
        // A count cut off by the end of the file is stored; an entry cut off
        // earlier is not.
        RefCase{"last entry without terminator", "Aa 1:31\r\n22:21", "", {{1, 1, 31}, {1, 2, 21}}, {2}},
        RefCase{"last count of one digit", "Aa 1:31\r\n2:5", "", {{1, 2, 5}}, {2}},
        RefCase{"cut off after the colon", "Aa 1:", "", {{1, 1, 999}}, {0}},
        RefCase{"cut off in the chapter digits", "Aa 1:31\r\n22", "", {{1, 2, 999}}, {1}},
        RefCase{"chapter digits are not read", "Aa 1:31\r\n7:25\r\n", "", {{1, 2, 25}, {1, 7, 999}}, {2}},
        RefCase{"line break inside a name", "Aa\r\n1:31\r\n", "", {{1, 1, 31}}, {1}},
        RefCase{"two names are one", "Aa\r\nBb\r\n1:4\r\n", "", {{1, 1, 4}, {2, 1, 999}}, {1}},
        RefCase{"letter as terminator", "Aa 1:31Bb 1:4\r\n", "", {{1, 1, 31}, {2, 1, 4}}, {1, 1}},
        RefCase{"name at the very end", "Aa 1:31\r\nBb", "", {{1, 1, 31}}, {1, 0}},
        RefCase{"999 is no entry", "Aa 1:31\r\n2:999\r\n", "", {{1, 2, 999}}, {1}},
        RefCase{"entry before any name", "1:5\r\nAa 1:6\r\n", "", {{0, 1, 5}, {1, 1, 6}}, {1}},
        RefCase{"leading zeros", "Aa 1:031\r\n", "", {{1, 1, 31}}, {1}},
        RefCase{"many leading zeros", "Aa 1:00000000000000000000031\r\n", "", {{1, 1, 31}}, {1}},
        RefCase{"largest count", "Aa 1:2147483647\r\n", "", {{1, 1, INT_MAX}}, {1}},
        RefCase{"count too big saturates", "Aa 1:2147483648\r\n2:999999999999999999999999999999\r\n", "",
                {{1, 1, INT_MAX}, {1, 2, INT_MAX}}, {2}},
        RefCase{"high bytes are not letters", "Aa 1:31\r\n\xC3\xA9:4\r\n", colon, {}, {}}),
    [](const auto& test) { return casename(test); });

// Entries that would fall outside the 67 x 151 table are dropped, and the
// rest of the file is read as usual.
TEST(RefTable, DropsEntriesBeyondTheTable)
{
    std::string s;
    for (int i = 0; i < 152; ++i)  // before any name: chapters 1-152 of row 0
        s += "1:7\r\n";
    for (int b = 1; b <= 68; ++b) {
        s += "Bk 1:" + std::to_string(b) + "\r\n";  // book b holds b verses
        if (b == 3)
            for (int c = 2; c <= 153; ++c)
                s += std::to_string(c) + ":" + std::to_string(c) + "\r\n";
    }
    const RefRun r = runref(s);
    EXPECT_EQ(r.con, "");
    EXPECT_TRUE(r.goon);
    EXPECT_EQ(Book, 67);  // counting stops one past the table
    EXPECT_EQ(arry[0][150], 7);
    EXPECT_EQ(arry[1][1], 1);
    EXPECT_EQ(arry[3][150], 150);
    EXPECT_EQ(Chapary[3], 150);
    EXPECT_EQ(arry[66][1], 66);
    EXPECT_EQ(arry[66][2], 999);
    EXPECT_EQ(Chapary[66], 1);
    EXPECT_EQ(arry[4][1], 4);  // the 151st-153rd entries of book 3 did not spill over
}

// Each run starts from a fresh table.
TEST(RefTable, SecondReadStartsAfresh)
{
    runref("Aa 1:31\r\n2:25\r\n3:7\r\n");
    runref("Aa 1:31\r\n");
    EXPECT_EQ(arry[1][2], 999);
    EXPECT_EQ(Chapary[1], 1);
}

// Where one piece of the file ends and the next begins changes nothing.
TEST(RefTable, PiecesMatchTheWhole)
{
    const std::string s = "Aa 1:31\r\n2:25 3:4\r\nBb\r\n1:8\r\n2:12\r\n";
    runref(s);
    std::vector<int> whole(&arry[0][0], &arry[0][0] + 67 * 151);
    for (std::size_t size : {1u, 2u, 3u, 7u}) {
        std::ostringstream con;
        refstart();
        for (std::size_t i = 0; i < s.size(); i += size)
            ASSERT_TRUE(refbytes(s.data() + i, std::min(size, s.size() - i), con));
        refend();
        EXPECT_EQ(std::vector<int>(&arry[0][0], &arry[0][0] + 67 * 151), whole) << size;
        EXPECT_EQ(Chapary[2], 2);
    }
}

}  // namespace
