// The listing: every fault of the job's texts printed as it is found.
#include "modes/modes.h"

#include "check/checker.h"
#include "modes/choosing.h"
#include "print/accept.h"
#include "print/baseline.h"
#include "print/printers.h"
#include "print/report.h"
#include "system/status.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

namespace {

// Lists every fault of the inputs against ref, leaving out what acceptance
// takes, then what the baseline holds. Returns the exit status.
int listinputs(const Job& job, const Reference& ref, Acceptance acceptance, std::optional<Baseline> baseline,
               const std::vector<Input>& inputs, std::ostream& out, std::ostream& err)
{
    const Versification& v = ref.versification();
    const std::unique_ptr<Printer> printer = job.json ? jsonprinter(out, ref.why()) : textprinter(out, err, ref.why());
    // The report keeps what the printer is given, accepted faults counted;
    // an accepted fault is accepted, whether the baseline holds it or not.
    std::optional<ReportPrinter> report;
    if (!job.report.empty())
        report.emplace(*printer, ref);
    Printer& printed = report ? static_cast<Printer&>(*report) : *printer;
    std::optional<BaselinePrinter> baselining;
    if (baseline)
        baselining.emplace(printed, std::move(*baseline));
    AcceptingPrinter accepting(baselining ? static_cast<Printer&>(*baselining) : printed, std::move(acceptance));
    const std::vector<RunInputs> runs = runsof(job, inputs, &v);
    int status = clean;
    for (const RunInputs& r : runs) {
        CheckOptions o;
        o.explicitbooks = r.format == Format::usfm;
        o.onlypresent = ref.canon().onlypresent();
        o.omitted = &ref.omitted();
        if (baselining)
            baselining->begin(r.name, runs.size() == 1);
        Checker checker(v, accepting, o);
        RunReader s(checker, r.format);
        for (const Input& in : r.files) {
            if (report)
                report->file(in.name, job.operands[in.operand]);
            if (!feed(s, in, err))
                return trouble;
        }
        accepting.summary(checker.finish(), r.name);
        const Tally& said = baselining ? baselining->last() : accepting.last();
        status = std::max(status, said.faults > 0 ? int{faulty} : int{clean});
    }
    accepting.stale(err, runs.size() > 1);
    if (report) {
        std::vector<std::string> read = job.accept;
        read.push_back(job.reference);
        if (!writereport(job.report, *report, read, err))
            return trouble;
    }
    return status;
}

}  // namespace

int listall(const Job& job, const Reference& ref, std::ostream& out, std::ostream& err, std::vector<Input> inputs)
{
    // The accept lists and the baseline before the texts are found: one of
    // them may be standard input.
    Acceptance acceptance;
    if (!loadacceptance(job.accept, ref.versification(), acceptance, err))
        return trouble;
    std::optional<Baseline> baseline;
    if (!job.baseline.empty() && !loadbaseline(job.baseline, baseline.emplace(), err))
        return trouble;
    if (inputs.empty() && (!expand(job, inputs, err) || inputs.empty()))
        return trouble;  // said; or no operand is a text to check
    return listinputs(job, ref, std::move(acceptance), std::move(baseline), inputs, out, err);
}

int listchosen(const Job& job, const std::filesystem::path& schemes, std::ostream& out, std::ostream& err)
{
    Reference ref;
    std::vector<Input> inputs;  // the texts, when the choice read them
    if (!choosereference(job, schemes, ref, inputs, err))
        return trouble;
    return listall(job, ref, out, err, std::move(inputs));
}
