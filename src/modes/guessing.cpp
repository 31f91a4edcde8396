// The guess: each run's chapters collected and the schemes ranked for them,
// and the scheme ranked first over all the runs, for -r guess.
#include "modes/modes.h"

#include "guess/guess.h"
#include "modes/choosing.h"
#include "operands/inputs.h"
#include "print/guess.h"
#include "system/status.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace {

// The chapters of each run of the job, collected. False, said on err, when
// a file can't be read; a run with no chapter is said and left empty.
bool collect(const Job& job, const std::vector<Scheme>& schemes, std::vector<Input>& inputs,
             std::vector<std::pair<RunInputs, Collector>>& runs, std::ostream& err, bool again = false)
{
    if (schemes.empty() || !expand(job, inputs, err) || inputs.empty())
        return false;
    // To be read again: standard input or a pipe, which can be read once.
    if (again && !keepheld(inputs, err))
        return false;
    for (RunInputs& r : runsof(job, inputs, &schemes.front().v)) {
        runs.emplace_back(std::move(r), Collector());
        RunReader s(runs.back().second, runs.back().first.format);
        for (const Input& in : runs.back().first.files)
            if (!feed(s, in, err))
                return false;
        if (runs.back().second.chapters.empty())
            complain(err, runs.back().first.name, nothingtoguess(runs.back().first.format == Format::usfm));
    }
    return true;
}

}  // namespace

int guessall(const Job& job, const std::vector<Scheme>& schemes, std::ostream& out, std::ostream& err)
{
    std::vector<Input> inputs;
    std::vector<std::pair<RunInputs, Collector>> runs;
    if (!collect(job, schemes, inputs, runs, err))
        return trouble;
    int status = clean;
    for (const auto& [r, c] : runs) {
        if (c.chapters.empty()) {
            status = trouble;
            continue;
        }
        const std::vector<Rank> ranks = rankall(schemes, c.chapters, c.books.size());
        // No one scheme fits: which fits each book.
        const std::vector<BookGroup> groups = bybook(ranks, c.books.size());
        if (job.output == Output::json)
            guessjson(out, r.name, ranks, groups);
        else
            guesstext(out, r.name, runs.size() > 1, ranks, groups);
        if (status != trouble)
            status = std::max(status, ranks.front().disagree == 0 ? int{clean} : int{faulty});
    }
    return status;
}

bool guessreference(const Job& job, const std::vector<Scheme>& schemes, Reference& ref, std::vector<Input>& inputs,
                    std::ostream& err)
{
    std::vector<std::pair<RunInputs, Collector>> runs;
    if (!collect(job, schemes, inputs, runs, err, true))
        return false;
    // Each scheme's counts summed over the runs, ranked as the guess ranks.
    std::vector<Rank> total;
    for (const auto& [r, c] : runs) {
        if (c.chapters.empty())
            return false;
        addranks(total, schemes, c.chapters, c.books.size());
    }
    const Scheme& best = schemes[bestoftotals(total)];
    ref = Reference(best.v, best.name, guessedreference(best.name), canonof(job));
    return true;
}
