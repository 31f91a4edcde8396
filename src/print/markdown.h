// A listing's summary in Markdown, for a CI job's page (GitHub's and
// Gitea's $GITHUB_STEP_SUMMARY): for each text a heading, the verdict, what
// it was checked against and why, and a table of its faults by book and
// kind, those the accept lists took counted apart. It sits on both sides
// of the accept lists, to count what they take.
#ifndef VERSECHECK_PRINT_MARKDOWN_H
#define VERSECHECK_PRINT_MARKDOWN_H

#include "check/fault.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <utility>

class MarkdownSummary {
public:
    // reference: what the texts are checked against and why, as the
    // summary's sentence says it ("kjv, the best guess").
    MarkdownSummary(std::ostream& out, std::string reference);

    // The printer before the accept lists: counts every fault found and
    // passes it on to next.
    Printer& found(Printer& next);
    // The printer after them: counts the faults listed, passes them on to
    // next, and at a text's summary writes its part.
    Printer& listed(Printer& next);

private:
    class Side : public Printer {
    public:
        Side(MarkdownSummary& owner, bool listing) : owner_(owner), listing_(listing) {}
        void fault(const Fault& f, const Versification& v) override;
        void chapter(int32_t book, int32_t chap, const Place& at) override { next_->chapter(book, chap, at); }
        void summary(const Tally& t, const std::string& name) override;
        Printer* next_ = nullptr;

    private:
        MarkdownSummary& owner_;
        const bool listing_;
    };

    struct Count {
        std::string book;  // its name, as the reference gives it
        int64_t found = 0, listed = 0;
    };

    void write(const Tally& t, const std::string& name);

    std::ostream& out_;
    const std::string reference_;
    Side found_{*this, false}, listed_{*this, true};
    // A text's faults by book (the books of none last) and kind (in the
    // order of the kinds, one row for kinds that share a name).
    std::map<std::pair<int64_t, int>, Count> counts_;
};

#endif
