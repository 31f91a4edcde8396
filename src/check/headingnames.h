// The book a heading's name gives, in the `__` layout: by its key, else by
// the longest book's name that whole words of it spell. Most headings name
// the book of the heading before, so the last name looked up is kept.
#ifndef VERSECHECK_CHECK_HEADINGNAMES_H
#define VERSECHECK_CHECK_HEADINGNAMES_H

#include "schemes/schemes.h"

#include <cstdint>
#include <string>
#include <string_view>

class HeadingNames {
public:
    explicit HeadingNames(const Versification& v) : keys_(v) {}

    // The book of a heading whose name is `key` as looked up ("__1 Samuel
    // 3" and "__ISamuel 3" alike find 1 Samuel), `words` the same letters a
    // space between words: -1 where none.
    int32_t book(std::string_view key, std::string_view words);

private:
    Bookkeys keys_;          // the reference's books by the keys of their names
    std::string lastkey_;    // the name looked up last, and its book
    int32_t lastbook_ = -1;
};

#endif
