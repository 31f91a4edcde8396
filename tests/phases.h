// Runs the phases in-process on bytes and returns what they printed.
#ifndef VERSECHECK_TESTS_PHASES_H
#define VERSECHECK_TESTS_PHASES_H

#include "versecheck.h"

#include <cctype>
#include <sstream>
#include <string>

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
