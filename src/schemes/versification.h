// A versification as the listing checks against it: every book by name
// (and by USFM code where known), every chapter's count, and the verses the
// scheme leaves out.
#ifndef VERSECHECK_SCHEMES_VERSIFICATION_H
#define VERSECHECK_SCHEMES_VERSIFICATION_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Versification {
    std::vector<std::string> names;            // book names, letters only
    std::vector<std::vector<int32_t>> verses;  // [book][chapter - 1]: verses
    std::vector<std::string> codes;            // USFM code of each book, "" where none is known
    // Verses that the scheme does not expect, sorted: {book, chapter, verse},
    // book from 0. A chapter that ends one short at such a verse is whole.
    std::vector<std::array<int32_t, 3>> excluded;
};

#endif
