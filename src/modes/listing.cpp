// The listing: every fault of the job's texts printed as it is found.
#include "modes/listing.h"

#include "check/checker.h"
#include "print/printers.h"
#include "schemes/omitted.h"
#include "system/status.h"

#include <algorithm>
#include <memory>
#include <ostream>

int listinputs(const Job& job, const Versification& v, Acceptance acceptance, const std::vector<Input>& inputs,
               std::ostream& out, std::ostream& err)
{
    const std::vector<Verseref> omitted = omittedverses(v);
    const std::unique_ptr<Printer> printer = job.json ? jsonprinter(out) : textprinter(out, err);
    AcceptingPrinter accepting(*printer, std::move(acceptance));
    const std::vector<RunInputs> runs = runsof(job, inputs, &v);
    int status = clean;
    for (const RunInputs& r : runs) {
        CheckOptions o;
        o.explicitbooks = r.format == Format::usfm;
        o.onlypresent = job.onlypresent;
        o.omitted = &omitted;
        Checker checker(v, accepting, o);
        RunReader s(checker, r.format);
        for (const Input& in : r.files)
            if (!feed(s, in, err))
                return trouble;
        Tally t = checker.finish();
        t.reference = job.reference;
        accepting.summary(t, r.name);
        status = std::max(status, accepting.last().faults > 0 ? int{faulty} : int{clean});
    }
    accepting.stale(err, runs.size() > 1);
    return status;
}

int listall(const Job& job, const Versification& v, std::ostream& out, std::ostream& err)
{
    // The accept lists first: one of them may be standard input.
    Acceptance acceptance;
    if (!loadacceptance(job.accept, v, acceptance, err))
        return trouble;
    std::vector<Input> inputs;
    if (!expand(job, inputs, err) || inputs.empty())
        return trouble;  // said; or no operand is a text to check
    return listinputs(job, v, std::move(acceptance), inputs, out, err);
}
