// A versification as the listing checks against it: every book by name
// (and by USFM code where known), every chapter's count, and the verses the
// scheme leaves out.
#ifndef VERSECHECK_SCHEMES_VERSIFICATION_H
#define VERSECHECK_SCHEMES_VERSIFICATION_H

#include "text/ascii.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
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

    // The books, their chapters and verses, asked for by number: books from
    // 0, chapters from 1. A book or chapter the scheme lacks asks nothing of
    // the caller: it has 0 chapters, -1 verses, and an empty name and code.
    int32_t books() const { return static_cast<int32_t>(verses.size()); }
    bool hasbook(int32_t b) const { return b >= 0 && b < books(); }
    int32_t chapters(int32_t b) const
    {
        return hasbook(b) ? static_cast<int32_t>(verses[static_cast<std::size_t>(b)].size()) : 0;
    }
    bool haschapter(int32_t b, int32_t c) const { return c >= 1 && c <= chapters(b); }
    int32_t versesin(int32_t b, int32_t c) const
    {
        return haschapter(b, c) ? verses[static_cast<std::size_t>(b)][static_cast<std::size_t>(c - 1)] : -1;
    }
    std::string_view name(int32_t b) const
    {
        return b >= 0 && static_cast<std::size_t>(b) < names.size() ? std::string_view(names[static_cast<std::size_t>(b)])
                                                                     : std::string_view();
    }
    std::string_view code(int32_t b) const
    {
        return b >= 0 && static_cast<std::size_t>(b) < codes.size() ? std::string_view(codes[static_cast<std::size_t>(b)])
                                                                     : std::string_view();
    }
    // The book of a USFM code, case ignored ("rom" is ROM); -1 where none.
    int32_t bookofcode(std::string_view c) const
    {
        for (std::size_t b = 0; b < codes.size(); ++b)
            if (!codes[b].empty() && samefolded(codes[b], c))
                return static_cast<int32_t>(b);
        return -1;
    }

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
