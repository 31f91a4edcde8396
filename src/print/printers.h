// The printers: FILE:LINE:COLUMN: lines with a summary line on standard
// error, and JSON Lines with a summary object last.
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
