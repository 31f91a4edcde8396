// The plan of runs: each __ layout text alone, the USFM files as one Bible
// in the reference's order of their books.
#include "operands/plan.h"

#include "schemes/schemes.h"
#include "text/ascii.h"

#include <algorithm>
#include <optional>
#include <utility>

// Groups the files into runs by their index, without opening them. Each text file is a run of its
// own, while the USFM files gather in one run that stands where the first of them came: text A,
// USFM B, text C, USFM D give A, then B with D, then C. That run is then sorted by the books'
// places in v and named.
std::vector<PlannedRun> planruns(const std::vector<std::string>& operands, const std::vector<RunFile>& files,
                                 const Versification* v)
{
    std::vector<PlannedRun> runs;
    std::optional<std::size_t> bible;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].format == Format::text) {
            runs.push_back({{i}, Format::text, files[i].name});
            continue;
        }
        if (!bible) {
            // Kept as an index, since a later push_back may move the runs in memory.
            bible = runs.size();
            runs.push_back({{}, Format::usfm, ""});
        }
        runs[*bible].files.push_back(i);
    }
    if (bible) {
        PlannedRun& r = runs[*bible];
        // Each file's place, found once.
        std::vector<std::pair<std::size_t, std::size_t>> placed;
        for (const std::size_t i : r.files) {
            // One past the last code, so files of no known book go last; without v all get 0.
            std::size_t at = v ? v->codes.size() : 0;
            // A file whose \id is lost goes where its name's book goes.
            const std::string code = files[i].code.empty() ? codeinname(files[i].name) : files[i].code;
            if (v && !code.empty())
                for (std::size_t b = 0; b < v->codes.size(); ++b)
                    if (samefolded(v->codes[b], code)) {
                        at = b;
                        break;
                    }
            placed.emplace_back(at, i);
        }
        // Stable, so files with equal places keep the order given.
        std::stable_sort(placed.begin(), placed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t k = 0; k < placed.size(); ++k)
            r.files[k] = placed[k].second;
        bool oneoperand = true;
        for (const std::size_t i : r.files)
            oneoperand = oneoperand && files[i].operand == files[r.files.front()].operand;
        // Files of one folder share its operand as name; two from separate operands give "2 USFM
        // files".
        r.name = oneoperand ? operands[files[r.files.front()].operand]
                            : std::to_string(r.files.size()) + " USFM files";
    }
    return runs;
}
