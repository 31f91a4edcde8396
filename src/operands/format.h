// How the operands are read: each by what it looks like, or all alike.
#ifndef VERSECHECK_OPERANDS_FORMAT_H
#define VERSECHECK_OPERANDS_FORMAT_H

enum class Format { detect, text, usfm };

#endif
