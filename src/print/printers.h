// The printers: FILE:LINE:COLUMN: lines with a summary line on standard
// error, JSON Lines with a summary object last, one SARIF document, and
// GitHub's workflow commands.
#ifndef VERSECHECK_PRINT_PRINTERS_H
#define VERSECHECK_PRINT_PRINTERS_H

#include "check/fault.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// why: what each summary says the texts were checked against, as the
// reference says why it was taken (Reference::why); "" says nothing.
std::unique_ptr<Printer> textprinter(std::ostream& out, std::ostream& err, std::string why = {});
std::unique_ptr<Printer> jsonprinter(std::ostream& out, std::string why = {});
// A SARIF 2.1.0 log for code scanning: a rule for each kind, a result for
// each fault, written as it comes, and each text's summary among the run's
// properties with the reference's name and why. The document is closed
// when the printer is destroyed, so it is whole whatever stopped the check.
std::unique_ptr<Printer> sarifprinter(std::ostream& out, std::string reference, std::string why = {});
// GitHub's workflow commands: an ::error line for each fault, which
// annotates its file, and a ::notice line for each summary.
std::unique_ptr<Printer> githubprinter(std::ostream& out, std::string why = {});

// What a run read, as the summary line says it after the text's name: "1
// fault in 66 books, 1189 chapters, 31101 verses; checked against kjv, the
// best guess".
std::string tallywords(const Tally& t, const std::string& why);

// A fault kept whole: the strings it names are its own.
struct Recorded {
    Fault fault;
    std::string file, written, message;
};

// Keeps every fault and the summary, and passes them on to next, if any:
// for the tests, the fuzz targets and the page.
class RecordingPrinter : public Printer {
public:
    explicit RecordingPrinter(Printer* next = nullptr) : next_(next) {}
    void fault(const Fault& f, const Versification& v) override;
    void summary(const Tally& t, const std::string& name) override;

    std::vector<Recorded> faults;
    Tally tally;

private:
    Printer* next_;
};

#endif
