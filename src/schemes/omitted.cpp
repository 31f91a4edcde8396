// The shipped list of verses that many Bibles leave out, resolved against a
// reference by the books' USFM codes.
#include "schemes/omitted.h"

#include "schemes/schemes.h"

#include <algorithm>
#include <sstream>

namespace {

// The list as data/omitted.txt has it, built in: the Windows zip and the
// page carry no data folder.
constexpr std::string_view shippedtext =
#include "omitted.inc"
    ;

}  // namespace

const std::vector<Acceptline>& shippedomitted()
{
    static const std::vector<Acceptline> list = [] {
        std::vector<Acceptline> l;
        std::istringstream in{std::string(shippedtext)};
        std::ostringstream err;  // the build's own list: a test reads it whole
        readacceptlist(in, "omitted", l, err);
        return l;
    }();
    return list;
}

std::vector<Verseref> omittedverses(const Versification& v)
{
    std::vector<Verseref> verses;
    for (const Acceptline& r : shippedomitted()) {
        const int32_t b = v.bookofcode(codeofname(r.book));
        if (b >= 0 && r.verse >= 1 && r.verse <= v.versesin(b, r.chapter))
            verses.push_back({b, r.chapter, r.verse});
    }
    std::sort(verses.begin(), verses.end());
    verses.erase(std::unique(verses.begin(), verses.end()), verses.end());
    return verses;
}
