// The text phase after a reference phase, on any bytes split at the first
// NUL into reference and text: one of the fixed forms, pieces of any size
// alike; and the census of the text, whatever the verdict.
#include "oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string_view ref, text;
    split(data, size, ref, text);
    const Outcome whole = feedboth(ref, text, {Pieces::whole, 0});
    requireforms(whole, text);
    require(feedboth(ref, text, {Pieces::bytes, 0}) == whole, "byte by byte");
    require(feedboth(ref, text, {Pieces::seeded, hashof(text)}) == whole, "random pieces");

    // The census alone, over the whole text in random pieces.
    censusreset();
    Pieces pieces{Pieces::seeded, hashof(ref)};
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = pieces.next(text.size() - i);
        countstuff(text.data() + i, n);
        i += n;
    }
    std::ostringstream table;
    censustable(table);
    require(table.str() + "Seems Pretty Good\n" == censusreport(text), "census counts");
    return 0;
}
