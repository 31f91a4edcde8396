// USFM: a book by its \id code, chapters by \c N, verses by \v N anywhere
// on a line. Every other marker and all text (footnotes, cross references,
// headings, published and alternate numbers) hold no numbering.
#ifndef VERSECHECK_READ_USFM_H
#define VERSECHECK_READ_USFM_H

#include "read/events.h"

#include <memory>

// nulspaces: NULs are read as spaces (see Decoder); off, they pass as
// bytes of the text, and no piece is looked through for them.
std::unique_ptr<TextReader> usfmreader(Events& out, std::string_view file, bool nulspaces = true);

#endif
