// The reference phase on any bytes: one message at most, the last-chapter
// table consistent with the verse-count table, a last count without its line
// break stored, and pieces of any size alike.
#include "oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view ref(reinterpret_cast<const char*>(data), size);
    const Outcome whole = feedref(ref, {Pieces::whole, 0});
    require(whole.goon ? whole.con.empty()
                       : whole.con == "err 1 no colon\n" || whole.con == "err 2 no # after :\n",
            "reference message");
    if (whole.goon)
        for (int b = 1; b <= nobooks; ++b) {
            int last = 0;
            for (int c = 1; c <= nochaps; ++c)
                if (arry[b][c] != noentry)
                    last = c;
            require(Chapary[b] == last, "last chapter");
        }
    // A file that ends in a digit reads as if a line break followed, unless
    // that line break would have been an error.
    if (whole.goon && !ref.empty() && numeric(ref.back())) {
        const std::string closed = std::string(ref) + "\n";
        const Outcome more = feedref(closed, {Pieces::whole, 0});
        require(!more.goon || more.table == whole.table, "cut-off count stored");
    }
    require(feedref(ref, {Pieces::bytes, 0}) == whole, "byte by byte");
    require(feedref(ref, {Pieces::seeded, hashof(ref)}) == whole, "random pieces");
    return 0;
}
