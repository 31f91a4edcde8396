// GitHub's workflow commands, read from a step's output: an annotation on
// the file for each fault, and a notice for each summary.
#include "check/kinds.h"
#include "print/printers.h"
#include "system/files.h"

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace {

// A command's message, as the runner reads it back: '%' and the line
// breaks, which would end the command, percent-encoded.
std::string commanddata(std::string_view s)
{
    std::string out;
    for (const char c : s) {
        switch (c) {
        case '%':
            out += "%25";
            break;
        case '\r':
            out += "%0D";
            break;
        case '\n':
            out += "%0A";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A command's property value: as a message, and ':' and ',', which would
// end it, percent-encoded too.
std::string commandproperty(std::string_view s)
{
    std::string out;
    for (const char c : commanddata(s)) {
        if (c == ':')
            out += "%3A";
        else if (c == ',')
            out += "%2C";
        else
            out += c;
    }
    return out;
}

class GithubPrinter : public Printer {
public:
    GithubPrinter(std::ostream& out, std::string why) : out_(out), why_(std::move(why)) {}

    // "::error file=FILE,line=L,col=C,title=KIND::MESSAGE"; the file named
    // as the text line names it, so that no name steers the log either.
    void fault(const Fault& f, const Versification& v) override
    {
        if (f.at.file != file_) {
            file_.assign(f.at.file);
            shown_ = commandproperty(shown(file_));
        }
        const Kind& k = kindof(f.kind);
        out_ << "::error file=" << shown_ << ",line=" << f.at.line << ",col=" << f.at.col
             << ",title=" << commandproperty(k.name) << "::" << commanddata(escaped(k.words(f, v))) << '\n';
    }

    void summary(const Tally& t, const std::string& name) override
    {
        out_ << "::notice title=versecheck::" << commanddata(shown(name) + ": " + tallywords(t, why_)) << '\n';
    }

private:
    std::ostream& out_;
    const std::string why_;
    std::string file_;  // the file of the last line, and its name as the line says it
    std::string shown_;
};

}  // namespace

std::unique_ptr<Printer> githubprinter(std::ostream& out, std::string why)
{
    return std::make_unique<GithubPrinter>(out, std::move(why));
}
