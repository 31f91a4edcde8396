// The text phase after a reference phase, on any bytes split at the first
// NUL into reference and text: one of the fixed forms, pieces of any size
// alike.
#include "oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string_view ref, text;
    split(data, size, ref, text);
    const Outcome whole = feedboth(ref, text, {Pieces::whole, 0});
    requireforms(whole, text);
    require(feedboth(ref, text, {Pieces::bytes, 0}) == whole, "byte by byte");
    require(feedboth(ref, text, {Pieces::random, hashof(text)}) == whole, "random pieces");
    return 0;
}
