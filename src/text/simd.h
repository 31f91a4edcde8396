// SSE2, which every x86-64 machine has, speeds up the readers' scans over
// verse text; VERSECHECK_PORTABLE builds the plain C++ forms instead.
#ifndef VERSECHECK_TEXT_SIMD_H
#define VERSECHECK_TEXT_SIMD_H

#if defined(__SSE2__) && !defined(VERSECHECK_PORTABLE)
#define VERSECHECK_READ_SSE2 1
#include <emmintrin.h>
#else
#define VERSECHECK_READ_SSE2 0
#endif

#endif
