// The JSON and .vrs readers of versifications on any bytes: either a
// versification the checker can take (a name and code for every book, no
// chapter of 0 verses, the verses left out and in segments sorted and inside
// their chapters) or exactly one line of what is wrong.
#include "oracle.h"
#include "schemes/schemes.h"

#include <algorithm>

static void consistent(const Versification& v, const std::string& err, bool ok)
{
    require(ok ? err.empty() : std::count(err.begin(), err.end(), '\n') == 1 && err.back() == '\n', "one message");
    if (!ok)
        return;
    require(!v.verses.empty() && v.names.size() == v.verses.size() && v.codes.size() == v.verses.size(), "books");
    for (const auto& book : v.verses)
        for (const int32_t n : book)
            require(n > 0, "a chapter of verses");
    const auto inside = [&](const std::array<int32_t, 3>& at) {
        const auto b = static_cast<std::size_t>(at[0]);
        return at[0] >= 0 && b < v.verses.size() && at[1] >= 1 &&
               static_cast<std::size_t>(at[1]) <= v.verses[b].size() && at[2] >= 1 &&
               at[2] <= v.verses[b][static_cast<std::size_t>(at[1]) - 1];
    };
    require(std::is_sorted(v.excluded.begin(), v.excluded.end()), "left out, sorted");
    for (const auto& x : v.excluded)
        require(inside(x), "left out, inside");
    for (std::size_t i = 0; i < v.segmented.size(); ++i) {
        require(inside(v.segmented[i].at), "segments, inside");
        require(!v.segmented[i].parts.empty(), "segments, some");
        require(i == 0 || v.segmented[i - 1].at < v.segmented[i].at, "segments, sorted");
        require(v.segmentsof(v.segmented[i].at[0], v.segmented[i].at[1], v.segmented[i].at[2]) ==
                    &v.segmented[i].parts,
                "segments, found");
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int reader = 0; reader < 2; ++reader) {
        std::istringstream in(bytes);
        std::ostringstream err;
        Versification v;
        const bool ok = reader == 0 ? readjsonscheme(in, "x.json", v, err) : readvrs(in, "x.vrs", v, err);
        consistent(v, err.str(), ok);
    }
    return 0;
}
