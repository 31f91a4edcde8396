// A book of a reference found by its name as a person writes it.
#ifndef VERSECHECK_SCHEMES_BOOKNAMES_H
#define VERSECHECK_SCHEMES_BOOKNAMES_H

#include "schemes/versification.h"

#include <cstdint>
#include <string>
#include <string_view>

// The book of v of which a name as written is a name, ASCII case and
// blanks ignored: one of v's names as the listing shows it ("Esther
// (Greek)", "Psalm 151"); any name of the book-code tables for its code, a
// number 1-4 before the name taken for its Roman numeral ("1 Samuel",
// "1Samuel", "I Samuel" are "ISamuel"); or the name its code is shown by
// ("Psalm 151" for a reference file's "AdditionalPsalm"). Whole names
// only, no code nor start of one; -1 when v has no book of that name.
int32_t namedbook(const Versification& v, std::string_view name);

// The book of v that a name as written stands for: namedbook's, else a
// USFM code of v's ("ROM", "1SA", "PS2"), else the book whose name begins
// so ("Rom", "1 Sam": the number must be the book's, as its code tells).
// Where the names of several books begin so, the one of them of the
// common canon (Genesis to Revelation) is taken, and where none is, the one
// whose name begins all the others' ("Ps" is Psalms, never "Psalm 151";
// "Tob" Tobit, never "Tobit (S)"). -1 when v has no such book.
int32_t bookofname(const Versification& v, std::string_view name);

// What to say of a name that is none of v's books: that it is not, and a
// hint: the books that all begin so, the names nearest to it, or how v's
// books are named.
std::string unknownbook(const Versification& v, std::string_view name);

#endif
