// The listing: every fault of the job's texts printed as it is found.
#include "modes/modes.h"

#include "check/checker.h"
#include "modes/choosing.h"
#include "print/accept.h"
#include "print/baseline.h"
#include "print/markdown.h"
#include "print/printers.h"
#include "print/report.h"
#include "system/files.h"
#include "system/status.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace {

// The printer the job asks for.
std::unique_ptr<Printer> printerfor(const Job& job, const Reference& ref, std::ostream& out, std::ostream& err)
{
    switch (job.output) {
    case Output::text:
        break;
    case Output::json:
        return jsonprinter(out, ref.why());
    case Output::sarif:
        return sarifprinter(out, ref.name(), ref.why());
    case Output::github:
        return githubprinter(out, ref.why());
    }
    return textprinter(out, err, ref.why());
}

// What the texts are checked against, and why, as the Markdown summary
// says it.
std::string referencesaid(const Job& job, const Reference& ref)
{
    if (!ref.why().empty())
        return ref.why();
    return ref.name() + (job.reference.empty() ? ", the default reference file" : ", named with --reference");
}

// Lists every fault of the inputs against ref, leaving out what acceptance
// takes, then what the baseline holds; sums each text up in Markdown on
// markdown too, if given. Returns the exit status.
int listinputs(const Job& job, const Reference& ref, Acceptance acceptance, std::optional<Baseline> baseline,
               const std::vector<Input>& inputs, std::ostream& out, std::ostream& err, std::ostream* markdown)
{
    const Versification& v = ref.versification();
    const std::unique_ptr<Printer> printer = printerfor(job, ref, out, err);
    // The report keeps what the printer is given, accepted faults counted;
    // an accepted fault is accepted, whether the baseline holds it or not.
    std::optional<ReportPrinter> report;
    if (!job.report.empty())
        report.emplace(*printer, ref);
    Printer& printed = report ? static_cast<Printer&>(*report) : *printer;
    std::optional<MarkdownSummary> summary;
    if (markdown)
        summary.emplace(*markdown, referencesaid(job, ref));
    Printer& listed = summary ? summary->listed(printed) : printed;
    std::optional<BaselinePrinter> baselining;
    if (baseline)
        baselining.emplace(listed, std::move(*baseline));
    AcceptingPrinter accepting(baselining ? static_cast<Printer&>(*baselining) : listed, std::move(acceptance));
    Printer& first = summary ? summary->found(accepting) : accepting;
    const std::vector<RunInputs> runs = runsof(job, inputs, &v);
    int status = clean;
    for (const RunInputs& r : runs) {
        CheckOptions o;
        o.explicitbooks = r.format == Format::usfm;
        o.onlypresent = ref.canon().onlypresent();
        o.omitted = &ref.omitted();
        if (baselining)
            baselining->begin(r.name, runs.size() == 1);
        Checker checker(v, first, o);
        RunReader s(checker, r.format);
        for (const Input& in : r.files) {
            if (report)
                report->file(in.name, job.operands[in.operand]);
            if (!feed(s, in, err))
                return trouble;
        }
        first.summary(checker.finish(), r.name);
        const Tally& said = baselining ? baselining->last() : accepting.last();
        status = std::max(status, said.faults > 0 ? int{faulty} : int{clean});
    }
    accepting.stale(err, runs.size() > 1);
    if (report) {
        std::vector<std::string> read = job.accept;
        read.push_back(job.reference);
        if (!job.baseline.empty())
            read.push_back(job.baseline);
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
    // The summary's file is appended to, as a CI job's page wants.
    std::ofstream markdown;
    if (!job.summarymarkdown.empty()) {
        errno = 0;
        markdown.open(pathof(job.summarymarkdown), std::ios::binary | std::ios::app);
        if (!markdown) {
            complain(err, job.summarymarkdown, reason(errno ? errno : EACCES));
            return trouble;
        }
    }
    if (inputs.empty() && (!expand(job, inputs, err) || inputs.empty()))
        return trouble;  // said; or no operand is a text to check
    const int status = listinputs(job, ref, std::move(acceptance), std::move(baseline), inputs, out, err,
                                  markdown.is_open() ? &markdown : nullptr);
    if (markdown.is_open()) {
        errno = 0;
        if (!markdown.flush()) {
            complain(err, job.summarymarkdown, "write error: " + reason(errno ? errno : EIO));
            return trouble;
        }
    }
    return status;
}

int listchosen(const Job& job, const std::filesystem::path& schemes, std::ostream& out, std::ostream& err)
{
    Reference ref;
    std::vector<Input> inputs;  // the texts, when the choice read them
    if (!choosereference(job, schemes, ref, inputs, err))
        return trouble;
    return listall(job, ref, out, err, std::move(inputs));
}
