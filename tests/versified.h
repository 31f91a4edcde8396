// Versifications read from bytes, as the listing reads a reference file or
// a .vrs file: the schemes the tests check texts against, and what the
// readers make of the files the tests give them.
#ifndef VERSECHECK_TESTS_VERSIFIED_H
#define VERSECHECK_TESTS_VERSIFIED_H

#include "schemes/schemes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// What a reader made of a file: whether it read, and what it said on err.
struct Read {
    bool ok;
    Versification v;
    std::string err;
};

using SchemeReader = bool (*)(std::istream&, const std::string&, Versification&, std::ostream&);

// The bytes of a file called name, read by reader.
inline Read readas(SchemeReader reader, const std::string& name, const std::string& bytes)
{
    Read r;
    std::istringstream in(bytes);
    std::ostringstream err;
    r.ok = reader(in, name, r.v, err);
    r.err = err.str();
    return r;
}

inline Read asreference(const std::string& bytes) { return readas(readversification, "ref.txt", bytes); }
inline Read asvrs(const std::string& bytes) { return readas(readvrs, "x.vrs", bytes); }

// The scheme of a reference file's lines ("Aa 1:3\r\n2:2\r\n"), which must
// read: a fault in them fails the test. codes, when given, are its books'
// USFM codes, for texts in USFM.
inline Versification versified(const std::string& lines, std::vector<std::string> codes = {})
{
    Read r = asreference(lines);
    EXPECT_TRUE(r.ok) << r.err;
    if (!codes.empty())
        r.v.codes = std::move(codes);
    return std::move(r.v);
}

// A file a reader turns down: its bytes and what reading them says on err.
struct Malformed {
    const char* what;
    std::string bytes;
    std::string err;
    friend void PrintTo(const Malformed& m, std::ostream* os) { *os << m.what; }
};

#endif
