// Runs the phases in-process on bytes and returns what they printed.
#ifndef VERSECHECK_TESTS_PHASES_H
#define VERSECHECK_TESTS_PHASES_H

#include "versecheck.h"

#include <array>
#include <cctype>
#include <sstream>
#include <string>
#include <string_view>

struct RefRun {
    bool goon;        // the run would go on to the text phase
    std::string con;  // what was printed
};

inline RefRun runref(const std::string& bytes)
{
    std::istringstream in(bytes);
    std::ostringstream con;
    const bool goon = readref(in, con);
    return {goon, con.str()};
}

struct TextRun {
    std::string con;  // what was printed
    std::string rep;  // what the report received
    bool operator==(const TextRun&) const = default;
};

// The reference phase on ref, then, if it went on, the text phase on text.
inline TextRun runboth(const std::string& ref, const std::string& text)
{
    std::istringstream rin(ref), tin(text);
    std::ostringstream con, rep;
    if (readref(rin, con))
        checktext(tin, rep, con);
    return {con.str(), rep.str()};
}

// The error record as the report holds it.
inline std::string record(int book, int chap, long long nw, long long prv)
{
    return std::to_string(book) + "\n" + std::to_string(chap) + "\n" + std::to_string(nw) +
           "\n" + std::to_string(prv) + "\n";
}

// Byte counts of a text, by byte value.
using Counts = std::array<long long, 256>;

inline void addcounts(Counts& n, std::string_view s, long long times = 1)
{
    for (const char c : s)
        n[static_cast<unsigned char>(c)] += times;
}

// What a successful check must leave in the report for a text of these byte
// counts: the census table, counted here without the tool, and the closing
// line.
inline std::string censusreport(const Counts& n)
{
    std::string s;
    for (std::size_t code = 0; code <= 96; ++code)
        if ((code >= 10 && code <= 13) || code == 23 || code == 27 || (code >= 32 && code <= 64) ||
            (code >= 91 && code <= 96))
            s += std::to_string(code) + " " + std::to_string(n[code]) + "\n";
    return s + "Seems Pretty Good\n";
}

inline std::string censusreport(std::string_view text)
{
    Counts n{};
    addcounts(n, text);
    return censusreport(n);
}

// Test names from a case's description: "a tab" becomes a_tab.
template <class Info>
std::string casename(const Info& info)
{
    std::string n = info.param.what;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

#endif
