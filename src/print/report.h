// The report: the page (web/) with a listing's result written into it, one
// HTML file that a browser opens from disk with nothing beside it, to be
// shared: the page's table and map of the faults, the reference and why it
// was taken, what the texts hold, the accepted faults counted apart. The
// page finds the result in its data element and shows it as it shows a
// check of its own, from the same records (print/page.h).
#ifndef VERSECHECK_PRINT_REPORT_H
#define VERSECHECK_PRINT_REPORT_H

#include "check/fault.h"
#include "print/page.h"
#include "schemes/reference.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// The faults the report keeps a record of, over all its runs: as many as
// the page's table shows of a check. Those past them are counted in their
// run's summary alone, so that a text with a fault on every line keeps
// neither the listing's memory nor the report's size growing.
inline constexpr std::size_t reportrows = 10000;

// A printer between the checker's (or the accepting printer) and the real
// one: passes every fault and summary on to next as they come, and keeps
// the page's records of each run for the report.
class ReportPrinter : public Printer {
public:
    ReportPrinter(Printer& next, const Reference& ref);
    ~ReportPrinter() override;

    // A file of the run starts: name as its faults' places hold it,
    // operand what the user gave that it comes from (a folder, or itself).
    void file(const std::string& name, const std::string& operand);

    void fault(const Fault& f, const Versification& v) override;
    void chapter(int32_t book, int32_t chap, const Place& at) override;
    void summary(const Tally& t, const std::string& name) override;

    // The report of the runs summed up so far: the page, its data element
    // holding them.
    void write(std::ostream& out) const;

    // The files told, in order: the page's numbers for them.
    const std::vector<std::string>& names() const { return names_; }

private:
    // A run summed up: its records, its summary line as --json prints it,
    // the page's sentence and map.
    struct Run {
        std::vector<PageFault> faults;
        std::string summary, said;
        ChapterMap map;
    };

    PagePrinter& page();

    Printer& next_;
    const Reference& ref_;
    std::vector<std::string> names_, operands_;
    std::unique_ptr<PagePrinter> page_;  // the run going on
    std::vector<PageFault> faults_;      // its records kept
    std::vector<Run> runs_;
    std::size_t kept_ = 0;               // records kept over all runs
};

// Writes report to the file name (UTF-8). False, said on err, when it
// can't be written, or when name is a file the listing read (a text, or a
// file of keep: the reference, an accept list), which is never written over.
bool writereport(const std::string& name, const ReportPrinter& report, const std::vector<std::string>& keep,
                 std::ostream& err);

#endif
