// The "__" layout: a line that starts with "__" (after spaces or tabs) is a
// chapter heading, its words the book's name and its last number the
// chapter; every run of digits on the other lines is a verse number.
#ifndef VERSECHECK_READ_UNDERSCORE_H
#define VERSECHECK_READ_UNDERSCORE_H

#include "read/events.h"
#include "text/decode.h"
#include "text/lines.h"

#include <memory>

// nulspaces as for usfmreader.
std::unique_ptr<TextReader> underscorereader(Events& out, std::string_view file, bool nulspaces = true);

#endif
