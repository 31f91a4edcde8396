// The Markdown summary: counted on both sides of the accept lists, written
// at each text's summary.
#include "print/markdown.h"

#include "check/kinds.h"
#include "print/printers.h"
#include "system/files.h"

#include <array>
#include <cstring>
#include <limits>
#include <ostream>

namespace {

// Words as Markdown shows them as they are: the characters that would
// start emphasis, code, a link, HTML, a table's cell or GitHub's
// mathematics escaped with '\', control characters as C escapes.
std::string markdowntext(const std::string& s)
{
    std::string out;
    for (const char c : escaped(s)) {
        if (std::strchr("\\`*_[]<>|~#!&$", c) && c != '\0')
            out += '\\';
        out += c;
    }
    return out;
}

// A kind's row: the first kind of its name, as kinds that share a name
// are one fault said in two ways.
int rowofkind(Faultkind kind)
{
    static const std::array<int, faultkinds> rows = [] {
        std::array<int, faultkinds> r{};
        for (int k = 0; k < faultkinds; ++k) {
            r[static_cast<std::size_t>(k)] = k;
            for (int j = 0; j < k; ++j)
                if (std::strcmp(kindof(static_cast<Faultkind>(j)).name, kindof(static_cast<Faultkind>(k)).name) == 0) {
                    r[static_cast<std::size_t>(k)] = j;
                    break;
                }
        }
        return r;
    }();
    return rows[static_cast<std::size_t>(kind)];
}

}  // namespace

MarkdownSummary::MarkdownSummary(std::ostream& out, std::string reference)
    : out_(out), reference_(std::move(reference))
{
}

Printer& MarkdownSummary::found(Printer& next)
{
    found_.next_ = &next;
    return found_;
}

Printer& MarkdownSummary::listed(Printer& next)
{
    listed_.next_ = &next;
    return listed_;
}

void MarkdownSummary::Side::fault(const Fault& f, const Versification& v)
{
    const bool named = v.hasbook(f.book);
    Count& c = owner_.counts_[{named ? f.book : std::numeric_limits<int64_t>::max(), rowofkind(f.kind)}];
    if (c.book.empty())
        c.book = named ? v.names[static_cast<std::size_t>(f.book)] : "(no book)";
    ++(listing_ ? c.listed : c.found);
    next_->fault(f, v);
}

void MarkdownSummary::Side::summary(const Tally& t, const std::string& name)
{
    next_->summary(t, name);
    if (listing_)
        owner_.write(t, name);
}

void MarkdownSummary::write(const Tally& t, const std::string& name)
{
    out_ << "## versecheck: " << markdowntext(shown(name)) << "\n\n"
         << (t.faults > 0 ? "**Failed:** " : "**Passed:** ") << tallywords(t, "") << ".\n\n"
         << "Checked against " << markdowntext(reference_) << ".\n";
    if (!counts_.empty()) {
        out_ << "\n| Book | Fault | Listed | Accepted |\n| :--- | :--- | ---: | ---: |\n";
        for (const auto& [at, c] : counts_)
            out_ << "| " << markdowntext(c.book) << " | `" << kindof(static_cast<Faultkind>(at.second)).name
                 << "` | " << c.listed << " | " << c.found - c.listed << " |\n";
    }
    out_ << '\n';
    counts_.clear();
}
