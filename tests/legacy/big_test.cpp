// Texts too big for a disk or a 32-bit counter, made on the fly by a
// streambuf: the census counts past 2^31 and 2^32 exactly, and the memory a
// check takes does not grow with the text.
#include "canon.h"
#include "phases.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>
#include <streambuf>

namespace {

// Serves what `more` appends, a big piece at a time, keeping only that piece.
class Generated : public std::streambuf {
public:
    explicit Generated(std::function<bool(std::string&)> more) : more_(std::move(more)) {}

protected:
    int_type underflow() override
    {
        buf_.clear();
        while (buf_.size() < (1 << 16) && more_(buf_)) {
        }
        if (buf_.empty())
            return traits_type::eof();
        setg(buf_.data(), buf_.data(), buf_.data() + buf_.size());
        return traits_type::to_int_type(buf_[0]);
    }

private:
    std::function<bool(std::string&)> more_;
    std::string buf_;
};

long peakkib()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

// Runs the check on a text that starts with head and goes on with what more
// gives; returns what it printed and reported.
TextRun check(const std::string& ref, const std::string& head, std::function<bool(std::string&)> more)
{
    bool headed = false;
    Generated gen([&](std::string& buf) {
        if (!headed) {
            headed = true;
            buf += head;
            return true;
        }
        return more(buf);
    });
    std::istream txt(&gen);
    std::istringstream rin(ref);
    std::ostringstream con, rep;
    EXPECT_TRUE(readref(rin, con));
    checktext(txt, rep, con);
    return {con.str(), rep.str()};
}

TEST(BigText, MoreThan2To31SpacesAreCounted)
{
    const Canon c = minicanon();
    const std::string text = textfile(c);
    const long long spaces = (1LL << 31) + 7;
    long long left = spaces;
    const std::string block(1 << 16, ' ');
    const TextRun r = check(reffile(c), text, [&](std::string& buf) {
        const long long n = std::min<long long>(left, static_cast<long long>(block.size()));
        buf.append(block, 0, static_cast<std::size_t>(n));
        left -= n;
        return left > 0;
    });
    Counts n{};
    addcounts(n, text);
    n[' '] += spaces;
    EXPECT_EQ(r.con, "Seems Pretty Good\n");
    EXPECT_EQ(r.rep, censusreport(n));
    const std::size_t line = r.rep.find("\n32 ");
    ASSERT_NE(line, std::string::npos);
    EXPECT_GT(std::stoll(r.rep.substr(line + 4)), 2147483647LL);
}

// A last chapter of 40 million verse lines: over 4 GiB, checked verse by
// verse, in the memory a small text takes.
TEST(BigText, Over4GiBStreamsInFlatMemory)
{
    const int verses = 40'000'000;
    Canon c = minicanon();
    Canon head = c;
    head[65].pop_back();
    c[65].back() = verses;
    const std::string words =
        " And God said, Let there be light: and there was light; and the evening and the morning "
        "were the first day.\r\n";
    int v = 0;
    Counts n{};
    const std::string start = textfile(head) + "__Zz 22\r\n";
    addcounts(n, start);
    addcounts(n, words, verses);
    const long long before = peakkib();
    const TextRun r = check(reffile(c), start, [&](std::string& buf) {
        for (int i = 0; i < 1000 && v < verses; ++i) {
            const std::string num = std::to_string(++v);
            addcounts(n, num);
            buf += ' ';
            buf += num;
            buf += words;
        }
        return v < verses;
    });
    n[' '] += verses;  // the space before each number
    EXPECT_GT(static_cast<long long>(words.size() + 2) * verses, 1LL << 32);
    EXPECT_EQ(r.con, "Seems Pretty Good\n");
    EXPECT_EQ(r.rep, censusreport(n));
    EXPECT_LT(peakkib() - before, 16 * 1024);
}

}  // namespace
