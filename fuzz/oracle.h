// What must hold for any input, shared by the fuzz targets: the phases fed
// in pieces of every size give one result, and that result has one of the
// fixed forms. A broken rule aborts, which the fuzzer reports as a crash.
#ifndef VERSECHECK_FUZZ_ORACLE_H
#define VERSECHECK_FUZZ_ORACLE_H

#include "phases.h"
#include "versecheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

inline void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Piece sizes: whole, one byte, or pseudo-random from 1 to 300 (seeded by the
// input, so a crash replays).
struct Pieces {
    enum Kind { whole, bytes, seeded } kind;
    unsigned long long seed;
    std::size_t next(std::size_t left)
    {
        if (kind == whole)
            return left;
        if (kind == bytes)
            return 1;
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return std::min<std::size_t>(left, 1 + (seed >> 33) % 300);
    }
};

inline unsigned long long hashof(std::string_view s)
{
    unsigned long long h = 1469598103934665603ULL;
    for (const char c : s)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return h;
}

struct Outcome {
    bool goon = true;  // the reference phase went on
    std::string con, rep;
    std::vector<int32_t> table;  // arry and Chapary after the reference phase
    bool operator==(const Outcome&) const = default;
};

inline Outcome feedref(std::string_view ref, Pieces pieces)
{
    Outcome o;
    std::ostringstream con;
    refstart();
    for (std::size_t i = 0; i < ref.size() && o.goon;) {
        const std::size_t n = pieces.next(ref.size() - i);
        o.goon = refbytes(ref.data() + i, n, con);
        i += n;
    }
    if (o.goon)
        refend();
    o.con = con.str();
    o.table.assign(&arry[0][0], &arry[0][0] + sizeof arry / sizeof arry[0][0]);
    o.table.insert(o.table.end(), std::begin(Chapary), std::end(Chapary));
    return o;
}

// The reference phase on ref, then, if it went on, the text phase on text.
inline Outcome feedboth(std::string_view ref, std::string_view text, Pieces pieces)
{
    Outcome o = feedref(ref, pieces);
    if (!o.goon)
        return o;
    std::ostringstream con, rep;
    textstart();
    bool goon = true;
    for (std::size_t i = 0; i < text.size() && goon;) {
        const std::size_t n = pieces.next(text.size() - i);
        goon = textbytes(text.data() + i, n, rep, con);
        i += n;
    }
    if (goon)
        textend(rep, con);
    o.con += con.str();
    o.rep = rep.str();
    return o;
}

// A decimal number as the report writes it: digits, no sign, no leading zero.
inline bool plainnumber(std::string_view s)
{
    if (s.empty() || s.size() > 10 || (s.size() > 1 && s[0] == '0'))
        return false;
    for (const char c : s)
        if (c < '0' || c > '9')
            return false;
    return std::stoll(std::string(s)) <= INT32_MAX;
}

// The error record: four plain numbers, one a line.
inline bool isrecord(std::string_view rep)
{
    for (int i = 0; i < 4; ++i) {
        const std::size_t nl = rep.find('\n');
        if (nl == std::string_view::npos || !plainnumber(rep.substr(0, nl)))
            return false;
        rep.remove_prefix(nl + 1);
    }
    return rep.empty();
}

// One message on the console and the report that goes with it.
inline void requireforms(const Outcome& o, std::string_view text)
{
    if (!o.goon) {
        require(o.con == "err 1 no colon\n" || o.con == "err 2 no # after :\n", "reference message");
        require(o.rep.empty(), "report empty after a reference error");
        return;
    }
    if (o.con == "wrong nwBver\n" || o.con == "err 3 wr # vrss\n")
        require(isrecord(o.rep), "error record");
    else if (o.con == "not 66" || o.con == "not Ch 22")
        require(o.rep == o.con, "verdict in the report");
    else if (o.con == "Seems Pretty Good\n")
        require(o.rep == censusreport(text), "census");
    else
        require(false, "console message");
}

// Splits fuzz input into the reference file and the text at the first NUL.
inline void split(const uint8_t* data, std::size_t size, std::string_view& ref, std::string_view& text)
{
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = all.find('\0');
    ref = nul == std::string_view::npos ? std::string_view() : all.substr(0, nul);
    text = nul == std::string_view::npos ? all : all.substr(nul + 1);
}

#endif
