// A book of a reference found by its name as a person writes it.
#ifndef VERSECHECK_SCHEMES_BOOKNAMES_H
#define VERSECHECK_SCHEMES_BOOKNAMES_H

#include "schemes/versification.h"

#include <cstdint>
#include <string>
#include <string_view>

// The book of v that a name as written stands for: v's names compared
// without case and without spaces, a number 1-4 before the name taken for
// its Roman numeral ("1 Samuel", "1Samuel", "I Samuel" are "ISamuel"); else
// a USFM code of v's ("ROM", "1SA"); else the one book whose name begins so
// ("Rom", "1 Sam": the number must be the book's, as its code tells).
// -1 when v has no such book.
int32_t bookofname(const Versification& v, std::string_view name);

// What to say of a name that is none of v's books: that it is not, and a
// hint: the books that all begin so, the names nearest to it, or how v's
// books are named.
std::string unknownbook(const Versification& v, std::string_view name);

#endif
