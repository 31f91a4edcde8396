// What a file is, from its first bytes and its name: a USFM book (and the
// book its \\id names) or a text in the __ layout.
#ifndef VERSECHECK_OPERANDS_SNIFF_H
#define VERSECHECK_OPERANDS_SNIFF_H

#include "operands/format.h"

#include <cstddef>
#include <string>

// What a file looks like from its first bytes and its name.
Format sniff(const std::string& name, const char* p, std::size_t n);

// The book code a USFM file's \id gives (upper case), from its first bytes;
// "" when they hold none. The files of a Bible are read in the reference's
// order of these codes.
std::string idcode(const char* p, std::size_t n);

// The same two from a file's start as lookat decoded it, for one who has
// looked at the file already (the page, a file at a time).
Format sniffstart(const std::string& name, const std::string& start);
std::string idcodestart(const std::string& start);

#endif
