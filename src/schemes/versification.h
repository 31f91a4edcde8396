// A versification as the listing checks against it: every book by name
// (and by USFM code where known), every chapter's count, and the verses the
// scheme leaves out.
#ifndef VERSECHECK_SCHEMES_VERSIFICATION_H
#define VERSECHECK_SCHEMES_VERSIFICATION_H

#include <algorithm>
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
    // Verses the scheme writes as one bridge, sorted: {book, chapter, first,
    // last} ("GEN 1:2-3" of a custom JSON scheme's mergedVerses).
    std::vector<std::array<int32_t, 4>> merged;
    // Verses the scheme gives in segments, sorted by place: their parts in
    // order, '-' for the part without a letter ("4", "4a" is "-a").
    struct Segments {
        std::array<int32_t, 3> at;  // {book, chapter, verse}, book from 0
        std::string parts;
    };
    std::vector<Segments> segmented;

    // Puts segmented in order of place; of a verse given twice (a custom
    // scheme amending its base, a line written again) the last one stays.
    void sortsegments()
    {
        std::stable_sort(segmented.begin(), segmented.end(),
                         [](const Segments& a, const Segments& b) { return a.at < b.at; });
        std::vector<Segments> kept;
        for (auto& s : segmented) {
            if (!kept.empty() && kept.back().at == s.at)
                kept.back() = std::move(s);
            else
                kept.push_back(std::move(s));
        }
        segmented = std::move(kept);
    }

    // The parts of a verse in segments, or nullptr.
    const std::string* segmentsof(int32_t book, int32_t chapter, int32_t verse) const
    {
        const std::array<int32_t, 3> at{book, chapter, verse};
        auto it = segmented.begin(), end = segmented.end();
        for (auto n = end - it; n > 0;) {  // the first not before at
            const auto half = n / 2;
            if ((it + half)->at < at) {
                it += half + 1;
                n -= half + 1;
            } else {
                n = half;
            }
        }
        return it != end && it->at == at ? &it->parts : nullptr;
    }
};

#endif
