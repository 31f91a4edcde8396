// Runs the listing in-process on bytes and returns what it printed and
// found.
#ifndef VERSECHECK_TESTS_LISTED_H
#define VERSECHECK_TESTS_LISTED_H

#include "check/checker.h"
#include "operands/runreader.h"
#include "print/printers.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

struct Listing {
    std::string out;                // the FILE:LINE:COLUMN: lines
    Tally tally;
    std::vector<Recorded> faults;
};

// The files of one check, each a name and its bytes, fed in pieces of the
// given size (0: whole).
inline Listing listfiles(const Versification& v, const std::vector<std::pair<std::string, std::string>>& files,
                         std::size_t piece = 0, Format format = Format::text, CheckOptions o = {})
{
    std::ostringstream out, err;
    const auto text = textprinter(out, err);
    RecordingPrinter rec(text.get());
    o.explicitbooks = format == Format::usfm;
    Checker checker(v, rec, o);
    RunReader s(checker, format);
    for (const auto& [name, bytes] : files) {
        s.file(name);
        const std::size_t n = piece == 0 ? bytes.size() + 1 : piece;
        for (std::size_t i = 0; i < bytes.size(); i += n)
            s.bytes(bytes.data() + i, std::min(n, bytes.size() - i));
        s.endfile();
    }
    const Tally t = checker.finish();
    return {out.str(), t, rec.faults};
}

inline Listing listtext(const Versification& v, const std::string& text, std::size_t piece = 0,
                        const std::string& name = "t.txt")
{
    return listfiles(v, {{name, text}}, piece);
}

#endif
