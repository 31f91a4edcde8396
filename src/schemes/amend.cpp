// A scheme amended by a file that gives some of its chapters: a project's
// custom.vrs, a JSON scheme based on another. Each reader reads its file's
// books into an Amendment; this is how either meets its base.
#include "schemes/schemes.h"
#include "text/ascii.h"

#include <algorithm>
#include <unordered_map>

Versification amend(const Versification& base, const Amendment& over)
{
    const auto key = [&](const std::string& code) { return over.anycase ? raised(code) : code; };
    // How many chapters over gives of each of its books, by key: a base
    // book's marks at those go or stay.
    std::unordered_map<std::string, std::size_t> gives;
    for (const Amendment::Book& book : over.books)
        gives.emplace(key(book.code), book.verses.size());
    const auto given = [&](int32_t b, int32_t c) {
        const auto it = gives.find(key(base.codes[static_cast<std::size_t>(b)]));
        return it != gives.end() && static_cast<std::size_t>(c) <= it->second;
    };

    Versification whole = base;
    std::unordered_map<std::string, std::size_t> at;  // each book of whole by key, the first of a key
    for (std::size_t b = 0; b < whole.codes.size(); ++b)
        at.emplace(key(whole.codes[b]), b);
    for (const Amendment::Book& book : over.books) {
        const auto it = at.find(key(book.code));
        if (it == at.end()) {
            if (book.verses.empty())
                continue;
            at.emplace(key(book.code), whole.codes.size());
            whole.codes.push_back(book.code);
            whole.names.push_back(nameofcode(book.code));
            whole.verses.push_back(book.verses);
            continue;
        }
        auto& chapters = whole.verses[it->second];
        if (chapters.size() < book.verses.size())
            chapters.resize(book.verses.size());
        std::copy(book.verses.begin(), book.verses.end(), chapters.begin());
    }

    if (over.keepsmarks) {
        const auto still = [&](const std::array<int32_t, 3>& x) {
            const auto& chapters = whole.verses[static_cast<std::size_t>(x[0])];
            return static_cast<std::size_t>(x[1]) <= chapters.size() &&
                   x[2] <= chapters[static_cast<std::size_t>(x[1]) - 1];
        };
        std::erase_if(whole.excluded, [&](const auto& x) { return !still(x); });
        std::erase_if(whole.segmented, [&](const auto& s) { return !still(s.at); });
    } else {
        std::erase_if(whole.excluded, [&](const auto& x) { return given(x[0], x[1]); });
        std::erase_if(whole.segmented, [&](const auto& s) { return given(s.at[0], s.at[1]); });
        std::erase_if(whole.merged, [&](const auto& m) { return given(m[0], m[1]); });
    }
    return whole;
}
