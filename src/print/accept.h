// The accept lists at work: a printer between the checker and the real
// one that keeps back the faults the lists name and counts them instead.
#ifndef VERSECHECK_PRINT_ACCEPT_H
#define VERSECHECK_PRINT_ACCEPT_H

#include "check/fault.h"
#include "schemes/acceptlist.h"

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

class AcceptingPrinter : public Printer {
public:
    AcceptingPrinter(Printer& next, Acceptance a);

    // A fault whose subject a list's line names (a verse, or a chapter's
    // faults of the whole chapter), or a verse missing alone, or alone with
    // no text, that the shipped list holds when that list was asked for, is
    // kept back.
    void fault(const Fault& f, const Versification& v) override;
    void chapter(int32_t book, int32_t chap, const Place& at) override { next_.chapter(book, chap, at); }
    // Passes on t with the faults kept back since the last summary taken
    // out of its faults and counted as accepted.
    void summary(const Tally& t, const std::string& name) override;

    // The tally last passed on: what the exit status is told from.
    const Tally& last() const { return last_; }
    // Each line of the lists that kept back no fault in any run, once, on
    // err: a list that no longer fits the text is noticed. several: the
    // runs were of more than one text.
    void stale(std::ostream& err, bool several) const;

private:
    Printer& next_;
    Acceptance a_;
    std::vector<std::pair<Verseref, std::size_t>> byref_;  // what each entry names, and its index, sorted
    std::vector<bool> used_;          // of each entry: it kept back a fault
    int64_t kept_ = 0;                // faults kept back since the last summary
    Tally last_;
};

#endif
