// USFM: a book by its \id code, chapters by \c N, verses by \v N anywhere
// on a line. Every other marker and all text (footnotes, cross references,
// headings, published and alternate numbers) hold no numbering.
#ifndef VERSECHECK_READ_USFM_H
#define VERSECHECK_READ_USFM_H

#include "read/events.h"

#include <memory>

std::unique_ptr<TextReader> usfmreader(Events& out, std::string_view file);

#endif
