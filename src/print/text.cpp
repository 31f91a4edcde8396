// FILE:LINE:COLUMN: lines, as editors and compilers' users read them, and
// one summary line on standard error.
#include "common/names.h"
#include "print/printers.h"
#include "text/digits.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace {

// A message as it may go to a terminal: what it quotes of the text (a
// marker's word, a book code) may hold control characters, which would
// move the cursor, clear the screen or set the window's title there. Those
// of ASCII and the C1 ones (U+0080-U+009F), and bytes that are no UTF-8 in
// that range, are written as C escapes (\x1b, \u009b); the rest as it is.
std::string escaped(std::string s)
{
    const auto control = [](unsigned char u) { return u < 0x20 || u == 0x7f || (u >= 0x80 && u <= 0x9f); };
    // A C1 character's UTF-8 form begins with 0xC2.
    if (std::none_of(s.begin(), s.end(), [&](char c) { return control(static_cast<unsigned char>(c)) || c == '\xC2'; }))
        return s;
    std::string out;
    const char* p = s.data();
    const char* const e = p + s.size();
    while (p != e) {
        const auto u = static_cast<unsigned char>(*p);
        char32_t cp = u;
        const std::size_t n = u < 0x80 ? 1 : decodeutf8(p, e, cp);
        char hex[8];
        if (n <= 1 && control(u)) {
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else if (n > 1 && cp <= 0x9f) {
            std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(cp));
            out += hex;
        } else {
            out.append(p, n == 0 ? 1 : n);
        }
        p += n == 0 ? 1 : n;
    }
    return out;
}

std::string plural(int64_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

class TextPrinter : public Printer {
public:
    TextPrinter(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    void fault(const Fault& f, const Versification& v) override
    {
        if (f.at.file != file_) {
            file_.assign(f.at.file);
            shown_ = shown(std::string(file_));
        }
        out_ << shown_ << ':' << f.at.line << ':' << f.at.col << ": " << escaped(message(f, v)) << '\n';
    }

    void summary(const Tally& t, const std::string& name) override
    {
        out_.flush();
        err_ << "versecheck: " << shown(name) << ": " << plural(t.faults, "fault", "faults") << " in "
             << plural(t.books, "book", "books") << ", " << plural(t.chapters, "chapter", "chapters") << ", "
             << plural(t.verses, "verse", "verses");
        if (t.accepted > 0)
            err_ << "; " << plural(t.accepted, "fault", "faults") << " accepted";
        if (t.peripheral > 0)
            err_ << "; " << plural(t.peripheral, "peripheral book", "peripheral books") << " skipped";
        if (!t.reference.empty())
            err_ << "; checked against " << t.reference;
        err_ << '\n';
    }

private:
    std::ostream& out_;
    std::ostream& err_;
    std::string file_;  // the file of the last line, and its name as shown
    std::string shown_;
};

}  // namespace

std::unique_ptr<Printer> textprinter(std::ostream& out, std::ostream& err)
{
    return std::make_unique<TextPrinter>(out, err);
}

void RecordingPrinter::fault(const Fault& f, const Versification& v)
{
    Recorded r{f, std::string(f.at.file), std::string(f.what), message(f, v)};
    r.fault.at.file = {};
    r.fault.what = {};
    faults.push_back(std::move(r));
    if (next_)
        next_->fault(f, v);
}

void RecordingPrinter::summary(const Tally& t, const std::string& name)
{
    tally = t;
    if (next_)
        next_->summary(t, name);
}
