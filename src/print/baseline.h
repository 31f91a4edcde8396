// A baseline at work: a printer between the checker and the real one that
// keeps back the faults an earlier listing held, and counts what is known,
// what is new and what is gone.
#ifndef VERSECHECK_PRINT_BASELINE_H
#define VERSECHECK_PRINT_BASELINE_H

#include "check/fault.h"
#include "print/baselinefile.h"

#include <cstdint>
#include <map>
#include <string>

// The key of a fault, as the JSON Lines give its fields.
Faultkey keyof(const Fault& f, const Versification& v);

class BaselinePrinter : public Printer {
public:
    BaselinePrinter(Printer& next, Baseline b);

    // The run of the text called name begins: its faults are matched with
    // the baseline's faults of the text of that name; with those of its
    // only text, whatever its name, when alone (the listing has one text
    // too).
    void begin(const std::string& name, bool alone);
    // A fault whose key the baseline holds, as many times as it holds it,
    // is kept back; any other is passed on.
    void fault(const Fault& f, const Versification& v) override;
    void chapter(int32_t book, int32_t chap, const Place& at) override { next_.chapter(book, chap, at); }
    // Passes on t with the faults kept back taken out of its faults, and
    // the three counts: those kept back, those passed on, and those of the
    // baseline's text that were not found.
    void summary(const Tally& t, const std::string& name) override;

    // The tally last passed on: what the exit status is told from.
    const Tally& last() const { return last_; }

private:
    Printer& next_;
    Baseline b_;
    std::map<Faultkey, int64_t>* left_ = nullptr;  // the run's text's faults not yet found, if the baseline has it
    int64_t known_ = 0;  // faults kept back since the run began
    Tally last_;
};

#endif
