// The reference reader: which entries land in which cell, and which bytes
// stop the run with a format error (tests/cases/reference.txt).
#include "cases.h"
#include "phases.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The cases of tests/cases/reference.txt: a reference file, what the
// console shows, cells of the table ("BOOK CHAPTER VERSES") and each book's
// last chapter afterwards.
class RefTable : public ::testing::TestWithParam<Case> {};

TEST_P(RefTable, StoresEntriesOrStops)
{
    const Case& c = GetParam();
    ASSERT_EQ(c.error, "");
    const std::string con = c.bytes("console");
    const RefRun r = runref(c.bytes("ref"));
    EXPECT_EQ(r.con, con);
    EXPECT_EQ(r.goon, con.empty());
    std::istringstream cells(c.bytes("cells"));
    for (std::size_t book, chap; cells >> book >> chap;) {
        int verses = 0;
        ASSERT_TRUE(cells >> verses && book < 67 && chap < 151) << book << ":" << chap;
        EXPECT_EQ(arry[book][chap], verses) << book << ":" << chap;
    }
    if (!r.goon)
        return;  // no derivation after a format error
    std::istringstream last(c.bytes("last"));
    std::size_t b = 1;
    for (int chapters; last >> chapters; ++b)
        EXPECT_EQ(Chapary[b], chapters) << "book " << b;
    for (; b <= 66; ++b)
        EXPECT_EQ(Chapary[b], 0) << "book " << b;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefTable, ::testing::ValuesIn(readcases("reference.txt")),
                         [](const auto& param) { return casename(param); });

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
