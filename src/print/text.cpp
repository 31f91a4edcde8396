// FILE:LINE:COLUMN: lines, as editors and compilers' users read them, and
// one summary line on standard error.
#include "check/kinds.h"
#include "system/files.h"
#include "print/printers.h"
#include "text/digits.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <utility>

namespace {

// Writes each fault to one stream as it comes and a text's closing counts to the other. The
// recorder further down keeps the faults instead, each with its message already worded, and passes
// the same calls on to a next printer where it has one.
class TextPrinter : public Printer {
public:
    TextPrinter(std::ostream& out, std::ostream& err, std::string why) : out_(out), err_(err), why_(std::move(why)) {}

    void fault(const Fault& f, const Versification& v) override
    {
        // The shown name is made again only when the file changes; file_ is a copy because
        // f.at.file is only a view.
        if (f.at.file != file_) {
            file_.assign(f.at.file);
            shown_ = shown(std::string(file_));
        }
        out_ << shown_ << ':' << f.at.line << ':' << f.at.col << ": " << escaped(message(f, v)) << '\n';
    }

    void summary(const Tally& t, const std::string& name) override
    {
        // Flushed first, so that on a terminal shared by both streams the summary follows the
        // fault lines.
        out_.flush();
        err_ << "versecheck: " << shown(name) << ": " << tallywords(t, why_) << '\n';
    }

private:
    std::ostream& out_;
    std::ostream& err_;
    const std::string why_;
    std::string file_;  // the file of the last line, and its name as shown
    std::string shown_;
};

}  // namespace

std::string tallywords(const Tally& t, const std::string& why)
{
    std::string s = plural(t.faults, "fault", "faults") + " in " + plural(t.books, "book", "books") + ", " +
                    plural(t.chapters, "chapter", "chapters") + ", " + plural(t.verses, "verse", "verses");
    if (t.accepted > 0)
        s += "; " + plural(t.accepted, "fault", "faults") + " accepted";
    // Hangs on the flag, not the counts, so zeros are told too: "; 3 known from the baseline, 0
    // new, 1 gone".
    if (t.baselined)
        s += "; " + std::to_string(t.known) + " known from the baseline, " + std::to_string(t.fresh) + " new, " +
             std::to_string(t.gone) + " gone";
    if (t.peripheral > 0)
        s += "; " + plural(t.peripheral, "peripheral book", "peripheral books") + " skipped";
    if (!why.empty())
        s += "; checked against " + why;
    return s;
}

std::unique_ptr<Printer> textprinter(std::ostream& out, std::ostream& err, std::string why)
{
    return std::make_unique<TextPrinter>(out, err, std::move(why));
}

void RecordingPrinter::fault(const Fault& f, const Versification& v)
{
    Recorded r{f, std::string(f.at.file), std::string(f.written), message(f, v)};
    // The copied views are emptied, as their characters may not outlive this call; the strings
    // beside them hold the text.
    r.fault.at.file = {};
    r.fault.written = {};
    faults.push_back(std::move(r));
    if (next_)
        next_->fault(f, v);
}

void RecordingPrinter::summary(const Tally& t, const std::string& name)
{
    // A later summary replaces this one, while the faults go on adding up.
    tally = t;
    if (next_)
        next_->summary(t, name);
}
