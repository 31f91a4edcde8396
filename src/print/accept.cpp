// Keeping back the accepted faults, and saying the lines that took none.
#include "print/accept.h"

#include "check/kinds.h"

#include <algorithm>
#include <ostream>

// used_ takes its size from a_, since a has been moved from by then; this needs a_ declared before
// used_.
AcceptingPrinter::AcceptingPrinter(Printer& next, Acceptance a)
    : next_(next), a_(std::move(a)), used_(a_.entries.size())
{
    for (std::size_t i = 0; i < a_.entries.size(); ++i)
        byref_.emplace_back(a_.entries[i].at, i);
    std::sort(byref_.begin(), byref_.end());
}

void AcceptingPrinter::fault(const Fault& f, const Versification& v)
{
    const Verseref at = subject(f);
    // Index 0 is the least a pair can hold, so the search lands on the first entry for at.
    bool named = false;
    // Every line that names it has done its work, a line given twice too.
    for (auto it = std::lower_bound(byref_.begin(), byref_.end(), std::make_pair(at, std::size_t{0}));
         it != byref_.end() && it->first == at; ++it)
        named = used_[it->second] = true;
    // A fault kept back only through omitted marks no entry as used.
    if (named || (a_.omitted && (f.kind == Faultkind::verseomitted || f.kind == Faultkind::omittednotext))) {
        ++kept_;
        return;
    }
    next_.fault(f, v);
}

void AcceptingPrinter::summary(const Tally& t, const std::string& name)
{
    last_ = t;
    // Both counts are held within t.faults: 5 faults with 2 kept back give 3 and 2 more accepted;
    // 1 with 2 gives 0 and 1.
    last_.faults = std::max<int64_t>(0, t.faults - kept_);
    last_.accepted = t.accepted + std::min(kept_, t.faults);
    kept_ = 0;
    next_.summary(last_, name);
}

// used_ is not reset between runs, so this is for after the last one.
void AcceptingPrinter::stale(std::ostream& err, bool several) const
{
    for (std::size_t i = 0; i < a_.entries.size(); ++i)
        if (!used_[i])
            err << a_.entries[i].where << ": " << a_.entries[i].written << " accepts no fault of "
                << (several ? "these texts" : "this text") << '\n';
}
