// The verses that many Bibles leave out, as shipped.
#ifndef VERSECHECK_SCHEMES_OMITTED_H
#define VERSECHECK_SCHEMES_OMITTED_H

#include "schemes/acceptlist.h"
#include "schemes/versification.h"

#include <vector>

// The shipped list, built into the program from data/omitted.txt, in the
// kjv scheme's names.
const std::vector<Acceptline>& shippedomitted();

// The shipped list's verses in v, sorted. Its books are found by their USFM
// codes among v's, so that the list serves every scheme whose books have
// codes whatever it names them; a verse whose book or chapter v lacks, or
// that v's chapter does not count, is none of v's.
std::vector<Verseref> omittedverses(const Versification& v);

#endif
